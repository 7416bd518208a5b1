#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the suite, a short run of
# each fuzzer, and the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# FUZZ_SECONDS (default 20) sets how long each fuzzer runs; 0 skips them.
# KELVOS_JOBS (default: the core count) sets how many compilers, tests and fuzzers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${KELVOS_JOBS:-$(nproc)}
export KELVOS_JOBS=$jobs
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The C library's allocator asks for transparent huge pages for its large blocks. Most of a
# whole-program test's time is loading sheets: each is inflated into a fresh buffer and copied into
# the software renderer's fresh texture store, and on a virtual machine a first touch of each 4 KiB
# page is costly. With 2 MiB pages the normal suite takes some 40 % less processor time and clang
# a sixth less. The sanitizers' own allocator does not read it. A kernel without such pages for
# the asking (transparent_hugepage "never") ignores it.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1

# Each step's time goes to the log, so a slow CI run shows where its time went; at the end come
# the slowest tests of each suite, where a test run's time goes. Beside the wall time each step
# logs the processor time of everything it ran (user and system, all cores): on a shared or
# throttled machine that is the figure that compares between runs.
tick=$(getconf CLK_TCK)
# cpu_ticks [PID]: processor time used so far by this shell (or the shell PID) and the children it
# has waited for.
cpu_ticks() {
  local stat
  stat=$(</proc/${1:-$$}/stat)
  # The fields after the command name: utime, stime, cutime and cstime are the 12th to 15th.
  set -- ${stat##*) }
  echo $((${12} + ${13} + ${14} + ${15}))
}
step_name="" step_start=0 step_cpu=0
step_done() {
  local cpu=$(($(cpu_ticks) - step_cpu))
  echo "== $step_name took $((SECONDS - step_start)) s, $((cpu / tick)) s of processor time"
}
step() {
  [ -n "$step_name" ] && step_done
  step_name=$* step_start=$SECONDS step_cpu=$(cpu_ticks)
  echo "== $* (at ${SECONDS} s)"
}
# slowest BUILD_DIR: the ten slowest tests of the suite run in BUILD_DIR, from ctest's log.
slowest() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  echo "== ten slowest tests in $1"
  # The last awk reads all its input and prints the first ten: a reader that stopped early would
  # end sort with SIGPIPE, which pipefail makes the whole run's status.
  awk '/^Test time = / { time = $4 } /^".*" end time: / { sub(/" end time: .*/, ""); sub(/^"/, ""); print time "\t" $0 }' "$log" |
    sort -t$'\t' -k1,1 -g -r | awk -F'\t' 'NR <= 10 { printf "%8.2f s  %s\n", $1, $2 }'
}
# cases BUILD_DIR: how many test cases passed there (ctest runs a suite's cases in one process).
cases() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/^\[  PASSED  \] [0-9]+ tests?\./ { n += $4 } END { printf "== %d test cases passed in %s\n", n, dir }' \
    dir="$1" "$log"
}
test_pid="" asan_pid=""
finish() {
  local status=$?
  if [ -n "$test_pid" ]; then pkill -P "$test_pid" 2>/dev/null || true; fi
  if [ -n "$asan_pid" ]; then kill "$asan_pid" 2>/dev/null || true; fi
  [ -n "$step_name" ] && step_done
  # A listing that fails must not turn a green run red.
  slowest build || echo "== could not list the slowest tests in build"
  slowest build-asan || echo "== could not list the slowest tests in build-asan"
  cases build || true
  cases build-asan || true
  echo "== done in ${SECONDS} s, $(($(cpu_ticks) / tick)) s of processor time"
  exit "$status"
}
trap finish EXIT

step "source format"
bash scripts/check-format.sh

# Benchmarks are left out of the test builds: nothing here runs them. The test programs
# precompile their framework headers, which pays off without a compiler cache, and the
# libraries are compiled a folder at a time (KELVOS_UNITY in CMakeLists.txt).
step "build"
bash scripts/build.sh build -DKELVOS_WERROR=ON -DKELVOS_LINE_TABLES_ONLY=ON -DKELVOS_BENCH=OFF \
  -DKELVOS_PCH=ON -DKELVOS_UNITY=ON

