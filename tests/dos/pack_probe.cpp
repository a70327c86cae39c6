// PACKPRB.EXE: a program whose image takes every path of the unpacking stub, for the
// DOS test that runs it packed and unpacked and compares what the two print.
//
// Its data: 70,000 bytes that do not compress (literal runs longer than 255, the input
// offset re-based), then 10,000 of them again from 60,000 bytes back, which after the
// first re-base of the output offset reaches below ES:0, then a run of zeros and short
// repeats of odd lengths. The program prints a checksum of it all.
#include <cstdint>

#include "pc/pc.h"

namespace {

constexpr uint32_t RandomBytes = 70000, FarCopy = 10000, FarFrom = 10000, Zeros = 20001;
constexpr uint32_t Size = RandomBytes + FarCopy + Zeros + 4096;

struct Data {
    uint8_t bytes[Size];
};

constexpr Data make_data() {
    Data d{};
    uint32_t x = 20261225;
    uint32_t at = 0;
    for (; at < RandomBytes; ++at) {
        x = x * 1103515245u + 12345u;
        d.bytes[at] = static_cast<uint8_t>(x >> 23);
    }
    for (uint32_t i = 0; i < FarCopy; ++i, ++at) d.bytes[at] = d.bytes[FarFrom + i];
    at += Zeros;
    for (uint32_t i = 0; at < Size; ++i, ++at) d.bytes[at] = static_cast<uint8_t>((i % 7 < 3) ? i % 5 : 0xA5);
    return d;
}

constexpr Data Payload = make_data();

char line[] = "checksum ........\n\r$";

}  // namespace

extern "C" void dos_program() {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (uint32_t i = 0; i < Size; ++i) hash = (hash ^ Payload.bytes[i]) * 16777619u;
    for (int i = 0; i < 8; ++i) {
        const uint8_t digit = (hash >> (28 - 4 * i)) & 0x0F;
        line[9 + i] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    }
    pc::dos_print(line);
}
