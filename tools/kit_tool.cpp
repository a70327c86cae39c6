// lunagrove-kit: your own board's content, without building anything.
//   --help        every command on stdout (Help); a wrong command line gets the short
//                 usage on stderr and 2, an unknown command named before it
//   new <dir>     a starting folder: today's sources and a README.txt with the rules
//   check <dir> [sheet.png]   every check the build makes, one line a refusal, and the
//                 preview sheet (default <dir>/preview.png)
//   pack <dir|image.lgc> <out> [--exe-name NAME]   the content put into the prebuilt
//                 DOS executable and web page, and the image itself (tools/kit/pack.h)
//   build <dir> <out> [--exe-name NAME]   a release: what pack writes, a video, a
//                 screenshot, the end page as ANSI art and a zip (tools/kit/release.h)
//   listen <dir> [--terminal]   the folder's tune, played by the show's program in a
//                 window or without one (tools/kit/listen_command.h)
//   names <dir>   only the folder's file names (the build runs this before the sources)
//   picture <image> <dir> [--crop | --fit] [--dither]   a PNG or JPEG as the picture
//   palette <dir> <file.gpl | file.pal>   the picture's palette for a paint program
//   endpage <art.ans | art.bin> <dir>   ANSI art as the end page's grids
//   endpage --export <dir> <file.ans>   the end page as ANSI art
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/content/content_check.h"
#include "formats/content/content_set.h"
#include "formats/content/picture_source.h"
#include "formats/printable.h"
#include "formats/text_font.h"
#include "tools/common/tool_data.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/kit/content_new.h"
#include "tools/kit/endpage_command.h"
#include "tools/kit/listen_command.h"
#include "tools/kit/pack.h"
#include "tools/kit/palette_export.h"
#include "tools/kit/picture_command.h"
#include "tools/kit/preview_sheet.h"
#include "tools/kit/release.h"

using namespace assettools;

namespace {

// Today's sources and the text mode's glyphs, from the kit's data beside the program.
std::string stock_dir() { return tool_data_dir() + "/content"; }
std::string glyphs_file() { return tool_data_dir() + "/cp437-8x16.glyphs"; }

// Every command with its arguments, as the manual page lists them: --help prints them
// all; a wrong command line gets its command's lines (or the short usage) on stderr.
struct CommandForm {
    const char* command;
    const char* arguments;
};
constexpr CommandForm Forms[] = {
    {"new", "<dir>"},
    {"check", "<dir> [sheet.png]"},
    {"pack", "[--exe-name NAME] <dir|image.lgc> <out>"},
    {"build", "[--exe-name NAME] <dir> <out>"},
    {"listen", "<dir> [--terminal]"},
    {"names", "<dir>"},
    {"picture", "<image.png|image.jpg> <dir> [--crop | --fit] [--dither]"},
    {"palette", "<dir> <file.gpl|file.pal>"},
    {"endpage", "<art.ans|art.bin> <dir>"},
    {"endpage", "--export <dir> <file.ans>"},
    {"--help", ""},
};
constexpr char Usage[] = "usage: lunagrove-kit COMMAND ARGUMENTS (lunagrove-kit --help lists the commands)\n";

void form_print(FILE* to, const char* lead, const CommandForm& f) {
    std::fprintf(to, "%slunagrove-kit %s%s%s\n", lead, f.command, *f.arguments ? " " : "", f.arguments);
}

int help() {
    std::printf("usage:\n");
    for (const CommandForm& f : Forms) form_print(stdout, "  ", f);
    std::printf("(-h and help as --help; man 1 lunagrove-kit tells more)\n");
    return 0;
}

int usage_refused(const std::string& command) {
    bool known = false;
    for (const CommandForm& f : Forms)
        if (command == f.command) {
            form_print(stderr, "usage: ", f);
            known = true;
        }
    if (known) return 2;
    if (!command.empty() && command != "-h" && command != "help")
        std::fprintf(stderr, "lunagrove-kit: unknown command '%s'\n", formats::printable(command).c_str());
    std::fputs(Usage, stderr);
    return 2;
}

// The palette of the picture the folder's build would take, checked as the build does.
int palette(const std::string& folder, const std::string& file) {
    folder_check(folder);
    const ContentSet set = content_resolve(folder, stock_dir());
    const std::string picture = set.paths.at("picture.png");
    formats::IndexedImage image = formats::png_read_indexed(picture);
    picture_compile(image, picture);
    image.palette.resize(256, {0, 0, 0});
    write_file(file, palette_file_text(file, image.palette));
    std::printf("%s: the palette of %s\n", file.c_str(), picture.c_str());
    return 0;
}

// A name the build would refuse is one line among the others: the sources it does know
// are still checked and drawn.
int check(const std::string& folder, const std::string& sheet) {
    SourceRefusals names;
    content_names_check(folder, names);
    const ContentSet set = content_resolve(folder, stock_dir());
    ContentBlocks blocks = content_check(set);
    const std::vector<std::string> name_lines = names.lines();
    blocks.refusals.insert(blocks.refusals.begin(), name_lines.begin(), name_lines.end());
    for (const std::string& line : blocks.refusals) std::fprintf(stderr, "%s\n", formats::printable(line).c_str());
    write_file(sheet, preview_sheet_png(set, blocks, formats::text_glyphs_read(glyphs_file())));
    // The sheet is kept beside the refusals: it shows what the build would get.
    files_commit();
    if (!blocks.refusals.empty()) return 1;
    std::printf("%s: every check passed; preview in %s\n", folder.c_str(), sheet.c_str());
    return 0;
}

// "FROM OUT [--exe-name NAME]", the words of pack and build; false for any other.
bool from_out_words(const std::vector<std::string>& words, std::string& from, std::string& out, std::string& exe_name) {
    std::vector<std::string> places;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--exe-name" && i + 1 < words.size())
            exe_name = words[++i];
        else
            places.push_back(words[i]);
    }
    if (places.size() != 2 || (exe_name.empty() && words.size() != 2)) return false;
    from = places[0];
    out = places[1];
    return true;
}

