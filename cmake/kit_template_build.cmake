# Brings one of the kit's template sub-builds up to date (kit_templates.cmake): configures
# BINARY from SOURCE with OPTIONS (a ;-list) the first time, then builds TARGET there.
if(NOT EXISTS ${BINARY}/build.ninja)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} ${OPTIONS}
        RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "configuring the template in ${BINARY} failed:\n${output}")
    endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ${TARGET} --parallel 4
    RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building the template ${TARGET} in ${BINARY} failed:\n${output}")
endif()
