#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds, and starts the game in a window.
#   scripts/play.sh [tumblex options, e.g. --fullscreen --scale 4]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_options.sh
scripts/deps.sh build
cmake -S . -B build "${play_options[@]}" >/dev/null
cmake --build build -j"${TUMBLEX_JOBS:-$(nproc)}" --target tumblex
exec build/tumblex "$@"
