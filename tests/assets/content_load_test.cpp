// The intro's loader: every block of an image under the name the show reads, the
// Picture put back at every load, the counts set from the blocks' sizes, and a block
// or text larger than its buffer cut at the buffer's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/stock_content.h"
#include "effects/scroller.h"
#include "formats/content_image.h"
#include "pc/emu/machine.h"
#include "formats/content/content_compile.h"

namespace {

using namespace content_layout;
using formats::ContentImage;

ContentImage stock() {
    std::string error;
    const auto bytes = assettools::content_compile(LUNAGROVE_ASSETS_DIR, LUNAGROVE_ASSETS_DIR, error);
    EXPECT_TRUE(bytes) << error;
    return formats::content_image_read(*bytes, "stock");
}

template <typename T>
std::vector<uint8_t> bytes_of(const T* at, size_t size) {
    const auto* p = reinterpret_cast<const uint8_t*>(at);
    return {p, p + size};
}

TEST(ContentLoad, EveryBlockUnderItsName) {
    ContentImage image = stock();
    // Every block its own, so that a block read from the wrong place shows.
    for (int id = 0; id < ContentBlockCount; ++id)
        if (id != BlockRadModule && id != BlockSpriteSizeTable)
            for (size_t i = 0; i < image.blocks[id].size(); ++i)
                image.blocks[id][i] = static_cast<uint8_t>(image.blocks[id][i] ^ (id + 1) ^ (i % 7));
    image[BlockTitleTextWidth] = std::vector<uint8_t>(image[BlockTitleTextWidth].size(), 3);
    image.font_blank_column = 5;
    const std::vector<uint8_t> bytes = formats::content_image_write(image);
    content_load(bytes.data());
    EXPECT_EQ(bytes_of(Picture, sizeof Picture), image[BlockPicture]);
    EXPECT_EQ(bytes_of(Banner, sizeof Banner), image[BlockBanner]);
    EXPECT_EQ(bytes_of(EndPage, sizeof EndPage), image[BlockEndPage]);
    EXPECT_EQ(bytes_of(Font, FontColumnCount * 16u), image[BlockFont]);
    EXPECT_EQ(FontBlankColumn, 5);
    EXPECT_EQ(bytes_of(TitleTextFirst, TitleTextCount * 2u), image[BlockTitleTextFirst]);
    EXPECT_EQ(bytes_of(TitleTextWidth, TitleTextCount), image[BlockTitleTextWidth]);
    EXPECT_EQ(TitleTextColumns, 3 * TitleTextCount);
    EXPECT_EQ(bytes_of(WaveTextFirst, WaveTextCount * 2u), image[BlockWaveTextFirst]);
    EXPECT_EQ(bytes_of(WaveTextWidth, WaveTextCount), image[BlockWaveTextWidth]);
    EXPECT_EQ(bytes_of(WaveColourTable, 16), image[BlockWaveColourTable]);
    EXPECT_EQ(bytes_of(SpriteSheet, sizeof SpriteSheet), image[BlockSpriteSheet]);
    EXPECT_EQ(bytes_of(SpriteSizeTable, 256), image[BlockSpriteSizeTable]);
    EXPECT_EQ(bytes_of(SpriteImageTable, 512), image[BlockSpriteImageTable]);
    EXPECT_EQ(bytes_of(MorphTintTable, 27), image[BlockMorphTintTable]);
    EXPECT_EQ(bytes_of(RadModule, RadModuleSize), image[BlockRadModule]);
}

TEST(ContentLoad, PictureIsPutBackAtEveryLoadAndTheEmbeddedImageIsTheStockFolders) {
    const ContentImage image = stock();
    Picture[100] ^= 0xFF;
    Picture[PicturePaletteOffset + 130 * 3] = 40;  // the lens's half, as lens_init fills it
    content_load(StockContentImage);
    EXPECT_EQ(bytes_of(Picture, sizeof Picture), image[BlockPicture]);
    // The build's own folder is assets/ unless it was configured with another.
    if (std::string(LUNAGROVE_CONTENT_SETTING).empty()) {
        const std::vector<uint8_t> bytes = formats::content_image_write(image);
        EXPECT_EQ(std::vector<uint8_t>(StockContentImage, StockContentImage + bytes.size()), bytes);
        EXPECT_TRUE(std::all_of(StockContentImage + bytes.size(), StockContentImage + ContentImageCapacity,
                                [](uint8_t b) { return b == 0; }));
    }
}

// Images the validator refuses, loaded all the same: nothing is written past a buffer
// (the sanitizer builds would see it) and the texts stay within the scrollers' tables.
TEST(ContentLoad, OversizedBlocksAreCutAtTheirBuffers) {
    ContentImage image = stock();
    image[BlockPicture].resize(PictureSize + 5000, 7);
    image[BlockBanner].resize(BannerSize * 3, 9);
    image[BlockSpriteImageTable].resize(4096, 1);
    image[BlockTitleTextFirst] = formats::content_bytes(std::vector<uint16_t>(TextGlyphsMost + 100, 0));
    image[BlockTitleTextWidth] = std::vector<uint8_t>(TextGlyphsMost + 100, 255);
    const std::vector<uint8_t> bytes = formats::content_image_write(image);
    content_load(bytes.data());
    EXPECT_EQ(Picture[PicturePixels + PaletteBytes - 1], image[BlockPicture][PictureSize - 1]);
    EXPECT_EQ(bytes_of(Banner, sizeof Banner),
              std::vector<uint8_t>(image[BlockBanner].begin(), image[BlockBanner].begin() + BannerSize));
    EXPECT_LE(TitleTextColumns, TextColumnsMost);
    EXPECT_EQ(TitleTextCount, TextColumnsMost / 255);
    emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    scroller_init();
    EXPECT_EQ(TitleEndPosition, 320 + TitleTextColumns);
}

}  // namespace
