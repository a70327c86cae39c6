#include "formats/content/content_compile.h"

#include <system_error>

#include "formats/content/content_check.h"
#include "formats/content/content_set.h"
#include "formats/content/source_error.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;
using namespace content_layout;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

formats::ContentImage image_of(const ContentBlocks& b) {
    formats::ContentImage image;
    image[BlockPicture] = *b.picture;
    image[BlockBanner] = *b.banner;
    image[BlockEndPage] = *b.end_page;
    image[BlockFont] = b.font->bytes;
    image.font_blank_column = b.font->blank_column;
    image[BlockTitleTextFirst] = formats::content_bytes(b.title->first);
    image[BlockTitleTextWidth] = b.title->width;
    image[BlockWaveTextFirst] = formats::content_bytes(b.wave->first);
    image[BlockWaveTextWidth] = b.wave->width;
    image[BlockSpriteSheet] = *b.sprites;
    image[BlockRadModule] = *b.tune_bytes;
    image[BlockBoardName].assign(b.board->name.begin(), b.board->name.end());
    image[BlockBoardPhone].assign(b.board->phone.begin(), b.board->phone.end());
    content_fixed_tables(image);
    return image;
}

}  // namespace

std::optional<std::vector<uint8_t>> content_compile(const fs::path& dir, const fs::path& stock_dir,
                                                    std::string& error) {
    // The stock folder holds the build's own files beside the sources; a board's folder
    // holds sources only, so a misspelt one is named rather than passed over. The sources
    // it does hold are checked all the same.
    SourceRefusals names;
    if (!same_folder(dir, stock_dir)) {
        try {
            content_names_check(dir.string(), names);
        } catch (const ToolError& e) {
            error = e.what();
            return std::nullopt;
        }
    }
    const ContentSet set = content_resolve(dir.string(), stock_dir.string());
    ContentBlocks blocks = content_check(set);
    const std::vector<std::string> name_lines = names.lines();
    blocks.refusals.insert(blocks.refusals.begin(), name_lines.begin(), name_lines.end());
    if (!blocks.refusals.empty()) {
        error = joined(blocks.refusals);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes = formats::content_image_write(image_of(blocks));
    // Whatever passed the sources' checks must pass the image's too; should a rule of
    // the image alone be broken, it is said rather than written.
    error = formats::content_image_error(bytes, dir.string());
    if (!error.empty()) return std::nullopt;
    return bytes;
}

const std::vector<std::string>& content_source_names() { return content_names(); }

}  // namespace assettools
