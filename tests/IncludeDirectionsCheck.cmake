# Proves the include-direction check catches what it states: writes a small tree with one
# include against each direction, then a tree that keeps to them, and runs the check on both.
#   cmake -DWORK_DIR=<scratch> -DCHECK=<tests>/IncludeDirections.cmake -P IncludeDirectionsCheck.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT WORK_DIR OR NOT CHECK)
  message(FATAL_ERROR "usage: cmake -DWORK_DIR=<dir> -DCHECK=<script> -P IncludeDirectionsCheck.cmake")
endif()

# Each case: the file, the include line, and the words the check must say about it.
set(_cases
  "base/Text.h|#include \"platform/core/Log.h\"|base includes only base/"
  "base/Text.cpp|#include <SDL.h>|base never includes SDL"
  "platform/core/Node.cpp|#include \"flow/GameManager.h\"|platform may not include flow/"
  "platform/ui/Button.cpp|#include \"platform/sdl/Renderer.h\"|platform may not include platform/sdl/"
  "platform/core/World.cpp|#include \"platform/headless/Script.h\"|platform may not include platform/headless/"
  "platform/services/Store.cpp|#include <SDL.h>|platform never includes SDL"
  "platform/headless/Dump.cpp|#include \"platform/sdl/Renderer.h\"|platform/headless may not include platform/sdl/"
  "platform/headless/Clock.cpp|#include <SDL.h>|platform/headless never includes SDL"
  "platform/headless/Run.cpp|#include \"scene/Scene.h\"|platform/headless may not include scene/"
  "platform/sdl/Offscreen.cpp|#include \"platform/headless/Script.h\"|platform/sdl may not include platform/headless/"
  "platform/sdl/Window.cpp|#include \"map/Board.h\"|platform/sdl may not include map/"
  "rules/tables/Table.cpp|#include \"platform/core/Log.h\"|rules/tables includes only rules/tables/, base/"
  "map/Board.cpp|#include \"flow/GameManager.h\"|map may not include flow/"
  "flow/GameManager.cpp|#include <SDL.h>|flow never includes SDL")

function(_write_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(_entry IN LISTS ARGN)
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _file)
    list(GET _parts 1 _line)
    file(APPEND "${root}/${_file}" "${_line}\n")
  endforeach()
endfunction()

# A tree with one fault per direction: every fault named, and the check fails.
set(_bad "${WORK_DIR}/against")
_write_tree("${_bad}" ${_cases})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${_bad} -P ${CHECK}
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(_rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes against the layers:\n${_out}")
endif()
foreach(_entry IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _file)
  list(GET _parts 2 _words)
  string(FIND "${_out}" "src/${_file}:" _at_file)
  string(FIND "${_out}" "(${_words})" _at_words)
  if(_at_file EQUAL -1 OR _at_words EQUAL -1)
    message(FATAL_ERROR "the check did not report src/${_file} (${_words}):\n${_out}")
  endif()
endforeach()

# A tree that keeps to the directions, the one excepted header included: the check passes.
set(_good "${WORK_DIR}/along")
_write_tree("${_good}"
  "base/Text.cpp|#include \"base/Text.h\""
  "platform/core/World.cpp|#include \"platform/ui/EventSystem.h\""
  "platform/core/Node.cpp|#include \"base/Text.h\""
  "platform/headless/Run.cpp|#include \"platform/core/World.h\""
  "platform/sdl/Offscreen.h|#include \"platform/headless/HeadlessHooks.h\""
  "platform/sdl/Window.cpp|#include <SDL.h>"
  "rules/tables/Table.cpp|#include \"base/Text.h\""
  "map/Board.cpp|#include \"rules/Rule.h\""
  "flow/GameManager.cpp|#include \"map/Board.h\"")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${_good} -P ${CHECK}
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the check refused a tree that keeps to the layers:\n${_out}")
endif()
