# `cpack -G DEB` in a build folder makes a .deb of what `cmake --install` installs, for
# /usr. Make it from a Release build: the test build's binary is sanitised.
set(CPACK_PACKAGE_NAME glyphmill)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_CONTACT Quorvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game about a mill of letters")
# Debian shows the long description as written: lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "On a square grid you drag buildings from a toolbar and link them
output to input; letter tokens flow along the links, and supply, curve, flip,
mirror and merge buildings turn letters into other letters. A level is won when
its result buildings receive their target letters. 28 levels, the first three
guided.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quorvane.com)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries linked in come from dpkg-shlibdeps. SDL_image, SDL_ttf and SDL_mixer are
# loaded by name when first used, so no link line shows them: they are named here, with the
# font the texts are drawn in. The least versions have the functions the game asks them for
# (sized SVG pictures, wrapped text's alignment).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-image-2.0-0 (>= 2.6), libsdl2-ttf-2.0-0 (>= 2.20), libsdl2-mixer-2.0-0 (>= 2.6), fonts-dejavu-core, fonts-comfortaa")
# A source package is the repository's files, without builds or history.
set(CPACK_SOURCE_IGNORE_FILES "/[.]git$" "^${PROJECT_SOURCE_DIR}/build" "/[.]cache$")
include(CPack)

if(GLYPHMILL_TESTS)
  # Installs into a folder of the build and plays the installed game headless from there.
  add_test(NAME install_prefix
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DBUILD_EXE=$<TARGET_FILE:glyphmill>
            -DPREFIX=${CMAKE_BINARY_DIR}/install-test -DAPP_ID=${GLYPHMILL_APP_ID}
            -DVERSION=${PROJECT_VERSION}
            -DBINDIR=${CMAKE_INSTALL_BINDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/InstallTest.cmake)
  set_tests_properties(install_prefix PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endif()
