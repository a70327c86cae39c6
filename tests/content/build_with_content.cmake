# Configures and builds TARGETS from SOURCE in BINARY with -DLUNAGROVE_CONTENT=CONTENT
# (the `dos` preset's settings when DOS is set, the `web` preset's, with the page in
# BINARY/page, when WEB is set); run by CTest. With EXPECT, the build
# must fail, and EXPECT must stand in its output as a line of its own.
set(preset -DCMAKE_BUILD_TYPE=Release -DLUNAGROVE_TESTS=OFF -DLUNAGROVE_BENCH=OFF)
if(DOS)
    list(APPEND preset -DCMAKE_PROJECT_INCLUDE=${SOURCE}/cmake/dos.cmake -DLUNAGROVE_HOST=OFF)
elseif(WEB)
    list(APPEND preset -DCMAKE_PROJECT_INCLUDE=${SOURCE}/web/web.cmake -DLUNAGROVE_WEB_OUT=${BINARY}/page -DLUNAGROVE_HOST=OFF)
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja ${preset} -DLUNAGROVE_CONTENT=${CONTENT}
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring with the content folder ${CONTENT} failed")
endif()
string(REPLACE "," ";" targets "${TARGETS}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --parallel 4 --target ${targets}
    RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT EXPECT)
    if(NOT built EQUAL 0)
        message(FATAL_ERROR "building ${TARGETS} from ${CONTENT} failed:\n${output}")
    endif()
    return()
endif()
string(FIND "${output}" "\n${EXPECT}\n" at)
if(built EQUAL 0 OR at LESS 0)
    message(FATAL_ERROR "the build from ${CONTENT} was to stop with\n${EXPECT}\nbut gave (${built}):\n${output}")
endif()
message(STATUS "stopped with: ${EXPECT}")
