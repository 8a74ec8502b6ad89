# Shared by ./play and ./test: make sure the Debian packages the build needs are here.
# Sourced, not run.

SCRAPYARD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev rapidjson-dev libstb-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  clang-format
  xvfb xauth libgl1-mesa-dri
)

# For the fuzz run of CI: libFuzzer comes with clang's runtime libraries.
SCRAPYARD_FUZZ_PACKAGES=(clang libclang-rt-dev)

# The packages of the list named by $1 (default SCRAPYARD_PACKAGES) that are not installed.
scrapyard_missing_packages() {
  local -n wanted=${1:-SCRAPYARD_PACKAGES}
  local p missing=()
  for p in "${wanted[@]}"; do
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

# Installs what is missing of the list named by $1 (default SCRAPYARD_PACKAGES).
scrapyard_ensure_packages() {
  local missing
  missing=$(scrapyard_missing_packages "${1:-SCRAPYARD_PACKAGES}")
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

# Every tracked C++ file is as clang-format (the root's .clang-format) writes it. Names each file
# that is not, with the command that mends it, and fails; a few seconds for the whole tree.
scrapyard_format_check() {
  if ! command -v clang-format >/dev/null 2>&1; then
    echo "error: clang-format is needed for the format check" >&2
    return 1
  fi
  local files=()
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
  else
    mapfile -d '' files < <(find . -path ./build -prune -o -path './build-*' -prune -o -type f \
      \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) -print0)
  fi
  local existing=() f
  for f in "${files[@]}"; do
    if [ -f "$f" ]; then existing+=("$f"); fi
  done
  if [ "${#existing[@]}" -eq 0 ]; then return 0; fi
  local bad
  bad=$({ printf '%s\0' "${existing[@]}" |
            xargs -0 -n 40 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run -Werror 2>&1 || true; } |
          sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*/\1/p' | sort -u)
  if [ -n "$bad" ]; then
    echo "error: these files are not clang-formatted:" >&2
    echo "$bad" | sed 's/^/  /' >&2
    echo "mend them with: clang-format -i $(echo "$bad" | tr '\n' ' ')" >&2
    return 1
  fi
  echo "clang-format: all ${#existing[@]} C++ files are formatted"
}
