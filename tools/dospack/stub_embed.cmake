# The assembled stub IN as a C++ array in OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT} "// Generated from unpack_stub.S at build time.\n#include \"tools/dospack/unpack_stub.h\"\n\n"
    "namespace dospack {\nconst uint8_t UnpackStub[] = {\n    ${bytes}\n};\n"
    "const std::size_t UnpackStubSize = ${size};\n}  // namespace dospack\n")
