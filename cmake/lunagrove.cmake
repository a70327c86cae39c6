set(LUNAGROVE_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# lunagrove_add_test(name source...): a GoogleTest executable registered with CTest.
function(lunagrove_add_test name)
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lunagrove_intro lunagrove_emu GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_options(${name} PRIVATE ${LUNAGROVE_WARNINGS})
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# lunagrove_add_bench(name source...): a Google Benchmark executable.
function(lunagrove_add_bench name)
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lunagrove_intro lunagrove_emu benchmark::benchmark benchmark::benchmark_main)
endfunction()
