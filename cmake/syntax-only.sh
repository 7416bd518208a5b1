#!/bin/sh
# The compiler launcher of the alone check (kelvos_alone_check in CMakeLists.txt): runs the compile
# command it is given for its diagnostics only and leaves an empty object file in the place of the
# one it names, so that the build tool counts the step done and runs it again only when a source
# or a header it reads changes (the dependency file is still written). It looks for errors only:
# warnings are the unit builds' to give, which compile the same code (and here the include folders
# of the outside libraries come without their system mark, so their headers' warnings would show).
#
# The source it is given may be a list of a folder's sources instead (its first line says so, and
# stops any compiler given the list itself). clang's front end then checks them all in one process,
# each as a translation unit of its own (fresh preprocessor, syntax tree and semantic state; the
# file cache and the diagnostics are shared), into one dependency file. That saves the start of a process per file
# and the fresh memory each one faults in: about a third of the check's processor time. Its driver
# cannot: given several sources it starts a front end process for each. The front end's command is
# the one the driver would run for the list, less two options: -disable-free, which leaks each
# file's syntax tree (a shortcut for a process that ends after one file: 30 files grew it to 900 MB
# and slowed it), and -main-file-name, which would name the list. When that call fails, or its
# dependency file leaves out a source, or the compiler is not clang, each file is compiled with
# its own compiler call instead, the check as it always was: its errors and a line naming each
# file that does not compile on its own are shown (the shared call stops at the first fatal error
# and shows nothing after it), and its verdict is the check's.
object=
depfile=
source=
previous=
for argument in "$@"; do
  case $previous in
    -o) object=$argument ;;
    -MF) depfile=$argument ;;
    -c) source=$argument ;;
  esac
  previous=$argument
done

marker='#error This lists the sources of one alone check'
first=
[ -f "$source" ] && IFS= read -r first < "$source"
case $first in
  "$marker"*) ;;
  *)
    "$@" -fsyntax-only -w || exit
    [ -z "$object" ] || : > "$object"
    exit 0
    ;;
esac
list=$source

# alone FILE DEPFILE COMMAND...: runs COMMAND on FILE instead of the list, FILE's dependencies
# into DEPFILE.
alone() {
  file=$1 into=$2
  shift 2
  count=$# previous=
  for argument do
    case $previous in
      -c) argument=$file ;;
      -MF) argument=$into ;;
    esac
    previous=$argument
    set -- "$@" "$argument"
  done
  shift "$count"
  "$@" -fsyntax-only -w < /dev/null
}

# each COMMAND...: checks every listed file with a compiler call of its own; the dependency files
# of those that compile are kept one after another (a rule each, for the same object).
each() {
  failed=
  [ -z "$depfile" ] || : > "$depfile.each"
  while IFS= read -r line; do
    case $line in
      '// '*) file=${line#// } ;;
      *) continue ;;
    esac
    if alone "$file" "${depfile:-/dev/null}" "$@"; then
      [ -z "$depfile" ] || cat "$depfile" >> "$depfile.each"
    else
      failed="$failed $file"
      echo "alone check: $file does not compile on its own, outside its unit (the errors above)" >&2
    fi
  done < "$list"
  [ -z "$depfile" ] || mv "$depfile.each" "$depfile"
  [ -z "$failed" ]
}

# together COMMAND...: checks every listed file in one front end call, its output into $log: exits
# with 0 when they compile and the dependency file is whole, 1 when not, 2 when the call cannot be
# made.
together() {
  jobs=$("$@" -fsyntax-only -w -### 2>&1) || return 2
  # The one compile job, of the list; the driver quotes each argument in double quotes and puts a
  # backslash before any ", \ or $ in it.
  job=$(printf '%s\n' "$jobs" |
    sed -n '/^ "[^"]*" "-cc1" /{s/ "-disable-free"//; s/ "-main-file-name" "[^"]*"//; p;}')
  case $job in
    *'
'* | *'`'* | '') return 2 ;;
    *" \"$list\"") job=${job%" \"$list\""} ;;
    *) return 2 ;;
  esac
  sources=$(sed -n 's/[\\"$`]/\\&/g; s|^// \(.*\)$|"\1"|p' "$list" | tr '\n' ' ')
  rm -f "$depfile"
  eval "$job $sources" < /dev/null > "$log" 2>&1 || return 1
  [ -f "$depfile" ] || return 1
  # A dependency file that each file's compile wrote over would name the last file's headers only.
  missing=$(awk 'FNR == NR { if (sub(/^\/\/ /, "")) wanted[$0] = 1; next }
                 { for (i = 1; i <= NF; i++) delete wanted[$i] }
                 END { for (file in wanted) printf " %s", file }' "$list" "$depfile")
  if [ -n "$missing" ]; then
    echo "alone check: the compiler's dependency file of $list leaves out$missing" >> "$log"
    return 1
  fi
}

if [ -n "$object" ] && [ -n "$depfile" ]; then
  log=$object.log
  together "$@"
  verdict=$?
  if [ "$verdict" = 0 ]; then
    cat "$log" >&2
    rm -f "$log"
    : > "$object"
    exit 0
  fi
  if each "$@"; then
    if [ "$verdict" = 1 ]; then
      # Each file compiles on its own, so the shared call's failure was its own: shown for whoever
      # looks into it, not the check's.
      echo "alone check: each file of $list compiles on its own; the one call for them all failed:" >&2
      cat "$log" >&2
    fi
    rm -f "$log"
    : > "$object"
    exit 0
  fi
  rm -f "$log"
  exit 1
fi
each "$@" || exit
[ -z "$object" ] || : > "$object"
