# Run by ctest as it starts (see KavelTestSuites.cmake): writes OUTPUT, the add_test() of each
# test suite of PROGRAM, listed by the program itself. The list is made again only when the
# program is newer than it.

# How long a whole suite may take. The slowest run hundreds of two-process saves, and a loaded
# two-core machine runs them several times slower than a quiet one.
set(_kavel_suite_timeout 1200)

function(kavel_list_test_suites)
  cmake_parse_arguments(ARG "" "PROGRAM;PREFIX;OUTPUT;WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
  if(EXISTS "${ARG_OUTPUT}" AND EXISTS "${ARG_PROGRAM}" AND NOT "${ARG_PROGRAM}" IS_NEWER_THAN "${ARG_OUTPUT}")
    return()
  endif()

  # A program that is missing or cannot list its tests becomes one test that fails with the
  # reason, rather than no test at all.
  set(broken "${ARG_PREFIX}listing_the_tests")
  if(NOT EXISTS "${ARG_PROGRAM}")
    file(WRITE "${ARG_OUTPUT}" "add_test([==[${broken}]==] [==[${ARG_PROGRAM}]==])\n")
    return()
  endif()
  execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                  TIMEOUT 60)
  if(NOT result EQUAL 0)
    file(WRITE "${ARG_OUTPUT}"
         "add_test([==[${broken}]==] [==[${ARG_PROGRAM}]==] --gtest_list_tests)\n")
    return()
  endif()

  # "Suite." at the start of a line, then its tests indented; "#" starts a comment (the
  # parameter's value) that may hold any character, so it goes before the lines are split.
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(script "")
  set(suite "")
  set(threads FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.[ ]*$")
      if(suite)
        _kavel_add_suite()
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(threads FALSE)
      if(suite MATCHES "Thread")
        set(threads TRUE)
      endif()
    elseif(line MATCHES "Thread")
      set(threads TRUE)
    endif()
  endforeach()
  if(suite)
    _kavel_add_suite()
  endif()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()

macro(_kavel_add_suite)
  set(_name "${ARG_PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${_name}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]"
    " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==] SKIP_RETURN_CODE 77 TIMEOUT ${_kavel_suite_timeout}")
  if(threads)
    string(APPEND script " LABELS threads")
  endif()
  string(APPEND script ")\n")
endmacro()
