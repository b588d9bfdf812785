# The browser build's toolchain: Debian's emcc, with the libraries tools/web/build-deps.sh
# built found in GLYPHMILL_WEB_PREFIX (and nowhere on the host).
if(NOT GLYPHMILL_WEB_PREFIX)
  set(GLYPHMILL_WEB_PREFIX $ENV{GLYPHMILL_WEB_PREFIX})
endif()
if(NOT GLYPHMILL_WEB_PREFIX)
  message(FATAL_ERROR "GLYPHMILL_WEB_PREFIX: the prefix tools/web/build-deps.sh printed")
endif()
set(GLYPHMILL_WEB_PREFIX ${GLYPHMILL_WEB_PREFIX} CACHE PATH "The web libraries' prefix")
find_file(_emscripten_cmake Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform NO_DEFAULT_PATH REQUIRED)
include(${_emscripten_cmake})
# Ahead of the emscripten sysroot, whose SDL2 package is the downloaded port.
list(PREPEND CMAKE_FIND_ROOT_PATH ${GLYPHMILL_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${GLYPHMILL_WEB_PREFIX})
# pkg-config (SQLite) reads only the prefix's files.
set(ENV{PKG_CONFIG_LIBDIR} ${GLYPHMILL_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
