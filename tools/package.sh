#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian packages: tumblex_VERSION_ARCH.deb (the game) and
# tumblex-video_VERSION_ARCH.deb (its video export, with FFmpeg's libraries),
# installing under /usr with the program in /usr/games, each package's
# dependencies read from its files by dpkg-shlibdeps. Prints the packages' paths.
#   tools/package.sh [BUILD_DIR] [CMAKE_OPTION...]    (default build-package)
# e.g. tools/package.sh build-package -DTUMBLEX_HOMEPAGE=https://example.org/tumblex
#   -DTUMBLEX_MAINTAINER="Name <address>"
# TUMBLEX_JOBS: parallel jobs (default: every core).
# Then: sudo apt-get install ./tumblex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-package
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  dir=$1
  shift
fi

scripts/deps.sh build >&2
# Configured every time, so that options given now and the packages' layout
# always hold. A new build folder leaves out the tests and benchmarks; one that
# has them keeps them (they install nothing).
options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=games
         -DTUMBLEX_INSTALL_MODULEDIR=lib/games/tumblex)
[ -f "$dir/CMakeCache.txt" ] || options+=(-DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF)
cmake -S . -B "$dir" "${options[@]}" "$@" >&2
cmake --build "$dir" -j"${TUMBLEX_JOBS:-$(nproc)}" >&2
rm -f "$dir"/tumblex_*.deb "$dir"/tumblex-video_*.deb
(cd "$dir" && cpack -G DEB >&2)
shopt -s nullglob
for deb in "$(realpath "$dir")"/tumblex_*.deb "$(realpath "$dir")"/tumblex-video_*.deb; do
  echo "$deb"
done
