// Packed DOS executables: an MZ image compressed with LZ4HC into a stream that a small
// 8086 stub unpacks in memory before it jumps to the program's own entry, with the
// registers and the PSP as DOS left them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace dospack {

struct DosPackError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What an MZ executable without relocations loads: the image, its entry and stack
// (relative to the load segment) and the extra memory it asks for, in paragraphs.
struct DosImage {
    std::vector<uint8_t> image;
    uint16_t ip = 0, cs = 0, sp = 0, ss = 0;
    uint16_t min_extra = 0, max_extra = 0;
};

// The load module and entry of an executable; DosPackError when it is no MZ file, is
// cut short or has relocations (the stub applies none).
DosImage dos_image_read(const std::vector<uint8_t>& exe);

// How many of an image's bytes the program reads: all of them, unless the image ends
// in the content slot the DOS link writes (pc/dos/lunagrv.ld). The intro reads the slot
// only through its image's header, so the zero bytes after the size that header gives
// are never read: the count then ends at that size, or past the last nonzero byte if
// one follows it.
std::size_t dos_image_read_end(const std::vector<uint8_t>& image);

// The packed executable of an unpacked one: the same program, with memory for both.
// Only the bytes dos_image_read_end counts are stored and unpacked; the memory after
// them is the program's as DOS leaves extra memory, uncleared. DosPackError for what
// dos_image_read refuses and for an image too large to pack.
std::vector<uint8_t> dos_pack(const std::vector<uint8_t>& unpacked_exe);

// The stub's two ways of copying a match: double words on a 386 or later, words before.
enum class UnpackCpu { I386, I8086 };

// The image a packed executable unpacks to, decoded step by step as the stub does it
// on `cpu` (16-bit offsets, segment arithmetic), with its entry; the extra memory is
// what the packed header leaves beyond the unpacked image. DosPackError for a file
// that is not one of this packer's.
DosImage dos_unpack(const std::vector<uint8_t>& packed_exe, UnpackCpu cpu = UnpackCpu::I386);

}  // namespace dospack
