# lunagrove-kit pack on CONTENT into OUT, then the EXE it wrote compared byte for byte
# with BUILT, the executable a DOS build of the same folder linked; run by CTest.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${KIT} pack ${CONTENT} ${OUT} RESULT_VARIABLE packed ERROR_VARIABLE said)
if(NOT packed EQUAL 0)
    message(FATAL_ERROR "lunagrove-kit pack ${CONTENT} failed: ${said}")
endif()
file(GLOB exe ${OUT}/*.EXE)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${exe} ${BUILT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${exe} from the template differs from ${BUILT}, built from the same folder")
endif()
message(STATUS "${exe} is byte for byte ${BUILT}")
