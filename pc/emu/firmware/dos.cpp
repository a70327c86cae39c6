// DOS as the program finds it: the prompt line with the command typed, the program
// segment prefix with its command tail, INT 21h 09h output, and the prompt that comes
// back after the program ends.
#include <stdexcept>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr const char* kPrompt = "C:\\>";
constexpr size_t kMaxTail = 126;
constexpr uint8_t kTabWidth = 8;

}  // namespace

void Machine::Impl::dos_start() {
    if (config.command_tail.size() > kMaxTail) {
        throw std::invalid_argument("the DOS command tail holds at most 126 characters");
    }
    uint32_t psp = static_cast<uint32_t>(kPspSegment) << 4;
    ram[psp] = 0xCD;  // INT 20h, where a program that returns ends up
    ram[psp + 1] = 0x20;
    ram[psp + 2] = 0x00;  // first segment beyond the program's memory: A000h
    ram[psp + 3] = 0xA0;
    ram[psp + 0x80] = static_cast<uint8_t>(config.command_tail.size());
    for (size_t i = 0; i < config.command_tail.size(); ++i) {
        ram[psp + 0x81 + i] = static_cast<uint8_t>(config.command_tail[i]);
    }
    ram[psp + 0x81 + config.command_tail.size()] = 0x0D;

    video_set_mode(0x03);
    std::string line = std::string(kPrompt) + config.command_line + config.command_tail + "\r\n";
    for (char c : line) {
        video_teletype(static_cast<uint8_t>(c));
    }
}

// The console expands tabs to the next multiple of eight columns.
void Machine::Impl::dos_print(const char* text) {
    for (; *text != '$'; ++text) {
        uint8_t ch = static_cast<uint8_t>(*text);
        dos_out.push_back(static_cast<char>(ch));
        if (ch != '\t') {
            video_teletype(ch);
            continue;
        }
        uint8_t row = 0;
        uint8_t column = 0;
        do {
            video_teletype(' ');
            video_get_cursor(ram[0x462] & 7, &row, &column);
        } while (column % kTabWidth != 0);
    }
}

void Machine::Impl::dos_prompt_return() {
    std::string text = std::string("\r\n") + kPrompt;
    for (char c : text) {
        video_teletype(static_cast<uint8_t>(c));
    }
}

}  // namespace emu
