# Draws the preview pictures of every variant beside its definition: the
# deal of game number 1 at 256 x 192, as the catalogue names it (the
# definition's name with ".png") with the card set the styles file starts
# with, and once more with the cards of each other card-set group (the name
# with "_" and the group before ".png"), which the free-game screen shows
# while that group is chosen. Run by the target regenerate_previews:
#   cmake -DSOLCLI=<solcli> -DGAMEDATA=<gamedata folder> -P previews.cmake
# The card-set groups of data/Styles.sty's card sets but the one it starts with.
set(groups DEUTSCH VIERFARBEN)

function(draw definition picture)
    string(REPLACE "/" "\\" name ${definition})
    execute_process(COMMAND ${SOLCLI} --root ${GAMEDATA} ${name} 1 --size 256x192 ${ARGN} --png ${picture}
                    OUTPUT_QUIET RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "solcli could not draw ${definition} (${picture})")
    endif()
    file(SIZE ${picture} bytes)
    message(STATUS "${picture}: ${bytes} bytes")
endfunction()

file(GLOB_RECURSE definitions RELATIVE ${GAMEDATA} ${GAMEDATA}/data/Level/*/*.def)
list(SORT definitions)
foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "\\.def$" "" stem ${GAMEDATA}/${definition})
    draw(${definition} ${stem}.png)
    foreach(group IN LISTS groups)
        draw(${definition} ${stem}_${group}.png --cardset-group ${group})
    endforeach()
endforeach()
