# Fails when a C or C++ file under the given folders differs from what clang-format makes of
# it with the project's .clang-format:
#   cmake -DROOT=<repo> -DFOLDERS=src,tests -DCLANG_FORMAT=<program> -DWORK_DIR=<scratch>
#         -P FormatCheck.cmake
# Without clang-format it prints "formatting not checked" (the ctest counts that as skipped).
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT FOLDERS OR NOT WORK_DIR)
  message(FATAL_ERROR "usage: cmake -DROOT=<repo> -DFOLDERS=<a,b> -DCLANG_FORMAT=<program> "
                      "-DWORK_DIR=<dir> -P FormatCheck.cmake")
endif()
if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
  message("clang-format not found: formatting not checked "
          "(tools/install-deps.sh --tests installs it)")
  return()
endif()

# First a file that is surely misformatted, beside a copy of the style: a clang-format that
# does not flag it (wrong flags, a style file not found) would pass every tree.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${ROOT}/.clang-format" DESTINATION "${WORK_DIR}")
file(WRITE "${WORK_DIR}/Misformatted.cpp" "int  f( int a ){return a;}\n")
execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run -Werror Misformatted.cpp
  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(_rc EQUAL 0)
  message(FATAL_ERROR "${CLANG_FORMAT} does not flag a misformatted file: check not possible")
endif()

string(REPLACE "," ";" _folders "${FOLDERS}")
set(_files "")
foreach(_folder IN LISTS _folders)
  file(GLOB_RECURSE _found RELATIVE "${ROOT}"
    "${ROOT}/${_folder}/*.c" "${ROOT}/${_folder}/*.cpp" "${ROOT}/${_folder}/*.h")
  list(APPEND _files ${_found})
endforeach()
list(SORT _files)
list(LENGTH _files _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no C or C++ file found under ${FOLDERS} in ${ROOT}")
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run -Werror ${_files}
  WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  string(REGEX MATCHALL "[^\n:]+\\.(c|cpp|h):[0-9]+:[0-9]+: error" _hits "${_out}")
  set(_named "")
  foreach(_hit IN LISTS _hits)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" _hit "${_hit}")
    list(APPEND _named "${_hit}")
  endforeach()
  list(REMOVE_DUPLICATES _named)
  list(JOIN _named "\n  " _shown)
  message(FATAL_ERROR "Files clang-format would change (clang-format -i fixes them):\n"
                      "  ${_shown}\n\n${_out}")
endif()
message("${_count} files formatted as .clang-format asks")
