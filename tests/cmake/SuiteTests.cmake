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

# Suite lines are the unindented ones: "Suite." or "Prefix/Suite.", perhaps followed by a comment on the type; the
# indented lines below one are its tests. (No name holds a semicolon; comments may, and would split the list.)
string(REPLACE ";" "," output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
    elseif(line MATCHES "^  [A-Za-z0-9_/]" AND DEFINED suite)
        math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
endforeach()
set(script "")
foreach(suite IN LISTS suites)
    if(suite MATCHES "^DISABLED_")
        continue()
    endif()
    # The time limit a test had on its own, for each of the suite's tests, up to twenty minutes.
    math(EXPR timeout "${TEST_TIMEOUT} * ${count_${suite}}")
    if(timeout GREATER 1200)
        set(timeout 1200)
    endif()
    set(name "${TEST_TARGET}:${suite}")
    string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                         "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout})\n")
endforeach()
if(script STREQUAL "")
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suites:\n${output}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