// The source's refusals one a line and 1; what was left out one a line; then one line
// of what was written.
int pack(const std::vector<std::string>& words) {
    PackRequest request;
    if (!from_out_words(words, request.source, request.out, request.exe_name)) {
        return usage_refused("pack");
    }
    request.data_dir = tool_data_dir();
    const PackReport report = content_pack(request);
    for (const std::string& line : report.refusals) std::fprintf(stderr, "%s\n", line.c_str());
    if (!report.refusals.empty()) return 1;
    for (const std::string& line : report.notes) std::fprintf(stderr, "%s\n", line.c_str());
    std::string list;
    for (const std::string& path : report.written) list += (list.empty() ? "" : ", ") + path;
    if (report.web_bytes) list += " (the page " + std::to_string((report.web_bytes + 1023) / 1024) + " KB)";
    std::printf("packed %s: %s\n", request.source.c_str(), list.c_str());
    return 0;
}

// The folder's refusals one a line and 1; what was left out one a line; then the
// release's entries.
int build(const std::vector<std::string>& words) {
    ReleaseRequest request;
    if (!from_out_words(words, request.folder, request.out, request.exe_name)) {
        return usage_refused("build");
    }
    while (request.out.size() > 1 && request.out.back() == '/') request.out.pop_back();
    request.data_dir = tool_data_dir();
    request.show_program = tool_show_program();
    const ReleaseReport report = release_build(request);
    for (const std::string& line : report.refusals) std::fprintf(stderr, "%s\n", formats::printable(line).c_str());
    if (!report.refusals.empty()) return 1;
    for (const std::string& line : report.notes) std::fprintf(stderr, "%s\n", line.c_str());
    std::string list;
    for (const std::string& path : report.written) list += (list.empty() ? "" : ", ") + path;
    std::printf("released %s: %s\n", request.folder.c_str(), list.c_str());
    return 0;
}

int body(int argc, char** argv) {
    const std::string first = argc >= 2 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h" || first == "help")) return help();
    const std::string command = argc >= 3 ? argv[1] : "";
    if (command == "check" && argc <= 4)
        return check(argv[2], argc == 4 ? argv[3] : std::string(argv[2]) + "/preview.png");
    if (command == "new" && argc == 3) {
        content_new(argv[2], stock_dir());
        std::printf("%s: a starting folder; see its README.txt\n", argv[2]);
        return 0;
    }
    if (command == "pack") return pack(std::vector<std::string>(argv + 2, argv + argc));
    if (command == "build") return build(std::vector<std::string>(argv + 2, argv + argc));
    if (command == "listen") {
        const int code =
            listen_command(std::vector<std::string>(argv + 2, argv + argc), stock_dir(), tool_show_program());
        if (code == 2) usage_refused(command);
        return code;
    }
    if (command == "picture") {
        const int code = picture_command(std::vector<std::string>(argv + 2, argv + argc));
        if (code == 2) usage_refused(command);
        return code;
    }
    if (command == "endpage") {
        const int code = endpage_command(std::vector<std::string>(argv + 2, argv + argc), stock_dir());
        if (code == 2) usage_refused(command);
        return code;
    }
    if (command == "palette" && argc == 4) return palette(argv[2], argv[3]);
    if (command == "names" && argc == 3) {
        SourceRefusals names;
        content_names_check(argv[2], names);
        for (const std::string& line : names.lines()) std::fprintf(stderr, "%s\n", formats::printable(line).c_str());
        return names.empty() ? 0 : 1;
    }
    return usage_refused(first);
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
