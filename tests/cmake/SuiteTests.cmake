# Run after a test executable is built (cmake -P): lists its GoogleTest suites and writes CTEST_FILE with one ctest
# test per suite. A process per suite rather than per test: starting Qt and the sanitizers costs most of a second,
# more than most tests take. Each suite still runs on its own, in parallel with the others.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                TIMEOUT 60
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}\n${errors}")
endif()

# Suite lines are the unindented ones: "Suite." or "Prefix/Suite.", perhaps followed by a comment on the type.
string(REGEX MATCHALL "\n[A-Za-z0-9_/]+\\." suites "\n${output}")
set(script "")
foreach(suite IN LISTS suites)
    string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${suite}")
    if(suite MATCHES "^DISABLED_")
        continue()
    endif()
    set(name "${TEST_TARGET}:${suite}")
    string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                         "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
endforeach()
if(script STREQUAL "")
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suites:\n${output}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
