# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows program's manifest, version resource and icon (TUMBLEX_WINDOWS_ICON, an .ico
# file; tools/windows.sh draws it from the ship). The window takes the icon too.
set(TUMBLEX_WINDOWS_ICON "" CACHE FILEPATH "Icon (.ico) of the Windows program")
enable_language(RC)
if(TUMBLEX_WINDOWS_ICON)
  set(TUMBLEX_ICON_LINE "1 ICON \"${TUMBLEX_WINDOWS_ICON}\"")
  set(TUMBLEX_ICON_DEPENDS ${TUMBLEX_WINDOWS_ICON})
else()
  set(TUMBLEX_ICON_LINE "")
endif()
set(TUMBLEX_MANIFEST ${CMAKE_BINARY_DIR}/tumblex.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tumblex.manifest.in ${TUMBLEX_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tumblex.rc.in ${CMAKE_BINARY_DIR}/tumblex.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/tumblex.rc PROPERTIES
  OBJECT_DEPENDS "${TUMBLEX_MANIFEST};${TUMBLEX_ICON_DEPENDS}")
target_sources(tumblex PRIVATE ${CMAKE_BINARY_DIR}/tumblex.rc)
