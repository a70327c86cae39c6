/*
 * Gathers the run's output files and its inputs as inspected targets, then looks for pairs that
 * are one file. Each output is compared with the inputs and with the outputs listed before it, and
 * after that with the names a capture would write in its folder. The first clash found fills the
 * error line and ends the check; the files themselves are not opened here.
 */
#include "host/record/out_clash.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "formats/out_target.h"
#include "host/record/capture.h"
#include "formats/content/content_compile.h"

namespace host {
namespace {

using formats::OutTarget;

struct Named {
    std::string what;  // "the trace file"
    OutTarget target;
};

bool shareable(const OutTarget& t) { return t.exists && S_ISCHR(t.mode); }

// Whether `t` is (or would become) one of the capture's own files in `folder`.
bool in_capture(const OutTarget& t, const OutTarget& folder) {
    // The name decides first: frame-000012.png can clash, while frame-12.png in the same folder
    // cannot.
    if (!Capture::is_capture_file(formats::out_name_of(t.real))) return false;
    struct stat a {
    }, b{};
    // Device and inode match a folder reached by two different paths; comparing text would miss
    // that.
    if (stat(formats::out_folder_of(t.real).c_str(), &a) == 0 && stat(folder.real.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // When either folder cannot be examined, for instance because the capture has yet to create
    // it, only the resolved paths are left to compare.
    return formats::out_folder_of(t.real) == folder.real;
}

}  // namespace

bool outputs_check(const Options& options, std::string* error) {
    std::vector<Named> outputs;
    const std::pair<const std::string*, const char*> files[] = {{&options.trace_file, "the trace file"},
                                                                {&options.vgm_file, "the VGM file"},
                                                                {&options.video_file, "the video file"}};
    for (const auto& [path, what] : files)
        if (!path->empty()) outputs.push_back({what, formats::out_target_inspect(*path)});
    std::vector<Named> inputs;
    if (!options.module_file.empty())
        inputs.push_back({"the module", formats::out_target_inspect(options.module_file)});
    // --content: an image file, or a folder whose sources are each an input.
    if (!options.content.empty()) {
        const OutTarget content = formats::out_target_inspect(options.content);
        // A folder is recognised by the error its inspection gives, so EISDIR here selects a case
        // and is not a failure.
        if (content.error == EISDIR) {
            for (const std::string& name : assettools::content_source_names()) {
                const OutTarget source = formats::out_target_inspect(content.real + "/" + name);
                if (source.exists) inputs.push_back({"a content source", source});
            }
        } else {
            inputs.push_back({"the content", content});
        }
    }
    auto clash = [&](const Named& out, const std::string& why) {
        *error = "cannot write " + out.what + " " + out.target.path + ": " + why + "; name another file";
        return false;
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Named& out = outputs[i];
        for (const Named& in : inputs)
            if (out.target.same_as(in.target) && !shareable(out.target))
                return clash(out, "it is also " + in.what + " (" + in.target.path + ")");
        // Starting below i tests each pair once and blames the later output: a VGM file equal to
        // the trace file is reported as the VGM file.
        for (size_t j = 0; j < i; ++j)
            if (out.target.same_as(outputs[j].target) && !shareable(out.target))
                return clash(out, "it is also " + outputs[j].what + " (" + outputs[j].target.path + ")");
    }
    if (options.capture_dir.empty()) return true;
    const OutTarget folder = formats::out_target_inspect(options.capture_dir);
    for (const Named& out : outputs)
        if (in_capture(out.target, folder)) return clash(out, "it is a file of the capture in " + options.capture_dir);
    // Inputs matter here only with force: without it Capture::open refuses a folder that holds a
    // capture file, while with it commit() moves that file aside and settle() deletes it.
    for (const Named& in : inputs)
        if (options.force && in_capture(in.target, folder)) {
            *error = "cannot use the capture folder " + options.capture_dir + ": " + in.what + " " + in.target.path +
                     " is one of its capture files; name another folder";
            return false;
        }
    return true;
}

}  // namespace host
