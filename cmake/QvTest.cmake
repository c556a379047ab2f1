# qv_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [SCREENS dpi...])
# One GoogleTest executable per module; each test case becomes a CTest test, so
# `ctest -j` spreads the cases over every core.
#
# SCREENS runs every case once per resolution given, on an offscreen screen of a
# workstation's smallest common size (1024x768) at that many dots per inch, with Qt's own
# scaling off so that fonts and size hints grow as on a workstation set that way. The
# cases are named with the resolution after them ("Case.96dpi", "Case.120dpi").

# On a sanitizer build every test gets the sanitizers' options from CTest itself, so
# that ctest run by hand answers as ./test.sh does: leaks reported (less the
# allocations the libraries below us keep for the life of the process), undefined
# behaviour stopping the test. Ours go in front of any the caller's environment holds,
# so a caller's own options still win.
set(QV_TEST_SANITIZER_ENV
  "ASAN_OPTIONS=string_prepend:detect_leaks=1:abort_on_error=0:"
  "LSAN_OPTIONS=string_prepend:suppressions='${PROJECT_SOURCE_DIR}/tools/lsan.supp':print_suppressions=0:"
  "UBSAN_OPTIONS=string_prepend:print_stacktrace=1:halt_on_error=1:")

# The cases of a test executable as CTest tests, with `suffix` after each name and the
# environment modifications that follow it (VAR=op:value, as ENVIRONMENT_MODIFICATION
# takes them) on top of the sanitizers' options.
function(qv_discover_cases target suffix)
  string(MAKE_C_IDENTIFIER "${target}${suffix}_TESTS" test_list)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_SUFFIX "${suffix}"
    TEST_LIST ${test_list}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set(modifications ${ARGN})
  if(QV_SANITIZE)
    list(APPEND modifications ${QV_TEST_SANITIZER_ENV})
  endif()
  if(modifications)
    # gtest_discover_tests flattens a property's list into separate arguments, so a
    # list of several variables cannot pass through it: a script that CTest reads after
    # the discovered tests sets them on every one.
    set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${test_list}_env.cmake")
    file(WRITE "${env_script}"
      "if(${test_list})\n"
      "  set_tests_properties(\${${test_list}} PROPERTIES ENVIRONMENT_MODIFICATION [==[${modifications}]==])\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
  endif()
endfunction()

function(qv_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;SCREENS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qv_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QV_PROGRAM_DIR="${QV_PROGRAM_DIR}")
  if(NOT T_SCREENS)
    qv_discover_cases(${T_NAME} "")
    return()
  endif()
  foreach(dpi IN LISTS T_SCREENS)
    set(screen "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_screen_${dpi}dpi.json")
    file(WRITE "${screen}"
      "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":1024,\"height\":768,"
      "\"logicalDpi\":${dpi},\"logicalBaseDpi\":96,\"dpr\":1}]}\n")
    qv_discover_cases(${T_NAME} ".${dpi}dpi"
      "QT_QPA_PLATFORM=set:offscreen:configfile=${screen}"
      "QT_ENABLE_HIGHDPI_SCALING=set:0")
  endforeach()
endfunction()
