// FRAMEPRB.EXE: where a frame of the show goes. Each step of the frame loop runs over
// and over for a fixed span of BIOS ticks, and the report gives how many times it ran.
// At a fixed emulated speed (dosbox's cycles=fixed N, N instructions a millisecond)
// cycles per step = N x span in milliseconds / runs.
//
// The steps run on the show's own state, set up as the show sets it up (stars,
// scrollers, lens tables, sprites) in mode 13h; the timer stays at the BIOS rate and no
// music plays. The report is written after the return to text mode, one line a step:
// the step's name and its run count, in decimal.
#include <cstdint>

#include "app/flags.h"
#include "assets/assets.h"
#include "assets/stock_content.h"
#include "effects/frame.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/sprites.h"
#include "effects/stars.h"
#include "music/opl.h"
#include "music/rad.h"
#include "palette/morph.h"
#include "palette/pulse.h"
#include "pc/pc.h"
#include "tests/dos/pit_probe.h"
#include "vga/vga.h"

namespace {

constexpr uint16_t SpanTicks = 18;       // 18 x 54.925 ms, about one second
constexpr uint16_t TitlePosition = 200;  // text on screen, far from the scroll's end
constexpr uint16_t WavePosition = 1000;

struct Step {
    const char* name;
    void (*run)();
};

void title_step() { title_scroll_step(); }

void wave_step() { wave_scroll_step(); }

void morph_every_call() {
    morph_phase = 0;  // a drawing step, never a hold
    morph_step();
}

// One register write as the player makes it, with its status-port delays; register
// 08h (keyboard split and speech mode) is one the show's music leaves at 0.
void opl_write_once() { opl_write(0x08, 0x00); }

void dac_full() { dac_write(Picture + PicturePaletteOffset, 768); }

// Everything the frame loop does but the retrace wait, with the wave scroll (the
// dearer of the two) and the morph's share of one in 16 frames left out.
void frame_without_wait() {
    effects_draw();
    wave_scroll_step();
    pulse_step();
    band_copy();
    lens_copy();
}

const Step Steps[] = {
    {"lens_move", lens_move},
    {"sprites_move", sprites_move},
    {"sprites_draw_back", sprites_draw_back},
    {"lens_render", lens_render},
    {"sprites_draw_front", sprites_draw_front},
    {"band_clear", band_clear},
    {"stars_step", stars_step},
    {"title_scroll_step", title_step},
    {"wave_scroll_step", wave_step},
    {"pulse_step", pulse_step},
    {"band_copy", band_copy},
    {"lens_copy", lens_copy},
    {"morph_step", morph_every_call},
    {"dac_write_768", dac_full},
    {"opl_write", opl_write_once},
    {"frame", frame_without_wait},
};

constexpr uint16_t MusicTicks = 3000;  // a minute of music at 50 ticks a second

// Every music tick of the module from its start, each timed against the PIT: the
// cheapest and the dearest one, the sum over all, and how many cost more than 1, 2 and 4 ms.
struct MusicCost {
    uint32_t least;
    uint32_t top;
    uint32_t sum;
    uint32_t over[3];
};

MusicCost music_cost() {
    MusicCost cost{};
    cost.least = 0xFFFF;
    rad_load(RadModule);
    pit_mode(PitMode2);
    for (uint16_t tick = 0; tick < MusicTicks; ++tick) {
        const uint16_t before = pit_count();
        rad_tick();
        const uint16_t spent = static_cast<uint16_t>(before - pit_count());
        if (spent > cost.top) cost.top = spent;
        if (spent < cost.least) cost.least = spent;
        cost.sum += spent;
        for (uint8_t k = 0; k < 3; ++k)
            if (spent > (1193u << k)) ++cost.over[k];
    }
    pit_mode(PitMode3);
    opl_reset();
    return cost;
}

// How long the retrace bit of input status 1 stays set, in PIT ticks (with the timer in
// mode 2): a music tick longer than that, falling at the start of a retrace, hides the
// whole retrace from wait_retrace, which then waits for the next one.
uint16_t retrace_length() {
    pit_mode(PitMode2);
    wait_retrace();
    const uint16_t start = pit_count();
    while ((pc::in8(0x3DA) & 0x08) != 0) {
    }
    const uint16_t length = static_cast<uint16_t>(start - pit_count());
    pit_mode(PitMode3);
    return length;
}

uint32_t runs_in_span(void (*run)()) {
    uint16_t start = pc::bios_ticks_low();
    while (pc::bios_ticks_low() == start) {
    }
    start = pc::bios_ticks_low();
    uint32_t runs = 0;
    while (static_cast<uint16_t>(pc::bios_ticks_low() - start) < SpanTicks) {
        run();
        ++runs;
    }
    return runs;
}

char line[40];

void print_line(const char* name, uint32_t value) {
    uint8_t at = 0;
    while (name[at] != 0) {
        line[at] = name[at];
        ++at;
    }
    line[at++] = ' ';
    char digits[10];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count != 0) line[at++] = digits[--count];
    line[at++] = '\n';
    line[at++] = '\r';
    line[at] = '$';
    pc::dos_print(line);
}

void show_state() {
    content_load(StockContentImage);
    stars_init();
    scroller_init();
    pc::bios_set_mode(0x13);
    dac_write(Picture + PicturePaletteOffset, 768);
    copy_picture_to_screen();
    lens_init();
    sprites_move();
    sprites_save_under();
    effects_draw();
}

}  // namespace

extern "C" void dos_program() {
    show_state();
    uint32_t runs[sizeof(Steps) / sizeof(Steps[0])];
    for (uint8_t i = 0; i < sizeof(Steps) / sizeof(Steps[0]); ++i) {
        scroll_position = Steps[i].run == title_step ? TitlePosition : WavePosition;
        runs[i] = runs_in_span(Steps[i].run);
    }
    const uint16_t retrace = retrace_length();
    const MusicCost music = music_cost();
    pc::bios_set_mode(0x03);
    print_line("span_ticks", SpanTicks);
    for (uint8_t i = 0; i < sizeof(Steps) / sizeof(Steps[0]); ++i) print_line(Steps[i].name, runs[i]);
    print_line("retrace_pit", retrace);
    print_line("music_ticks", MusicTicks);
    print_line("music_tick_least_pit", music.least);
    print_line("music_tick_top_pit", music.top);
    print_line("music_tick_sum_pit", music.sum);
    print_line("music_ticks_over_1ms", music.over[0]);
    print_line("music_ticks_over_2ms", music.over[1]);
    print_line("music_ticks_over_4ms", music.over[2]);
    pc::dos_exit(0);
}
