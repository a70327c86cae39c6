// The content image (assets/content_layout.h): every content block of the show in one
// versioned file, the form the tools write, the hosts load and the carriers embed.
//
// The reader checks every number of the header and the directory against the file and
// the limits before it touches a block, then each block's own rules, so an image that
// passes is safe for the intro to load and the player to play. A refusal is one line,
// "<name>: <place>: <rule>".
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/content_layout.h"

namespace formats {

// The blocks by id, each as its bytes in the image.
struct ContentImage {
    std::array<std::vector<uint8_t>, content_layout::ContentBlockCount> blocks;
    uint16_t font_blank_column = 0;

    std::vector<uint8_t>& operator[](content_layout::BlockId id) { return blocks[id]; }
    const std::vector<uint8_t>& operator[](content_layout::BlockId id) const { return blocks[id]; }
};

// The image's bytes: the header, the directory and the blocks in id order.
std::vector<uint8_t> content_image_write(const ContentImage& image);

// A refused image: its one line.
class ContentImageError : public std::runtime_error {
public:
    explicit ContentImageError(const std::string& line) : std::runtime_error(line) {}
};

// The blocks of a valid image; a ContentImageError naming `name` otherwise.
ContentImage content_image_read(const std::vector<uint8_t>& bytes, const std::string& name);

// The same check as a verdict: empty when the image is valid, otherwise its one line.
std::string content_image_error(const std::vector<uint8_t>& bytes, const std::string& name);

// A block's name in the refusals: "picture", "title text widths", ...
const char* content_block_name(content_layout::BlockId id);

// A 16-bit table of a block (the texts' first columns, the sprites' sheet offsets).
std::vector<uint16_t> content_words(const std::vector<uint8_t>& block);
std::vector<uint8_t> content_bytes(const std::vector<uint16_t>& words);

}  // namespace formats
