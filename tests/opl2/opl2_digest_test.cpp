// The synthesis output on a fixed register stream, held to a digest recorded from the
// straightforward sample-at-a-time model: a faster sample loop must give the same samples.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

// A deterministic mix of everything the chip does: melodic voices with every field,
// key changes, rhythm mode on and off, CSM bursts, and stretches of complete silence.
class RegisterStream {
public:
    // Writes the next burst of registers; returns the samples until the next burst.
    size_t next(emu::opl2::Core& chip) {
        ++burst_;
        if (burst_ % 97 == 0) return silence(chip);
        const int writes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < writes; ++i) write_one(chip);
        return 50 + random() % 1500;
    }

private:
    uint32_t random() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    void write_one(emu::opl2::Core& chip) {
        static constexpr uint8_t kGroups[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
        const uint32_t r = random();
        const uint8_t value = static_cast<uint8_t>(random());
        switch (r % 16) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {  // operator fields
                const uint8_t offset = static_cast<uint8_t>(random() % 0x16);
                uint8_t v = value;
                if (kGroups[r % 5] == 0x40) v &= 0xDF;  // mostly audible levels
                chip.write(static_cast<uint8_t>(kGroups[r % 5] + offset), v);
                break;
            }
            case 5:
            case 6: chip.write(static_cast<uint8_t>(0xA0 + random() % 9), value); break;
            case 7:
            case 8:
            case 9: chip.write(static_cast<uint8_t>(0xB0 + random() % 9), value & 0x3F); break;
            case 10: chip.write(static_cast<uint8_t>(0xC0 + random() % 9), value & 0x0F); break;
            case 11: chip.write(0xBD, value); break;
            case 12: chip.write(0x01, value & 0x20); break;
            case 13: chip.write(0x08, random() % 4 == 0 ? value & 0xC0 : value & 0x40); break;
            case 14:
                chip.write(0x02, value);
                chip.write(0x04, 0x01);
                break;
            default: chip.write(static_cast<uint8_t>(0xB0 + random() % 9), 0x20 | (value & 0x1F)); break;
        }
    }

    // Every key off with a fast release, rhythm and CSM off: the chip falls silent.
    size_t silence(emu::opl2::Core& chip) {
        chip.write(0xBD, 0x00);
        chip.write(0x08, 0x00);
        for (int ch = 0; ch < 9; ++ch) chip.write(static_cast<uint8_t>(0xB0 + ch), chip.reg(0xB0 + ch) & 0x1F);
        for (int offset = 0; offset < 0x16; ++offset) chip.write(static_cast<uint8_t>(0x80 + offset), 0x0F);
        return 20000;
    }

    uint32_t state_ = 0x2545F491;
    int burst_ = 0;
};

// FNV-1a over the samples' bytes.
uint64_t digest(const std::vector<int16_t>& s, uint64_t h) {
    for (int16_t v : s) {
        for (int shift : {0, 8}) {
            h ^= static_cast<uint8_t>(static_cast<uint16_t>(v) >> shift);
            h *= 0x100000001B3ull;
        }
    }
    return h;
}

TEST(Opl2Digest, FixedRegisterStreamGivesTheRecordedSamples) {
    emu::opl2::Core chip;
    RegisterStream stream;
    uint64_t h = 0xCBF29CE484222325ull;
    size_t total = 0, silent = 0, loud = 0;
    size_t rhythm = 0;
    while (total < 40 * 49716) {
        const auto s = render(chip, stream.next(chip));
        h = digest(s, h);
        if (getenv("DUMP")) {
            static FILE* f = fopen(getenv("DUMP"), "wb");
            fwrite(s.data(), 2, s.size(), f);
            fflush(f);
            fprintf(stderr, "%zu %02x %02x\n", total, chip.reg(0xBD), chip.reg(0x08));
        }
        total += s.size();
        silent += peak(s) == 0;
        loud += peak(s) > 4000;
        rhythm += (chip.reg(0xBD) & 0x20) != 0;
    }
    EXPECT_GT(silent, 20u);  // the stream has silences, loud passages and drums
    EXPECT_GT(loud, 100u);
    EXPECT_GT(rhythm, 100u);
    EXPECT_EQ(h, 0x501A54BDBC81E299ull);
}

}  // namespace
