/*
 * Copies the intro's mutable statics before main and writes them back on request. One table holds
 * the address and size of each; a file-level object's constructor walks it to gather their bytes
 * in one buffer, and the reset walks it in the same order to return them, then loads the show
 * content. The table also supplies the names a test checks against the library's symbols, so a new
 * mutable static needs an entry here.
 */
#include "tests/support/intro_state.h"

#include <cstdint>
#include <cstring>

#include "app/flags.h"
#include "app/show.h"
#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/sine.h"
#include "effects/sprites.h"
#include "effects/stars.h"
#include "music/opl.h"
#include "music/rad.h"
#include "music/timer.h"
#include "palette/fades.h"
#include "palette/pulse.h"
#include "vga/random.h"

namespace support {
namespace {

struct Region {
    const char* name;
    // The live static itself, which the reset writes through.
    void* at;
    size_t size;
};

// sizeof takes an array whole, but for a pointer only the pointer, not what it points to. The name
// is the spelling given here, which must match the linker's.
#define INTRO_STATE(variable) \
    Region { #variable, &variable, sizeof variable }

// Where the values live, never what they are: those are copied at load.
const Region Regions[] = {
    INTRO_STATE(turbo_mode),
    INTRO_STATE(skip_adlib_detection),
    INTRO_STATE(adlib_present),
    INTRO_STATE(frame_counter),
    INTRO_STATE(morph_phase),
    INTRO_STATE(show_module),
    INTRO_STATE(show_content),
    INTRO_STATE(Picture),
    INTRO_STATE(Banner),
    INTRO_STATE(EndPage),
    INTRO_STATE(Font),
    INTRO_STATE(FontColumnCount),
    INTRO_STATE(FontBlankColumn),
    INTRO_STATE(TitleTextFirst),
    INTRO_STATE(TitleTextWidth),
    INTRO_STATE(TitleTextCount),
    INTRO_STATE(TitleTextColumns),
    INTRO_STATE(WaveTextFirst),
    INTRO_STATE(WaveTextWidth),
    INTRO_STATE(WaveTextCount),
    INTRO_STATE(WaveTextColumns),
    INTRO_STATE(WaveColourTable),
    INTRO_STATE(SpriteSheet),
    INTRO_STATE(SpriteSizeTable),
    INTRO_STATE(SpriteImageTable),
    INTRO_STATE(MorphTintTable),
    INTRO_STATE(RadModule),
    INTRO_STATE(RadModuleSize),
    INTRO_STATE(random_state),
    INTRO_STATE(WorkPalette),
    INTRO_STATE(pulse_falling),
    INTRO_STATE(lens_x),
    INTRO_STATE(lens_y),
    INTRO_STATE(lens_phase),
    INTRO_STATE(lens_drift),
    INTRO_STATE(LensWindow),
    INTRO_STATE(LensOffsetTable),
    INTRO_STATE(LensAddTable),
    INTRO_STATE(LensColumnTable),
    INTRO_STATE(LensRowTable),
    INTRO_STATE(SineTable),
    INTRO_STATE(LensSpans),
    INTRO_STATE(lens_offset_top),
    INTRO_STATE(SpriteTable),
    INTRO_STATE(SpriteSaveArea),
    INTRO_STATE(star_x),
    INTRO_STATE(star_row),
    INTRO_STATE(star_speed),
    INTRO_STATE(twinkle_counter),
    INTRO_STATE(wave_active),
    INTRO_STATE(scroll_position),
    INTRO_STATE(wave_phase),
    INTRO_STATE(flash_count),
    INTRO_STATE(flash_dimming),
    INTRO_STATE(flash_colour),
    INTRO_STATE(WaveTargetTable),
    INTRO_STATE(TitleColumns),
    INTRO_STATE(WaveColumns),
    INTRO_STATE(TitleEndPosition),
    INTRO_STATE(WaveEndPosition),
    INTRO_STATE(opl_port),
    INTRO_STATE(rad_player),
    INTRO_STATE(rad_channels),
    INTRO_STATE(old_timer_vector),
    INTRO_STATE(timer_divisor),
    INTRO_STATE(bios_tick_accumulator),
};

#undef INTRO_STATE

// The bytes of every region, one after the other, as they stood before main.
struct LoadValues {
    LoadValues() {
        for (const Region& r : Regions) {
            const auto* p = static_cast<const uint8_t*>(r.at);
            // No offsets are stored: with sizes 1, 1 and 4, the third region's bytes start at 2,
            // found again by adding up sizes.
            bytes.insert(bytes.end(), p, p + r.size);
        }
    }
    std::vector<uint8_t> bytes;
};

// Filled during static initialisation; C++ fixes no order against dynamic initialisers in other
// source files, so listed statics need constant initial values.
const LoadValues load_values;

}  // namespace

void intro_state_reset() {
    const uint8_t* from = load_values.bytes.data();
    for (const Region& r : Regions) {
        // Raw bytes return without constructors or destructors, so listed types must be trivially
        // copyable.
        std::memcpy(r.at, from, r.size);
        from += r.size;
    }
    // Every run loads its content first; the tests that start inside a run find it there.
    show_content_load();
}

// Names come in table order, unsorted.
std::vector<std::string> intro_state_names() {
    std::vector<std::string> names;
    for (const Region& r : Regions) names.emplace_back(r.name);
    return names;
}

}  // namespace support
