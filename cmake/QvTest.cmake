# qv_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable per module; each test case becomes a CTest test, so
# `ctest -j` spreads the cases over every core.
function(qv_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qv_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QV_PROGRAM_DIR="${QV_PROGRAM_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
