// The native program's command line: the arguments are separated by 00h bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/core/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    const host::ParseResult parsed = host::options_parse(args);
    if (parsed.options) {
        // What a run relies on of an accepted command line.
        const host::Options& o = *parsed.options;
        if (o.command_tail.size() > host::kMaxCommandTail) std::abort();
        for (size_t i = 1; i < o.keys.size(); ++i)
            if (o.keys[i] < o.keys[i - 1]) std::abort();
        const double limit = host::options_time_limit(o);
        if (!(limit >= 0 && limit <= 2 * host::kMaxSeconds)) std::abort();
    } else if (parsed.error.empty()) {
        std::abort();  // a refusal always names its reason
    }
    return 0;
}
