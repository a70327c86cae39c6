// The DOS template's content slot (pc/dos/lunagrv.ld): found by its mark, and filled
// with another content image, as a linker would have put it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

struct DosSlot {
    size_t offset = 0;  // in the file
    size_t size = 0;
};

// The slot of a template. Throws ToolError naming `name` for a file that is not an MZ
// executable, holds no mark or more than one, keeps a slot outside the file or smaller
// than the largest image, or whose slot does not hold a valid image of this kit's form
// (a template of another version).
DosSlot pack_dos_slot(const std::vector<uint8_t>& exe, const std::string& name);

// The template with `image` in its slot and zero bytes after it, up to the slot's end.
std::vector<uint8_t> pack_dos_fill(std::vector<uint8_t> exe, const std::string& name,
                                   const std::vector<uint8_t>& image);

}  // namespace assettools
