#!/bin/sh
# The compiler launcher of the alone check (kelvos_alone_check in CMakeLists.txt): runs the compile
# command it is given for its diagnostics only and leaves an empty object file in the place of the
# one it names, so that the build tool counts the step done and runs it again only when the source
# or a header it reads changes (the dependency file is still written). It looks for errors only:
# warnings are the unit builds' to give, which compile the same code (and here the include folders
# of the outside libraries come without their system mark, so their headers' warnings would show).
object=
previous=
for argument in "$@"; do
  [ "$previous" = -o ] && object=$argument
  previous=$argument
done
"$@" -fsyntax-only -w || exit
[ -z "$object" ] || : > "$object"
