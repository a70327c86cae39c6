#include "tools/kit/pack_dos.h"

#include <algorithm>

#include "formats/content_image.h"
#include "tools/common/tool_error.h"

namespace assettools {
namespace {

// "LUNAGROVE SLOT", the mark's form (16-bit), the distance to the slot and its size
// (32-bit each), as the link writes them.
constexpr char Mark[] = "LUNAGROVE SLOT";
constexpr size_t MarkText = sizeof Mark - 1;
constexpr size_t MarkSize = MarkText + 2 + 4 + 4;
constexpr uint16_t MarkForm = 1;

uint32_t le(const std::vector<uint8_t>& b, size_t at, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

size_t mark_find(const std::vector<uint8_t>& exe, const std::string& name) {
    const auto is_mark = [&](auto from) { return std::search(from, exe.end(), Mark, Mark + MarkText); };
    const auto first = is_mark(exe.begin());
    if (first == exe.end()) throw ToolError(name, "content slot", "has no content slot: not a template of the kit");
    if (is_mark(first + 1) != exe.end()) throw ToolError(name, "content slot", "has more than one slot mark");
    return static_cast<size_t>(first - exe.begin());
}

}  // namespace

DosSlot pack_dos_slot(const std::vector<uint8_t>& exe, const std::string& name) {
    if (exe.size() < 32 || exe[0] != 'M' || exe[1] != 'Z') throw ToolError(name, "header", "is not a DOS executable");
    const size_t mark = mark_find(exe, name);
    if (exe.size() - mark < MarkSize || le(exe, mark + MarkText, 2) != MarkForm)
        throw ToolError(name, "content slot", "has a slot mark of another form");
    const DosSlot slot{mark + le(exe, mark + MarkText + 2, 4), le(exe, mark + MarkText + 6, 4)};
    if (slot.offset < mark + MarkSize || slot.offset > exe.size() || exe.size() - slot.offset < slot.size)
        throw ToolError(name, "content slot", "its slot lies outside the file");
    if (slot.size < ContentImageCapacity)
        throw ToolError(name, "content slot",
                        "keeps " + std::to_string(slot.size) + " bytes, less than the " +
                            std::to_string(ContentImageCapacity) + " of the largest image");
    // The image's own size (its header's) says where the zero bytes after it begin.
    const size_t held_size = slot.size >= 12 ? std::min<size_t>(le(exe, slot.offset + 8, 4), slot.size) : 0;
    const std::vector<uint8_t> held(exe.begin() + static_cast<long>(slot.offset),
                                    exe.begin() + static_cast<long>(slot.offset + held_size));
    const std::string error = formats::content_image_error(held, name);
    if (!error.empty())
        throw ToolError(name, "content slot", "holds no content image of this kit's version (" + error + ")");
    return slot;
}

std::vector<uint8_t> pack_dos_fill(std::vector<uint8_t> exe, const std::string& name,
                                   const std::vector<uint8_t>& image) {
    const DosSlot slot = pack_dos_slot(exe, name);
    if (image.size() > slot.size)
        throw ToolError(name, "content slot",
                        "keeps " + std::to_string(slot.size) + " bytes, the image has " + std::to_string(image.size()));
    std::fill(exe.begin() + static_cast<long>(slot.offset), exe.begin() + static_cast<long>(slot.offset + slot.size),
              0);
    std::copy(image.begin(), image.end(), exe.begin() + static_cast<long>(slot.offset));
    return exe;
}

}  // namespace assettools
