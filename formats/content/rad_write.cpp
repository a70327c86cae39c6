/*
 * Serialises the parts of a module into its bytes: header, optional description, instruments,
 * order list, a table of pattern offsets and the patterns themselves. The table is reserved as
 * zeros first and filled in while the patterns are appended, because an offset is known only once
 * everything before it is written.
 */
#include "formats/content/rad_score.h"

namespace radtools {
namespace {

// Ends are marked by flags on the last line and on each line's last entry, with no counts. A
// pattern without lines would leave no end mark, so the caller skips it, and each line needs at
// least one entry.
void write_pattern(std::vector<uint8_t>& out, const RadPattern& pattern) {
    for (size_t l = 0; l < pattern.lines.size(); ++l) {
        const RadLine& line = pattern.lines[l];
        const bool last_line = l + 1 == pattern.lines.size();
        out.push_back(static_cast<uint8_t>(line.number | (last_line ? RadLastLine : 0)));
        for (size_t i = 0; i < line.entries.size(); ++i) {
            const RadEntry& e = line.entries[i];
            const bool last_entry = i + 1 == line.entries.size();
            out.push_back(static_cast<uint8_t>((e.channel & RadChannelBits) | (last_entry ? RadLastEntry : 0)));
            out.push_back(e.note);
            out.push_back(e.inst_effect);
            // The parameter byte exists only with an effect, so an entry takes three bytes or
            // four.
            if (e.effect() != 0) out.push_back(e.parameter);
        }
    }
}

}  // namespace

std::vector<uint8_t> rad_write(const RadModuleParts& parts) {
    std::vector<uint8_t> out(parts.signature.begin(), parts.signature.end());
    out.push_back(parts.version);
    // The description flag follows whether there is a description, whatever the stored flags say.
    out.push_back(
        static_cast<uint8_t>((parts.flags & ~RadFlagDescription) | (parts.description ? RadFlagDescription : 0)));
    if (parts.description) {
        out.insert(out.end(), parts.description->begin(), parts.description->end());
        out.push_back(0);
    }
    for (const RadInstrument& inst : parts.instruments) {
        out.push_back(inst.number);
        out.insert(out.end(), inst.registers.begin(), inst.registers.end());
    }
    // A zero where the next instrument number would stand ends the list.
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(parts.orders.size()));
    out.insert(out.end(), parts.orders.begin(), parts.orders.end());
    const size_t table = out.size();
    out.resize(table + 2 * RadPatternCount, 0);
    for (int n = 0; n < RadPatternCount; ++n) {
        if (parts.patterns[n].lines.empty()) continue;
        const size_t offset = out.size();
        // Checked before the offset is split into two bytes, low byte first: 1234h is stored as
        // 34h, 12h. An empty pattern keeps offset 0.
        if (offset > RadLargestModule) throw RadError({}, "module is larger than 65535 bytes");
        out[table + 2 * n] = static_cast<uint8_t>(offset & 0xFF);
        out[table + 2 * n + 1] = static_cast<uint8_t>(offset >> 8);
        write_pattern(out, parts.patterns[n]);
    }
    // The check in the loop sees only where a pattern starts; this one catches a last pattern that
    // runs past the limit.
    if (out.size() > RadLargestModule) throw RadError({}, "module is larger than 65535 bytes");
    return out;
}

}  // namespace radtools
