# SPDX-License-Identifier: GPL-2.0-or-later
# The build folders' options, read by the scripts that configure them (sourced,
# not run). Every option a build relies on is given, so that whichever script
# configured a folder last, the next one gets the build it asks for.

# build/: the program with everything it can have, its tests and benchmarks
# (scripts/test.sh, tools/regenerate.sh); scripts/play.sh builds the program there
# with the tests and benchmarks left out.
main_options=(-DCMAKE_BUILD_TYPE=Release -DTUMBLEX_DESKTOP=ON -DTUMBLEX_VIDEO=ON
              -UTUMBLEX_MODULES -DTUMBLEX_PORTABLE=OFF -DTUMBLEX_FUZZ=OFF -DTUMBLEX_SANITIZE=
              -UTUMBLEX_TEST_AREAS)
test_options=("${main_options[@]}" -DTUMBLEX_TESTS=ON -DTUMBLEX_BENCH=ON)
play_options=("${main_options[@]}" -DTUMBLEX_TESTS=OFF -DTUMBLEX_BENCH=OFF)
