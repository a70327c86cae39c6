# The web page: the intro, the emulated PC and the page's host compiled to WebAssembly
# with Debian's emscripten.
#
# Included right after project() (CMAKE_PROJECT_INCLUDE, set by the `web` preset), so
# the ordinary tree configures around it: the asset tools and the font generator are
# built natively and run as usual, and once every folder has added its sources the
# intro's and the machine's source lists are compiled a second time by emcc. The page
# (index.html, one .js, one .wasm, the style sheet and the scripts) lands in
# LUNAGROVE_WEB_OUT.
find_program(LUNAGROVE_EMCC em++)
if(NOT LUNAGROVE_EMCC)
    message(FATAL_ERROR "em++ not found: install the Debian package emscripten")
endif()
# Debian's emscripten runs its JavaScript tools under node, which finds their modules
# (acorn and the like) only through NODE_PATH.
find_path(LUNAGROVE_NODE_MODULES acorn/package.json
    PATHS /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules /usr/local/lib/node_modules
    NO_DEFAULT_PATH)
if(NOT LUNAGROVE_NODE_MODULES)
    message(FATAL_ERROR "node's acorn module not found: install the Debian package node-acorn")
endif()
set(LUNAGROVE_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder the web page is written to")

include(${CMAKE_CURRENT_LIST_DIR}/web_targets.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lunagrove_web_targets)
