// The SAUCE record that ANSI editors append to their files: 128 bytes after an EOF
// character (1Ah) and an optional block of comment lines, describing the art.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assettools {

constexpr size_t SauceSize = 128;
constexpr uint8_t SauceCharacter = 1, SauceBinaryText = 5;  // data types
constexpr uint8_t SauceAnsi = 1;                            // the character type's file type
constexpr uint8_t SauceIceColours = 0x01;                   // flag: bit 7 is a bright background

struct SauceRecord {
    std::string title;  // code page 437, up to 35
    uint8_t data_type = SauceCharacter;
    uint8_t file_type = SauceAnsi;
    uint16_t width = 80;  // TInfo1 of character art
    uint16_t rows = 0;    // TInfo2
    uint8_t flags = 0;
};

// The record at the end of `bytes`, if there is one, and where the art's own bytes end
// (before the EOF character, the comments and the record).
struct SauceSplit {
    std::optional<SauceRecord> record;
    size_t art_end = 0;
};
SauceSplit sauce_split(const std::vector<uint8_t>& bytes);

// The EOF character and the record, for art of `art_size` bytes.
std::string sauce_bytes(const SauceRecord& record, size_t art_size);

}  // namespace assettools
