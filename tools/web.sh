#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The browser version: builds it with Debian's emscripten and serves it on
# 127.0.0.1 for a browser to open. The built page is a static folder (the page,
# the module, the web manifest, its icons and the service worker; docs/web.md)
# that any static web server can host.
#
#   tools/web.sh [--listen ADDR]          build, then serve at http://127.0.0.1:8000/
#   tools/web.sh build                    build only
#   tools/web.sh serve [--listen ADDR]    serve what was built
#
# --listen ADDR serves on another address than 127.0.0.1: one of this machine's
# (for a phone on the same network), or 0.0.0.0 for all of them; the addresses it
# serves on are printed. TUMBLEX_WEB_BUILD: the build directory (default:
# build-web beside this folder); the page goes to its site/ folder. PORT: the
# port to serve on (default 8000).
# TUMBLEX_JOBS: how many compilers at once (default: every core).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TUMBLEX_WEB_BUILD:-$root/build-web}"
site="$build/site"
port="${PORT:-8000}"
usage() { echo "usage: tools/web.sh [build|serve] [--listen ADDR]" >&2; exit 2; }

what=all
listen=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    all | build | serve) what=$1 ;;
    --listen) [ $# -ge 2 ] || usage; listen=$2; shift ;;
    --listen=*) listen=${1#--listen=} ;;
    *) usage ;;
  esac
  shift
done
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

# The addresses a browser reaches the server on: ADDR itself, or for 0.0.0.0
# every IPv4 address of this machine.
served_addresses() {
  if [ "$listen" = 0.0.0.0 ]; then
    echo 127.0.0.1
    { hostname -I 2>/dev/null || true; } | tr ' ' '\n' | grep -E '^[0-9]+(\.[0-9]+){3}$' |
      grep -vx 127.0.0.1 || true
  elif [[ $listen == *:* ]]; then
    echo "[$listen]"
  else
    echo "$listen"
  fi
}

serve_page() {
  if [[ ! -f "$site/tumblex.wasm" ]]; then
    echo "tools/web.sh: nothing built in $site yet: run tools/web.sh build" >&2
    exit 1
  fi
  local address
  for address in $(served_addresses); do
    echo "tools/web.sh: serving on http://$address:$port/"
  done
  [ "$listen" = 127.0.0.1 ] ||
    echo "tools/web.sh: a link for another device: tumblex link --page http://ADDRESS:$port/ FILE.keys"
  echo "tools/web.sh: Ctrl+C stops"
  exec python3 -m http.server --bind "$listen" --directory "$site" "$port"
}

case "$what" in
  all) build_page; serve_page ;;
  build) build_page ;;
  serve) serve_page ;;
esac
