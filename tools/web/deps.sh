# Shared by ./play --web and ./test: the browser build's tools and the libraries it compiles
# itself. Sourced after tools/deps.sh, not run.

SCRAPYARD_WEB_PACKAGES=(cmake ninja-build emscripten chromium dpkg-dev nodejs npm fonts-dejavu-core python3-fonttools
  libglm-dev rapidjson-dev libstb-dev)

# apt-get source needs a deb-src line for the suites the machine already installs from.
scrapyard_ensure_deb_src() {
  if grep -rqs '^\s*\(Types:.*deb-src\|deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/scrapyard-src.sources
  echo "Adding a deb-src entry for the source packages: $list"
  local text=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    text=$(sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  elif [ -f /etc/apt/sources.list ]; then
    text=$(sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list)
    list=/etc/apt/sources.list.d/scrapyard-src.list
  fi
  [ -n "$text" ] || { echo "error: no Debian source list found to copy" >&2; return 1; }
  local runner=()
  [ "$(id -u)" -ne 0 ] && runner=(sudo -n)
  printf '%s\n' "$text" | "${runner[@]}" tee "$list" >/dev/null
  scrapyard_apt update -qq
}

scrapyard_ensure_web_packages() {
  local p missing=()
  for p in "${SCRAPYARD_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # A machine whose node comes from elsewhere still has node and npm; only Debian's are named here.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    local filtered=()
    for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || filtered+=("$p"); done
    missing=("${filtered[@]}")
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing missing packages for the browser build: ${missing[*]}"
    scrapyard_apt update -qq && scrapyard_apt install -y -qq --no-install-recommends "${missing[@]}" ||
      { echo "error: could not install: ${missing[*]}" >&2; return 1; }
  fi
}

# Unpacks Debian's source package $1 into build-web/src once; prints the unpacked folder, whose
# name starts with $2.
scrapyard_source_package() {
  local name=$1 dir
  mkdir -p build-web/src
  dir=$(find build-web/src -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -n1)
  if [ -z "$dir" ]; then
    scrapyard_ensure_deb_src >&2
    # A deb-src line that apt has not read yet needs an update first.
    if ! (cd build-web/src && apt-get source -qq "$name" > "$name-source.log" 2>&1) &&
       ! { scrapyard_apt update -qq >&2 && (cd build-web/src && apt-get source -qq "$name" > "$name-source.log" 2>&1); }; then
      cat "build-web/src/$name-source.log" >&2
      echo "error: apt-get source $name failed" >&2
      return 1
    fi
    dir=$(find build-web/src -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -n1)
  fi
  echo "$dir"
}

# Only the three libraries the game links are built (not soft bodies and the rest), so they are
# put in place by hand: the headers as Bullet installs them, the archives beside SDL2's.
scrapyard_install_bullet() {
  local source=$1 prefix=$2 lib
  mkdir -p "$prefix/lib" "$prefix/include/bullet" &&
    (cd "$source/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;) &&
    for lib in BulletDynamics BulletCollision LinearMath; do
      cp "build-web/deps-build/bullet/src/$lib/lib$lib.a" "$prefix/lib/" || return 1
    done
}

# SDL2 and Bullet compiled to WebAssembly once, installed into build-web/deps; later builds reuse
# them. Only the parts of SDL2 the game uses are built: video, events, timers and audio.
scrapyard_web_libraries() {
  local prefix=$PWD/build-web/deps jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  if [ ! -f "$prefix/.sdl2-done" ]; then
    local sdl
    sdl=$(scrapyard_source_package libsdl2 libsdl2) || return 1
    echo "Building SDL2 for the browser (once)"
    emcmake cmake -S "$sdl" -B build-web/deps-build/sdl2 -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
      -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_RENDER=OFF \
      -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOADSO=OFF -DSDL_THREADS=OFF \
      -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_OFFSCREEN=OFF -DSDL_CCACHE=OFF > build-web/sdl2.log 2>&1 &&
      cmake --build build-web/deps-build/sdl2 -j "$jobs" >> build-web/sdl2.log 2>&1 &&
      cmake --install build-web/deps-build/sdl2 >> build-web/sdl2.log 2>&1 &&
      touch "$prefix/.sdl2-done" || { tail -n 40 build-web/sdl2.log >&2; echo "error: SDL2 did not build for the browser" >&2; return 1; }
  fi
  # Bullet is compiled for the link-time optimisation too, so the game's calls into it are inlined
  # across; its results stay bit for bit the same. A Bullet built with other flags is built again.
  local bulletFlags="-O3 -DNDEBUG -flto"
  if [ ! -f "$prefix/.bullet-done" ] || [ "$(cat "$prefix/.bullet-done")" != "$bulletFlags" ]; then
    local bullet
    bullet=$(scrapyard_source_package bullet bullet) || return 1
    echo "Building Bullet for the browser (once)"
    rm -rf build-web/deps-build/bullet
    emcmake cmake -S "$bullet" -B build-web/deps-build/bullet -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="$bulletFlags" -DCMAKE_CXX_FLAGS_RELEASE="$bulletFlags" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF \
      -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
      -DBUILD_UNIT_TESTS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF \
      -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_EGL=OFF > build-web/bullet.log 2>&1 &&
      cmake --build build-web/deps-build/bullet -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
        >> build-web/bullet.log 2>&1 &&
      scrapyard_install_bullet "$bullet" "$prefix" &&
      echo "$bulletFlags" > "$prefix/.bullet-done" || { tail -n 40 build-web/bullet.log >&2; echo "error: Bullet did not build for the browser" >&2; return 1; }
  fi
}

# playwright-core drives the machine's chromium; it downloads no browser of its own.
scrapyard_web_node_packages() {
  local dir=build-web/node
  if [ -d "$dir/node_modules/playwright-core" ] && cmp -s tools/web/package-lock.json "$dir/package-lock.json"; then
    return 0
  fi
  mkdir -p "$dir"
  cp tools/web/package.json tools/web/package-lock.json "$dir/"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    { echo "error: npm could not install the browser tests' packages" >&2; return 1; }
}

# Everything the browser build needs, then the build itself (incremental) into build-web/, the
# site in build-web/site.
scrapyard_web_build() {
  local werror=${1:-OFF} have flags="-O3 -DNDEBUG"
  # ./play takes the build in whatever mode ./test left it, so nothing compiles twice.
  have=$(cat build-web/cmake/.werror 2>/dev/null || true)
  if [ "$werror" = OFF ] && [ -f build-web/cmake/build.ninja ] && [ -n "$have" ]; then
    werror=$have
  fi
  scrapyard_ensure_web_packages || return 1
  # Debian's emscripten finds its optimizer's modules only among Debian's node modules.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  scrapyard_web_libraries || return 1
  # A folder configured with other optimisation flags is configured again.
  if [ ! -f build-web/cmake/build.ninja ] || [ "$(cat build-web/cmake/.werror 2>/dev/null)" != "$werror" ] ||
     [ "$(cat build-web/cmake/.flags 2>/dev/null)" != "$flags" ]; then
    emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
      -DSCRAPYARD_WEB_SITE="$PWD/build-web/site" -DSCRAPYARD_WERROR="$werror" > build-web/configure.log 2>&1 ||
      { cat build-web/configure.log >&2; return 1; }
    echo "$werror" > build-web/cmake/.werror
    echo "$flags" > build-web/cmake/.flags
  fi
  echo "Building the browser version in build-web/..."
  if ! cmake --build build-web/cmake -j "$(nproc 2>/dev/null || echo 2)" > build-web/build.log 2>&1; then
    tail -n 60 build-web/build.log >&2
    echo "error: the browser build failed (all of it in build-web/build.log)" >&2
    return 1
  fi
}
