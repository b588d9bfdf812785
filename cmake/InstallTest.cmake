# cmake -DBUILD_DIR=... -DBUILD_EXE=... -DPREFIX=... -DAPP_ID=... -DVERSION=...
#       -DBINDIR=bin -DDATADIR=share -P InstallTest.cmake
# Installs the build into PREFIX, checks what a desktop looks for is there and valid, and
# plays the installed game headless from outside the build: it must draw the same frame as
# the build tree's game, which proves it found every asset (tables, pictures, font) under
# PREFIX/DATADIR/glyphmill.
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" _text ${ARGN})
  message(FATAL_ERROR "${_text}")
endfunction()

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    fail("${ARGN}: status ${_rc}\n${_out}${_err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

set(_exe ${PREFIX}/${BINDIR}/glyphmill)
set(_assets ${PREFIX}/${DATADIR}/glyphmill)
foreach(_f
    ${_exe}
    ${_assets}/Config/Dev\ Config\ -\ Level.csv
    ${_assets}/Letters/Letters.txt
    ${_assets}/Pictures/Building/Supply.svg
    ${_assets}/Sounds/ButtonClick.ogg
    ${_assets}/Music/Mill\ Morning.ogg
    ${_assets}/Fonts/DejaVuSans.ttf
    ${_assets}/Fonts/Comfortaa-Bold.ttf
    ${_assets}/Fonts/Comfortaa-LICENSE.txt
    ${_assets}/Texts/de.po
    ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop
    ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg
    ${PREFIX}/${DATADIR}/icons/hicolor/256x256/apps/${APP_ID}.png)
  if(NOT EXISTS "${_f}")
    fail("not installed: ${_f}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/${BINDIR}/assets)
  fail("assets installed beside the binary: the installed layout would go untested")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  fail("desktop-file-validate and appstreamcli are needed: tools/install-deps.sh --tests")
endif()
run_checked(${DESKTOP_FILE_VALIDATE} ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop)
run_checked(${APPSTREAMCLI} validate --no-net
  ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
file(READ ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml _metainfo)
string(FIND "${_metainfo}" "<release version=\"${VERSION}\"" _release)
if(_release EQUAL -1)
  fail("the AppStream metadata lists no release ${VERSION}: add one to dist/linux")
endif()
file(STRINGS ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop _entry)
if(NOT "Exec=glyphmill" IN_LIST _entry OR NOT "Icon=${APP_ID}" IN_LIST _entry)
  fail("the desktop entry names another program or icon: ${_entry}")
endif()

# The first level's help opened: tables, pictures and the font all in the frame.
set(_play ${PREFIX}-play)
file(REMOVE_RECURSE ${_play})
file(MAKE_DIRECTORY ${_play}/installed ${_play}/linked ${_play}/build ${_play}/bin)
file(WRITE ${_play}/play.txt "1 tap name:BtnHelp\n1.5 screenshot shot.png\n")
# Started through a link from another folder too, as a menu or ~/bin might.
file(CREATE_LINK ${_exe} ${_play}/bin/glyphmill SYMBOLIC)
foreach(_run installed:${_exe} linked:${_play}/bin/glyphmill build:${BUILD_EXE})
  string(REPLACE ":" ";" _run ${_run})
  list(GET _run 0 _name)
  list(GET _run 1 _program)
  execute_process(COMMAND ${_program} --headless --script ${_play}/play.txt --size 270x480
                          --dump dump.json
    WORKING_DIRECTORY ${_play}/${_name} RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0 OR NOT _err STREQUAL "")
    fail("the ${_name} game: status ${_rc}\n${_err}")
  endif()
endforeach()

file(READ ${_play}/installed/dump.json _dump)
string(JSON _open GET "${_dump}" ui open)
string(JSON _par GET "${_dump}" level par)
if(NOT _open STREQUAL "[ \"TutorialUI\" ]" OR NOT _par EQUAL 1)
  fail("the installed game did not play the first level's help: open ${_open}, par ${_par}")
endif()
file(SHA256 ${_play}/build/shot.png _expected)
foreach(_name installed linked)
  file(SHA256 ${_play}/${_name}/shot.png _drawn)
  if(NOT _drawn STREQUAL _expected)
    fail("the ${_name} game drew another frame than the build tree's: an asset is missing")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX} ${_play})
