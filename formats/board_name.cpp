/*
 * Turns code page 437 bytes into UTF-8 text, and reads the board's name that way out of a content
 * image, giving an empty string when the image cannot be read.
 */
#include "formats/board_name.h"

#include "formats/content_image.h"
#include "formats/cp437.h"

namespace formats {

std::string cp437_text_utf8(const std::vector<uint8_t>& codes) {
    std::string out;
    for (uint8_t code : codes) out += utf8_encode(cp437_to_unicode(code));
    return out;
}

std::string content_board_name(const uint8_t* image) {
    // The header's own size, bounded by the largest image, tells how much there is.
    const uint32_t size = image[8] | image[9] << 8 | image[10] << 16 | static_cast<uint32_t>(image[11]) << 24;
    // Tested before the copy below, which reads size bytes from a pointer that carries no length.
    if (size < content_layout::BlocksStart || size > ContentImageCapacity) return {};
    try {
        const ContentImage blocks = content_image_read(std::vector<uint8_t>(image, image + size), "content");
        return cp437_text_utf8(blocks[content_layout::BlockBoardName]);
    } catch (const ContentImageError&) {
        return {};
    }
}

}  // namespace formats
