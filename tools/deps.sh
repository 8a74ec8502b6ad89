# Shared by ./play and ./test: make sure the Debian packages the build needs are here.
# Sourced, not run.

SCRAPYARD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev rapidjson-dev libstb-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  xvfb xauth libgl1-mesa-dri
)

scrapyard_missing_packages() {
  local p missing=()
  for p in "${SCRAPYARD_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# Root, or sudo without a password: apt-get can run.
scrapyard_can_apt() {
  [ "$(id -u)" -eq 0 ] || { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }
}

# Runs apt-get non-interactively as root or through sudo; says what is needed and fails otherwise.
scrapyard_apt() {
  if ! scrapyard_can_apt; then
    echo "error: this needs root: apt-get $*" >&2
    return 1
  fi
  local runner=()
  [ "$(id -u)" -ne 0 ] && runner=(sudo -n)
  "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

scrapyard_ensure_packages() {
  local missing
  missing=$(scrapyard_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  if ! scrapyard_can_apt; then
    echo "error: these Debian packages are needed and cannot be installed without root:" >&2
    echo "  $missing" >&2
    echo "Install them with: sudo apt-get install $missing" >&2
    return 1
  fi
  # shellcheck disable=SC2086
  if ! scrapyard_apt update -qq || ! scrapyard_apt install -y -qq --no-install-recommends $missing; then
    echo "error: could not install: $missing" >&2
    return 1
  fi
}

# $1 is ON for ./test (warnings are errors) and OFF for ./play. ./play builds in whatever mode the
# build folder already has, so `./test` then `./play` compiles nothing twice; only ./test insists
# on its mode, because a build without -Werror could hide a warning from it.
scrapyard_configure_and_build() {
  local werror=$1
  local jobs have
  jobs=$(nproc 2>/dev/null || echo 2)
  have=$(cat build/.werror 2>/dev/null || true)
  if [ "$werror" = OFF ] && [ -f build/build.ninja ] && [ -n "$have" ]; then
    werror=$have
  fi
  if [ ! -f build/build.ninja ] || [ "$have" != "$werror" ]; then
    echo "Configuring build/ (warnings as errors: $werror)..."
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRAPYARD_WERROR="$werror" >/dev/null
    echo "$werror" > build/.werror
  fi
  cmake --build build -j "$jobs"
}
