# Draws the preview picture of every variant beside its definition: the deal
# of game number 1 at 256 x 192, as the catalogue names it (the definition's
# name with ".png"). Run by the target regenerate_previews:
#   cmake -DSOLCLI=<solcli> -DGAMEDATA=<gamedata folder> -P previews.cmake
file(GLOB_RECURSE definitions RELATIVE ${GAMEDATA} ${GAMEDATA}/data/Level/*/*.def)
list(SORT definitions)
foreach(definition IN LISTS definitions)
    string(REPLACE "/" "\\" name ${definition})
    string(REGEX REPLACE "\\.def$" ".png" picture ${GAMEDATA}/${definition})
    execute_process(COMMAND ${SOLCLI} --root ${GAMEDATA} ${name} 1 --size 256x192 --png ${picture}
                    OUTPUT_QUIET RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "solcli could not draw ${definition}")
    endif()
    file(SIZE ${picture} bytes)
    message(STATUS "${definition}: ${bytes} bytes")
endforeach()
