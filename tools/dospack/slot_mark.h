// The content slot's mark as the DOS link writes it (pc/dos/lunagrv.ld): the text, the
// form (16-bit), then the distance from the mark to the slot and the slot's size (32-bit
// each). The packer and the kit's template filling read it through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dospack {

constexpr char SlotMark[] = "LUNAGROVE SLOT";
constexpr std::size_t SlotMarkText = sizeof SlotMark - 1, SlotMarkSize = SlotMarkText + 2 + 4 + 4;
constexpr uint16_t SlotMarkForm = 1;
// Where a content image's header gives the image's size.
constexpr std::size_t ContentSizeAt = 8;

enum class SlotFound { Yes, NoMark, SeveralMarks, OtherForm, Outside };

struct SlotPlace {
    SlotFound found = SlotFound::NoMark;
    std::size_t offset = 0, size = 0;  // from the start of `bytes`, when found
};

// The one slot of `bytes` (an executable or its load image), checked to lie inside them.
SlotPlace slot_find(const std::vector<uint8_t>& bytes);

}  // namespace dospack
