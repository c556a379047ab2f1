# qv_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable per module; each test case becomes a CTest test, so
# `ctest -j` spreads the cases over every core.

# On a sanitizer build every test gets the sanitizers' options from CTest itself, so
# that ctest run by hand answers as ./test.sh does: leaks reported (less the
# allocations the libraries below us keep for the life of the process), undefined
# behaviour stopping the test. Ours go in front of any the caller's environment holds,
# so a caller's own options still win.
set(QV_TEST_SANITIZER_ENV
  "ASAN_OPTIONS=string_prepend:detect_leaks=1:abort_on_error=0:"
  "LSAN_OPTIONS=string_prepend:suppressions='${PROJECT_SOURCE_DIR}/tools/lsan.supp':print_suppressions=0:"
  "UBSAN_OPTIONS=string_prepend:print_stacktrace=1:halt_on_error=1:")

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
    TEST_LIST ${T_NAME}_TESTS
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(QV_SANITIZE)
    # gtest_discover_tests flattens a property's list into separate arguments, so a
    # list of several variables cannot pass through it: a script that CTest reads after
    # the discovered tests sets them on every one.
    set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_sanitizer_env.cmake")
    file(WRITE "${env_script}"
      "if(${T_NAME}_TESTS)\n"
      "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION [==[${QV_TEST_SANITIZER_ENV}]==])\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
  endif()
endfunction()
