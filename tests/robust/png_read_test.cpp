// Faults the fuzz targets found in the asset tools, kept as cases: a PNG cut short in its
// image data (libpng's error jump once skipped the reader's own objects, which leaked
// under the sanitizer build), and a telephone number that reads "{PHONE}".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/png_indexed.h"
#include "tests/support/temp_path.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "formats/content/font_source.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch_file(const std::string& name) {
    fs::path dir = support::temp_path("robust");
    fs::create_directories(dir);
    return dir / name;
}

TEST(PngRead, ImageCutShortIsRefusedWithOneLine) {
    const fs::path whole = scratch_file("whole.png");
    formats::IndexedImage image;
    image.width = 64;
    image.height = 48;
    for (int i = 0; i < 64 * 48; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 7));
    for (int i = 0; i < 256; ++i) image.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    ASSERT_TRUE(formats::png_write_indexed(whole.string(), image));
    const std::vector<uint8_t> bytes = assettools::read_binary_file(whole.string());
    ASSERT_EQ(formats::png_read_indexed(whole.string()).pixels, image.pixels);

    // Cut in the header, in the palette, in the image data and just before the end.
    for (size_t size : {size_t{20}, size_t{60}, bytes.size() / 2, bytes.size() - 13}) {
        SCOPED_TRACE(size);
        const fs::path part = scratch_file("part.png");
        assettools::write_file(part.string(), std::string(bytes.begin(), bytes.begin() + static_cast<long>(size)));
        EXPECT_THROW(formats::png_read_indexed(part.string()), assettools::ToolError);
    }
    fs::remove_all(whole.parent_path());
}

TEST(ScrollText, PhoneThatReadsLikeItsFieldIsPutInOnce) {
    const std::string font_text = assettools::read_text_file(LUNAGROVE_SOURCE_DIR "/assets/font.txt");
    const assettools::ColumnFont font = assettools::font_parse(font_text, "font.txt");
    const assettools::ScrollText plain = assettools::scroll_text_compile("CALL 12", font, "t.txt");
    // The field is filled with "{PHONE}"; its braces have no glyph, so the text is refused
    // instead of growing for ever.
    EXPECT_THROW(assettools::scroll_text_compile("CALL {PHONE}", font, "t.txt", {"", "{PHONE}", ""}),
                 assettools::ToolError);
    EXPECT_EQ(assettools::scroll_text_compile("CALL {PHONE}", font, "t.txt", {"", "12", ""}).first, plain.first);
}

}  // namespace
