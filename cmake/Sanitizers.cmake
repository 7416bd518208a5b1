# -DKELVOS_SANITIZE=ON builds everything with ASan and UBSan; a fault stops the
# program instead of being reported and carried on.
if(KELVOS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# -DKELVOS_SANITIZE_FUZZERS=ON (with KELVOS_SANITIZE, clang): the sanitizer build also links the
# libFuzzer targets, so the tree is compiled once for the sanitizer suite and the fuzzers instead
# of twice. Only what the fuzzers run is instrumented for coverage (kelvos_fuzz_coverage: the
# engine and game libraries and the fuzz targets): the test programs' own sources and the content
# tool are not, which takes a fifth off their compile time under the sanitizers and a quarter off
# the content build's run. The test programs link without libFuzzer; the sanitizer runtime answers
# the coverage hooks of the libraries.
option(KELVOS_SANITIZE_FUZZERS "With KELVOS_SANITIZE: build the fuzz targets in the same tree" OFF)
if(KELVOS_SANITIZE_FUZZERS)
  if(NOT KELVOS_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELVOS_SANITIZE_FUZZERS needs KELVOS_SANITIZE=ON and clang (CC=clang CXX=clang++)")
  endif()
endif()
# kelvos_fuzz_coverage(target): the target is run by the fuzzers and is instrumented for coverage
# in the sanitizer build that links them (a fuzz-only build instruments everything anyway).
function(kelvos_fuzz_coverage target)
  if(KELVOS_SANITIZE_FUZZERS)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Fuzz builds instrument every object for coverage; the targets add the driver.
if(KELVOS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELVOS_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
