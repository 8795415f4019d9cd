# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
#   TUMBLEX_WINDOWS_DEPS=DEPS cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TUMBLEX_MINGW x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TUMBLEX_MINGW}-gcc-posix ${TUMBLEX_MINGW}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TUMBLEX_MINGW}-g++-posix ${TUMBLEX_MINGW}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TUMBLEX_MINGW}-windres REQUIRED)

# Libraries and packages only from the mingw sysroot and the prefix of the
# libraries built for it (TUMBLEX_WINDOWS_DEPS); programs that run during the
# build from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TUMBLEX_MINGW})
if(DEFINED ENV{TUMBLEX_WINDOWS_DEPS})
  list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{TUMBLEX_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One tumblex.exe with no DLLs beside it: the compiler's runtime linked in too;
# no link time in it, so the same sources give the same file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
