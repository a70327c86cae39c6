// The picture drops in and bounces in the unchained layout, then flashes white.
#include "app/show.h"
#include "assets/assets.h"
#include "palette/opening.h"
#include "pc/pc.h"
#include "vga/vga.h"

namespace {
constexpr uint8_t GraphicsMode = 0x13;
}  // namespace

void show_opening() {
    pc::bios_set_mode(GraphicsMode);
    dac_write(Picture + PicturePaletteOffset, PaletteBytes);
    enter_unchained_mode();
    load_picture_planes();
    bounce_picture();
    wait_retrace();
    // The second mode set leaves the unchained layout and clears display memory.
    pc::bios_set_mode(GraphicsMode);
    dac_set_all_white();
    copy_picture_to_screen();  // hidden until the fade-in brings the colours back
}
