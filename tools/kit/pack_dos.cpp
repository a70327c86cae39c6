/*
 * Finds the content slot in a DOS template and puts another content image there. pack_dos_slot
 * makes the checks on the template and pack_dos_fill calls it before it touches a byte, so a fill
 * starts only from a slot that already holds a valid image. A failed check ends in a ToolError
 * that carries the given name. The filled executable keeps its length, since only bytes within the
 * slot change.
 */
#include "tools/kit/pack_dos.h"

#include <algorithm>

#include "formats/content_image.h"
#include "tools/common/tool_error.h"
#include "tools/dospack/slot_mark.h"

namespace assettools {
namespace {

// Lowest byte first: 34h 12h 00h 00h gives 1234h. There is no bounds check, so at + bytes must lie
// within b, and bytes must be at most 4.
uint32_t le(const std::vector<uint8_t>& b, size_t at, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// What a template whose slot cannot be used is told, by what was found.
constexpr struct {
    dospack::SlotFound found;
    const char* refusal;
} SlotRefusals[] = {
    {dospack::SlotFound::NoMark, "has no content slot: not a template of the kit"},
    {dospack::SlotFound::SeveralMarks, "has more than one slot mark"},
    {dospack::SlotFound::OtherForm, "has a slot mark of another form"},
    {dospack::SlotFound::Outside, "its slot lies outside the file"},
};

}  // namespace

DosSlot pack_dos_slot(const std::vector<uint8_t>& exe, const std::string& name) {
    if (exe.size() < 32 || exe[0] != 'M' || exe[1] != 'Z') throw ToolError(name, "header", "is not a DOS executable");
    const dospack::SlotPlace place = dospack::slot_find(exe);
    // A result without a row in SlotRefusals passes as a usable slot, so a new kind of failure
    // needs its row there.
    for (const auto& r : SlotRefusals)
        if (place.found == r.found) throw ToolError(name, "content slot", r.refusal);
    const DosSlot slot{place.offset, place.size};
    if (slot.size < ContentImageCapacity)
        throw ToolError(name, "content slot",
                        "keeps " + std::to_string(slot.size) + " bytes, less than the " +
                            std::to_string(ContentImageCapacity) + " of the largest image");
    // The image's own size (its header's) says where the zero bytes after it begin.
    const size_t held_size =
        slot.size >= 12 ? std::min<size_t>(le(exe, slot.offset + dospack::ContentSizeAt, 4), slot.size) : 0;
    // held_size is capped at the slot's size, so a wrong size field cannot make this copy run past
    // the slot.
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
    // The whole slot is cleared first: a 100-byte image over a 300-byte one would otherwise leave
    // 200 old bytes after it.
    std::fill(exe.begin() + static_cast<long>(slot.offset), exe.begin() + static_cast<long>(slot.offset + slot.size),
              0);
    std::copy(image.begin(), image.end(), exe.begin() + static_cast<long>(slot.offset));
    return exe;
}

}  // namespace assettools
