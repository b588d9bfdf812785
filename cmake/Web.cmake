# The browser build (docs/WEB.md): the game's own libraries, as in the native build, linked
# with the static WebAssembly libraries of tools/web/build-deps.sh into glyphmill.js and
# glyphmill.wasm, beside the page, the packed assets, the manifest, its icons and the
# service worker, in <build>/site: a static folder any web host can serve.
#
# GLYPHMILL_WEB_HOST_BUILD: a native build folder whose assets (the synthesised sounds and
# the font copy among them) and icon renderer the page uses.
set(GLYPHMILL_WEB_HOST_BUILD "" CACHE PATH "A native build folder with its assets built")
if(NOT IS_DIRECTORY "${GLYPHMILL_WEB_HOST_BUILD}/assets")
  message(FATAL_ERROR "GLYPHMILL_WEB_HOST_BUILD: no assets/ in '${GLYPHMILL_WEB_HOST_BUILD}'")
endif()

add_compile_options(-Wall -Wextra)
# The game catches what the JSON reader and the standard library throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine hands over to the one it awaits with a tail call (the standard's symmetric
# transfer); every current browser runs WebAssembly's.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# SDL_image, SDL_ttf and SDL_mixer are linked, not loaded (a page has no libraries to load).
add_compile_definitions(GLYPH_LINKED_SDL_LIBRARIES=1)

find_package(SDL2 REQUIRED CONFIG)
# SDL_image reads PNG with its built-in stb, yet its package file asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# The static libraries under the names the native build links.
foreach(_lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${_lib}::${_lib})
    add_library(${_lib}::${_lib} INTERFACE IMPORTED)
    target_link_libraries(${_lib}::${_lib} INTERFACE ${_lib}::${_lib}-static)
  endif()
endforeach()

# nlohmann-json and tweeny are headers only: Debian's copies, seen apart from the host's
# other headers.
set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(_h nlohmann tweeny tweeny.h)
  if(EXISTS /usr/include/${_h})
    file(COPY /usr/include/${_h} DESTINATION ${_host_headers})
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_host_headers})
set(TWEENY_INCLUDE_DIR ${_host_headers})

# Emscripten's libc++ has the coroutine library only as <experimental/coroutine>; clang
# itself takes the standard's. The standard names, for the routines.
file(WRITE ${CMAKE_BINARY_DIR}/compat/coroutine [[
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
]])
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine) # that is the header above

configure_file(cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
include(cmake/GlyphTargets.cmake)
include(cmake/Install.cmake)
# The native build's libraries (src/CMakeLists.txt, the same list), with SDL_image, SDL_ttf
# and SDL_mixer linked; neither the headless backend nor the native program.
add_subdirectory(src)
set(S ${CMAKE_SOURCE_DIR}/src)
# The dump of the headless runner, for the page's window.glyphmill.dump().
add_library(glyph_web_app STATIC ${S}/app/Windowed.cpp ${S}/app/StartError.cpp
  ${S}/platform/headless/WorldDump.cpp)
target_link_libraries(glyph_web_app PUBLIC glyph_scene glyph_sdl)
# The page's own entry and hooks; the stress map of the benchmarks (tests/support) for its
# frame times.
file(GLOB _web_sources CONFIGURE_DEPENDS ${S}/app/web/*.cpp)
add_executable(glyphmill ${_web_sources})
target_include_directories(glyphmill PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(glyphmill PRIVATE glyph_web_app)

set(_site ${CMAKE_BINARY_DIR}/site)
set(_assets ${GLYPHMILL_WEB_HOST_BUILD}/assets)
file(GLOB_RECURSE _asset_files CONFIGURE_DEPENDS ${_assets}/*)
set_target_properties(glyphmill PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${_site}
  SUFFIX .js
  LINK_DEPENDS "${_asset_files}")
# One thread (no SharedArrayBuffer: plain static hosting), WebGL through SDL's renderer,
# the assets packed into glyphmill.data at /assets, where the game looks beside itself.
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json [=[["$autoResumeAudioContext", "$dynCall"]]=])
target_link_options(glyphmill PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2
  -sEXIT_RUNTIME=0
  # The data folder lives in IndexedDB (tools/web/page/page.js mounts and syncs it).
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString']"
  # SDL's audio calls these helpers of emscripten's from its own JavaScript (in a file:
  # their names start with a dollar sign, which no shell line keeps).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
  "SHELL:--preload-file ${_assets}@/assets"
  --exclude-file "*.stamp")

# The page and what makes it an app, beside the program.
file(GLOB _page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/page/*)
set(_icon_tool ${GLYPHMILL_WEB_HOST_BUILD}/dist/linux/glyph_render_icon)
set(_icon_svg ${CMAKE_SOURCE_DIR}/dist/linux/com.quorvane.GlyphMill.svg)
add_custom_command(OUTPUT ${_site}/icon-192.png ${_site}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_site}
  COMMAND ${_icon_tool} ${_icon_svg} 192 ${_site}/icon-192.png
  COMMAND ${_icon_tool} ${_icon_svg} 512 ${_site}/icon-512.png
  DEPENDS ${_icon_svg} ${_icon_tool}
  COMMENT "Drawing the web app's icons")
add_custom_target(glyph_web_icons DEPENDS ${_site}/icon-192.png ${_site}/icon-512.png)
# The service worker caches a version: the hash of every file it serves, so a new build
# replaces the cached one on the next visit. Cheap, so written on every build.
add_custom_target(glyph_web_site ALL
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/tools/web/page -DSITE=${_site}
    -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/tools/web/Site.cmake
  COMMENT "Writing the page, the manifest and the service worker")
add_dependencies(glyph_web_site glyphmill glyph_web_icons)

# The yardstick of the start-up budget (tools/web/e2e.mjs): a minimal SDL page in
# <build>/site/minimal, built with the same libraries and options.
add_executable(glyph_web_minimal ${CMAKE_SOURCE_DIR}/tools/web/minimal/minimal.c)
target_link_libraries(glyph_web_minimal PRIVATE SDL2::SDL2)
set_target_properties(glyph_web_minimal PROPERTIES
  OUTPUT_NAME minimal SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${_site}/minimal)
target_link_options(glyph_web_minimal PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0)
add_custom_command(TARGET glyph_web_minimal POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/minimal/index.html
    ${_site}/minimal/index.html)
