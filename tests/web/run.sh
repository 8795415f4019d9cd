#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The browser build's test: builds the page (tools/web.sh build) and, unless
# given, the native headless program; then plays the page in headless Chromium
# (Debian's chromium package) and checks it against the headless replay.
#
#   tests/web/run.sh [--tumblex PATH] [--chromium PATH]
#
# Pictures, traces and the session's recording are left in
# $TUMBLEX_WEB_BUILD/web-test (default build-web/web-test).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TUMBLEX_WEB_BUILD:-$root/build-web}"
native=""
browser=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --tumblex) native="$2"; shift 2 ;;
    --chromium) browser=(--chromium "$2"); shift 2 ;;
    *) echo "usage: tests/web/run.sh [--tumblex PATH] [--chromium PATH]" >&2; exit 2 ;;
  esac
done

if [[ ${#browser[@]} -eq 0 ]] && ! command -v chromium >/dev/null && [[ ! -x /usr/lib/chromium/chromium ]]; then
  echo "tests/web/run.sh: no chromium: apt-get install -y chromium" >&2
  exit 1
fi

TUMBLEX_WEB_BUILD="$build" "$root/tools/web.sh" build

if [[ -z "$native" ]]; then
  native_build="$root/build-web-native"
  cmake -S "$root" -B "$native_build" -DTUMBLEX_DESKTOP=OFF -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF >/dev/null
  cmake --build "$native_build" --target tumblex -j "${TUMBLEX_JOBS:-$(nproc)}"
  native="$native_build/tumblex"
fi

(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)

out="$build/web-test"
rm -rf "$out"
node "$here/web_test.mjs" --tumblex "$native" --site "$build/site" --out "$out" "${browser[@]}"
