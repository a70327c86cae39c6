# Compiling and linking real-mode DOS executables with Debian's g++ and GNU ld.

set(LUNAGROVE_DOS_DIR ${CMAKE_SOURCE_DIR}/pc/dos)
set(LUNAGROVE_DOS_LIMIT 262144)  # 256 KB: the code and the room for the largest content image

# 32-bit code with operand- and address-size prefixes that runs in real mode; no
# hosted library, so <cstdint> and <cstddef> come from pc/dos/include. Position-
# independent code reaches every variable through a base register and a 32-bit
# displacement: without it the compiler gives a variable's plain address only 16 bits,
# and the Picture's palette lies above 64 KB. String instructions that the compiler
# would write itself address through SI and DI alone (16 bits) in this mode, so block
# moves and fills are calls to memcpy and memset, which use ESI and EDI.
set(LUNAGROVE_DOS_CXX_FLAGS
    -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fno-asynchronous-unwind-tables -fno-stack-protector -fPIE
    -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -O2 -fomit-frame-pointer
    -mstringop-strategy=libcall
    -nostdinc++ -isystem ${LUNAGROVE_DOS_DIR}/include)

set(LUNAGROVE_DOS_MACHINE_SOURCES
    ${LUNAGROVE_DOS_DIR}/entry.S ${LUNAGROVE_DOS_DIR}/interrupt_stub.S
    ${LUNAGROVE_DOS_DIR}/ports.cpp ${LUNAGROVE_DOS_DIR}/memory.cpp
    ${LUNAGROVE_DOS_DIR}/vram.cpp ${LUNAGROVE_DOS_DIR}/flags.cpp
    ${LUNAGROVE_DOS_DIR}/bios.cpp ${LUNAGROVE_DOS_DIR}/dos_services.cpp
    ${LUNAGROVE_DOS_DIR}/interrupts.cpp ${LUNAGROVE_DOS_DIR}/runtime.cpp)

# The copy loops must stay loops: the compiler would otherwise turn them into calls
# to themselves.
set_source_files_properties(${LUNAGROVE_DOS_DIR}/runtime.cpp
    DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES COMPILE_OPTIONS "-fno-builtin;-fno-tree-loop-distribute-patterns")

# The shipped programs are written packed (tools/dospack: LZ4HC and an 8086 stub that
# unpacks them at start); their unpacked images stay in unpacked/. OFF writes them
# unpacked in their place, for debugging.
option(LUNAGROVE_DOS_PACK "Write LUNAGRV.EXE and LUNATUNE.EXE packed" ON)

# lunagrove_dos_executable(target FILE.EXE [PACKED] source... [LINK_OPTIONS option...]):
# the sources with pc/dos, linked into an MZ image; the build prints its size and fails
# above 256 KB. PACKED writes FILE.EXE packed and the linked one to unpacked/FILE.EXE.
function(lunagrove_dos_executable target file)
    cmake_parse_arguments(PARSE_ARGV 2 arg "PACKED" "" "LINK_OPTIONS")
    set(sources ${arg_UNPARSED_ARGUMENTS})
    set(packed ${CMAKE_BINARY_DIR}/${file})
    set(output ${CMAKE_BINARY_DIR}/${file})
    if(arg_PACKED AND LUNAGROVE_DOS_PACK)
        set(output ${CMAKE_BINARY_DIR}/unpacked/${file})
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/unpacked)
    endif()
    add_library(${target}_objects OBJECT ${LUNAGROVE_DOS_MACHINE_SOURCES} ${sources})
    target_include_directories(${target}_objects PRIVATE ${CMAKE_SOURCE_DIR} ${LUNAGROVE_GENERATED})
    target_compile_options(${target}_objects PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:${LUNAGROVE_DOS_CXX_FLAGS}>
        $<$<COMPILE_LANGUAGE:ASM>:-m16>)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_LINKER} -m elf_i386 --gc-sections --no-warn-rwx-segments -T ${LUNAGROVE_DOS_DIR}/lunagrv.ld ${arg_LINK_OPTIONS}
                -Map ${output}.map -o ${output}.elf $<TARGET_OBJECTS:${target}_objects>
        COMMAND ${CMAKE_OBJCOPY} -O binary ${output}.elf ${output}
        DEPENDS ${target}_objects $<TARGET_OBJECTS:${target}_objects> ${LUNAGROVE_DOS_DIR}/lunagrv.ld
        COMMAND_EXPAND_LISTS
        COMMENT "Linking ${file}")
    if(NOT output STREQUAL packed)
        add_custom_command(
            OUTPUT ${packed}
            COMMAND lunagrove_dospack ${output} ${packed}
            COMMAND ${CMAKE_COMMAND} -DFILE=${packed} -DUNPACKED=${output} -P ${CMAKE_SOURCE_DIR}/cmake/dos_size.cmake
            DEPENDS lunagrove_dospack ${output}
            COMMENT "Packing ${file}")
    endif()
    # The size is the target's check, not the linked file's: the kit's template is made
    # from the linked image whatever its size.
    add_custom_target(${target} ALL DEPENDS ${packed}
        COMMAND ${CMAKE_COMMAND} -DFILE=${output} -DLIMIT=${LUNAGROVE_DOS_LIMIT}
                -P ${CMAKE_SOURCE_DIR}/cmake/dos_size.cmake)
