# Configures and builds the web page from SOURCE in BINARY into OUT (the `web` preset's
# settings; warnings are errors when WERROR is ON) with the content folder CONTENT
# (empty: assets/ alone); run by CTest, so the test needs nothing built beforehand.
# A fresh folder each time, so that it holds what this build makes and nothing older.
file(REMOVE_RECURSE ${OUT})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_PROJECT_INCLUDE=${SOURCE}/web/web.cmake -DLUNAGROVE_WEB_OUT=${OUT} "-DLUNAGROVE_CONTENT=${CONTENT}"
            -DLUNAGROVE_HOST=OFF -DLUNAGROVE_TESTS=OFF -DLUNAGROVE_BENCH=OFF -DLUNAGROVE_WERROR=${WERROR}
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring the web build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target lunagrove_web -j 4 RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building the web page failed")
endif()
# The page is these files and nothing else: classic scripts (the WebAssembly carried in
# one), the pictures, the offline files and gzip copies of the two large scripts.
file(GLOB made RELATIVE ${OUT} ${OUT}/*)
list(SORT made)
set(expected content.js icon-192.png icon-32.png index.html lunagrove-wasm.js lunagrove-wasm.js.gz lunagrove.js
    lunagrove.js.gz manifest.webmanifest preview.png style.css sw.js)
if(NOT made STREQUAL expected)
    message(FATAL_ERROR "the page folder holds ${made}, not ${expected}")
endif()
