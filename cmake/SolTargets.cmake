# Helpers that keep every folder's build description to one line.

# Warnings are errors in our own code, except in the fuzz build: it is made
# with another compiler (clang), whose warnings the usual builds never show,
# so there they are only reported.
# GCC 12 at -O3 reports false -Wrestrict overlaps inside std::string
# concatenation; that one stays a warning.
function(sol_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(NOT SOL_FUZZ)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
endfunction()

# Every test runs headless on real devices: the off-screen video driver (a
# Mesa GL context) and OpenAL's silent one, so plain ctest passes in any build
# folder without anything set by hand. The silent one wakes seldom (see the
# settings file).
set(SOL_TEST_ENVIRONMENT SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
    ALSOFT_CONF=${PROJECT_SOURCE_DIR}/tests/support/openal-null.conf)
set(SOL_TEST_TIMEOUT 300)
# The limit of the tests that play the whole game through for minutes.
set(SOL_ROAD_TEST_TIMEOUT 600)
# A test program runs each of its suites in one process (a start under the
# sanitizers costs most of a second), except these suites, whose tests each
# get a process of their own:
# - PlayersRoad: each part plays the game for minutes, so a start is nothing
#   beside it, and the parts keep their own limits and run side by side.
set(SOL_TESTS_PER_PROCESS PlayersRoad)

# sol_test_properties(<test>... [TIMEOUT seconds] [ENVIRONMENT var=value...])
# The headless environment (and any more variables) and a time limit for
# tests added with add_test.
function(sol_test_properties)
    cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${SOL_TEST_TIMEOUT})
    endif()
    set(environment ${SOL_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
    set_tests_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()

# sol_library(<name> <folder under src> [DEPS lib...] [PUBLIC_DEPS lib...]
#             [SYSTEM lib...])
# One static library per folder; its sources are the .cpp files of the folder
# and of its subfolders, except subfolders that are libraries of their own
# (declared with their own sol_library before the folder's). SYSTEM names the
# system libraries it links and whose headers its sources may include
# (tools/layering holds every library to its list).
function(sol_library name folder)
    cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS;SYSTEM" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    get_property(owned GLOBAL PROPERTY SOL_LIBRARY_FOLDERS)
    foreach(other IN LISTS owned)
        list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${other}/")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SOL_LIBRARY_FOLDERS ${folder})
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS} ${ARG_SYSTEM})
        sol_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS} ${ARG_SYSTEM})
    endif()
endfunction()

# sol_test_folder(<folder under tests> LIBS lib...)
# One test program per library folder of tests/, made of every .cpp in it and
# in its subfolders (except subfolders with a test program of their own,
# declared before it).
function(sol_test_folder folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    get_property(owned GLOBAL PROPERTY SOL_TEST_FOLDERS)
    foreach(other IN LISTS owned)
        list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${other}/")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SOL_TEST_FOLDERS ${folder})
    if(NOT sources)
        return()
    endif()
    string(REPLACE "/" "_" name "test_${folder}")
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sol_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    sol_warnings(${name})
    # The tests are listed once the program is linked (see
    # SolDiscoverTests.cmake): one CTest entry per suite, or per test for the
    # suites of SOL_TESTS_PER_PROCESS.
    set(environment ${SOL_TEST_ENVIRONMENT} SOL_SOURCE_DIR=${PROJECT_SOURCE_DIR})
    set(settings ${CMAKE_CURRENT_BINARY_DIR}/${name}_discovery.cmake)
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
    file(WRITE ${settings} "set(WORKING_DIRECTORY \"${PROJECT_SOURCE_DIR}/tests\")\n"
        "set(ENVIRONMENT \"${environment}\")\n"
        "set(TIMEOUT ${SOL_TEST_TIMEOUT})\n"
        "set(PER_TEST \"${SOL_TESTS_PER_PROCESS}\")\n"
        "set(TEST_LIST ${name}_TESTS)\n"
        "set(CTEST_FILE \"${ctest_file}\")\n")
    set(script ${PROJECT_SOURCE_DIR}/cmake/SolDiscoverTests.cmake)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    file(MD5 ${script} script_version)
    file(MD5 ${settings} settings_version)
    # The checksums of the script and of the settings are part of the
    # command, so that a changed script or environment lists every program
    # again.
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${name}> -D SETTINGS=${settings}
                -D VERSION=${script_version} -D SETTINGS_VERSION=${settings_version} -P ${script}
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    # A suite of the same name in two programs would be two entries of one
    # name: it fails as a test of its own until one is renamed.
    file(WRITE ${include_file} "if(EXISTS \"${ctest_file}\")\n"
        "    include(\"${ctest_file}\")\n"
        "else()\n"
        "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n"
        "foreach(entry IN LISTS ${name}_TESTS)\n"
        "    list(FIND SOL_TEST_ENTRIES \"\${entry}\" at)\n"
        "    if(NOT at EQUAL -1)\n"
        "        add_test(\"${name}: \${entry} twice\" sh -c \"echo Another test program has a suite named as "
        "\${entry}: rename one of them.; exit 1\")\n"
        "    endif()\n"
        "endforeach()\n"
        "list(APPEND SOL_TEST_ENTRIES \${${name}_TESTS})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# sol_benchmark(<name> <source> LIBS lib...)
function(sol_benchmark name source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    sol_warnings(${name})
endfunction()

# sol_fuzzer(<name> <source> LIBS lib...)
# With SOL_FUZZ (clang) it is a libFuzzer target. Otherwise the same entry
# point is linked with a small driver (sol_fuzz_standalone of fuzz/, compiled
# once for all) and every file of fuzz/regressions/<name> runs through it as a
# test, so each input that once failed stays covered.
function(sol_fuzzer name source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    sol_warnings(${name})
    if(SOL_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${name} PRIVATE sol_fuzz_standalone)
        # Run over their regression files the targets are test programs:
        # their own file takes the tests' optimisation (the libraries they
        # reach keep the build type's).
        if(SOL_TEST_OPTIMIZE)
            target_compile_options(${name} PRIVATE ${SOL_TEST_OPTIMIZE})
        endif()
        if(SOL_TESTS)
            add_test(NAME fuzz_regressions.${name}
                     COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
            sol_test_properties(fuzz_regressions.${name})
        endif()
    endif()
endfunction()

# sol_forbid_links(<target> <library>...)
# Stops the configuration when the target reaches one of the libraries
# through what it links (directly or through others, as CMake's link graph
# has it), naming the way there.
function(sol_forbid_links target)
    set(pending ${target})
    set(seen "")
    set(via_${target} ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(linked ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(next IN LISTS linked interface)
            # Private links of a static library appear as $<LINK_ONLY:name>.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" next "${next}")
            if(NOT next OR next MATCHES "NOTFOUND$" OR NOT TARGET ${next})
                continue()
            endif()
            if(NOT DEFINED via_${next})
                set(via_${next} "${via_${current}} -> ${next}")
            endif()
            if(next IN_LIST ARGN)
                message(FATAL_ERROR "${target} must not link ${next}, but does: ${via_${next}}")
            endif()
            list(APPEND pending ${next})
        endforeach()
    endwhile()
endfunction()
