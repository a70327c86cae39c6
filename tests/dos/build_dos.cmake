# Configures and builds the DOS executables from SOURCE in BINARY (the `dos` preset's
# settings) with the content folder CONTENT (empty: assets/ alone); run by CTest, so the
# test needs nothing built beforehand.
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_PROJECT_INCLUDE=${SOURCE}/cmake/dos.cmake "-DLUNAGROVE_CONTENT=${CONTENT}"
            -DLUNAGROVE_HOST=OFF -DLUNAGROVE_TESTS=OFF -DLUNAGROVE_BENCH=OFF
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring the DOS build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target lunagrv lunatune vecprobe frameprb unpkprb packprb
    RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building LUNAGRV.EXE failed")
endif()
