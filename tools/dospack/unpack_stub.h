// The assembled unpacking stub (unpack_stub.S), generated at build time, and where the
// packer fills in its parameters: words, paragraphs from the stub's start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dospack {

extern const uint8_t UnpackStub[];
extern const std::size_t UnpackStubSize;

enum UnpackStubField : std::size_t {
    StubImagePara = 2,   // where the image is unpacked to
    StubStreamPara = 4,  // the stream
    StubEntryIp = 6,     // the program's entry and stack as its own header gives them
    StubEntryCs = 8,
    StubEntrySp = 10,
    StubEntrySs = 12,
    StubMatchBase = 14,  // the match length of token nibble m is m + this
    StubFieldsEnd = 16,
};

// The stub's token tables lie at the bottom of its stack segment, its stack above them.
constexpr std::size_t StubTableBytes = 768;

}  // namespace dospack
