#!/usr/bin/env bash
# The game in a browser page (WebAssembly + WebGL2).
#   scripts/web.sh build      libraries into the cache (once), then the game into build-web/bin
#   scripts/web.sh serve      serves build-web/bin on http://127.0.0.1:${FB_WEB_PORT:-8080}/
#                             (FB_WEB_HOST=0.0.0.0 to open it from a phone on the same network)
#   scripts/web.sh            both
# FB_WEB_CACHE moves the library cache (default ~/.cache/football-web); FB_WEB_JOBS caps the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EMCC_SKIP_SANITY_CHECK=1
BUILD_DIR="${FB_WEB_BUILD:-build-web}"
JOBS="${FB_WEB_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}"

build() {
  local cache
  cache="$(scripts/web_libs.sh)"
  emcmake cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFB_WERROR=ON \
    -DFB_WEB_LIBS="$cache/libs.cmake" >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
  local bin="$BUILD_DIR/bin"
  echo "web: $bin/football.html  wasm $(du -k "$bin/football.wasm" | cut -f1) KB" \
    "(gzip $(gzip -9c "$bin/football.wasm" | wc -c | awk '{printf "%d", $1/1024}') KB)," \
    "content $(du -k "$bin/football.data" | cut -f1) KB" \
    "(gzip $(gzip -9c "$bin/football.data" | wc -c | awk '{printf "%d", $1/1024}') KB)"
}

serve() {
  [ -f "$BUILD_DIR/bin/football.html" ] || { echo "web: nothing built in $BUILD_DIR; run scripts/web.sh build" >&2; exit 1; }
  exec python3 scripts/web_serve.py "$BUILD_DIR/bin" --host "${FB_WEB_HOST:-127.0.0.1}" --port "${FB_WEB_PORT:-8080}"
}

case "${1:-all}" in
  build) build ;;
  serve) serve ;;
  all) build && serve ;;
  *) echo "usage: scripts/web.sh [build|serve]" >&2; exit 2 ;;
esac
