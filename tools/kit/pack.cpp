/*
 * Builds a release from a content folder or a ready content image: the DOS executable, the web
 * page and the image itself. The image is obtained first, and any refusal ends the work with
 * nothing written. The executable is then filled from its template and packed in memory before the
 * output folder is made. The report gathers names, notes and sizes along the way and is also read
 * by the later steps.
 */
#include "tools/kit/pack.h"

#include <algorithm>
#include <filesystem>

#include "formats/board_name.h"
#include "formats/content/content_compile.h"
#include "formats/content_image.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/dospack/dos_pack.h"
#include "tools/kit/pack_dos.h"
#include "tools/kit/pack_names.h"
#include "tools/kit/pack_web.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;

// The image of a folder (compiled with every check) or of a packed image (validated).
std::vector<uint8_t> image_of(const PackRequest& request, PackReport& report) {
    std::error_code error;
    // A source that cannot be examined counts as no regular file and goes to the folder branch,
    // which has to report it.
    if (fs::is_regular_file(request.source, error)) {
        std::vector<uint8_t> bytes = read_binary_file(request.source);
        const std::string refusal = formats::content_image_error(bytes, request.source);
        // The bytes are returned even when refused, so the caller has to look at report.refusals
        // before using them.
        if (!refusal.empty()) report.refusals.push_back(refusal);
        return bytes;
    }
    std::string refusals;
    const auto bytes = content_compile(request.source, request.data_dir + "/content", refusals);
    if (bytes) return *bytes;
    report.refusals = split_lines(refusals);
    return {};
}

// Changes only A to Z, whatever the locale, and leaves other bytes alone: "MOON" becomes "moon".
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return s;
}

void make_folder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // Both tests are needed: the first catches a failed creation, the second a path that turns out
    // to be something other than a folder.
    if (error || !fs::is_directory(path)) throw ToolError(path, "folder", "cannot be made (" + error.message() + ")");
}

void web_write(const PackRequest& request, const std::vector<uint8_t>& image, const std::string& title,
               PackReport& report) {
    const std::string page = request.data_dir + "/web";
    // A kit without the web template still packs; the gap goes into the notes instead of stopping
    // the run.
    if (!fs::exists(page + "/index.html")) {
        report.notes.push_back(page + ": no web template (the kit was built without emscripten); " + request.out +
                               "/web is not written");
        return;
    }
    const std::string web = request.out + "/web";
    make_folder(web);
    // Uses report.name, so content_pack has to set it before calling.
    for (const auto& [name, bytes] : pack_web_files(page, image, title, report.name)) {
        write_file(web + "/" + name, bytes);
        // Counted as the web build counts its page: the gzip copies for servers aside.
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".gz") != 0) report.web_bytes += bytes.size();
    }
    report.written.push_back(web + "/");
}

}  // namespace

PackReport content_pack(const PackRequest& request) {
    PackReport report;
    const std::vector<uint8_t> image = image_of(request, report);
    // Has to come before content_image_read, since a refused image may be empty or malformed.
    if (!report.refusals.empty()) return report;
    const formats::ContentImage blocks = formats::content_image_read(image, request.source);
    const std::vector<uint8_t>& board = blocks[content_layout::BlockBoardName];
    // A name given in the request wins over one derived from the board's name; each goes through
    // its own function.
    const std::string name = request.exe_name.empty() ? pack_exe_name(std::string(board.begin(), board.end()))
                                                      : pack_exe_name_given(request.exe_name);

    report.name = name;
    const std::string dos_template = request.data_dir + "/dos/LUNAGRV.TPL";
    std::error_code error;
    if (!fs::is_regular_file(dos_template, error))
        throw ToolError(dos_template, "open", "the DOS template is missing: install the kit with its data");
    // Packed as the build packs LUNAGRV.EXE, so the two are the same file.
    const std::vector<uint8_t> exe =
        dospack::dos_pack(pack_dos_fill(read_binary_file(dos_template), dos_template, image));

    // Made only now, so a missing template or a failed packing leaves no output folder behind.
    make_folder(request.out);
    write_file(request.out + "/" + name + ".EXE", std::string(exe.begin(), exe.end()));
    report.written.push_back(request.out + "/" + name + ".EXE");
    // The board name is held in code page 437 and is converted to UTF-8 for the page's title.
    web_write(request, image, formats::cp437_text_utf8(board), report);
    write_file(request.out + "/" + lower(name) + ".lgc", std::string(image.begin(), image.end()));
    report.written.push_back(request.out + "/" + lower(name) + ".lgc");
    // The report carries the bytes themselves, so a caller can examine the results without reading
    // the files back.
    report.exe.assign(exe.begin(), exe.end());
    report.image = image;
    return report;
}

}  // namespace assettools
