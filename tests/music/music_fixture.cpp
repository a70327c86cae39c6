/*
 * Records what the player writes to the emulated OPL2 and turns it into values that tests can
 * compare. An observer added in the constructor appends register writes to the shared list, which
 * load, tick and take_writes empty, so a test sees only what came after the last of these calls.
 * notes_on builds on tick and reduces the writes to key-on events. The stream operators make
 * failed comparisons readable.
 */
#include "tests/music/music_fixture.h"

#include <iomanip>

#include "app/flags.h"
#include "music/rad.h"
#include "music/timer.h"
#include "pc/emu/opl2/opl2.h"

namespace radtest {

std::ostream& operator<<(std::ostream& out, const OplWrite& w) {
    return out << std::hex << std::uppercase << std::setfill('0') << std::setw(2) << int(w.reg) << "h=" << std::setw(2)
               << int(w.value) << "h" << std::dec;
}

std::vector<OplWrite> test_instrument_writes(uint8_t channel, uint8_t modulator, uint8_t carrier_level) {
    const uint8_t m = modulator, k = static_cast<uint8_t>(modulator + 3);
    return {{m, 0x11},
            {k, 0x10},
            {uint8_t(m + 0x20), 0x13},
            {uint8_t(k + 0x20), carrier_level},
            {uint8_t(m + 0x40), 0x15},
            {uint8_t(k + 0x40), 0x14},
            {uint8_t(m + 0x60), 0x17},
            {uint8_t(k + 0x60), 0x16},
            {uint8_t(m + 0xC0), 0x1A},
            {uint8_t(k + 0xC0), 0x19},
            {uint8_t(0xC0 + channel), 0x18}};
}

std::ostream& operator<<(std::ostream& out, const NoteOn& n) {
    return out << "tick " << n.tick << " ch " << int(n.channel) << " A0=" << std::hex << int(n.fnum_low)
               << " B0=" << int(n.key_block) << std::dec;
}

MusicTest::MusicTest() : MusicTest(emu::Config{}) {}

MusicTest::MusicTest(const emu::Config& config) : machine(config), binding(machine) {
    // When opl() returns null nothing is recorded, and chip must not be called, as it dereferences
    // the pointer unchecked.
    if (emu::Opl2* opl = machine.opl()) {
        opl->add_write_observer([this](emu::Nanos, uint8_t reg, uint8_t value) { writes.push_back({reg, value}); });
    }
}

bool MusicTest::load(std::vector<uint8_t> bytes) {
    // Moved into the member first, so the pointer given to rad_load stays valid after this call.
    module = std::move(bytes);
    bool accepted = rad_load(module.data());
    writes.clear();
    return accepted;
}

std::vector<OplWrite> MusicTest::take_writes() {
    std::vector<OplWrite> out;
    out.swap(writes);
    return out;
}

std::vector<OplWrite> MusicTest::tick() {
    take_writes();
    rad_tick();
    return take_writes();
}

std::vector<NoteOn> MusicTest::notes_on(int count, int first_tick) {
    std::vector<NoteOn> notes;
    uint8_t fnum[9] = {};
    for (int t = 0; t < count; ++t) {
        for (const OplWrite& w : tick()) {
            if (w.reg >= 0xA0 && w.reg <= 0xA8) {
                fnum[w.reg - 0xA0] = w.value;
            } else if (w.reg >= 0xB0 && w.reg <= 0xB8) {
                uint8_t ch = static_cast<uint8_t>(w.reg - 0xB0);
                bool on = (w.value & 0x20) != 0;
                // key_seen_ is 0 before a channel's first B0h write, 1 after key-off and 2 after
                // key-on, and it lasts across calls. A pitch change that rewrites B0h with the bit
                // still set is therefore no new note.
                if (on && key_seen_[ch] == 1) {
                    notes.push_back({first_tick + t, ch, fnum[ch], w.value});
                }
                key_seen_[ch] = on ? 2 : 1;
            }
        }
    }
    return notes;
}

uint8_t MusicTest::chip(uint8_t reg) { return machine.opl()->reg(reg); }

}  // namespace radtest
