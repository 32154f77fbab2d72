# sol_gamedata_inputs(<files var> <arguments var> <folder> <path>...)
# What the archive holds of the game's folder: the paths named (files, or
# folders with everything below them). <files var> gets what the packing
# depends on: those files and folders (a folder's time stamp changes when a
# file in it is added or removed), found by globs that the build checks
# again before it starts, so a new file reconfigures it. Nothing else of the
# folder is looked at: what the game writes beside those paths neither
# reconfigures nor repacks. <arguments var> gets gobpack's --only arguments.
function(sol_gamedata_inputs files_var arguments_var folder)
    set(files "")
    set(arguments "")
    foreach(path IN LISTS ARGN)
        file(GLOB self LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/${path})
        file(GLOB_RECURSE below LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/${path}/*)
        list(APPEND files ${self} ${below})
        list(APPEND arguments --only ${path})
    endforeach()
    set(${files_var} ${files} PARENT_SCOPE)
    set(${arguments_var} ${arguments} PARENT_SCOPE)
endfunction()
