#!/usr/bin/env bash
# Builds the C/C++ libraries of the browser build (SDL2, SDL2_mixer, Bullet, pugixml) to
# WebAssembly from their Debian sources, into a cache folder outside the clone:
#   ${FB_WEB_CACHE:-$HOME/.cache/football-web}/<package>-<version>-em<emcc version>/{include,lib}
# A library whose folder is complete is skipped, so a warm cache costs nothing.
# Also installs, once, what the browser build and its test need (emscripten, chromium, node, npm)
# and adds deb-src to the system's Debian apt source if it is missing.
#   scripts/web_libs.sh            build what is missing, print the cache folder
set -euo pipefail
cd "$(dirname "$0")/.."

CACHE="${FB_WEB_CACHE:-$HOME/.cache/football-web}"
JOBS="${FB_WEB_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EMCC_SKIP_SANITY_CHECK=1

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt_updated=0
apt_update() {
  if [ "$apt_updated" -eq 0 ]; then
    $SUDO apt-get update -qq
    apt_updated=1
  fi
}

PACKAGES=(emscripten dpkg-dev chromium nodejs cmake ninja-build libglm-dev nlohmann-json3-dev libstb-dev python3)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Some Node packagings carry npm themselves and conflict with Debian's npm: ask only for a missing command.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web_libs: installing ${missing[*]}" >&2
  apt_update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# apt-get source needs deb-src: add it to the Types of the Debian deb822 source (or a deb-src
# line beside the one-line sources) unless some source already has it.
have_deb_src() {
  grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^\s*deb-src\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
if ! have_deb_src; then
  echo "web_libs: enabling deb-src" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    $SUDO sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    grep -E '^\s*deb\s' /etc/apt/sources.list | sed -E 's/^\s*deb\s/deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/football-deb-src.list >/dev/null
  fi
  apt_updated=0
  apt_update
fi

EMVER="$(emcc -dumpversion 2>/dev/null || echo unknown)"
mkdir -p "$CACHE/src"

# srcver PACKAGE: the newest source version apt knows
srcver() {
  local v
  v="$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -1)"
  if [ -z "$v" ]; then
    apt_update
    v="$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -1)"
  fi
  [ -n "$v" ] || { echo "web_libs: no source package $1 (deb-src missing?)" >&2; exit 1; }
  echo "$v"
}

# fetch PACKAGE VERSION: unpacks the Debian source (patches applied) once, prints its folder
fetch() {
  local pkg="$1" ver="$2" dir="$CACHE/src/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1) ||
      { echo "web_libs: apt-get source $pkg=$ver failed" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

EMFLAGS="-O2"
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  "-DCMAKE_C_FLAGS_RELEASE=$EMFLAGS -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=$EMFLAGS -DNDEBUG")

# SDL's configure asks the compiler about some 150 headers, functions and flags one at a time:
# five minutes on two cores. For the emcc its answers were taken from, they are handed over up
# front (cmake/web/sdl2-checks-em<version>.cmake); for any other emcc the questions are asked
# and the answers written beside the library as that file for this version.
SDL_CHECKS="cmake/web/sdl2-checks-em$EMVER.cmake"
build_sdl2() {
  local src="$1" out="$2" b="$1/build-web" seed=()
  [ -f "$SDL_CHECKS" ] && seed=(-C "$PWD/$SDL_CHECKS")
  emcmake cmake "${seed[@]}" -S "$src" -B "$b" "${common_cmake[@]}" -DCMAKE_INSTALL_PREFIX="$out" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
  if [ ${#seed[@]} -eq 0 ]; then
    mkdir -p "$out"
    { echo "# SDL2 configure answers for emcc $EMVER (HAVE_... entries of its CMakeCache.txt)."
      sed -nE 's/^((HAVE_|STDC_HEADERS|LIBC_IS_)[A-Za-z0-9_]*):INTERNAL=(.*)$/set(\1 "\3" CACHE INTERNAL "")/p' "$b/CMakeCache.txt"
    } >"$out/sdl2-checks-em$EMVER.cmake"
  fi
  cmake --build "$b" --parallel "$JOBS" >/dev/null
  cmake --install "$b" >/dev/null
}

build_mixer() {
  local src="$1" out="$2" b="$1/build-web"
  # Our sounds are all WAV, which the mixer reads itself: no codec libraries.
  emcmake cmake -S "$src" -B "$b" "${common_cmake[@]}" -DCMAKE_INSTALL_PREFIX="$out" \
    "-DCMAKE_PREFIX_PATH=$SDL2_OUT" "-DCMAKE_FIND_ROOT_PATH=$SDL2_OUT" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON >/dev/null
  cmake --build "$b" --parallel "$JOBS" >/dev/null
  cmake --install "$b" >/dev/null
}

build_bullet() {
  local src="$1" out="$2" b="$1/build-web"
  emcmake cmake -S "$src" -B "$b" "${common_cmake[@]}" -DCMAKE_INSTALL_PREFIX="$out" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=OFF >/dev/null
  # Only the three libraries the game links.
  cmake --build "$b" --parallel "$JOBS" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$out/lib" "$out/include/bullet"
  find "$b" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$out/lib/"
  (cd "$src/src" && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$out/include/bullet/" &&
    find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)
}

build_pugixml() {
  local src="$1" out="$2" b="$1/build-web"
  emcmake cmake -S "$src" -B "$b" "${common_cmake[@]}" -DCMAKE_INSTALL_PREFIX="$out" \
    -DPUGIXML_BUILD_TESTS=OFF >/dev/null
  cmake --build "$b" --parallel "$JOBS" >/dev/null
  cmake --install "$b" >/dev/null
}

# one SOURCE-PACKAGE BUILDER LIBRARY-FILE: builds into the cache unless its library is there
one() {
  local pkg="$1" builder="$2" lib="$3" ver out src
  ver="$(srcver "$pkg")"
  out="$CACHE/$pkg-$ver-em$EMVER"
  if [ ! -f "$out/.complete" ]; then
    echo "web_libs: building $pkg $ver" >&2
    src="$(fetch "$pkg" "$ver")"
    rm -rf "$out" "$src/build-web"
    "$builder" "$src" "$out"
    [ -f "$out/lib/$lib" ] || { echo "web_libs: $pkg built no lib/$lib" >&2; exit 1; }
    rm -rf "$src/build-web"
    touch "$out/.complete"
  fi
  echo "$out"
}

SDL2_OUT="$(one libsdl2 build_sdl2 libSDL2.a)"
MIXER_OUT="$(one libsdl2-mixer build_mixer libSDL2_mixer.a)"
BULLET_OUT="$(one bullet build_bullet libBulletDynamics.a)"
PUGI_OUT="$(one pugixml build_pugixml libpugixml.a)"

# The paths the game's CMake reads (-DFB_WEB_LIBS=this file).
cat >"$CACHE/libs.cmake" <<EOF
set(FB_WEB_SDL2 "$SDL2_OUT")
set(FB_WEB_SDL2_MIXER "$MIXER_OUT")
set(FB_WEB_BULLET "$BULLET_OUT")
set(FB_WEB_PUGIXML "$PUGI_OUT")
EOF
echo "$CACHE"
