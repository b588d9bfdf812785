# Fails when a source file includes across the layers the wrong way:
#   cmake -DSOURCE_DIR=<repo>/src -P IncludeDirections.cmake
#
# The directions, lowest first:
# - base/ (plain helpers) includes only base/: no engine, no game, no SDL.
# - The engine (platform/ outside its backends) includes nothing of the game (rules/, map/,
#   flow/, screens/, player/, services/), of the composition root (scene/) or the program
#   (app/), nor either backend (platform/sdl/, platform/headless/), nor SDL.
# - The backends (platform/sdl, platform/headless) include the engine, never the game,
#   scene/ or app/. The headless backend includes neither platform/sdl/ nor SDL. The SDL
#   backend includes nothing of platform/headless/ but the header-only hooks its offscreen
#   screenshots plug into (platform/headless/HeadlessHooks.h).
# - The pure rules (rules/tables) include only themselves and base/; the solver
#   (rules/solver) includes only itself, the pure rules and base/, so the content tools and
#   the game share it.
# - Within the game the direction is rules <- map <- flow: rules includes neither map/ nor
#   flow/, map does not include flow/, and none of them includes the composition root, the
#   program or SDL. The player's record and sound (player/) sits beside the map and includes
#   nothing of map/, flow/ or screens/; the dialogs (screens/) sit above the map (the home
#   screen runs the map's conveyors) and below flow: they include nothing of flow/. flow may
#   use both. The services (services/: ads, analytics, reminders) see the engine and the
#   screens, never flow/ or the composition root.
#
# A file answers to the deepest folder listed here that holds it (rules/tables and
# rules/solver before rules, platform/sdl before platform).
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P IncludeDirections.cmake")
endif()

# For each folder: the quoted include prefixes it may use (none listed: any), those it may
# not, single headers excepted from the refusals, and whether it may include SDL.
set(_game rules/ map/ flow/ screens/ player/ services/ scene/ app/)
set(_folders base platform platform/headless platform/sdl
             rules/tables rules/solver rules map flow player screens services)

set(_allowed_base base/)

set(_refused_platform ${_game} platform/sdl/ platform/headless/)
set(_refused_platform/headless ${_game} platform/sdl/)
set(_refused_platform/sdl ${_game} platform/headless/)
set(_excepted_platform/sdl platform/headless/HeadlessHooks.h)
set(_sdl_platform/sdl TRUE)

set(_allowed_rules/tables rules/tables/ base/)
set(_allowed_rules/solver rules/solver/ rules/tables/ base/)
set(_refused_rules map/ flow/ scene/ app/ screens/ player/ services/)
set(_refused_map flow/ scene/ app/ screens/ player/ services/)
set(_refused_flow scene/ app/)
set(_refused_player map/ flow/ screens/ scene/ app/ services/)
set(_refused_screens flow/ scene/ app/ services/)
set(_refused_services flow/ scene/ app/ map/)

# True when `text` starts with one of the prefixes in the list named `prefixes`.
function(_starts_with_any out text prefixes)
  set(_hit FALSE)
  foreach(_prefix IN LISTS ${prefixes})
    string(FIND "${text}" "${_prefix}" _at)
    if(_at EQUAL 0)
      set(_hit TRUE)
    endif()
  endforeach()
  set(${out} ${_hit} PARENT_SCOPE)
endfunction()

set(_problems "")
foreach(_folder IN LISTS _folders)
  set(_allowed ${_allowed_${_folder}})
  set(_refused ${_refused_${_folder}})
  set(_excepted ${_excepted_${_folder}})
  file(GLOB_RECURSE _files "${SOURCE_DIR}/${_folder}/*.h" "${SOURCE_DIR}/${_folder}/*.cpp")
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _rel "${SOURCE_DIR}" "${_file}")
    # A deeper folder with its own rule answers for itself.
    set(_deeper FALSE)
    foreach(_other IN LISTS _folders)
      string(LENGTH "${_other}" _other_len)
      string(LENGTH "${_folder}" _folder_len)
      if(_other_len GREATER _folder_len AND _other MATCHES "^${_folder}/"
         AND _rel MATCHES "^${_other}/")
        set(_deeper TRUE)
      endif()
    endforeach()
    if(_deeper)
      continue()
    endif()
    file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "<SDL" AND NOT _sdl_${_folder})
        string(APPEND _problems "  src/${_rel}: ${_line} (${_folder} never includes SDL)\n")
      endif()
      if(NOT _line MATCHES "\"([^\"]+)\"")
        continue()
      endif()
      set(_target "${CMAKE_MATCH_1}")
      if(NOT _target MATCHES "/")
        continue() # a header beside the file, or a generated one
      endif()
      if(_allowed)
        _starts_with_any(_ok "${_target}" _allowed)
        if(NOT _ok)
          list(JOIN _allowed ", " _shown)
          string(APPEND _problems
            "  src/${_rel}: includes ${_target} (${_folder} includes only ${_shown})\n")
        endif()
      endif()
      if(_target IN_LIST _excepted)
        continue()
      endif()
      foreach(_prefix IN LISTS _refused)
        string(FIND "${_target}" "${_prefix}" _at)
        if(_at EQUAL 0)
          string(APPEND _problems
            "  src/${_rel}: includes ${_target} (${_folder} may not include ${_prefix})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  message(FATAL_ERROR "Includes against the layers:\n${_problems}")
endif()
