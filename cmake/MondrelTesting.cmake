# mondrel_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT VAR=value])
# One GoogleTest binary. Each of its test suites is one CTest test, named by the suite's filter
# (Suite.*), that runs the suite's cases in one process: under the checkers a test program takes from
# a fraction of a second to several seconds to start (the main window, an OpenGL view, the task
# thread), and a process per case spent more of the test run starting than testing. Tests that need
# an OpenGL context carry the label "gl" (the test command runs every test under Xvfb). Test data
# lives in tests/data.
if(MONDREL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  set(MONDREL_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTests.cmake)
  # The time-out of one test in seconds, as the test command gives it to CTest (scripts/test.sh); a
  # suite run in one process has it once for each of its tests.
  set(MONDREL_TEST_TIMEOUT 600)
  # Every test program keeps its shared libraries mapped until it exits (see the source): the
  # program exports its own dlclose so that the libraries' calls reach it.
  add_library(mondrel_testkit_libraries OBJECT ${CMAKE_SOURCE_DIR}/tests/testkit/LibrariesStayMapped.cpp)
  target_link_libraries(mondrel_testkit_libraries INTERFACE ${CMAKE_DL_LIBS}
    INTERFACE "-Wl,--export-dynamic-symbol=dlclose")
endif()

# What every test source is compiled with: GoogleTest, the test kit's folder, the project's folders.
function(mondrel_test_compile_options target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    MONDREL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    MONDREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MONDREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# mondrel_add_test_main(NAME name SOURCE file LIBS ...)
# A main that several test programs share, compiled once; a test program takes it in its LIBS.
function(mondrel_add_test_main)
  if(NOT MONDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;SOURCE" "LIBS" ${ARGN})
  add_library(${T_NAME} OBJECT ${T_SOURCE})
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS})
  mondrel_test_compile_options(${T_NAME})
endfunction()

function(mondrel_add_test)
  if(NOT MONDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} mondrel_testkit_libraries GTest::gtest_main)
  mondrel_test_compile_options(${T_NAME})
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_suites.cmake")
  add_custom_command(TARGET ${T_NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_TARGET=${T_NAME} -D TEST_EXECUTABLE=$<TARGET_FILE:${T_NAME}>
            -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${suites_file}
            -D TEST_TIMEOUT=${MONDREL_TEST_TIMEOUT}
            -P ${MONDREL_SUITE_TESTS_SCRIPT}
    BYPRODUCTS ${suites_file} VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS [==[${suites_file}]==])\n  include([==[${suites_file}]==])\n"
    "else()\n  add_test(${T_NAME}_NOT_BUILT ${T_NAME}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  # The labels and environment are set on the suites' tests by a file CTest reads after the one
  # that adds them.
  # Mesa in every test process draws on the calling thread and writes no shader cache: its worker
  # threads, still winding down at exit, now and then crashed LeakSanitizer's end-of-run thread stop.
  set(environment LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true ${T_ENVIRONMENT})
  set(properties "LABELS [==[${T_NAME};${T_LABELS}]==] ENVIRONMENT [==[${environment}]==]")
  set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake")
  file(WRITE "${properties_file}"
    "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
endfunction()

# mondrel_add_screen_tests(TARGET name FILTER gtest-filter [LABELS ...])
# The tests of the program that the filter names, run again each on an X server of its own at a
# common screen size: 1920 x 1080 at every font size level, 1366 x 768 at the small and the middle
# level (the levels a first start picks there). The test command's own server (1280 x 1024) runs
# them at every level with the other tests.
function(mondrel_add_screen_tests)
  if(NOT MONDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TARGET;FILTER" "LABELS" ${ARGN})
  foreach(screen IN ITEMS 1920x1080/012 1366x768/01)
    string(REPLACE "/" ";" parts ${screen})
    list(GET parts 0 size)
    list(GET parts 1 levels)
    add_test(NAME ${T_TARGET}_on_${size} COMMAND ${T_TARGET} --gtest_filter=${T_FILTER})
    set_tests_properties(${T_TARGET}_on_${size} PROPERTIES
      LABELS "${T_TARGET};${T_LABELS}"
      ENVIRONMENT "LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true;MONDREL_TEST_SCREEN=${size};MONDREL_TEST_LEVELS=${levels}")
  endforeach()
endfunction()
