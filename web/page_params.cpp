/*
 * Turns the name and value pairs of an address into the options of a run, or into one line that
 * says why they are refused. params_parse finds each name in a fixed table, whose handler checks
 * the value and stores it in a shared Parsed; the first refusal ends the work and returns default
 * options. Rules that join several parameters wait until all pairs are read, so their order in the
 * address does not matter. Defaults that depend on other values come last. page_program_set stands
 * apart and changes options that already exist.
 */
#include "web/page_params.h"

#include <algorithm>
#include <functional>

#include "host/core/option_values.h"
#include "host/core/options.h"
#include "pc/emu/machine.h"

namespace web {
namespace {

constexpr size_t kMaxTail = 125;           // DOS keeps 126 characters with the leading blank
constexpr double kBenchStop = 31;          // bench=1: 30 s of the show after its key at 1 s
constexpr double kUnendedRunSeconds = 60;  // as a headless run: 60 s after the last key

// The _set flags tell a value that was given from a default that looks the same. bench=1, for
// example, refuses a written deterministic=0 but accepts its absence.
struct Parsed {
    PageOptions options;
    bool bench = false;
    bool deterministic_set = false;
    bool stop_set = false;
    bool keys_set = false;
};

using Handler = std::function<std::string(Parsed&, const std::string&)>;

// The handler returns an empty string when it has taken the value, otherwise the refusal.
struct ParamEntry {
    const char* name;
    Handler apply;
};

std::string quoted(const std::string& name, const std::string& value, const std::string& what) {
    return name + ": \"" + value + "\" is not " + what;
}

// 0 or 1.
std::string flag(const std::string& name, const std::string& value, bool* out) {
    if (value != "0" && value != "1") return quoted(name, value, "0 or 1");
    *out = value == "1";
    return {};
}

// Zero is refused because the options use it for "not given": a stop_at of 0 gets a default later,
// and a digest_window of 0 asks for no digest.
std::string seconds_above_zero(const std::string& name, const std::string& value, double* out) {
    auto seconds = host::option_seconds(value);
    if (!seconds || *seconds <= 0) return quoted(name, value, "a time in seconds above 0 and up to 86400");
    *out = *seconds;
    return {};
}

// Built at the first call and kept, so the reference stays valid for the whole run.
const std::vector<ParamEntry>& param_table() {
    static const std::vector<ParamEntry> table = {
        {"tail",
         [](Parsed& p, const std::string& v) {
             // Where char is signed, bytes from 80h up are negative and fail the first comparison;
             // where it is unsigned they fail the second.
             if (v.size() > kMaxTail || !std::all_of(v.begin(), v.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
                 return quoted("tail", v, "a DOS command tail (at most 125 printable ASCII characters)");
             // The leading blank is added only to a tail with text: "x" becomes " x", and an empty
             // one stays empty.
             p.options.command_tail = v.empty() ? v : " " + v;
             return std::string();
         }},
        {"adlib",
         [](Parsed& p, const std::string& v) {
             if (v != "yes" && v != "no") return quoted("adlib", v, "yes or no");
             p.options.adlib = v == "yes";
             return std::string();
         }},
        {"ticks",
         [](Parsed& p, const std::string& v) {
             auto ticks = host::option_decimal(v);
             // The limit itself is refused. Checking before the cast also means that a huge number
             // cannot wrap into the valid range.
             if (!ticks || *ticks >= emu::kBiosTicksPerDay)
                 return quoted("ticks", v, "a tick count from 0 to " + std::to_string(emu::kBiosTicksPerDay - 1));
             p.options.ticks = static_cast<uint32_t>(*ticks);
             return std::string();
         }},
        {"deterministic",
         [](Parsed& p, const std::string& v) {
             p.deterministic_set = true;
             return flag("deterministic", v, &p.options.deterministic);
         }},
        {"keys",
         [](Parsed& p, const std::string& v) {
             p.keys_set = true;
             size_t start = 0;
             // Splits at the commas: "5,2.5" gives "5" and "2.5". An empty piece, as in "1,,2",
             // goes through the same check as the others.
             for (;;) {
                 size_t end = v.find(',', start);
                 std::string part = v.substr(start, end == std::string::npos ? std::string::npos : end - start);
                 auto seconds = host::option_seconds(part);
                 if (!seconds) return "keys: \"" + part + "\" is not a time in seconds from 0 to 86400";
                 p.options.keys.push_back(*seconds);
                 if (end == std::string::npos) break;
                 start = end + 1;
             }
             // Keys may be given in any order; params_parse relies on the last element being the
             // latest.
             std::sort(p.options.keys.begin(), p.options.keys.end());
             return std::string();
         }},
        {"stop",
         [](Parsed& p, const std::string& v) {
             p.stop_set = true;
             return seconds_above_zero("stop", v, &p.options.stop_at);
         }},
        {"digest",
         [](Parsed& p, const std::string& v) { return seconds_above_zero("digest", v, &p.options.digest_window); }},
        {"bench", [](Parsed& p, const std::string& v) { return flag("bench", v, &p.bench); }},
        {"at",
         [](Parsed& p, const std::string& v) {
             auto seconds = host::option_seconds(v);
             if (!seconds) return quoted("at", v, "a time in seconds from 0 to 86400");
             p.options.at = *seconds;
             return std::string();
         }},
    };
    return table;
}

// What only the headless runner's clock gives meaning to.
std::string needs_deterministic(const Parsed& p) {
    // bench counts as deterministic here because params_parse switches that on only after this
    // check.
    if (p.options.deterministic || p.bench) return {};
    if (p.stop_set) return "stop needs deterministic=1 (a live show ends with a key)";
    if (p.options.digest_window > 0) return "digest needs deterministic=1 (only that clock repeats byte for byte)";
    return {};
}

}  // namespace

// Tests whether `at` was given, not its value: at=0 shows the run from the start key, while no
// `at` shows it from 0.
double page_show_from(const PageOptions& options) { return options.at ? host::kAtStartKey + *options.at : 0.0; }

ParamsResult params_parse(const std::vector<std::pair<std::string, std::string>>& params, uint32_t host_ticks) {
    Parsed p;
    // Set before the loop, so that a `ticks` parameter replaces it.
    p.options.ticks = host_ticks;
    std::vector<std::string> seen;
    const auto& table = param_table();
    for (const auto& param : params) {
        const std::string& name = param.first;
        const std::string& value = param.second;
        auto entry = std::find_if(table.begin(), table.end(), [&](const ParamEntry& e) { return name == e.name; });
        if (entry == table.end()) return {{}, false, "unknown parameter \"" + name + "\" (the README lists them)"};
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return {{}, false, name + " is given more than once"};
        seen.push_back(name);
        if (std::string error = entry->apply(p, value); !error.empty()) return {{}, false, error};
    }
    if (std::string error = needs_deterministic(p); !error.empty()) return {{}, false, error};
    PageOptions& o = p.options;
    if (p.bench) {
        // A written deterministic=1 beside bench=1 is redundant but accepted; only the
        // contradiction is refused.
        if (p.deterministic_set && !o.deterministic)
            return {{}, false, "bench=1 runs deterministic: leave out deterministic=0"};
        o.deterministic = true;
        // Keys and stop given in the address win over the bench defaults.
        if (!p.keys_set) o.keys = {1};
        if (!p.stop_set) o.stop_at = kBenchStop;
    }
    // A deterministic run with no key to end it would run flat out for ever: it stops
    // as a headless run does, 60 s after its last key.
    if (o.deterministic && !p.stop_set && o.stop_at == 0) {
        double last = o.keys.empty() ? 0 : o.keys.back();
        // The start key implied by `at` may lie beyond the listed keys. Taking the later moment
        // keeps the full 60 s after the point where showing begins: with at=100 and one key at 1,
        // the stop is kAtStartKey + 160.
        if (o.at) last = std::max(last, host::kAtStartKey + *o.at);
        o.stop_at = last + kUnendedRunSeconds;
    }
    return {o, p.bench, {}};
}

}  // namespace web

namespace web {

// Lower case is refused, not converted, and options stay untouched on a refusal. "INTRO-2" passes;
// "intro" and a name of nine characters do not.
std::string page_program_set(PageOptions& options, const std::string& name) {
    const bool ok = !name.empty() && name.size() <= 8 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!ok) return "content.js: program: \"" + name + "\" is not a DOS name of 1 to 8 capitals, digits, - or _";
    options.program = name;
    return {};
}

}  // namespace web
