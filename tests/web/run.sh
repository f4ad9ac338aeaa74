#!/usr/bin/env bash
# The browser test: builds the browser build if asked (--build), serves it on 127.0.0.1 on a free
# port, drives it in headless Chromium (browser_test.js) and stops the server.
#   tests/web/run.sh [--build] [SHOT_FOLDER]
# puppeteer-core comes from the npm registry into the library cache (once), never into the clone.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" = "--build" ]; then
  shift
  scripts/web.sh build
fi
BIN="${FB_WEB_BUILD:-build-web}/bin"
[ -f "$BIN/football.html" ] || { echo "web: no $BIN/football.html; run scripts/web.sh build" >&2; exit 1; }
command -v chromium >/dev/null || { echo "web: no chromium; run scripts/web_libs.sh" >&2; exit 1; }

NODE_DIR="${FB_WEB_CACHE:-$HOME/.cache/football-web}/node"
if [ ! -f "$NODE_DIR/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$NODE_DIR"
  (cd "$NODE_DIR" && npm install --no-audit --no-fund --silent puppeteer-core@24 >&2)
fi

log="$(mktemp)"
python3 scripts/web_serve.py "$BIN" --host 127.0.0.1 --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q '^serving ' "$log" && break
  sleep 0.1
done
url="$(sed -n 's/^serving //p' "$log" | head -1)"
[ -n "$url" ] || { echo "web: the server did not start: $(cat "$log")" >&2; exit 1; }
[ $# -gt 0 ] && mkdir -p "$1"
NODE_PATH="$NODE_DIR/node_modules" node tests/web/browser_test.js "$url" "${1:-}"
