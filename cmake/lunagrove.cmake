# Warnings for every C++ target of the tree. CI makes them errors; a developer's build
# does not, so that a newer compiler's new warnings do not stop it.
option(LUNAGROVE_WERROR "Treat compiler warnings as errors" OFF)
set(LUNAGROVE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(LUNAGROVE_WERROR)
    list(APPEND LUNAGROVE_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${LUNAGROVE_WARNINGS}>")
# g++ 12 reports std::string concatenations as overlapping copies when it inlines them
# (-Wrestrict, a false positive of that release); the warning finds nothing else here.
# Not in LUNAGROVE_WARNINGS, which the web page's em++ (clang) takes too.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>")
endif()

# How CTest names and runs the GoogleTest cases: test names without the printed
# parameter values (they made lines hundreds of characters wide), and a settings
# folder of the build's own so that no test reads the developer's settings.
set(LUNAGROVE_TEST_DISCOVERY NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")

# lunagrove_add_test(name source...): a GoogleTest executable registered with CTest.
function(lunagrove_add_test name)
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lunagrove_intro lunagrove_emu lunagrove_test_main)
    include(GoogleTest)
    gtest_discover_tests(${name} ${LUNAGROVE_TEST_DISCOVERY})
endfunction()

# lunagrove_add_bench(name source...): a Google Benchmark executable.
function(lunagrove_add_bench name)
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lunagrove_intro lunagrove_emu benchmark::benchmark benchmark::benchmark_main)
endfunction()
