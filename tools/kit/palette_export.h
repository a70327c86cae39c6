// lunagrove-kit palette DIR FILE: the palette of DIR's picture as a file for paint
// programs, a GIMP palette (.gpl, each entry named by its role) or a JASC one (.pal,
// which has no room for names).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

// What an entry is for: its fixed role, "free", or the lens's copy (128 to 255).
std::string palette_entry_role(int entry);

// The file's text for a 256-entry 8-bit palette; the kind follows the name's ending.
// Refuses (ToolError) a name that ends in neither .gpl nor .pal.
std::string palette_file_text(const std::string& file, const std::vector<std::array<uint8_t, 3>>& palette);

}  // namespace assettools
