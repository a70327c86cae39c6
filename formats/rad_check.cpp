// Rules about a module's content that its byte layout alone does not show.
#include "formats/rad_file.h"

namespace formats {
namespace {

// Follows jump markers from position `at` as rad_next_order does; true when they lead
// to a pattern number, false when they go round for ever.
bool leads_to_pattern(const std::vector<uint8_t>& orders, size_t at) {
    // A walk through n entries that has not ended after n jumps has met some position twice, so it
    // is a loop. With three orders where 1 and 2 jump to each other, the positions tried are 1, 2,
    // 1, 2, and then the answer is false. Nothing here tests the index, so every jump target must
    // already be known to lie inside the list.
    for (size_t steps = 0; steps <= orders.size(); ++steps) {
        if (!(orders[at] & RadJumpMarker)) return true;
        at = orders[at] & RadJumpTarget;
    }
    return false;
}

void check_orders(const RadModuleParts& parts) {
    const auto& o = parts.orders;
    if (o.empty()) throw RadError({}, "order list is empty");
    // order_places runs parallel to orders, one place an entry, so its last element is where the
    // list ends.
    if (o.size() > 255) throw RadError(parts.order_places.back(), "order list is longer than 255 entries");
    for (size_t i = 0; i < o.size(); ++i) {
        const Place at = parts.order_places[i];
        if (o[i] & RadJumpMarker) {
            const uint8_t target = o[i] & RadJumpTarget;
            // Tested before the target, so a marker in the first entry is refused wherever it
            // leads.
            if (i == 0) throw RadError(at, "first order entry is a jump marker");
            if (target >= o.size())
                throw RadError(at, "jump target " + std::to_string(target) + " is not below the order length");
        } else if (o[i] > 31) {
            throw RadError(at, "pattern number " + std::to_string(o[i]) + " is not 0..31");
        }
    }
    // Checked once every target is known to lie inside the list.
    for (size_t i = 0; i < o.size(); ++i)
        if ((o[i] & RadJumpMarker) && !leads_to_pattern(o, i))
            throw RadError(parts.order_places[i], "jump markers from position " + std::to_string(i) +
                                                      " lead round to each other and never to a pattern");
}

// One kind of warning: its first place, its text and how often it came.
struct Tally {
    // Optional because a RadError cannot be made without a place and a rule.
    std::optional<RadError> first;
    unsigned count = 0;
    void add(Place at, const std::string& rule) {
        // Only the first call finds the count at 0; later ones raise it and their text is dropped.
        if (count++ == 0) first.emplace(at, rule);
    }
};

}  // namespace

// Stops at the first broken rule, taking instruments, then orders, then patterns. Some rules
// repeat what rad_read tests while walking the bytes; they are needed here for parts that come
// from a score text. A pattern without lines passes.
void rad_check(const RadModuleParts& parts) {
    for (const RadInstrument& inst : parts.instruments)
        if (inst.number < 1 || inst.number > 31)
            throw RadError(inst.place, "instrument number " + std::to_string(inst.number) + " is not 1..31");
    check_orders(parts);
    for (const RadPattern& pattern : parts.patterns) {
        int previous = -1;
        for (const RadLine& line : pattern.lines) {
            if (line.number > 63)
                throw RadError(line.place, "line number " + std::to_string(line.number) + " is not 0..63");
            if (line.number <= previous)
                throw RadError(line.place, "line " + std::to_string(line.number) + " is not after line " +
                                               std::to_string(previous));
            previous = line.number;
            // The byte reader stores at least one entry a line, so this concerns parts built some
            // other way.
            if (line.entries.empty()) throw RadError(line.place, "stored line holds no entry");
        }
    }
}

// Gathers by kind instead of throwing. All instruments are marked before the patterns are looked
// at, so a note may name any of them.
std::vector<RadError> rad_warnings(const RadModuleParts& parts) {
    bool defined[RadInstrumentSlots] = {};
    Tally again, undefined, no_pitch, far_break, chained;
    for (const RadInstrument& inst : parts.instruments) {
        // Looked up before the slot is marked, so a first definition does not count: an instrument
        // defined three times adds two to the tally.
        if (inst.number < RadInstrumentSlots && defined[inst.number])
            again.add(inst.place, "instrument " + std::to_string(inst.number) +
                                      " is defined again; the player uses the last definition");
        if (inst.number < RadInstrumentSlots) defined[inst.number] = true;
    }
    for (size_t i = 0; i < parts.orders.size(); ++i) {
        const uint8_t o = parts.orders[i];
        const size_t target = o & RadJumpTarget;
        if ((o & RadJumpMarker) && target < parts.orders.size() && (parts.orders[target] & RadJumpMarker))
            chained.add(parts.order_places[i],
                        "jump target " + std::to_string(target) + " holds a jump marker, which the player follows");
    }
    for (const RadPattern& pattern : parts.patterns)
        for (const RadLine& line : pattern.lines)
            for (const RadEntry& e : line.entries) {
                // The instrument number has five bits: note 85h with inst_effect 23h gives 16 + 2
                // = 18 and effect 3. It can reach 31 and indexes `defined` untested, so
                // RadInstrumentSlots must not fall below 32.
                const uint8_t n = e.note_value(), i = e.instrument();
                // Tone portamento takes no instrument and keys nothing on.
                const bool played = e.note != 0 && e.effect() != 3;
                if (played && i != 0 && !defined[i])
                    undefined.add(e.place, "instrument " + std::to_string(i) +
                                               " is not defined; the player loads nothing for it");
                // A note byte can be non-zero and still have note value 0, as 30h does: octave 3,
                // value 0.
                if (played && (n == 0 || n == 13 || n == 14))
                    no_pitch.add(e.place,
                                 "note value " + std::to_string(n) + " has no pitch; the player keys the channel off");
                if (e.effect() == 0x0D && e.parameter >= RadLinesPerPattern)
                    far_break.add(e.place, "pattern break to line " + std::to_string(e.parameter) +
                                               " (not 0..63); the player ignores it");
            }
    std::vector<RadError> out;
    // The warnings come out in this fixed order of kinds, not in the order of their places.
    for (const Tally* t : {&again, &undefined, &no_pitch, &far_break, &chained}) {
        if (!t->first) continue;
        RadError e = *t->first;
        // Only `rule` gains the count, and describe prints it; what() keeps the text it was built
        // with.
        if (t->count > 1) e.rule += " (" + std::to_string(t->count) + " times)";
        out.push_back(e);
    }
    return out;
}

}  // namespace formats
