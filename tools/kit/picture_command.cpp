#include "tools/kit/picture_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "formats/content/picture_source.h"
#include "formats/png_memory.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/picture/picture_import.h"

namespace assettools {
namespace {

// What a file held before the tool replaces it, for its backup; read as a plain file,
// not as one of the tool's sources.
std::optional<std::string> file_before(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What was taken and done, so that a greyscale or transparent image's result is no
// surprise.
std::string made_how(const ImageHeader& h, const PictureOptions& options) {
    std::string how = std::to_string(h.width) + "x" + std::to_string(h.height);
    if (h.sixteen_bit) how += ", 16-bit";
    if (h.grey) how += ", greyscale";
    if (h.orientation != 1) how += ", turned upright";
    if (h.transparency) how += ", transparent parts on black";
    how += options.shape == PictureShape::Crop ? ", cropped to fill" : ", fitted whole";
    if (options.dither) how += ", dithered";
    return how;
}

}  // namespace

int picture_command(const std::vector<std::string>& words) {
    PictureOptions options;
    std::vector<std::string> places;
    for (const std::string& w : words) {
        if (w == "--crop")
            options.shape = PictureShape::Crop;
        else if (w == "--fit")
            options.shape = PictureShape::Fit;
        else if (w == "--dither")
            options.dither = true;
        else if (w.rfind("--", 0) == 0)
            return 2;
        else
            places.push_back(w);
    }
    if (places.size() != 2) return 2;
    const std::string& image = places[0];
    const std::string folder = places[1];
    const std::string target = folder + "/picture.png";
    if (const std::string refusal = path_refusal(image, false); !refusal.empty()) throw ToolError(refusal);
    ImageHeader header;
    const formats::IndexedImage picture = picture_import(image, options, &header);
    picture_compile(picture, target);  // what the build will make of it, before it is written
    const std::vector<uint8_t> bytes = formats::png_encode_indexed(picture);
    if (bytes.empty()) throw ToolError(target, "write", "cannot be encoded");
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        throw ToolError(path_refusal(folder, true));
    const bool made = !std::filesystem::exists(folder, error);
    std::filesystem::create_directories(folder, error);
    if (error) throw ToolError(folder, "name", "cannot be made: " + error.message());
    if (made) folder_made(folder);  // taken away again should the writes fail
    // The picture it replaces stays beside it as a backup, which the build lets be.
    const std::optional<std::string> before = file_before(target);
    const bool replaced = before.has_value();
    if (replaced) write_file(target + "~", *before);
    write_file(target, std::string(bytes.begin(), bytes.end()));
    std::printf("%s: made from %s (%s)%s\n", target.c_str(), image.c_str(), made_how(header, options).c_str(),
                replaced ? "; the one before is picture.png~" : "");
    return 0;
}

}  // namespace assettools
