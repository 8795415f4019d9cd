#!/usr/bin/env bash
# The Debian package on a bare Debian 12 (debootstrap's minbase, made afresh and
# removed after): apt installs it with what it declares and nothing else, the
# installed game replays the example win to the golden trace, `man 6 tumblex`
# renders, and removing the package leaves none of its files. Needs root.
#   tests/install/deb_test.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
golden=$here/../golden
[ "$(id -u)" -eq 0 ] || { echo "deb_test: needs root (debootstrap, chroot)" >&2; exit 2; }

# The Debian mirror this machine's apt already uses.
mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 2>/dev/null |
         awk '$1 == "bookworm" { print $2; exit }')
root=$(mktemp -d /var/tmp/tumblex-bookworm.XXXXXX)
chmod 755 "$root"  # apt's and man's own users read it
log=$root.log
trap 'rm -rf --one-file-system "$root" "$log"' EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$log" ] && tail -n 40 "$log" >&2; exit 1; }
in_root() { chroot "$root" env -i -C /tmp PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
# apt's notes go to the log, shown if a step fails.
apt_in_root() { in_root apt-get -qq -o Acquire::Languages=none -o Dpkg::Use-Pty=0 "$@" >>"$log" 2>&1; }
packages() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }

start=$SECONDS
debootstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"} >"$log" 2>&1 || fail debootstrap
echo "bare Debian 12 made in $((SECONDS - start)) s"
# Nothing installed here may start a service.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
apt_in_root update || fail "apt-get update"

# Install: what apt pulls in must be the package's declared dependencies, with
# theirs, and nothing more.
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
depends=$(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/[|,]/ /g' | xargs)
packages >"$root/tmp/before"
apt_in_root -y install "./$name" || fail "apt-get install ./$name"
packages >"$root/tmp/after"
# shellcheck disable=SC2086
in_root apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $depends | awk '!/^ / { print $1 }' | sort -u >"$root/tmp/declared"
pulled=$(comm -13 "$root/tmp/before" "$root/tmp/after" | grep -vx tumblex || true)
extra=$(comm -23 <(echo "$pulled") "$root/tmp/declared")
[ -z "$extra" ] || fail "apt installed packages the package does not call for: $extra"
echo "installed with $(echo "$pulled" | grep -c .) packages it depends on: $depends"
missing=$(in_root ldd /usr/bin/tumblex | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"

in_root tumblex --headless --keys /usr/share/doc/tumblex/examples/win.keys --trace - \
  >"$root/tmp/win.trace.jsonl"
cmp -s "$root/tmp/win.trace.jsonl" "$golden/win.trace.jsonl" ||
  fail "the installed game's trace of examples/win.keys is not the golden win"
echo "examples/win.keys replays to the golden trace of a won game"

apt_in_root -y --no-install-recommends install man-db || fail "apt-get install man-db"
in_root env MANWIDTH=80 man 6 tumblex >"$root/tmp/man.txt" 2>"$root/tmp/man.err"
[ ! -s "$root/tmp/man.err" ] || fail "man 6 tumblex: $(cat "$root/tmp/man.err")"
for heading in 'TUMBLEX(6)' OPTIONS 'KEY SCRIPTS' FILES 'EXIT STATUS'; do
  grep -qF "$heading" "$root/tmp/man.txt" || fail "man 6 tumblex shows no $heading"
done
echo "man 6 tumblex renders ($(wc -l <"$root/tmp/man.txt") lines)"

# Remove: none of the package's files may stay; a directory only if it holds
# something else or another package owns it. dpkg keeps the package's
# maintainer scripts (its ldconfig calls) until it is purged; purging leaves
# no trace of it.
in_root dpkg-query -L tumblex >"$root/tmp/files"
apt_in_root -y remove tumblex || fail "apt-get remove tumblex"
state() { in_root dpkg-query -W -f='${db:Status-Abbrev}' tumblex 2>/dev/null || true; }
status=$(state)
case "${status:0:2}" in
  "" | un | rc) ;;
  *) fail "after removal dpkg still has tumblex: $status" ;;
esac
left=()
while read -r path; do
  [ -e "$root$path" ] || continue
  if [ -d "$root$path" ] && { [ -n "$(ls -A "$root$path")" ] ||
       in_root dpkg-query -S "$path" >/dev/null 2>&1; }; then
    continue
  fi
  left+=("$path")
done <"$root/tmp/files"
[ ${#left[@]} -eq 0 ] || fail "left behind after apt-get remove: ${left[*]}"
apt_in_root -y purge tumblex || fail "apt-get purge tumblex"
status=$(state)
[ -z "$status" ] || [ "${status:0:2}" = "un" ] || fail "after purging dpkg still has tumblex: $status"
echo "apt-get remove leaves none of its $(grep -c . "$root/tmp/files") paths; purge, no trace"
echo "package test: $((SECONDS - start)) s"
