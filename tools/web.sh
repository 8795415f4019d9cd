#!/usr/bin/env bash
# The browser version: builds it with Debian's emscripten and serves it on
# 127.0.0.1 for a browser to open. The built page is a static folder (the page,
# the module, the web manifest, its icons and the service worker; docs/web.md)
# that any static web server can host.
#
#   tools/web.sh          build, then serve at http://127.0.0.1:8000/
#   tools/web.sh build    build only
#   tools/web.sh serve    serve what was built
#
# TUMBLEX_WEB_BUILD: the build directory (default: build-web beside this folder);
# the page goes to its site/ folder. PORT: the port to serve on (default 8000).
# TUMBLEX_JOBS: how many compilers at once (default: every core).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TUMBLEX_WEB_BUILD:-$root/build-web}"
site="$build/site"
port="${PORT:-8000}"
what="${1:-all}"
jobs="${TUMBLEX_JOBS:-$(nproc)}"

build_page() {
  if ! command -v emcmake >/dev/null; then
    echo "tools/web.sh: emscripten is missing: apt-get install -y emscripten" >&2
    exit 1
  fi
  # Debian's emscripten optimises its JavaScript under node, which finds acorn
  # only through NODE_PATH.
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  # The icons are drawn by the game's own code, natively (as for the desktop's menu).
  local tool="$build/icon-tool"
  cmake -S "$root" -B "$tool" -DCMAKE_BUILD_TYPE=Release -DTUMBLEX_DESKTOP=OFF -DTUMBLEX_VIDEO=OFF \
    -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF >/dev/null
  cmake --build "$tool" --target tumblex_ship_icon -j "$jobs"
  emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DTUMBLEX_SHIP_ICON="$tool/packaging/tumblex_ship_icon" >/dev/null
  cmake --build "$build" --target tumblex_site -j "$jobs"
  echo "tools/web.sh: the page is in $site"
}

serve_page() {
  if [[ ! -f "$site/tumblex.wasm" ]]; then
    echo "tools/web.sh: nothing built in $site yet: run tools/web.sh build" >&2
    exit 1
  fi
  echo "tools/web.sh: open http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
}

case "$what" in
  all) build_page; serve_page ;;
  build) build_page ;;
  serve) serve_page ;;
  *) echo "usage: tools/web.sh [build|serve]" >&2; exit 2 ;;
esac
