# Compiling and linking the web page with emcc (see web.cmake).

set(LUNAGROVE_WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# The page's host around the machine, and the native key table and run steps it shares
# with the window (no SDL header: the table speaks USB usages).
set(LUNAGROVE_WEB_HOST_SOURCES
    ${LUNAGROVE_WEB_DIR}/page_run.cpp ${LUNAGROVE_WEB_DIR}/page_entry.cpp ${LUNAGROVE_WEB_DIR}/page_params.cpp
    ${LUNAGROVE_WEB_DIR}/show_digest.cpp ${CMAKE_SOURCE_DIR}/host/core/keymap.cpp
    ${CMAKE_SOURCE_DIR}/host/core/option_values.cpp ${CMAKE_SOURCE_DIR}/host/core/run_steps.cpp
    # The content image's validator, for an image the page is handed.
    ${CMAKE_SOURCE_DIR}/formats/content_image.cpp ${CMAKE_SOURCE_DIR}/formats/rad_read.cpp
    ${CMAKE_SOURCE_DIR}/formats/rad_check.cpp ${CMAKE_SOURCE_DIR}/formats/rad_error.cpp)

# The page's script: these files in this order, after the module factory, in one
# classic script (a module script cannot load from file://). The sound worklet goes in
# as text, started from a Blob URL for the same reason.
set(LUNAGROVE_WEB_SCRIPTS
    ${CMAKE_BINARY_DIR}/web-worklet.js
    ${LUNAGROVE_WEB_DIR}/page/params.js ${LUNAGROVE_WEB_DIR}/page/clock.js ${LUNAGROVE_WEB_DIR}/page/pacing.js
    ${LUNAGROVE_WEB_DIR}/page/keys.js ${LUNAGROVE_WEB_DIR}/page/display.js
    ${LUNAGROVE_WEB_DIR}/page/sound.js ${LUNAGROVE_WEB_DIR}/page/settings.js ${LUNAGROVE_WEB_DIR}/page/main.js)
set(LUNAGROVE_WEB_STATIC
    ${LUNAGROVE_WEB_DIR}/page/style.css ${LUNAGROVE_WEB_DIR}/page/content.js
    ${LUNAGROVE_WEB_DIR}/page/manifest.webmanifest)
# Where the page will be published (https://host/path/), for the link previews'
# absolute image address; empty: the address relative to the page.
set(LUNAGROVE_WEB_URL "" CACHE STRING "Address the page is published at, ending in /")
# What the service worker keeps for offline visits (the gzip copies are for servers).
set(LUNAGROVE_WEB_FILES index.html style.css content.js lunagrove.js lunagrove-wasm.js manifest.webmanifest
    preview.png icon-32.png icon-192.png)
set(LUNAGROVE_WEB_LARGE lunagrove.js lunagrove-wasm.js)
find_program(LUNAGROVE_NODE_EXE NAMES node nodejs REQUIRED)
find_program(LUNAGROVE_GZIP gzip REQUIRED)

# The machine ends a program by throwing DosExit or StopRequested through the intro's
# frames; only Machine::run and Machine::linger (by their mangled names) catch them, so
# only there do calls go through the exception trampolines: every other frame unwinds
# without cleanups. The content image's validator catches its own refusals
# (formats::content_image_error).
set(LUNAGROVE_WEB_EH -fexceptions
    "-sEXCEPTION_CATCHING_ALLOWED=[_ZN3emu7Machine3runEPFvvE,_ZN3emu7Machine6lingerEy,_ZN7formats19content_image_errorERKNSt3__26vectorIhNS0_9allocatorIhEEEERKNS0_12basic_stringIcNS0_11char_traitsIcEENS2_IcEEEE]")

set(LUNAGROVE_WEB_LINK_FLAGS -O2 -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createLunagrove
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0
    # The intro waits inside pc:: calls; the page's wait at each displayed refresh gives
    # control back to the browser and resumes the intro where it stood.
    -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=[web_wait]" -sASYNCIFY_STACK_SIZE=65536
    "-sEXPORTED_FUNCTIONS=[_lg_run,_lg_param,_lg_params,_lg_content,_lg_program,_malloc,_free]"
    "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,HEAPU8,HEAP16]"
    --js-library ${LUNAGROVE_WEB_DIR}/web_imports.js)

# lunagrove_web_object(out_var source flags...): one object file compiled by em++.
function(lunagrove_web_object out_var source)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    if(rel MATCHES "^\\.\\.")
        file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${source})
    endif()
    string(REGEX REPLACE "[/.]" "_" name ${rel})
    set(object ${CMAKE_BINARY_DIR}/web-objects/${name}.o)
    add_custom_command(
        OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${LUNAGROVE_NODE_MODULES}
                ${LUNAGROVE_EMCC} ${ARGN} -MD -MF ${object}.d -c ${source} -o ${object}
        DEPENDS ${source}
        DEPFILE ${object}.d
        COMMAND_EXPAND_LISTS
        COMMENT "em++ ${rel}")
    set(${out_var} ${${out_var}} ${object} PARENT_SCOPE)
endfunction()

