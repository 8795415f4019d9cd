#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages a task needs, only those that are missing.
#   scripts/deps.sh build|test|web|windows|bench
set -euo pipefail

build=(cmake make g++ pkg-config python3 libsdl2-dev libpng-dev libcli11-dev libgtest-dev
       libbenchmark-dev)
build+=(help2man dpkg-dev file)  # the manual page; the Debian package's dependencies
build+=(zlib1g-dev)  # recordings in page addresses
build+=(nettle-dev)  # the SHA-256 of a recording's trace
build+=(libavformat-dev libavcodec-dev libswresample-dev libavutil-dev)  # video export
test=("${build[@]}" clang libclang-rt-14-dev clang-format xvfb xauth xdotool ffmpeg)
# The installed tree's validators, and the Debian packages checked and tried in a chroot.
test+=(desktop-file-utils appstream man-db debootstrap lintian)
web=(emscripten chromium)
# The Windows build: cross-compiler, Debian's source packages, a Linux build of the
# icon, NSIS for the installer, and Wine to test it.
windows=(cmake make g++ python3 libpng-dev libcli11-dev g++-mingw-w64-x86-64-posix dpkg-dev zip
         nsis wine64 xvfb xauth xdotool)
# Node.js and npm may come from elsewhere than Debian's packages: only when the
# commands are missing are Debian's installed.
# Measuring speed (docs/performance.md): instruction counts and start-up times.
bench=("${build[@]}" valgrind hyperfine)
bench+=(pulseaudio)  # the desktop bench's --audio pulse: a sound server with a null sink
command -v node >/dev/null && command -v npm >/dev/null || web+=(nodejs npm)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${test[@]}") ;;
  web) wanted=("${web[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  bench) wanted=("${bench[@]}") ;;
  *) echo "usage: $0 build|test|web|windows|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "$0: installing needs root or sudo; as root: apt-get install ${missing[*]}" >&2
    exit 1
  }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
# emscripten needs Debian's nodejs (18), which would overwrite a newer node that
# no package installed in its place: Debian's node goes aside instead.
node=$(realpath "$(command -v node)" 2>/dev/null || true)
if [ "${1:-}" = web ] && [ "$node" = /usr/bin/node ] && ! dpkg-query -S "$node" >/dev/null 2>&1; then
  "${sudo[@]}" dpkg-divert --local --no-rename --divert /usr/bin/node.debian --add /usr/bin/node
fi
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