# clang for the sanitizer build: it compiles the instrumented tree about a third quicker than
# gcc. Its front end also compiles each source of the unit-built targets once on its own, syntax
# only and without the precompiled headers (KELVOS_ALONE_CHECK in CMakeLists.txt), as scripts/run.sh
# and a plain `cmake -B build` compile it: no file may compile only beside its unit neighbours.
# It checks a folder's files in one compiler process, each still on its own (cmake/syntax-only.sh):
# about 250 s of processor time; the normal build takes more than that less since no file is kept
# out of its unit (the file-local name rule, tests/layering).
# The same build links the fuzzers (KELVOS_SANITIZE_FUZZERS: coverage instrumentation on top
# of the sanitizers, for the libraries the fuzzers run), which costs it a little more compile time
# and saves compiling the tree a third time. The test programs and the whole-program runs turn the leak checker's
# thread-local scan off (tests/support/LeakCheck.h), which on this C library can read a garbage
# range at exit.
fuzz_seconds=${FUZZ_SECONDS:-20}
fuzzers=ON
if [ "$fuzz_seconds" = 0 ]; then fuzzers=OFF; fi
# The suite runs while the sanitizer tree compiles, at a lower priority: the compilers keep the
# cores, and the tests take the time they leave idle (a link or a long compile that waits for
# others), so the two steps take little more than the build alone. The sanitizer tree links to the
# normal tree's resource folder (KELVOS_RESOURCES_FROM) rather than rendering it again with the
# instrumented content tool.
# What is left of the suite when the sanitizer tree is built goes on beside the fuzzers and the
# sanitizer suite, at the lowest priority: the fuzzers run for a fixed time each, so the suite
# takes only what they leave (the last fuzzer runs alone, and each start-up waits for its corpus),
# and in the sanitizer suite the time its tests wait (a paced run, an X server's start). Before,
# the fuzzers waited for the suite's last minutes and the two left those cores idle. The suite's
# output comes whole, before the sanitizer suite's; the sanitizer suite's follows as it runs.
step "test, beside the sanitizer build"
test_start=$SECONDS
{
  status=0
  nice -n 10 ctest --test-dir build -j "$jobs" --output-on-failure > build/test.log 2>&1 || status=$?
  # Its own processor time, which the step that waits for it leaves out of its figure. (Inside the
  # command substitution BASHPID would be that substitution's own process.)
  self=$BASHPID
  cpu=$(cpu_ticks "$self")
  echo "$cpu" > build/test.cpu
  echo "== test took $((SECONDS - test_start)) s, $((cpu / tick)) s of processor time" >> build/test.log
  exit "$status"
} &
test_pid=$!
# finish() stops the suites if the script ends before they do.
build_status=0
CC=clang CXX=clang++ bash scripts/build.sh build-asan -DKELVOS_SANITIZE=ON -DKELVOS_SANITIZE_FUZZERS=$fuzzers \
  -DKELVOS_BENCH=OFF -DKELVOS_WERROR=ON -DKELVOS_LINE_TABLES_ONLY=ON -DKELVOS_PCH=ON -DKELVOS_UNITY=ON \
  -DKELVOS_ALONE_CHECK=ON -DKELVOS_RESOURCES_FROM="$PWD/build/Resources" || build_status=$?
echo "== sanitizer build took $((SECONDS - test_start)) s"
test_status=""
# wait_test: waits for the suite, prints its output and keeps its status in test_status; the
# step under way leaves the suite's processor time out of its own.
wait_test() {
  [ -n "$test_pid" ] || return 0
  test_status=0
  wait "$test_pid" || test_status=$?
  test_pid=""
  [ -f build/test.cpu ] && step_cpu=$((step_cpu + $(<build/test.cpu)))
  cat build/test.log
}
if [ "$build_status" != 0 ]; then
  wait_test
  echo "== the sanitizer build exited with $build_status, the test with $test_status"
  exit 1
fi
# descendants PID: the processes PID started, and theirs.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}
if [ -n "$test_pid" ] && kill -0 "$test_pid" 2>/dev/null; then
  # Tests started from now on take ctest's priority.
  renice -n 19 -p $(descendants "$test_pid") > /dev/null 2>&1 || true
fi
fuzz_status=0
if [ "$fuzzers" = ON ]; then
  step "fuzzers, $fuzz_seconds s each, $jobs at once"
  bash scripts/run-fuzzers.sh build-asan "$fuzz_seconds" || fuzz_status=$?
fi
if [ "$fuzz_status" != 0 ]; then
  wait_test
  echo "== a fuzzer failed; the test exited with $test_status"
  exit 1
fi
step "sanitizer test"
# Into a file, which is shown from its start once the normal suite's output is out, and then as
# it grows.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure > build-asan/test.log 2>&1 &
asan_pid=$!
wait_test
tail -n +1 -f --pid="$asan_pid" build-asan/test.log
asan_status=0
wait "$asan_pid" || asan_status=$?
asan_pid=""
if [ "$test_status" != 0 ] || [ "$asan_status" != 0 ]; then
  echo "== the test exited with $test_status, the sanitizer test with $asan_status"
  exit 1
fi
