// The processor and VGA tests, the start-up report with its Banner, AdLib detection.
#include "app/flags.h"
#include "app/intro.h"
#include "app/messages.h"
#include "assets/assets.h"
#include "music/opl.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t FlagsTopNibble = 0xF000;        // bits 12-15: all set on an 8086
constexpr uint16_t FlagsIoplAndNested = 0x7000;    // bits 12-14: never settable on a 286
constexpr uint8_t DisplayCombinationKnown = 0x08;  // bit 3 of AL = 1Ah after INT 10h/1Ah
constexpr uint16_t BannerCells = 54;

// A batch file must be able to tell a run that could not start from one that did.
constexpr uint8_t StartupFailedCode = 1;

// Only instructions an 8086 has: on an 8086 the top four flag bits always read back
// set, on a 286 in real mode bits 12-14 always read back clear.
bool processor_is_386() {
    uint16_t saved = pc::flags_read();
    pc::flags_write(0);
    bool is_8086 = (pc::flags_read() & FlagsTopNibble) == FlagsTopNibble;
    bool is_286 = false;
    if (!is_8086) {
        pc::flags_write(FlagsIoplAndNested);
        is_286 = (pc::flags_read() & FlagsIoplAndNested) == 0;
    }
    pc::flags_write(saved);
    return !is_8086 && !is_286;
}

// A BIOS without the function leaves AL at 00h; one with it returns 1Ah.
bool vga_present() { return (pc::bios_display_combination() & DisplayCombinationKnown) != 0; }

[[noreturn]] void startup_fail(const char* message) {
    pc::dos_print(message);
    pc::dos_exit(StartupFailedCode);
}

void print_banner() {
    uint8_t row = 0;
    uint8_t column = 0;
    pc::bios_get_cursor(0, &row, &column);
    pc::bios_write_cells(0, row, column, Banner, BannerCells);
}

void report_adlib() {
    if (skip_adlib_detection == 0 && adlib_detect()) {
        adlib_present = 1;
        pc::dos_print(AdlibFoundMessage);
        return;
    }
    pc::dos_print(AdlibNotFoundMessage);
}

}  // namespace

void run_startup_checks() {
    if (!processor_is_386()) {
        startup_fail(ProcessorErrorMessage);
    }
    if (!vga_present()) {
        startup_fail(VgaErrorMessage);
    }
    pc::dos_print(LineEndMessage);
    print_banner();
    pc::dos_print(LineEndMessage);
    pc::dos_print(LineEndMessage);
    pc::dos_print(OptionsReportMessage);
    report_adlib();
}
