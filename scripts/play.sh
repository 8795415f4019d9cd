#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
#   scripts/play.sh [tumblex options, e.g. --fullscreen --scale 4]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# The build folder scripts/test.sh uses, configured as it is: only the program is
# built here, and the tests' build then adds to it (options turned off here would
# stay in the folder and leave the tests out there).
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target tumblex
exec build/tumblex "$@"
