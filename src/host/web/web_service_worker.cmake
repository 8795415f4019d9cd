# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the site's service worker (SITE/service_worker.js) from its template:
# the files to keep for offline play, and a cache name that changes whenever
# any of them does.
#   cmake -DSITE=DIR -DTEMPLATE=FILE -DFILES=a,b,... -P web_service_worker.cmake
# Files that were not built (the icons, without the icon tool) are left out.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(listed "'./'")
foreach(file IN LISTS FILES)
  if(EXISTS ${SITE}/${file})
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND listed ", '${file}'")
  endif()
endforeach()
string(SHA256 site_hash "${hashes}")
string(SUBSTRING ${site_hash} 0 16 SITE_HASH)
set(SITE_FILES ${listed})
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
