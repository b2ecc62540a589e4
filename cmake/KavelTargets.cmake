# kavel_add_subsystem(<name> [FOLDER <dir>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#                     [TEST_DEPS <targets...>])
#
# Makes the library target kavel_<name> (alias kavel::<name>) from src/**/*.cpp and
# include/, and, when tests/*.cpp exist, the test program <name>_tests whose test suites ctest
# lists as "<name>.<Suite>". A subsystem without sources yet is an interface target.
function(kavel_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(target kavel_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/src/*.c")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
                               PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE kavel_options ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
      target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/include")
    endif()
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  add_library(kavel::${name} ALIAS ${target})

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(tests AND NOT KAVEL_FUZZ)
    set(test_target ${name}_tests)
    string(REPLACE "." "_" test_target "${test_target}")
    add_executable(${test_target} ${tests})
    target_include_directories(${test_target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src"
                               "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_libraries(${test_target} PRIVATE ${target} kavel_options kavel::testsupport
                          ${ARG_TEST_DEPS} GTest::gtest GTest::gmock kavel::testmain)
    # The clone's own paths reach the tests through a generated header rather than -D flags,
    # so that a fresh clone elsewhere still finds the compiler cache's earlier results.
    set(paths_header "${CMAKE_CURRENT_BINARY_DIR}/${test_target}_paths.h")
    file(CONFIGURE OUTPUT "${paths_header}" @ONLY CONTENT
         "#pragma once\n#define KAVEL_TEST_DATA_DIR \"@CMAKE_CURRENT_SOURCE_DIR@/tests/data\"\n#define KAVEL_SOURCE_DIR \"@PROJECT_SOURCE_DIR@\"\n")
    target_compile_options(${test_target} PRIVATE -include "${paths_header}")
    # The test programs' own code is large (every assertion expands) and is never what is
    # being measured; unoptimised it compiles in half the time, while the libraries it checks
    # keep the build type's optimisation and every sanitizer.
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
      target_compile_options(${test_target} PRIVATE -O0)
    endif()
    kavel_add_test_suites(${test_target} PREFIX "${name}." ENVIRONMENT KAVEL_LANG=en TZ=UTC)
  endif()
endfunction()

# kavel_add_fuzz_target(<name> LIBS <targets...>)
#
# In a fuzz build, a libFuzzer program. In every other build, a plain program that feeds
# each file of corpus/ to the same entry point once; ctest runs it as "fuzz.<name>", so the
# committed corpus is a regression test everywhere.
function(kavel_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(target fuzz_${name})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} kavel_options)
  if(KAVEL_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
    add_test(NAME fuzz.${name}
             COMMAND ${target} "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "TZ=UTC")
  endif()
endfunction()

# kavel_add_benchmark(<name> LIBS <targets...>): a Google Benchmark program bench_<name>.
function(kavel_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} kavel_options benchmark::benchmark)
endfunction()
