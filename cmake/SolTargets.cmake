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

# sol_fuzzer(<name> <source> LIBS lib... [DEPENDS target...])
# With SOL_FUZZ (clang) it is a libFuzzer target, a program of its own.
# Otherwise its entry point joins the one regression program of fuzz/ (see
# sol_fuzz_regressions) and every file of fuzz/regressions/<name> runs
# through it as a test, so each input that once failed stays covered.
# DEPENDS names what must be built before it runs (its data).
function(sol_fuzzer name source)
    cmake_parse_arguments(ARG "" "" "LIBS;DEPENDS" ${ARGN})
    if(SOL_FUZZ)
        add_executable(${name} ${source})
        # The tests' shared helpers (the drawer that only records, the
        # tests' table looks, the build's paths).
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
        sol_warnings(${name})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        if(ARG_DEPENDS)
            add_dependencies(${name} ${ARG_DEPENDS})
        endif()
    else()
        set_property(GLOBAL APPEND PROPERTY SOL_FUZZERS ${name})
        set_property(GLOBAL PROPERTY SOL_FUZZER_SOURCE_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        set_property(GLOBAL APPEND PROPERTY SOL_FUZZER_LIBS ${ARG_LIBS})
        set_property(GLOBAL APPEND PROPERTY SOL_FUZZER_DEPENDS ${ARG_DEPENDS})
    endif()
endfunction()

# sol_fuzz_regressions(<program> <driver source>)
# Outside the fuzz build one program holds the entry points of every target
# declared with sol_fuzzer, each renamed to solFuzz_<target> by a define
# around its source (LLVMFuzzerInitialize likewise, which only libFuzzer
# calls), and the driver runs the target its first argument names:
# `<program> <target> <file or folder>...`. The targets' sources are compiled
# in batches of SOL_UNITY_BATCH (one by one at 0), so each target keeps its
# helpers in a namespace of its own. One CTest entry per target,
# fuzz_regressions.<target>, runs the files of fuzz/regressions/<target>.
function(sol_fuzz_regressions program driver)
    get_property(fuzzers GLOBAL PROPERTY SOL_FUZZERS)
    get_property(libs GLOBAL PROPERTY SOL_FUZZER_LIBS)
    get_property(depends GLOBAL PROPERTY SOL_FUZZER_DEPENDS)
    list(REMOVE_DUPLICATES libs)
    list(REMOVE_DUPLICATES depends)
    set(batch_size 1)
    if(SOL_UNITY_BATCH GREATER 1)
        set(batch_size ${SOL_UNITY_BATCH})
    endif()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${program}_sources)
    set(units "")
    set(unit "")
    set(in_unit 0)
    set(entries "")
    list(LENGTH fuzzers count)
    set(done 0)
    foreach(fuzzer IN LISTS fuzzers)
        get_property(source GLOBAL PROPERTY SOL_FUZZER_SOURCE_${fuzzer})
        string(APPEND unit "#define LLVMFuzzerTestOneInput solFuzz_${fuzzer}\n"
            "#define LLVMFuzzerInitialize solFuzzInitialize_${fuzzer}\n"
            "#include \"${source}\"\n"
            "#undef LLVMFuzzerTestOneInput\n"
            "#undef LLVMFuzzerInitialize\n")
        string(APPEND entries "SOL_FUZZ_ENTRY(${fuzzer})\n")
        math(EXPR in_unit "${in_unit} + 1")
        math(EXPR done "${done} + 1")
        if(in_unit EQUAL batch_size OR done EQUAL count)
            list(LENGTH units index)
            set(file ${folder}/${program}_${index}.cpp)
            sol_write_if_changed(${file} "${unit}")
            list(APPEND units ${file})
            set(unit "")
            set(in_unit 0)
        endif()
    endforeach()
    sol_write_if_changed(${folder}/FuzzEntries.inc "${entries}")
    add_executable(${program} ${driver} ${units})
    target_include_directories(${program} PRIVATE ${folder} ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${program} PRIVATE ${libs})
    sol_warnings(${program})
    if(depends)
        add_dependencies(${program} ${depends})
    endif()
    # A batch includes its targets' sources, so GCC takes a class of one
    # that derives from a type of its namespace for one of a header.
    if(batch_size GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
    endif()
    # Run over their regression files the targets are test programs: their
    # own files take the tests' optimisation (the libraries they reach keep
    # the build type's).
    if(SOL_TEST_OPTIMIZE)
        target_compile_options(${program} PRIVATE ${SOL_TEST_OPTIMIZE})
    endif()
    if(SOL_TESTS)
        foreach(fuzzer IN LISTS fuzzers)
            add_test(NAME fuzz_regressions.${fuzzer}
                     COMMAND ${program} ${fuzzer} ${PROJECT_SOURCE_DIR}/fuzz/regressions/${fuzzer})
            sol_test_properties(fuzz_regressions.${fuzzer})
        endforeach()
        # A misspelt target or folder fails the run instead of passing with
        # nothing run.
        list(GET fuzzers 0 first)
        add_test(NAME fuzz_regressions.refuses_unknown_names
                 COMMAND sh -c "\"$0\" no_such_target; test $? -eq 2 || exit 1
                                \"$0\" ${first} \"$1/no_such_folder\"; test $? -eq 1"
                         $<TARGET_FILE:${program}> ${PROJECT_SOURCE_DIR}/fuzz/regressions)
        sol_test_properties(fuzz_regressions.refuses_unknown_names)
    endif()
endfunction()

# Writes `content` to `file` unless the file already holds it, so that a
# configuration that changes nothing rebuilds nothing.
function(sol_write_if_changed file content)
    if(EXISTS ${file})
        file(READ ${file} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${file} "${content}")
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