function(lunagrove_web_targets)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-objects ${LUNAGROVE_WEB_OUT})
    set(flags -std=c++20 -O2 -I${CMAKE_SOURCE_DIR} -I${LUNAGROVE_GENERATED} ${LUNAGROVE_WARNINGS})
    get_target_property(intro_sources lunagrove_intro SOURCES)
    get_target_property(emu_sources lunagrove_emu SOURCES)
    list(FILTER intro_sources INCLUDE REGEX "\\.cpp$")
    list(FILTER intro_sources EXCLUDE REGEX "cmake/empty\\.cpp$")
    list(FILTER emu_sources INCLUDE REGEX "\\.cpp$")
    list(FILTER emu_sources EXCLUDE REGEX "cmake/empty\\.cpp$")
    set(objects)
    foreach(source ${intro_sources})
        lunagrove_web_object(objects ${source} ${flags} -fno-rtti)
    endforeach()
    foreach(source ${emu_sources} ${LUNAGROVE_WEB_HOST_SOURCES})
        lunagrove_web_object(objects ${source} ${flags} ${LUNAGROVE_WEB_EH})
    endforeach()

    set(out ${LUNAGROVE_WEB_OUT})
    set(link ${CMAKE_BINARY_DIR}/web-link)
    file(MAKE_DIRECTORY ${link})
    # The WebAssembly travels in a classic script as base64 (lunagrove-wasm.js), which a
    # page from disk can load; the factory is handed its bytes and fetches nothing.
    add_custom_command(
        OUTPUT ${out}/lunagrove.js ${link}/lunagrove.wasm
        COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${LUNAGROVE_NODE_MODULES}
                ${LUNAGROVE_EMCC} ${LUNAGROVE_WEB_LINK_FLAGS} ${LUNAGROVE_WEB_EH}
                --extern-post-js ${CMAKE_BINARY_DIR}/web-page.js
                ${objects} -o ${link}/lunagrove.js
        COMMAND ${CMAKE_COMMAND} -E copy ${link}/lunagrove.js ${out}/lunagrove.js
        DEPENDS ${objects} ${CMAKE_BINARY_DIR}/web-page.js ${LUNAGROVE_WEB_DIR}/web_imports.js
        COMMAND_EXPAND_LISTS
        COMMENT "Linking the web page into ${out}")
    add_custom_command(
        OUTPUT ${out}/lunagrove-wasm.js
        COMMAND ${LUNAGROVE_NODE_EXE} ${LUNAGROVE_WEB_DIR}/embed.js ${out}/lunagrove-wasm.js lunagroveWasm
                ${link}/lunagrove.wasm base64
        DEPENDS ${link}/lunagrove.wasm ${LUNAGROVE_WEB_DIR}/embed.js
        COMMENT "Carrying the WebAssembly in lunagrove-wasm.js")
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/web-worklet.js
        COMMAND ${LUNAGROVE_NODE_EXE} ${LUNAGROVE_WEB_DIR}/embed.js ${CMAKE_BINARY_DIR}/web-worklet.js
                lunagroveWorkletSource ${LUNAGROVE_WEB_DIR}/page/sound-worklet.js text
        DEPENDS ${LUNAGROVE_WEB_DIR}/page/sound-worklet.js ${LUNAGROVE_WEB_DIR}/embed.js)
    # The favicon and the link preview from a native run of the show.
    add_executable(lunagrove_web_pictures ${LUNAGROVE_WEB_DIR}/page_pictures.cpp)
    target_link_libraries(lunagrove_web_pictures PRIVATE lunagrove_intro lunagrove_emu lunagrove_formats)
    add_custom_command(
        OUTPUT ${out}/preview.png ${out}/icon-32.png ${out}/icon-192.png
        COMMAND lunagrove_web_pictures ${out}
        DEPENDS lunagrove_web_pictures
        COMMENT "Making the page's icon and preview from the show")
    set(LUNAGROVE_PAGE_URL ${LUNAGROVE_WEB_URL})
    configure_file(${LUNAGROVE_WEB_DIR}/page/index.html ${CMAKE_BINARY_DIR}/web-index.html @ONLY)
    add_custom_command(OUTPUT ${out}/index.html
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web-index.html ${out}/index.html
        DEPENDS ${CMAKE_BINARY_DIR}/web-index.html)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/web-page.js
        COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/web-page.js "-DPARTS=${LUNAGROVE_WEB_SCRIPTS}"
                -P ${LUNAGROVE_WEB_DIR}/concat.cmake
        DEPENDS ${LUNAGROVE_WEB_SCRIPTS} ${LUNAGROVE_WEB_DIR}/concat.cmake
        VERBATIM
        COMMENT "Joining the page's script")
    set(copies)
    foreach(file ${LUNAGROVE_WEB_STATIC})
        get_filename_component(name ${file} NAME)
        add_custom_command(OUTPUT ${out}/${name}
            COMMAND ${CMAKE_COMMAND} -E copy ${file} ${out}/${name}
            DEPENDS ${file})
        list(APPEND copies ${out}/${name})
    endforeach()
    add_custom_target(lunagrove_web ALL
        DEPENDS ${out}/lunagrove.js ${out}/lunagrove-wasm.js ${out}/index.html ${out}/preview.png ${copies}
        COMMAND ${CMAKE_COMMAND} -DDIR=${out} -DLIMIT=1048576 -DGZIP=${LUNAGROVE_GZIP}
                -DSW_TEMPLATE=${LUNAGROVE_WEB_DIR}/page/sw.js "-DFILES=${LUNAGROVE_WEB_FILES}"
                "-DLARGE=${LUNAGROVE_WEB_LARGE}" -P ${LUNAGROVE_WEB_DIR}/page_finish.cmake
        VERBATIM)
    add_dependencies(lunagrove_web lunagrove_assets emu_font)
endfunction()
