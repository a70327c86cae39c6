// The player's step: tick counting, line decoding, the order list and pattern breaks.
#include "music/rad.h"
#include "music/rad_format.h"
#include "music/rad_module.h"

namespace {

uint16_t rad_entry_size(uint16_t at) { return (rad_module_byte(static_cast<uint16_t>(at + 2)) & 0x0F) != 0 ? 4 : 3; }

// The offset just past the channel entries of the line whose line byte is at `line`.
uint16_t rad_skip_line(uint16_t line) {
    uint16_t at = static_cast<uint16_t>(line + 1);
    for (;;) {
        uint8_t channel_byte = rad_module_byte(at);
        at = static_cast<uint16_t>(at + rad_entry_size(at));
        if (channel_byte & RadLastEntry) {
            return at;
        }
    }
}

// Plays the stored line at the cursor. Entries for a channel above 8 are stepped over
// unplayed: there is no such channel to play them on.
uint8_t rad_play_line() {
    RadPlayer& player = rad_player;
    uint16_t at = player.pattern_cursor;
    bool last_line = (rad_module_byte(at) & RadLastLine) != 0;
    ++at;
    for (;;) {
        uint8_t channel_byte = rad_module_byte(at);
        uint8_t note = rad_module_byte(static_cast<uint16_t>(at + 1));
        uint8_t inst_effect = rad_module_byte(static_cast<uint16_t>(at + 2));
        uint8_t parameter = 0;
        if ((inst_effect & 0x0F) != 0) {
            parameter = rad_module_byte(static_cast<uint16_t>(at + 3));
        }
        at = static_cast<uint16_t>(at + rad_entry_size(at));
        uint8_t channel = channel_byte & 0x0F;
        if (channel < RadChannelCount) {
            uint8_t target = rad_play_note(channel, note, inst_effect, parameter);
            if (target != RadNoBreak) {
                return target;
            }
        }
        if (channel_byte & RadLastEntry) {
            break;
        }
    }
    player.pattern_cursor = last_line ? 0 : at;
    return RadNoBreak;
}

// The line carrying the break lasts one tick longer, and the next pattern is entered
// at its first stored line numbered `target` or more.
void rad_pattern_break(uint8_t target) {
    RadPlayer& player = rad_player;
    player.tick_countdown = player.speed;
    player.current_line = target;
    if (!rad_next_order()) {
        return;
    }
    uint16_t line = player.pattern_cursor;
    for (;;) {
        uint8_t line_byte = rad_module_byte(line);
        if ((line_byte & RadLineNumber) >= target) {
            player.pattern_cursor = line;
            return;
        }
        if (line_byte & RadLastLine) {
            player.pattern_cursor = 0;
            return;
        }
        line = rad_skip_line(line);
    }
}

void rad_clear_line_effects() {
    for (RadChannel& c : rad_channels) {
        c.pitch_slide = 0;
        c.volume_slide = 0;
        c.porta_active = 0;
    }
}

}  // namespace

bool rad_next_order() {
    RadPlayer& player = rad_player;
    uint16_t position = static_cast<uint16_t>(player.order_position + 1);
    if (position >= player.order_length) {
        position = 0;
    }
    uint8_t entry;
    for (;;) {
        player.order_position = position;
        entry = rad_module_byte(static_cast<uint16_t>(player.order_list + position));
        if (!(entry & RadJumpMarker)) {
            break;
        }
        position = entry & RadJumpTarget;
    }
    player.pattern_cursor = rad_pattern_start(entry);
    return player.pattern_cursor != 0;
}

void rad_tick() {
    RadPlayer& player = rad_player;
    if (player.tick_countdown != 0) {
        --player.tick_countdown;
        rad_update_effects();
        return;
    }
    rad_clear_line_effects();
    // Lines are not indexed: a line is stored when the cursor's line byte names it.
    if (player.pattern_cursor != 0 && (rad_module_byte(player.pattern_cursor) & RadLineNumber) == player.current_line) {
        uint8_t target = rad_play_line();
        if (target != RadNoBreak) {
            rad_pattern_break(target);
            rad_update_effects();
            return;
        }
    }
    player.tick_countdown = static_cast<uint8_t>(player.speed - 1);
    player.current_line = static_cast<uint8_t>(player.current_line + 1);
    if (player.current_line >= RadLinesPerPattern) {
        player.current_line = 0;
        rad_next_order();
    }
    rad_update_effects();
}
