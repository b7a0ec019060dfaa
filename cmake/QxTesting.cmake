# qx_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LAUNCHER program])
# One GoogleTest executable; every test case becomes one CTest test. With LAUNCHER each test
# (and the listing of the tests) runs as `program executable args`, e.g. under a virtual display.
find_package(GTest REQUIRED)
include(GoogleTest)

function(qx_add_test)
  cmake_parse_arguments(T "" "NAME;LAUNCHER" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_LAUNCHER)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${T_LAUNCHER})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "QX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(QX_SANITIZE)
    # Under the sanitizers, undefined behaviour stops the test that meets it, and leaks that
    # system libraries keep are suppressed by name, leaving the project's code checked. Set by
    # a file that CTest reads after the discovered tests, since the discovery's own properties
    # cannot carry a list.
    set(sanitizer_env ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_sanitizer_environment.cmake)
    file(WRITE ${sanitizer_env}
         "if(${T_NAME}_TESTS)\n"
         "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT\n"
         "    \"QX_SOURCE_DIR=${CMAKE_SOURCE_DIR};"
         "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitizers/lsan.supp;"
         "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${sanitizer_env})
  endif()
endfunction()

# qx_add_bench(NAME name SOURCES a.cpp ... LIBS lib ...): built with the project, run on demand.
function(qx_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
