# Read by ctest before it runs (see kelvos_add_suite_tests in CMakeLists.txt): lists the test
# program's cases and registers one ctest entry per test suite, which runs the suite's cases in one
# process. A process start costs about as much as a quick case (more under the sanitizers, and a
# drawing program pays for its context and sheets on each start), so one per case would spend most
# of the suite's time starting programs.
#
# Inputs: PROGRAM (the test program), PREFIX (the ctest name's prefix, unique per program), COST
# (ctest's start order hint, optional), SUITE_COSTS (a list of suite;cost pairs that override it,
# optional), WORKDIR, LIST_FILE (where the list is kept between runs: the program is asked again
# only when it is newer).
#
# Also run by the build right after it links the program (cmake -DLIST_ONLY=ON -P, see
# kelvos_add_suite_tests): the listing is then made while other programs still compile, instead of
# one program after the other when ctest starts, where under the sanitizers each start is slow and
# the other cores wait. A program that cannot list its cases leaves no list there; ctest asks it
# again and shows why.

if(NOT EXISTS "${PROGRAM}")
  if(NOT LIST_ONLY)
    add_test("${PREFIX}NOT_BUILT" "${PROGRAM}")
  endif()
  return()
endif()

if(NOT EXISTS "${LIST_FILE}" OR "${PROGRAM}" IS_NEWER_THAN "${LIST_FILE}")
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    # The program cannot list its cases: one entry that runs it whole shows why.
    message(WARNING "${PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
    file(REMOVE "${LIST_FILE}")
    if(NOT LIST_ONLY)
      add_test("${PREFIX}LIST_FAILED" "${PROGRAM}")
    endif()
    return()
  endif()
  set(suites "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suites stand at the start of a line and end with '.'; cases are indented. A typed or
    # parameterised suite is followed by a comment ("# TypeParam = ...").
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${LIST_FILE}" "${suites}")
endif()

if(LIST_ONLY)
  return()
endif()

file(READ "${LIST_FILE}" suites)
foreach(suite IN LISTS suites)
  set(name "${PREFIX}${suite}")
  add_test("${name}" "${PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}")
  set(cost "${COST}")
  list(FIND SUITE_COSTS "${suite}" at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET SUITE_COSTS ${at} cost)
  endif()
  if(cost)
    set_tests_properties("${name}" PROPERTIES COST "${cost}")
  endif()
endforeach()
