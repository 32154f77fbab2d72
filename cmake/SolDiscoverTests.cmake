# Run after a test program is linked (cmake -P): lists its tests and writes
# the CTest file that runs them, one entry per test suite ("Suite.*", one
# process for the whole suite) or, for the suites named in PER_TEST, one
# entry per test ("Suite.Test") as before.
#
# Settings (-D): EXECUTABLE, the program; SETTINGS, a file the configuration
# wrote with WORKING_DIRECTORY, ENVIRONMENT, TIMEOUT (a test's limit),
# PER_TEST (suite names), TEST_LIST (the variable that gets the entries'
# names) and CTEST_FILE (what to write).
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})

execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${WORKING_DIRECTORY}
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# A name is written between brackets long enough that it cannot close them.
function(sol_bracket text out)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# The listing: a suite's line ("Suite." or "Prefix/Suite.  # TypeParam = ...")
# then its tests indented ("Test" or "Test/0  # GetParam() = ..."). What the
# comments hold may contain anything, so they are cut off before the text is
# made a list.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "[" "" listing "${listing}")
string(REPLACE "]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^  +(.+)$")
        if(NOT suite STREQUAL "")
            list(APPEND tests_of_${suite_id} "${CMAKE_MATCH_1}")
        endif()
    elseif(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        string(MAKE_C_IDENTIFIER "${suite}" suite_id)
        list(APPEND suites "${suite}")
    else()
        set(suite "")
    endif()
endforeach()

set(script "")
set(names "")
set(common WORKING_DIRECTORY "${WORKING_DIRECTORY}")
sol_bracket("${ENVIRONMENT}" environment)
sol_bracket("\\[  SKIPPED \\]" any_skipped)
foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" suite_id)
    list(LENGTH tests_of_${suite_id} count)
    if(count EQUAL 0)
        continue()
    endif()
    string(REGEX REPLACE "^.*/" "" bare "${suite}")
    if(suite IN_LIST PER_TEST OR bare IN_LIST PER_TEST)
        foreach(test IN LISTS tests_of_${suite_id})
            set(name "${suite}.${test}")
            sol_bracket("${name}" quoted)
            sol_bracket("--gtest_filter=${name}" filter)
            string(APPEND script "add_test(${quoted} \"${EXECUTABLE}\" ${filter} --gtest_also_run_disabled_tests)\n"
                "set_tests_properties(${quoted} PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\" "
                "TIMEOUT ${TIMEOUT} ENVIRONMENT ${environment} SKIP_REGULAR_EXPRESSION ${any_skipped})\n")
            if(name MATCHES "(^|\\.|/)DISABLED_")
                string(APPEND script "set_tests_properties(${quoted} PROPERTIES DISABLED TRUE)\n")
            endif()
            list(APPEND names "${name}")
        endforeach()
    else()
        # The suite's limit is the sum of its tests'; it counts as skipped
        # only when every one of its tests skipped (then none failed).
        set(name "${suite}.*")
        sol_bracket("${name}" quoted)
        sol_bracket("--gtest_filter=${name}" filter)
        math(EXPR limit "${TIMEOUT} * ${count}")
        if(count EQUAL 1)
            set(skipped "\\[  SKIPPED \\] 1 test, listed below")
        else()
            set(skipped "\\[  SKIPPED \\] ${count} tests, listed below")
        endif()
        sol_bracket("${skipped}" skipped)
        string(APPEND script "add_test(${quoted} \"${EXECUTABLE}\" ${filter})\n"
            "set_tests_properties(${quoted} PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\" "
            "TIMEOUT ${limit} ENVIRONMENT ${environment} SKIP_REGULAR_EXPRESSION ${skipped})\n")
        list(APPEND names "${name}")
    endif()
endforeach()

sol_bracket("${names}" list)
string(APPEND script "set(${TEST_LIST} ${list})\n")
file(WRITE "${CTEST_FILE}" "${script}")
