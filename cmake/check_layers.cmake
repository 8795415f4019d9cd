# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every file under ROOT (the source tree) includes only headers of
# the layers it may use:
#   device      the machine: itself only
#   game        the game: device
#   host/NAME   a host: device, host/common, host/sound and itself
#   app         the program: everything
# A file's layer is its folder under ROOT. Run as
#   cmake -DROOT=path/to/src [-DSTAMP=file] -P check_layers.cmake
# and it prints one line per include outside its layers, and fails if any.
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT (the source tree) is not set")
endif()

# The layer of a path relative to ROOT (a file's, or an included header's), or "".
function(layer_of path out)
  if(path MATCHES "^(device|game|app)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^(host/[^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(allowed_layers layer out)
  if(layer STREQUAL "device")
    set(${out} device PARENT_SCOPE)
  elseif(layer STREQUAL "game")
    set(${out} device game PARENT_SCOPE)
  elseif(layer MATCHES "^host/")
    set(${out} device host/common host/sound ${layer} PARENT_SCOPE)
  else()
    set(${out} "*" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.hpp" "${ROOT}/*.h")
list(SORT files)
set(wrong 0)
foreach(file IN LISTS files)
  layer_of("${file}" layer)
  if(layer STREQUAL "")
    message("${file}: is in no layer (device, game, host/NAME or app)")
    math(EXPR wrong "${wrong} + 1")
    continue()
  endif()
  allowed_layers("${layer}" allowed)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quoted "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    layer_of("${header}" target)
    if(target STREQUAL "")
      # A system header, or one beside the file (the same layer). A quoted name
      # that is neither escapes the layers.
      if(quoted STREQUAL "\"" AND NOT header MATCHES "^[^/.][^/]*$")
        message("${file}:${n}: includes \"${header}\", which names no layer")
        math(EXPR wrong "${wrong} + 1")
      endif()
      continue()
    endif()
    if(allowed STREQUAL "*" OR target IN_LIST allowed)
      continue()
    endif()
    string(REPLACE ";" ", " names "${allowed}")
    message("${file}:${n}: includes \"${header}\": ${layer} may include only ${names}")
    math(EXPR wrong "${wrong} + 1")
  endforeach()
endforeach()

if(wrong GREATER 0)
  message(FATAL_ERROR "files and includes outside their layers: ${wrong}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
