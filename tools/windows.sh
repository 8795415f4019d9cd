#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows version: cross-compiles tumblex.exe with Debian's mingw-w64 and
# packs build-windows/tumblex-VERSION-windows-x64.zip and its installer,
# tumblex-VERSION-windows-x64-setup.exe (NSIS). SDL2, zlib and libpng are
# built from Debian's own source packages of this machine's release, once, into
# build-windows/deps (delete it to build them anew); CLI11 is header-only.
#   tools/windows.sh          the libraries (when missing), the game, the zip
#   tools/windows.sh deps     the libraries only
# Needs: scripts/deps.sh windows. TUMBLEX_JOBS: parallel jobs (at most 8 by default);
# TUMBLEX_ICONS: a Linux build's packaging/icons, else one is built for the icon.
# TUMBLEX_CMAKE_OPTIONS: more options for the game's build, e.g. -DTUMBLEX_HOMEPAGE=URL.
# TUMBLEX_WINDOWS_OUT: where the game is built and packed (default build-windows; the
# libraries stay in build-windows/deps).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${TUMBLEX_WINDOWS_OUT:-$root/build-windows}
out=$(mkdir -p "$out" && cd "$out" && pwd)
deps=$root/build-windows/deps
prefix=$deps/prefix
jobs=${TUMBLEX_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
host=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
export TUMBLEX_WINDOWS_DEPS=$prefix

# A private apt state with deb-src entries for the suites this machine's own
# Debian entries name: nothing of the system's apt set-up changes.
apt_dir=$deps/apt
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)")
source_entries() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir/sources.list.d"/*
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && grep -q '^URIs:.*debian' "$f" || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$n.sources"
    n=$((n + 1))
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' "$f" > "$apt_dir/sources.list.d/$n.list"
    n=$((n + 1))
  done
  apt-get "${apt_opts[@]}" update -qq
}

# Unpacks Debian's source package $1 (its patches applied) into $deps/src/$1.
# A suite's newest version can lie in a pool a mirror does not carry (the
# security archive); then the release's own version is taken.
fetch_source() {
  local pkg=$1 dir=$deps/src
  rm -rf "$dir/$pkg" "$dir/.get" && mkdir -p "$dir/.get"
  (cd "$dir/.get" && { apt-get "${apt_opts[@]}" source -qq "$pkg" >/dev/null 2>&1 ||
    apt-get "${apt_opts[@]}" source -qq "$pkg/$(. /etc/os-release && echo "$VERSION_CODENAME")" \
      >/dev/null; })
  echo "$pkg: $(sed -n 's/^Version: //p' "$dir/.get"/*.dsc)"
  mv "$(find "$dir/.get" -mindepth 1 -maxdepth 1 -type d)" "$dir/$pkg"
  cp "$(find "$dir/.get" -maxdepth 1 -name '*.dsc')" "$dir/$pkg.dsc"
  rm -rf "$dir/.get"
}

# The licence texts that go into the zip.
licence() {
  mkdir -p "$prefix/licences"
  cp "$1" "$prefix/licences/$2"
}

build_zlib() {
  fetch_source zlib
  (cd "$deps/src/zlib" && CHOST=$host ./configure --static --prefix="$prefix" >/dev/null &&
    make -j"$jobs" libz.a >/dev/null && make install >/dev/null)
  licence "$deps/src/zlib/debian/copyright" zlib.txt
}

build_libpng() {
  fetch_source libpng1.6
  cmake -S "$deps/src/libpng1.6" -B "$deps/build/libpng" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF \
    -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
  cmake --build "$deps/build/libpng" -j"$jobs" >/dev/null
  cmake --install "$deps/build/libpng" >/dev/null
  licence "$deps/src/libpng1.6/debian/copyright" libpng.txt
}

