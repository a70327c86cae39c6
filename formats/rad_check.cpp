// Rules about a module's content that its byte layout alone does not show.
#include "formats/rad_file.h"

namespace formats {
namespace {

void check_orders(const RadModuleParts& parts) {
    const auto& o = parts.orders;
    if (o.empty()) throw RadError({}, "order list is empty");
    if (o.size() > 255) throw RadError(parts.order_places.back(), "order list is longer than 255 entries");
    for (size_t i = 0; i < o.size(); ++i) {
        const Place at = parts.order_places[i];
        if (o[i] & RadJumpMarker) {
            const uint8_t target = o[i] & RadJumpTarget;
            if (i == 0) throw RadError(at, "first order entry is a jump marker");
            if (target >= o.size()) throw RadError(at, "jump target " + std::to_string(target) + " is not below the order length");
            if (o[target] & RadJumpMarker) throw RadError(at, "jump target " + std::to_string(target) + " holds a jump marker");
        } else if (o[i] > 31) {
            throw RadError(at, "pattern number " + std::to_string(o[i]) + " is not 0..31");
        }
    }
}

void check_entry(const RadEntry& e, const bool (&defined)[32]) {
    const uint8_t n = e.note_value();
    if (e.note != 0 && (n == 0 || n == 13 || n == 14))
        throw RadError(e.place, "note value " + std::to_string(n) + " is not 1..12 or 15");
    const uint8_t i = e.instrument();
    if (i != 0 && !defined[i]) throw RadError(e.place, "instrument " + std::to_string(i) + " is not defined");
    if (e.effect() == 0x0D && e.parameter >= RadLinesPerPattern)
        throw RadError(e.place, "pattern break to line " + std::to_string(e.parameter) + " (not 0..63)");
}

}  // namespace

void rad_check(const RadModuleParts& parts) {
    bool defined[RadInstrumentSlots] = {};
    for (const RadInstrument& inst : parts.instruments) {
        if (inst.number < 1 || inst.number > 31)
            throw RadError(inst.place, "instrument number " + std::to_string(inst.number) + " is not 1..31");
        if (defined[inst.number]) throw RadError(inst.place, "instrument " + std::to_string(inst.number) + " is defined twice");
        defined[inst.number] = true;
    }
    check_orders(parts);
    for (const RadPattern& pattern : parts.patterns) {
        int previous = -1;
        for (const RadLine& line : pattern.lines) {
            if (line.number > 63) throw RadError(line.place, "line number " + std::to_string(line.number) + " is not 0..63");
            if (line.number <= previous) throw RadError(line.place, "line " + std::to_string(line.number) + " is not after line " + std::to_string(previous));
            previous = line.number;
            if (line.entries.empty()) throw RadError(line.place, "stored line holds no entry");
            for (const RadEntry& e : line.entries) check_entry(e, defined);
        }
    }
}

}  // namespace formats
