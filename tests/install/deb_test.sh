#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages: lintian has nothing to say of them; then on a bare
# Debian 12 (debootstrap's minbase, made afresh and removed after) apt installs
# each with what it declares and nothing else, and without FFmpeg's libraries
# for the game alone; the installed game replays the example win to the golden
# trace, `man 6 tumblex` renders, --video names the package that brings it;
# tumblex-video films a short game; and removing the packages leaves none of
# their files, autoremove none of what they pulled in. Needs root.
#   tests/install/deb_test.sh tumblex_V_ARCH.deb tumblex-video_V_ARCH.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: deb_test.sh tumblex_*.deb tumblex-video_*.deb" >&2; exit 2; }
deb=$(realpath "$1")
video_deb=$(realpath "$2")
golden=$here/../golden
[ "$(id -u)" -eq 0 ] || { echo "deb_test: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v lintian >/dev/null || { echo "deb_test: needs lintian (scripts/deps.sh test)" >&2; exit 2; }

fail() { echo "FAIL: $*" >&2; [ -s "${log:-}" ] && tail -n 40 "$log" >&2; exit 1; }

# Debian's own checks of a package: every error, warning and pedantic note
# counts (the informational tags do not). lintian tells root on stderr that it
# runs as root; its findings come on stdout.
start=$SECONDS
found=$(lintian --pedantic --fail-on error,warning,pedantic "$deb" "$video_deb" 2>/dev/null) ||
  fail "lintian: ${found:-status $?}"
[ -z "$found" ] || fail "lintian: $found"
echo "lintian has nothing to say of $(basename "$deb") and $(basename "$video_deb")"

# The Debian mirror this machine's apt already uses.
mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 2>/dev/null |
         awk '$1 == "bookworm" { print $2; exit }')
root=$(mktemp -d /var/tmp/tumblex-bookworm.XXXXXX)
chmod 755 "$root"  # apt's and man's own users read it
log=$root.log
trap 'rm -rf --one-file-system "$root" "$log"' EXIT
# Debian's PATH for a user, /usr/games in it.
in_root() { chroot "$root" env -i -C /tmp PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games:/usr/sbin:/sbin \
  LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
# apt's notes go to the log, shown if a step fails.
apt_in_root() { in_root apt-get -qq -o Acquire::Languages=none -o Dpkg::Use-Pty=0 "$@" >>"$log" 2>&1; }
packages() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }

debootstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"} >"$log" 2>&1 || fail debootstrap
echo "bare Debian 12 made in $((SECONDS - start)) s"
# Nothing installed here may start a service.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
apt_in_root update || fail "apt-get update"
# The manual page's reader comes first, as a user's system has it.
apt_in_root -y --no-install-recommends install man-db || fail "apt-get install man-db"
cp "$deb" "$video_deb" "$root/tmp/"
packages >"$root/tmp/before"

# Installs package file $1 (named $2): what apt pulls in must be the package's
# declared dependencies, with theirs, and nothing more. Sets $pulled.
install_package() {
  local file=$1 name=$2 depends extra
  depends=$(dpkg-deb -f "$file" Depends | sed 's/([^)]*)//g; s/[|,]/ /g' | xargs)
  packages >"$root/tmp/installed"
  apt_in_root -y install "./$(basename "$file")" || fail "apt-get install ./$(basename "$file")"
  # shellcheck disable=SC2086
  in_root apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $depends | awk '!/^ / { print $1 }' | sort -u >"$root/tmp/declared"
  pulled=$(packages | comm -13 "$root/tmp/installed" - | grep -vx "$name" || true)
  extra=$(comm -23 <(echo "$pulled") "$root/tmp/declared")
  [ -z "$extra" ] || fail "apt installed packages $name does not call for: $extra"
  echo "$name installed with $(echo "$pulled" | grep -c .) packages it depends on: $depends"
}

