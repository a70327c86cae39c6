/*
 * Finds the one content slot mark in a byte buffer and turns its distance and size fields into a
 * range that lies wholly inside the buffer.
 */
#include "tools/dospack/slot_mark.h"

#include <algorithm>

namespace dospack {

namespace {

// Little-endian, unchecked: the caller ensures that the bytes exist and that there are at most
// four.
uint32_t le(const std::vector<uint8_t>& b, std::size_t at, std::size_t bytes) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

}  // namespace

SlotPlace slot_find(const std::vector<uint8_t>& bytes) {
    const auto mark_from = [&](auto from) { return std::search(from, bytes.end(), SlotMark, SlotMark + SlotMarkText); };
    const auto mark = mark_from(bytes.begin());
    if (mark == bytes.end()) return {SlotFound::NoMark};
    if (mark_from(mark + 1) != bytes.end()) return {SlotFound::SeveralMarks};
    const std::size_t at = static_cast<std::size_t>(mark - bytes.begin());
    if (bytes.size() - at < SlotMarkSize || le(bytes, at + SlotMarkText, 2) != SlotMarkForm)
        return {SlotFound::OtherForm};
    // The distance counts from the mark: a mark at 100 with distance 40 gives offset 140.
    const std::size_t offset = at + le(bytes, at + SlotMarkText + 2, 4), size = le(bytes, at + SlotMarkText + 6, 4);
    if (offset < at + SlotMarkSize || offset > bytes.size() || bytes.size() - offset < size)
        return {SlotFound::Outside};
    return {SlotFound::Yes, offset, size};
}

}  // namespace dospack
