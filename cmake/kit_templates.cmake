# The prebuilt targets the kit packs a board's content into, built from this same tree
# in folders of their own under templates/ and staged beside the kit's other data:
#   share/lunagrove/dos/LUNAGRV.TPL   the DOS executable with its content slot
#   share/lunagrove/web/              the web page (only where emscripten is installed)
# Each sub-build is configured once and then brought up to date on every build (a
# no-op when nothing changed). Always the stock content: LUNAGROVE_CONTENT is a
# developer's setting of this build, not the kit's.
option(LUNAGROVE_KIT_TEMPLATES "Build the DOS and web templates the kit packs into" ON)
if(NOT LUNAGROVE_KIT_TEMPLATES)
    return()
endif()
set(templates ${CMAKE_BINARY_DIR}/templates)
set(template_options -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUNAGROVE_HOST=OFF -DLUNAGROVE_TESTS=OFF
    -DLUNAGROVE_BENCH=OFF -DLUNAGROVE_CONTENT= -DLUNAGROVE_WERROR=${LUNAGROVE_WERROR})

# lunagrove_kit_template(name target configure-options COMMAND...): the sub-build of
# `target`, then the commands that stage what it made.
function(lunagrove_kit_template name target options)
    string(REPLACE ";" "\\;" options "${template_options};${options}")
    add_custom_target(lunagrove_template_${name} ALL
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBINARY=${templates}/${name}
                -DOPTIONS=${options} -DTARGET=${target} -P ${CMAKE_SOURCE_DIR}/cmake/kit_template_build.cmake
        ${ARGN}
        COMMENT "Bringing the kit's ${name} template up to date"
        VERBATIM)
endfunction()

lunagrove_kit_template(dos lunagrv_template "-DCMAKE_PROJECT_INCLUDE=${CMAKE_SOURCE_DIR}/cmake/dos.cmake"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${templates}/dos/LUNAGRV.TPL ${LUNAGROVE_SHARE}/dos/LUNAGRV.TPL)

find_program(LUNAGROVE_KIT_EMXX em++)
if(LUNAGROVE_KIT_EMXX)
    set(page ${templates}/web-page)
    lunagrove_kit_template(web lunagrove_web
        "-DCMAKE_PROJECT_INCLUDE=${CMAKE_SOURCE_DIR}/web/web.cmake;-DLUNAGROVE_WEB_OUT=${page}"
        COMMAND ${CMAKE_COMMAND} -DFROM=${page} -DTO=${LUNAGROVE_SHARE}/web
                -P ${CMAKE_SOURCE_DIR}/cmake/kit_web_stage.cmake)
else()
    message(STATUS "No em++ (Debian's emscripten): the kit's data is staged without the web template")
endif()