# Removes package $1: none of its files may stay; a directory only if it holds
# something else or another package owns it; nor may dpkg keep anything of it.
remove_package() {
  local name=$1 status path left=()
  in_root dpkg-query -L "$name" >"$root/tmp/files"
  apt_in_root -y remove "$name" || fail "apt-get remove $name"
  status=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null || true)
  case "${status:0:2}" in
    "" | un | rc) ;;
    *) fail "after removal dpkg still has $name: $status" ;;
  esac
  while read -r path; do
    [ -e "$root$path" ] || continue
    if [ -d "$root$path" ] && { [ -n "$(ls -A "$root$path")" ] ||
         in_root dpkg-query -S "$path" >/dev/null 2>&1; }; then
      continue
    fi
    left+=("$path")
  done <"$root/tmp/files"
  [ ${#left[@]} -eq 0 ] || fail "left behind after apt-get remove $name: ${left[*]}"
  # With no maintainer scripts or configuration files, nothing is left to purge.
  [ "${status:0:2}" != rc ] || fail "after removal dpkg keeps $name's scripts or configuration"
  echo "apt-get remove $name leaves none of its $(grep -c . "$root/tmp/files") paths, nor a trace in dpkg"
}

# The game alone: no codec library comes with it.
install_package "$deb" tumblex
codecs=$(packages | grep -E '^lib(avcodec|avformat|avutil|swresample|swscale)[0-9]' || true)
[ -z "$codecs" ] || fail "the game alone pulled in FFmpeg's libraries: $codecs"
[ "$(in_root sh -c 'command -v tumblex')" = /usr/games/tumblex ] ||
  fail "tumblex is not /usr/games/tumblex on a user's PATH"
missing=$(in_root ldd /usr/games/tumblex /usr/lib/games/tumblex/tumblex-desktop.so | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"

in_root tumblex --headless --keys /usr/share/doc/tumblex/examples/win.keys --trace - \
  >"$root/tmp/win.trace.jsonl"
cmp -s "$root/tmp/win.trace.jsonl" "$golden/win.trace.jsonl" ||
  fail "the installed game's trace of examples/win.keys is not the golden win"
echo "examples/win.keys replays to the golden trace of a won game"

in_root env MANWIDTH=80 man 6 tumblex >"$root/tmp/man.txt" 2>"$root/tmp/man.err"
[ ! -s "$root/tmp/man.err" ] || fail "man 6 tumblex: $(cat "$root/tmp/man.err")"
for heading in 'TUMBLEX(6)' OPTIONS 'KEY SCRIPTS' FILES 'EXIT STATUS'; do
  grep -qF "$heading" "$root/tmp/man.txt" || fail "man 6 tumblex shows no $heading"
done
echo "man 6 tumblex renders ($(wc -l <"$root/tmp/man.txt") lines)"

# --video with the game alone: refused, naming the package, and nothing written.
without_video() {
  local status=0
  in_root tumblex --headless --keys /usr/share/doc/tumblex/examples/quit.keys \
    --video /tmp/quit.mp4 2>"$root/tmp/video.err" || status=$?
  [ "$status" -eq 2 ] && grep -q 'install the package tumblex-video' "$root/tmp/video.err" ||
    fail "--video without tumblex-video: status $status, $(cat "$root/tmp/video.err")"
  [ ! -e "$root/tmp/quit.mp4" ] || fail "--video without tumblex-video wrote /tmp/quit.mp4"
}
without_video
echo "--video without the video export: status 2, $(cat "$root/tmp/video.err")"

# The video export: a short game filmed, its streams and length as this
# machine's ffprobe reads them.
install_package "$video_deb" tumblex-video
in_root ldd /usr/lib/games/tumblex/tumblex-video.so | grep -q 'not found' &&
  fail "tumblex-video.so: libraries not found"
in_root tumblex --headless --keys /usr/share/doc/tumblex/examples/quit.keys \
  --video /tmp/quit.mp4 --video-size 320x240 2>"$root/tmp/video.err" ||
  fail "tumblex --video with tumblex-video: $(tail -n 1 "$root/tmp/video.err")"
if command -v ffprobe >/dev/null; then
  streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$root/tmp/quit.mp4" |
            sort | xargs)
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$root/tmp/quit.mp4")
  [ "$streams" = "aac h264" ] || fail "the video's streams are $streams, not H.264 and AAC"
  awk -v s="$seconds" 'BEGIN { exit !(s > 7 && s < 7.5) }' ||
    fail "the video of quit.keys lasts $seconds s, not its 7.2 s"
  echo "tumblex-video films examples/quit.keys: $streams, $seconds s"
else
  head -c 8 "$root/tmp/quit.mp4" | tail -c 4 | grep -q ftyp || fail "the video is no MP4 file"
  echo "tumblex-video films examples/quit.keys ($(stat -c %s "$root/tmp/quit.mp4") bytes)"
fi
rm -f "$root/tmp/quit.mp4"
remove_package tumblex-video
without_video
remove_package tumblex

# What apt pulled in for them is left, marked as installed automatically:
# autoremove takes it away and leaves the system as it was.
apt_in_root -y autoremove --purge || fail "apt-get autoremove"
changed=$(packages | diff "$root/tmp/before" - | grep '^[<>]' || true)
[ -z "$changed" ] || fail "after autoremove the installed packages differ: $changed"
echo "apt-get autoremove takes away what they pulled in: the system is as before"
echo "package test: $((SECONDS - start)) s"
