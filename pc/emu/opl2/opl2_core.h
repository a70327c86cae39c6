// The chip itself, with no notion of time: register writes in, samples out.
//
// opl2_registers.cpp decodes the register groups, opl2_derived.cpp turns them into what
// the sample loop reads, opl2_timers.cpp holds timers 1 and 2 and the status byte,
// opl2_generate.cpp the sample loop with the LFOs and the noise generator,
// opl2_channels.cpp the channels with the envelope of opl2_envelope.h and the operator
// of opl2_operator.h, opl2_rhythm.cpp the percussion voices, opl2_tables.cpp the chip's
// ROMs. The LSI test bits of 01h are not modelled: software
// writes 0 there, and a write of them changes nothing but the register file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace emu::opl2 {

struct Tables;
struct BlockClock;
struct ChannelRouting;

enum class EgState : uint8_t { attack, decay, sustain, release };

struct Operator {
    // Register fields, named after the datasheet.
    bool tremolo = false;         // 20h bit 7
    bool vibrato = false;         // 20h bit 6
    bool sustain_hold = false;    // 20h bit 5, EG type
    bool key_scale_rate = false;  // 20h bit 4
    uint8_t multiple = 0;         // 20h bits 3-0
    uint8_t key_scale_level = 0;  // 40h bits 7-6
    uint8_t total_level = 0;      // 40h bits 5-0
    uint8_t attack_rate = 0;      // 60h bits 7-4
    uint8_t decay_rate = 0;       // 60h bits 3-0
    uint8_t sustain_level = 0;    // 80h bits 7-4
    uint8_t release_rate = 0;     // 80h bits 3-0
    uint8_t waveform = 0;         // E0h bits 1-0

    // Derived when a register is written, so the sample loop only reads them.
    std::array<uint32_t, 8> increment{};  // phase step per vibrato position
    std::array<uint8_t, 4> rate{};        // effective EG rate per state
    uint16_t level_offset = 0;            // 4 * TL + key scale level, EG units
    uint16_t tremolo_mask = 0;            // 0 or all ones
    uint16_t sustain_band = 0;            // level >> 4 where decay ends

    // Running state.
    uint32_t phase = 0;    // 19-bit accumulator
    uint16_t level = 511;  // envelope attenuation, 0 = loudest
    EgState state = EgState::release;
    bool key = false;         // the channel's KEY-ON
    bool rhythm_key = false;  // a drum key of BDh, in rhythm mode
};

struct Channel {
    uint16_t fnumber = 0;   // A0h and B0h bits 1-0
    uint8_t block = 0;      // B0h bits 4-2
    bool key_on = false;    // B0h bit 5
    uint8_t feedback = 0;   // C0h bits 3-1
    bool additive = false;  // C0h bit 0

    // Routing, set when C0h is written: masks that select the modulator's paths.
    int32_t feedback_mask = 0;  // 0 without feedback
    uint8_t feedback_shift = 31;
    int32_t modulation_mask = -1;  // the carrier hears the modulator (FM)
    int32_t output_mask = 0;       // the modulator reaches the mix (additive)

    // Modulator outputs of the last two samples.
    int32_t previous[2] = {0, 0};
};

struct Timer {
    uint8_t preset = 0;  // 02h or 03h
    uint8_t counter = 0;
    bool running = false;
    bool masked = false;
    bool flag = false;
};

class Core {
public:
    Core();

    void write(uint8_t index, uint8_t value);
    uint8_t reg(uint8_t index) const { return registers_[index]; }
    uint8_t status() const;

    // Runs the chip for `count` samples; writes them to `out` when it is not null.
    void generate(int16_t* out, size_t count);
    // Runs only the timers for `count` samples (the status stays exact), for a chip that
    // nobody listens to; the voices stand still.
    void timers_only(size_t count);

    // Inspection for tests.
    const Operator& op(int slot) const { return operators_[slot]; }
    const Channel& channel(int index) const { return channels_[index]; }
    uint64_t samples() const { return sample_; }

private:
    // Register groups.
    void write_01h(uint8_t value);
    void write_04h(uint8_t value);
    void write_08h(uint8_t value);
    void write_20h(Operator& op, uint8_t value);
    void write_40h(Operator& op, uint8_t value);
    void write_60h(Operator& op, uint8_t value);
    void write_80h(Operator& op, uint8_t value);
    void write_E0h(Operator& op, uint8_t value);
    void write_A0h(int ch, uint8_t value);
    void write_B0h(int ch, uint8_t value);
    void write_C0h(int ch, uint8_t value);
    void write_BDh(uint8_t value);

    // Derived values of one channel's operators after a pitch or operator change.
    void update_channel(int ch);
    void update_operator(Operator& op, const Channel& c);

    // Timers (opl2_timers.cpp).
    bool timers_block(size_t count, uint8_t* csm);
    void write_rhythm_keys();

    // Rhythm mode (opl2_rhythm.cpp): channels 6-8 as five drums, added to `mix`.
    void rhythm_block(const Tables& t, const BlockClock& clock, int32_t* mix);

    // The sample loop (opl2_generate.cpp) and the channels (opl2_channels.cpp).
    bool silent() const;
    void clock_block(BlockClock& clock, size_t count);
    ChannelRouting routing(int ch, const Operator& mod, const Operator& car, const Tables& t) const;
    void melodic_blocks(int last, const Tables& t, const BlockClock& clock, int32_t* mix);
    void channel_by_sample(int ch, const ChannelRouting& r, const BlockClock& clock, int32_t* mix);

    std::array<uint8_t, 256> registers_{};
    std::array<Operator, 18> operators_{};
    std::array<Channel, 9> channels_{};
    Timer timer1_, timer2_;
    bool waveform_enable_ = false;  // 01h bit 5
    bool note_select_ = false;      // 08h bit 6
    bool deep_tremolo_ = false;     // BDh bit 7
    bool deep_vibrato_ = false;     // BDh bit 6
    bool rhythm_ = false;           // BDh bit 5
    bool csm_ = false;              // 08h bit 7
    uint32_t noise_ = 1;            // 23-bit shift register
    uint64_t sample_ = 0;           // samples since power-on; drives LFOs, EG and timers
};

// Operators are kept in the chip's slot order (register offsets 00h-05h, 08h-0Dh, 10h-15h
// without the gaps); each channel's carrier is three slots after its modulator.
struct ChannelSlots {
    uint8_t modulator, carrier;
};
extern const std::array<ChannelSlots, 9> kChannelSlots;
extern const std::array<uint8_t, 18> kSlotChannel;
// Register offset (00h..15h) to slot, or -1 for the unused offsets.
extern const std::array<int8_t, 32> kOffsetSlot;

}  // namespace emu::opl2