build_sdl2() {
  fetch_source libsdl2
  cmake -S "$deps/src/libsdl2" -B "$deps/build/sdl2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$deps/build/sdl2" -j"$jobs" >/dev/null
  cmake --install "$deps/build/sdl2" >/dev/null
  licence "$deps/src/libsdl2/debian/copyright" SDL2.txt
}

# CLI11 is only headers and a package file: copied from Debian's own package.
copy_cli11() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  licence /usr/share/doc/libcli11-dev/copyright CLI11.txt
}

# The compiler's own runtime, linked in statically.
runtime_licences() {
  licence /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime.txt
  licence /usr/share/doc/mingw-w64-common/copyright mingw-w64-runtime.txt
}

build_deps() {
  [ -f "$deps/done" ] && return
  echo "== Windows libraries from Debian's sources (once, into $deps)"
  rm -rf "$deps/src" "$deps/build" "$prefix"
  source_entries
  build_zlib
  build_libpng
  build_sdl2
  copy_cli11
  runtime_licences
  touch "$deps/done"
}

build_deps
[ "${1:-}" = deps ] && exit 0

echo "== the icon"
# The ship drawn by the game's own code, as for the Linux menu: by a Linux build
# (TUMBLEX_ICONS names a build's packaging/icons, or one is made here).
icons=${TUMBLEX_ICONS:-}
if [ -z "$icons" ]; then
  cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF \
    -DTUMBLEX_DESKTOP=OFF >/dev/null
  cmake --build "$out/native" -j"$jobs" --target tumblex_icons >/dev/null
  icons=$out/native/packaging/icons
fi
python3 tools/windows_icon.py "$icons" "$out/tumblex.ico"

echo "== tumblex.exe"
# Only what a Windows build can have: no tests, no benchmarks, none of the
# optional features that need libraries not built here.
# shellcheck disable=SC2086
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF -DTUMBLEX_DESKTOP=ON -DTUMBLEX_VIDEO=OFF \
  -DTUMBLEX_WINDOWS_ICON="$out/tumblex.ico" ${TUMBLEX_CMAKE_OPTIONS:-} >/dev/null
cmake --build "$out/game" -j"$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/game/CMakeCache.txt")
homepage=$(sed -n 's/^TUMBLEX_HOMEPAGE:STRING=//p' "$out/game/CMakeCache.txt")

echo "== the zip"
name=tumblex-$version-windows-x64
stage=$out/stage/$name
rm -rf "$out/stage" "$out"/tumblex-*-windows-x64.zip && mkdir -p "$stage"
# The same sources give the same zip: every file, and the program's header,
# dated as the last commit.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 0)
SOURCE_DATE_EPOCH=$stamp $host-strip -o "$stage/tumblex.exe" "$out/game/tumblex.exe"
sed "s|@TUMBLEX_HOMEPAGE@|$homepage|; s/\$/\r/" tools/windows-readme.txt > "$stage/README.txt"
# The game's own licence beside those of the libraries built into it.
mkdir -p "$stage/licences"
sed 's/$/\r/' COPYING > "$stage/licences/tumblex.txt"
for f in "$prefix/licences"/*; do
  sed 's/$/\r/' "$f" > "$stage/licences/$(basename "$f")"
done
find "$stage" -exec touch -h -d "@$stamp" {} +
(cd "$out/stage" && TZ=UTC find "$name" | LC_ALL=C sort | zip -X -q -9 "$out/$name.zip" -@)
echo "$out/$name.zip"

echo "== the installer"
# The zip's files, installed for one user by NSIS (packaging/windows_installer.nsi).
rm -f "$out"/tumblex-*-windows-x64-setup.exe
size_kb=$(du -sk --apparent-size "$stage" | cut -f1)
SOURCE_DATE_EPOCH=$stamp makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" \
  -DICON="$out/tumblex.ico" -DHOMEPAGE="$homepage" -DPUBLISHER="The Tumblex Orbix developers" \
  -DSIZE_KB="$size_kb" -DOUT="$out/$name-setup.exe" packaging/windows_installer.nsi
echo "$out/$name-setup.exe"
