# Writes the page's own files into the site folder beside glyphmill.js, .wasm and .data:
# the page, its script, the manifest and the service worker, whose cache is named after a
# hash of every file it keeps.
# cmake -DPAGE=<tools/web/page> -DSITE=<build>/site -DVERSION=<x.y.z> -P Site.cmake
foreach(_f index.html page.js manifest.webmanifest)
  configure_file(${PAGE}/${_f} ${SITE}/${_f} COPYONLY)
endforeach()
set(_files index.html page.js manifest.webmanifest glyphmill.js glyphmill.wasm glyphmill.data
  icon-192.png icon-512.png)
set(_all "")
set(_list "'./'")
foreach(_f ${_files})
  if(NOT EXISTS ${SITE}/${_f})
    message(FATAL_ERROR "the site has no ${_f}")
  endif()
  file(SHA256 ${SITE}/${_f} _h)
  string(APPEND _all "${_f} ${_h}\n")
  string(APPEND _list ", '${_f}'")
endforeach()
string(SHA256 _version "${_all}")
string(SUBSTRING ${_version} 0 12 _version)
set(CACHE_VERSION "${VERSION}-${_version}")
set(CACHE_FILES "${_list}")
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
