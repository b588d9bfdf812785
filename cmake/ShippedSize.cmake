# cmake -DBINARY=... -DASSETS=... -DLIMIT=bytes -P ShippedSize.cmake
# The shipped game, the stripped binary and every file of its assets, within LIMIT bytes.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${BINARY}" OR NOT IS_DIRECTORY "${ASSETS}")
  message(FATAL_ERROR "no built game to weigh: ${BINARY}, ${ASSETS}")
endif()
file(SIZE "${BINARY}" _binary)
set(_assets 0)
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${ASSETS}/*")
foreach(_f IN LISTS _files)
  file(SIZE "${_f}" _size)
  math(EXPR _assets "${_assets} + ${_size}")
endforeach()
math(EXPR _total "${_binary} + ${_assets}")
message(STATUS "binary ${_binary} + assets ${_assets} = ${_total} bytes (limit ${LIMIT})")
if(_total GREATER LIMIT)
  message(FATAL_ERROR "the shipped game is ${_total} bytes, over ${LIMIT}")
endif()
