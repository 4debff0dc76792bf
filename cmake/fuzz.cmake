# libFuzzer targets (fuzz/): -DSTAVADLO_FUZZ=ON with clang (CXX=clang++-14). Every library and
# tool of the tree is then built with coverage instrumentation and the address and
# undefined-behaviour sanitizers, so that a finding in the railway's code stops the fuzzer;
# only the fuzz targets link libFuzzer's driver. Build them with the target `fuzz_targets`
# and run them with tools/fuzz/run.sh (see docs/fuzzing.md).
option(STAVADLO_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
if(STAVADLO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "STAVADLO_FUZZ needs clang: configure with CXX=clang++-14")
  endif()
  if(STAVADLO_SANITIZE)
    message(FATAL_ERROR "STAVADLO_FUZZ brings its own sanitizers; leave STAVADLO_SANITIZE off")
  endif()
  # -O1 and line tables only, after the build type's flags, so they win: the fuzzer's usual
  # choice, and the tree builds in about a third less time than at -O2 -g.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1 -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()
