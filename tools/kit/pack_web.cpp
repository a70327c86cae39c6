/*
 * Builds the files of a board's web page in memory, as a map from file name to bytes; writing them
 * is left to the caller. The template folder is read first, then the titles are set and content.js
 * is added. The service worker comes last, because its cache name is a digest of the other files
 * as they will be written. A page without index.html or a title is refused, while the preview
 * titles, the manifest and the worker are changed only where they are found.
 */
#include "tools/kit/pack_web.h"

#include <cstdio>
#include <filesystem>

#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;

// With html set, the quote is escaped too, as the same text goes into a tag's content attribute;
// otherwise the text is made for a JSON string, where only the quote and the backslash get a
// backslash before them.
std::string escaped(const std::string& text, bool html) {
    std::string out;
    for (char c : text) {
        if (html && c == '&')
            out += "&amp;";
        else if (html && c == '<')
            out += "&lt;";
        else if (html && c == '>')
            out += "&gt;";
        else if (html && c == '"')
            out += "&quot;";
        else if (!html && (c == '"' || c == '\\'))
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// The text between `open` and the next `close`, the first time `open` stands; false
// when it does not.
bool replace_between(std::string& text, const std::string& open, const std::string& close, const std::string& with) {
    const size_t at = text.find(open);
    if (at == std::string::npos) return false;
    const size_t from = at + open.size();
    // The search starts after `open`, which may itself contain `close`, as the meta tags' patterns
    // contain quotes. If either is missing the text stays as it was.
    const size_t to = text.find(close, from);
    if (to == std::string::npos) return false;
    text.replace(from, to - from, with);
    return true;
}

void titled(std::string& html, const std::string& file, const std::string& title) {
    const std::string t = escaped(title, true);
    if (!replace_between(html, "<title>", "</title>", t))
        throw ToolError(file, "title", "the web template's page has no <title>");
    // The link previews' titles, where the page has them.
    replace_between(html, "<meta property=\"og:title\" content=\"", "\"", t);
    replace_between(html, "<meta name=\"twitter:title\" content=\"", "\"", t);
}

void manifest_named(std::string& json, const std::string& name) {
    // The quote that opens the pattern keeps it from matching inside "short_name". The spacing
    // must match the manifest's exactly; a name that is not found is left alone.
    replace_between(json, "\"name\": \"", "\"", escaped(name, false));
    replace_between(json, "\"short_name\": \"", "\"", escaped(name, false));
}

// FNV-1a over the files in name order: a new version whenever any of them changes.
std::string files_digest(const std::map<std::string, std::string>& files) {
    uint64_t h = 14695981039346656037ull;
    // The map's order makes the digest independent of the order in which the folder was listed.
    for (const auto& [name, bytes] : files) {
        for (const std::string* s : {&name, &bytes})
            for (unsigned char c : *s) h = (h ^ c) * 1099511628211ull;
    }
    // 16 hex digits, padded with zeros, and the ending zero byte.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

std::string pack_base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t v = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        // One byte left gives two digits and "==", two give three digits and "=". The byte 4Dh
        // alone becomes TQ==.
        for (size_t k = 0; k < 4; ++k) out += k <= left ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::map<std::string, std::string> pack_web_files(const std::string& template_dir, const std::vector<uint8_t>& image,
                                                  const std::string& title_utf8, const std::string& program) {
    std::map<std::string, std::string> files;
    // Subfolders are not entered: only files directly in the template folder come along.
    for (const auto& entry : fs::directory_iterator(template_dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text_file(entry.path().string());
    const std::string index = template_dir + "/index.html";
    if (!files.count("index.html")) throw ToolError(index, "open", "the web template has no page");
    titled(files["index.html"], index, title_utf8);
    if (files.count("manifest.webmanifest")) manifest_named(files["manifest.webmanifest"], title_utf8);
    // Takes the place of a content.js from the template. Base64 has no quote or backslash, so the
    // image needs no escaping in the script's string; `program` is put in as it stands and must
    // have neither.
    files["content.js"] =
        "// A board's content image for the page, written by lunagrove-kit pack.\n"
        "globalThis.lunagroveContent = \"" +
        pack_base64(image) +
        "\";\n"
        "globalThis.lunagroveProgram = \"" +
        program + "\";\n";
    // The offline copy's cache is named by the page's version: a new one for a page
    // that shows other content, or a returning visitor would keep the old.
    if (files.count("sw.js")) {
        std::string worker = files["sw.js"];
        // Taken out of the map so that the digest covers the other files only, then put back under
        // the new cache name.
        files.erase("sw.js");
        replace_between(worker, "const kCache = 'lunagrove-", "'", files_digest(files));
        files["sw.js"] = worker;
    }
    return files;
}

}  // namespace assettools
