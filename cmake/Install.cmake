# Where `cmake --install` and the .deb put the game: the executable in <prefix>/bin, its
# assets in <prefix>/share/glyphmill, and what a desktop looks for (the menu entry, the
# icon, the AppStream metadata) in <prefix>/share. The game finds its assets from its own
# folder, so the prefix is chosen at install time and the tree can be moved whole.
include(GNUInstallDirs)

set(GLYPHMILL_APP_ID com.quorvane.GlyphMill)
set(GLYPHMILL_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/glyphmill)

set(_bin ${CMAKE_INSTALL_BINDIR})
set(_assets ${GLYPHMILL_INSTALL_ASSETSDIR})
if(NOT IS_ABSOLUTE ${_bin})
  set(_bin /${_bin})
endif()
if(NOT IS_ABSOLUTE ${_assets})
  set(_assets /${_assets})
endif()
file(RELATIVE_PATH GLYPHMILL_ASSETS_FROM_BIN ${_bin} ${_assets})
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.h.in
  ${CMAKE_BINARY_DIR}/generated/InstallLayout.h @ONLY)
