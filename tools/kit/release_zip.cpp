/*
 * Has libzip write the archive to the scratch file, then reads that file back into a string and
 * removes it. The entries are only queued on the open archive; the deflating and writing happen in
 * zip_close.
 */
#include "tools/kit/release_zip.h"

#include <zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/common/tool_error.h"

namespace assettools {
namespace {

// The message is copied first, because it belongs to the archive that zip_discard frees.
// Discarding drops the queued entries without writing them.
[[noreturn]] void zip_failed(const std::string& scratch, zip_t* archive) {
    const std::string why = zip_strerror(archive);
    zip_discard(archive);
    std::remove(scratch.c_str());
    throw ToolError(scratch, "zip", why);
}

}  // namespace

std::string release_zip(const std::vector<std::pair<std::string, std::string>>& files, std::time_t stamp,
                        const std::string& scratch) {
    int error = 0;
    zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        // There is no archive to ask for its error here, so the message is made from the code
        // zip_open gave.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ToolError(scratch, "zip", why);
    }
    for (const auto& [name, bytes] : files) {
        // The bytes stay in `files` until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_CP437) : -1;
        if (index < 0) {
            // Once added, a source belongs to the archive; only one that was not taken is freed
            // here.
            if (source) zip_source_free(source);
            zip_failed(scratch, archive);
        }
        if (zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(archive, index, stamp, 0) != 0)
            zip_failed(scratch, archive);
    }
    // A failed close leaves the archive open, so zip_failed can still read its error and discard
    // it.
    if (zip_close(archive) != 0) zip_failed(scratch, archive);
    std::ifstream in(scratch, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(scratch.c_str());
    if (!in) throw ToolError(scratch, "zip", "cannot be read back");
    return bytes.str();
}

}  // namespace assettools
