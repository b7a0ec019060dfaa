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
endfunction()

# qx_add_bench(NAME name SOURCES a.cpp ... LIBS lib ...): built with the project, run on demand.
function(qx_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
