# Reports a DOS executable's size and fails the build when it exceeds LIMIT bytes.
file(SIZE ${FILE} size)
get_filename_component(name ${FILE} NAME)
math(EXPR kib "(${size} + 1023) / 1024")
message(STATUS "${name}: ${size} bytes (${kib} KB of at most ${LIMIT} bytes)")
if(size GREATER LIMIT)
    message(FATAL_ERROR "${name} is ${size} bytes, more than ${LIMIT}")
endif()
