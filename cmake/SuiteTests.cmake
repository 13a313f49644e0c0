# Run after a test program is linked (cmake -P): lists its tests and writes CTEST_FILE, which
# registers one CTest test per test suite, named by the suite's filter (Suite.*), that runs the
# suite in one process. Its time-out is TEST_TIMEOUT seconds for each test of the suite, as each
# had when it ran alone.
#   -D TEST_TARGET=name -D TEST_EXECUTABLE=path -D TEST_WORKING_DIR=folder -D CTEST_FILE=file
#   -D TEST_TIMEOUT=seconds
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()
# A suite's line is its name and a dot at the start of the line, perhaps followed by a comment on
# its type parameter; its tests follow, indented. A parameter's comment may hold a semicolon, which
# would split a line here.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND suites)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${listing}")
endif()
set(content "")
set(tests "")
foreach(suite IN LISTS suites)
  set(test "${suite}.*")
  list(APPEND tests "${test}")
  math(EXPR timeout "${TEST_TIMEOUT} * ${count_${suite}}")
  string(APPEND content
    "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${test}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${timeout})\n")
endforeach()
string(APPEND content "set(${TEST_TARGET}_TESTS [==[${tests}]==])\n")
file(WRITE "${CTEST_FILE}.new" "${content}")
file(RENAME "${CTEST_FILE}.new" "${CTEST_FILE}")
