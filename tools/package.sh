#!/usr/bin/env bash
# Builds the Debian package: tumblex_VERSION_ARCH.deb, installing under /usr, its
# dependencies read from the binary by dpkg-shlibdeps. Prints the package's path.
#   tools/package.sh [BUILD_DIR]    (default build-package)
# Then: sudo apt-get install ./tumblex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

scripts/deps.sh build >&2
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF >&2
fi
cmake --build "$dir" -j"${TUMBLEX_JOBS:-$(nproc)}" >&2
rm -f "$dir"/tumblex_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$(realpath "$dir")"/tumblex_*.deb
