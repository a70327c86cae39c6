#include "tools/kit/pack_web.h"

#include <filesystem>

#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;

std::string html_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string titled(std::string html, const std::string& file, const std::string& title) {
    const size_t open = html.find("<title>");
    const size_t close = html.find("</title>", open);
    if (open == std::string::npos || close == std::string::npos)
        throw ToolError(file, "title", "the web template's page has no <title>");
    return html.replace(open + 7, close - open - 7, html_escaped(title));
}

}  // namespace

std::string pack_base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t v = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        for (size_t k = 0; k < 4; ++k) out += k <= left ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::map<std::string, std::string> pack_web_files(const std::string& template_dir, const std::vector<uint8_t>& image,
                                                  const std::string& title_utf8) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(template_dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text_file(entry.path().string());
    const std::string index = template_dir + "/index.html";
    if (!files.count("index.html")) throw ToolError(index, "open", "the web template has no page");
    files["index.html"] = titled(files["index.html"], index, title_utf8);
    files["content.js"] =
        "// A board's content image for the page, written by lunagrove-kit pack.\n"
        "globalThis.lunagroveContent = \"" +
        pack_base64(image) + "\";\n";
    return files;
}

}  // namespace assettools
