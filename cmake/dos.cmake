# The DOS build: LUNAGRV.EXE from the intro's own sources and pc/dos.
#
# Included right after project() (CMAKE_PROJECT_INCLUDE, set by the `dos` preset), so
# the ordinary tree configures around it: the asset tools are built natively and run
# as usual, and once every folder has added its sources the intro's source list is
# compiled a second time for real mode.
enable_language(ASM)
include(${CMAKE_CURRENT_LIST_DIR}/dos_targets.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lunagrove_dos_targets)
