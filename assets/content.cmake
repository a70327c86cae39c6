# The content folder: -DLUNAGROVE_CONTENT=DIR names a folder in which any of the content
# sources may stand under its name in assets/; what it lacks comes from assets/. The
# tune is either a score (tune.txt) or a RAD 1.0 module (tune.rad), not both.
#
# Sets lunagrove_content_<name> (dots as underscores) to the file each source is
# compiled from, and lunagrove_content_tune to tune.txt or tune.rad, whichever is used:
# the files the content image depends on.

# Every source a folder may hold. What else may stand beside them (README files, the
# kit's preview.png, hidden and backup files) the kit checks at build time
# (lunagrove-kit names), with the rule that a folder holds one tune.
set(LUNAGROVE_CONTENT_NAMES
    picture.png sprites.txt font.txt title.txt wave.txt endpage.txt endpage_colours.txt board.txt
    tune.txt tune.rad)

function(lunagrove_content_resolve content defaults)
    if(content)
        if(NOT IS_DIRECTORY "${content}")
            message(FATAL_ERROR "${content}: name: LUNAGROVE_CONTENT is not a folder")
        endif()
        # A file added to or taken from the folder configures the build again.
        file(GLOB present CONFIGURE_DEPENDS "${content}/*")
    endif()
    foreach(name ${LUNAGROVE_CONTENT_NAMES})
        string(REPLACE "." "_" var "lunagrove_content_${name}")
        if(content AND EXISTS "${content}/${name}")
            set(${var} "${content}/${name}" PARENT_SCOPE)
        elseif(EXISTS "${defaults}/${name}")
            set(${var} "${defaults}/${name}" PARENT_SCOPE)
        else()
            set(${var} "" PARENT_SCOPE)
        endif()
    endforeach()
    # assets/ holds no tune.rad, so a module comes only from the folder.
    if(content AND EXISTS "${content}/tune.rad")
        set(lunagrove_content_tune "${content}/tune.rad" PARENT_SCOPE)
    elseif(content AND EXISTS "${content}/tune.txt")
        set(lunagrove_content_tune "${content}/tune.txt" PARENT_SCOPE)
    else()
        set(lunagrove_content_tune "${defaults}/tune.txt" PARENT_SCOPE)
    endif()
endfunction()
