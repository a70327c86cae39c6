// The preview sheet of a checked content set, one indexed PNG: the picture beside a copy
// that shows only its fixed-role colours, the palette with those entries marked, every
// ball in both sizes, the font's glyphs, the Banner and the EndPage as the text mode
// draws them, and the tune's length and order list.
#pragma once

#include <string>

#include "formats/text_font.h"
#include "formats/content/content_check.h"

namespace assettools {

// The sheet's PNG file, for the tools' output path (write_file).
std::string preview_sheet_png(const ContentSet& set, const ContentBlocks& blocks, const formats::TextGlyphs& glyphs);

}  // namespace assettools
