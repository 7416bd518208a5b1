# lld links the test programs several times quicker than the default linker; most of a build's
# link time is the many test programs, each with the static engine and game libraries.
option(KELVOS_LLD "Link with lld when the compiler can use it" ON)
if(KELVOS_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld KELVOS_HAVE_LLD)
  if(KELVOS_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
