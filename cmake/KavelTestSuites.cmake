# kavel_add_test_suites(<target> PREFIX <prefix> [ENVIRONMENT <var=value...>])
#
# Makes each test suite of the GoogleTest program <target> one ctest test, "<prefix><Suite>",
# that runs the suite's tests in one process. Started once per test, a checked program spent
# more on its own start and exit than most tests take, and the whole run took twice as long;
# per suite, a failure still names its suite and `ctest -R` still picks suites.
#
# The suites are listed when ctest starts, from the program as built, so a new test needs no
# new configure. A suite with a test named "*Thread*" is labelled "threads" for the thread
# checker's run.
function(kavel_add_test_suites target)
  cmake_parse_arguments(ARG "" "PREFIX" "ENVIRONMENT" ${ARGN})
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(loader "${CMAKE_CURRENT_BINARY_DIR}/${target}_load_suites.cmake")
  file(GENERATE OUTPUT "${loader}" CONTENT
"include([==[${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake]==])
kavel_list_test_suites(
  PROGRAM [==[$<TARGET_FILE:${target}>]==]
  PREFIX [==[${ARG_PREFIX}]==]
  OUTPUT [==[${listed}]==]
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
include([==[${listed}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${loader}")
endfunction()
