# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the page's table of key numbers (hid_keys.js) from the one table the
# C++ hosts use (src/host/common/keys/hid_keys.hpp): `tumblexHid.Space` is 44.
#   cmake -DHEADER=.../hid_keys.hpp -DOUT=.../hid_keys.js -P hid_keys_js.cmake
cmake_minimum_required(VERSION 3.22)
file(READ "${HEADER}" header)
string(REGEX MATCHALL "\\{\"[A-Za-z0-9]+\", [0-9]+\\}" keys "${header}")
set(entries "")
foreach(key IN LISTS keys)
  string(REGEX MATCH "\\{\"([A-Za-z0-9]+)\", ([0-9]+)\\}" _ "${key}")
  string(APPEND entries "  ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2},\n")
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "hid_keys_js: no keys found in ${HEADER}")
endif()
file(WRITE "${OUT}.part"
  "'use strict';\n\n"
  "// Written by the build from src/host/common/keys/hid_keys.hpp: the USB HID usage id\n"
  "// of each key by its KeyboardEvent.code, the numbers the module's buttons take.\n"
  "const tumblexHid = Object.freeze({\n${entries}});\n")
file(RENAME "${OUT}.part" "${OUT}")
