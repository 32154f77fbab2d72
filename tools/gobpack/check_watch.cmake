# Checks what the packing of the game's folder watches, on a small project
# that packs a scratch game folder as the build packs gamedata/ (the same
# sol_gamedata_inputs): it counts its configurations and its packings while
# files change where the game reads and where it writes.
#
#   cmake -DINPUTS=<GamedataInputs.cmake> -DWORK=<scratch folder>
#         -DGENERATOR=<generator> [-DMAKE_PROGRAM=<program>] -P check_watch.cmake
foreach(variable INPUTS WORK GENERATOR)
    if(NOT ${variable})
        message(FATAL_ERROR "check_watch.cmake needs -D${variable}=...")
    endif()
endforeach()

set(game ${WORK}/gamedata)
set(project ${WORK}/project)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${game}/data/Level/Klondike.def "definition")
file(WRITE ${game}/data/GUI/menus.mnu "menus")
file(WRITE ${game}/tastaturlayout.lay "layout")
file(MAKE_DIRECTORY ${game}/logs)
file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(gamedata_watch NONE)
include(\"${INPUTS}\")
sol_gamedata_inputs(files only \"${game}\" data musik tastaturlayout.lay)
file(APPEND \"${WORK}/configured\" \"x\")
add_custom_command(OUTPUT packed.stamp
    COMMAND \${CMAKE_COMMAND} -DFILE=${WORK}/packed -P \"${project}/count.cmake\"
    COMMAND \${CMAKE_COMMAND} -E touch packed.stamp
    DEPENDS \${files} VERBATIM)
add_custom_target(pack ALL DEPENDS packed.stamp)
")
file(WRITE ${project}/count.cmake "file(APPEND \${FILE} x)\n")

set(make_program "")
if(MAKE_PROGRAM)
    set(make_program -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${build} -G ${GENERATOR} ${make_program}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the small project does not configure:\n${output}")
endif()

set(failures 0)
set(configured_before 0)
set(packed_before 0)
# step(<what> <configurations> <packings>): builds, then compares how often
# the build configured and packed on the way.
function(step what configurations packings)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    foreach(name configured packed)
        set(${name} 0)
        if(EXISTS ${WORK}/${name})
            file(READ ${WORK}/${name} marks)
            string(LENGTH "${marks}" ${name})
        endif()
    endforeach()
    math(EXPR configured_now "${configured} - ${configured_before}")
    math(EXPR packed_now "${packed} - ${packed_before}")
    if(NOT result EQUAL 0 OR NOT configured_now EQUAL configurations OR NOT packed_now EQUAL packings)
        message(SEND_ERROR "${what}: configured ${configured_now} times and packed ${packed_now} times, "
                           "not ${configurations} and ${packings} (build result ${result}):\n${output}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
    set(configured_before ${configured} PARENT_SCOPE)
    set(packed_before ${packed} PARENT_SCOPE)
endfunction()

step("the first build" 1 1)
step("a build with nothing changed" 0 0)
# What the game writes while it runs from its folder.
file(WRITE ${game}/Screenshot_0.png "picture")
file(WRITE ${game}/logs/logfile.log "log")
file(WRITE ${game}/FXCache/sprite_sprite.fxo "compiled")
step("a build after the game wrote a screenshot, its log and its effect cache" 0 0)
# What it reads.
file(WRITE ${game}/data/Level/Klondike.def "changed definition")
step("a build after a data file changed" 0 1)
file(WRITE ${game}/data/Level/Spider.def "new definition")
step("a build after a data file was added" 1 1)
file(REMOVE ${game}/data/Level/Spider.def)
step("a build after a data file was removed" 1 1)
file(WRITE ${game}/musik/Song.mp3 "music")
step("a build after the first music file was added" 1 1)
file(WRITE ${game}/tastaturlayout.lay "changed layout")
step("a build after the keyboard layout changed" 0 1)
if(failures)
    message(FATAL_ERROR "${failures} steps went wrong")
endif()
file(REMOVE_RECURSE ${WORK})
