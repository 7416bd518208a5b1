# -DKELVOS_SANITIZE=ON builds everything with ASan and UBSan; a fault stops the
# program instead of being reported and carried on.
if(KELVOS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# -DKELVOS_SANITIZE_FUZZERS=ON (with KELVOS_SANITIZE, clang): the sanitizer build also instruments
# for coverage and links the libFuzzer targets, so the tree is compiled once for the sanitizer
# suite and the fuzzers instead of twice. The test programs link without libFuzzer; the sanitizer
# runtime answers the coverage hooks.
option(KELVOS_SANITIZE_FUZZERS "With KELVOS_SANITIZE: build the fuzz targets in the same tree" OFF)
if(KELVOS_SANITIZE_FUZZERS)
  if(NOT KELVOS_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELVOS_SANITIZE_FUZZERS needs KELVOS_SANITIZE=ON and clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Fuzz builds instrument every object for coverage; the targets add the driver.
if(KELVOS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELVOS_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
