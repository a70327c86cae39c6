// A content folder compiled into a content image (formats/content_image.h): each source
// from the folder where it holds one, else from the stock folder, with every check of
// the kit and its one-line refusals.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/content_image.h"

namespace assettools {

// The image's bytes, or nothing with `error` holding the refusals, one line each
// ("<file>: <place>: <rule>", in source order, joined by line feeds).
std::optional<std::vector<uint8_t>> content_compile(const std::filesystem::path& dir,
                                                    const std::filesystem::path& stock_dir, std::string& error);

// The names of the sources a content folder may hold (board.txt, picture.png...).
const std::vector<std::string>& content_source_names();

// The effects' fixed tables, the same for every board: tint, wave colours, the balls'
// width and sheet offset by orbit angle.
void content_fixed_tables(formats::ContentImage& image);

}  // namespace assettools