endfunction()

function(lunagrove_dos_targets)
    get_target_property(intro_sources lunagrove_intro SOURCES)
    list(FILTER intro_sources EXCLUDE REGEX "cmake/empty\\.cpp$")
    lunagrove_dos_executable(lunagrv LUNAGRV.EXE PACKED ${intro_sources} ${LUNAGROVE_DOS_DIR}/program_intro.cpp)
    add_dependencies(lunagrv_objects lunagrove_assets)
    # The kit's template: the linked executable whose content slot `lunagrove-kit pack`
    # fills (and then packs, as the build packs LUNAGRV.EXE).
    set(linked ${CMAKE_BINARY_DIR}/LUNAGRV.EXE)
    if(LUNAGROVE_DOS_PACK)
        set(linked ${CMAKE_BINARY_DIR}/unpacked/LUNAGRV.EXE)
    endif()
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/LUNAGRV.TPL
        COMMAND ${CMAKE_COMMAND} -E copy ${linked} ${CMAKE_BINARY_DIR}/LUNAGRV.TPL
        DEPENDS ${linked}
        COMMENT "The kit's template LUNAGRV.TPL")
    add_custom_target(lunagrv_template ALL DEPENDS ${CMAKE_BINARY_DIR}/LUNAGRV.TPL)
    # The tune alone, from the same intro sources.
    lunagrove_dos_executable(lunatune LUNATUNE.EXE PACKED ${intro_sources} ${LUNAGROVE_DOS_DIR}/program_music.cpp)
    add_dependencies(lunatune_objects lunagrove_assets)
    # The probe that reports the timer vector and rate after a run.
    lunagrove_dos_executable(vecprobe VECPROBE.EXE
        ${CMAKE_SOURCE_DIR}/tests/dos/vector_probe.cpp ${CMAKE_SOURCE_DIR}/app/messages.cpp)
    # The probe that times each step of a frame (docs/dos.md).
    lunagrove_dos_executable(frameprb FRAMEPRB.EXE ${intro_sources}
        ${CMAKE_SOURCE_DIR}/tests/dos/frame_probe.cpp)
    add_dependencies(frameprb_objects lunagrove_assets)
    # The intro behind a front that times its start, packed and not (docs/dos.md).
    lunagrove_dos_executable(unpkprb UNPKPRB.EXE PACKED ${intro_sources} ${LUNAGROVE_DOS_DIR}/program_intro.cpp
        ${CMAKE_SOURCE_DIR}/tests/dos/unpack_probe.cpp LINK_OPTIONS --wrap=dos_program)
    add_dependencies(unpkprb_objects lunagrove_assets)
    # A program whose image takes every path of the unpacking stub.
    lunagrove_dos_executable(packprb PACKPRB.EXE PACKED
        ${CMAKE_SOURCE_DIR}/tests/dos/pack_probe.cpp ${CMAKE_SOURCE_DIR}/app/messages.cpp)
endfunction()
