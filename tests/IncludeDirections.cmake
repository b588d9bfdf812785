# Fails when a source file includes across the game's layers the wrong way:
#   cmake -DSOURCE_DIR=<repo>/src -P IncludeDirections.cmake
#
# The pure rules (rules/tables) include only themselves and base/. Within the game the
# direction is rules <- map <- flow: rules includes neither map/ nor flow/, map does not
# include flow/, and none of them includes the composition root, the program or SDL. The
# player's record and sound (player/) sits beside the map and includes nothing of map/,
# flow/ or screens/; the dialogs (screens/) sit above the map (the home screen runs the
# map's conveyors) and below flow: they include nothing of flow/. flow may use both. The
# services (services/) sit beside flow and include nothing of it.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P IncludeDirections.cmake")
endif()

# For each folder: the quoted include prefixes it may use (none listed: any) and those it
# may not.
set(_folders rules/tables rules map flow player screens services)
set(_allowed_rules/tables rules/tables/ base/)
set(_refused_rules map/ flow/ scene/ app/ screens/ player/ services/)
set(_refused_map flow/ scene/ app/ screens/ player/ services/)
set(_refused_flow scene/ app/)
set(_refused_player map/ flow/ screens/ scene/ app/ services/)
set(_refused_screens flow/ scene/ app/ services/)
set(_refused_services flow/ scene/ app/)

set(_problems "")
foreach(_folder IN LISTS _folders)
  set(_allowed ${_allowed_${_folder}})
  set(_refused ${_refused_${_folder}})
  file(GLOB_RECURSE _files "${SOURCE_DIR}/${_folder}/*.h" "${SOURCE_DIR}/${_folder}/*.cpp")
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _rel "${SOURCE_DIR}" "${_file}")
    # A deeper folder with its own rule answers for itself.
    string(LENGTH "${_folder}/" _len)
    string(SUBSTRING "${_rel}" ${_len} -1 _inner)
    if(_folder STREQUAL "rules" AND _inner MATCHES "^tables/")
      continue()
    endif()
    file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "<SDL")
        string(APPEND _problems "  src/${_rel}: ${_line} (the game never includes SDL)\n")
      endif()
      if(NOT _line MATCHES "\"([^\"]+)\"")
        continue()
      endif()
      set(_target "${CMAKE_MATCH_1}")
      if(NOT _target MATCHES "/")
        continue() # a header beside the file
      endif()
      if(_allowed)
        set(_ok FALSE)
        foreach(_prefix IN LISTS _allowed)
          string(FIND "${_target}" "${_prefix}" _at)
          if(_at EQUAL 0)
            set(_ok TRUE)
          endif()
        endforeach()
        if(NOT _ok)
          list(JOIN _allowed ", " _shown)
          string(APPEND _problems
            "  src/${_rel}: includes ${_target} (${_folder} includes only ${_shown})\n")
        endif()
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
