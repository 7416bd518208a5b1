# lld links the test programs several times quicker than the default linker; most of a build's
# link time is the many test programs, each with the static engine and game libraries.
option(KELVOS_LLD "Link with lld when the compiler can use it" ON)
if(KELVOS_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld KELVOS_HAVE_LLD)
  if(KELVOS_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    # Said aloud, since a build without it is slower and otherwise the same: a test program takes
    # more than twice the processor time to link and three times as long to wait for.
    message(WARNING "lld not found (Debian package lld): linking with the compiler's default linker, "
                    "several times slower for the test programs")
  endif()
endif()

# Programs record only the shared libraries they use. Debian's gcc links this way already; clang
# does not, so a clang-built engine test loaded the audio, GL and windowing stack (some 80
# libraries) in every test process, which the sanitizer suite's one process per case paid for
# more than a thousand times.
include(CheckLinkerFlag)
check_linker_flag(CXX LINKER:--as-needed KELVOS_HAVE_AS_NEEDED)
if(KELVOS_HAVE_AS_NEEDED)
  add_link_options(LINKER:--as-needed)
endif()
