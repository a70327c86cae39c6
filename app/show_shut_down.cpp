// Fade to black, music off, back to text mode with the EndPage, and exit.
#include "app/flags.h"
#include "app/show.h"
#include "assets/assets.h"
#include "music/opl.h"
#include "music/timer.h"
#include "palette/fades.h"
#include "pc/pc.h"

namespace {
constexpr uint8_t TextMode = 0x03;
constexpr uint32_t ScreenBytes = 64000;
constexpr uint16_t EndPageCells = 80 * 24;
// Inside the EndPage's last row, so the DOS prompt comes back on the free 25th row.
constexpr uint8_t FinalCursorRow = 23;
constexpr uint8_t FinalCursorColumn = 73;
}  // namespace

void show_shut_down() {
    fade_out();
    pc::vram_fill(0, 0, ScreenBytes);
    pc::bios_key_wait();  // the key that ended the show never reaches DOS
    if (adlib_present != 0) {
        timer_stop();
        opl_reset();
    }
    pc::bios_set_mode(TextMode);  // homes the cursor and brings it back
    uint8_t row = 0;
    uint8_t column = 0;
    pc::bios_get_cursor(0, &row, &column);
    pc::bios_write_cells(0, row, column, EndPage, EndPageCells);
    pc::bios_set_cursor(0, FinalCursorRow, FinalCursorColumn);
    pc::dos_exit(0);
}
