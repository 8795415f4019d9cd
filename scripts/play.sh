#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
#   scripts/play.sh [tumblex options, e.g. --fullscreen --scale 4]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tumblex
exec build/tumblex "$@"
