#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes every golden file anew after a deliberate change of behaviour (a rule of
# play, a picture, a sound), and says what changed:
#   1. the golden recordings named for how they end (tests/golden/win.keys,
#      lose.keys, tests/screen_hashes/win2.keys, ...) that no longer end so, played
#      anew by tumblex_autoplay from their own start tick, their header lines kept;
#   2. the golden runs' traces, pictures and sounds (tests/golden/NAME.trace.jsonl,
#      NAME/, NAME.wav);
#   3. the chains of screen hashes (tests/screen_hashes/hashes.txt);
#   4. when the golden pauses run's pictures changed, the window's own pictures of
#      it in docs/images, which the screenshot tool's test compares (under a
#      virtual display: bench/desktop/screenshots.py, some 80 s).
# Then look at every picture that changed, read the trace diff, and run the tests.
#   tools/regenerate.sh [BUILD_DIR]    (default build, configured as scripts/test.sh does)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_options.sh
build=${1:-build}
log=$(mktemp)
trap 'rm -f "$log" "$log.hashes"' EXIT

echo "== building $build"
cmake -S . -B "$build" "${test_options[@]}" >"$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$build" -j"${TUMBLEX_JOBS:-$(nproc)}" --target tumblex tumblex_autoplay game_tests \
  >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }

echo "== golden recordings and runs"
python3 tests/golden/golden.py --tumblex "$build/tumblex" --regen \
  --autoplay "$build/tests/tumblex_autoplay"

echo "== screen hashes"
hashes=tests/screen_hashes/hashes.txt
cp "$hashes" "$log.hashes"
TUMBLEX_WRITE_SCREEN_HASHES=1 "$build/tests/game_tests" --gtest_filter='ScreenHashes.*' \
  >"$log" 2>&1 || { cat "$log"; exit 1; }
diff "$log.hashes" "$hashes" > "$log" || true
changed=$(grep -c '^>' "$log" || true)
if [ "$changed" -eq 0 ]; then
  echo "hashes.txt: unchanged"
else
  runs=$(sed -n 's/^> \([^ ]*\) .*/\1/p' "$log" | sort -u | tr '\n' ' ')
  echo "hashes.txt: $changed of $(wc -l < "$hashes") checkpoints changed, in: $runs"
fi

echo "== the window's pictures in docs/images"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
   [ -z "$(git status --porcelain -- tests/golden/pauses)" ]; then
  echo "unchanged, as are the golden pauses run's pictures"
elif ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "NOT WRITTEN: they need Xvfb and xdotool (scripts/deps.sh test)"
else
  python3 bench/desktop/screenshots.py --tumblex "$build/tumblex" >/dev/null
  echo "written"
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "== changed files"
  git status --short -- tests/golden tests/screen_hashes docs/images ':!*.py' ':!*.cpp' ':!*.md'
fi
