# Flags of the fuzzing build (GLYPHMILL_FUZZ): every library is built with libFuzzer's
# coverage hooks and ASan + UBSan, so the fuzzers see the readers' own branches. Only
# clang has libFuzzer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR
    "GLYPHMILL_FUZZ needs clang's libFuzzer, but the C++ compiler is "
    "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}. Configure a folder of its own "
    "with -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 (see docs/QUALITY.md).")
endif()
# clang 14 cannot assemble the "function" check's prologue data in inline functions
# ("Cannot represent a difference across sections"); GCC's UBSan has no such check either.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
