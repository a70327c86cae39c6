// The machine interface: everything the intro does to the PC goes through here.
//
// The intro's own folders (app, assets, vga, palette, effects, music) never touch
// hardware or the host directly; they call these free functions. The build picks one
// implementation: pc/emu (an emulated 386 PC, the native program) or pc/dos (real mode).
//
// Only <cstdint> and <cstddef> may be included here, so the header stays freestanding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// ---- I/O ports --------------------------------------------------------------------
uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
uint16_t in16(uint16_t port);
// A 16-bit write to an index port writes the low byte to `port` and the high byte to
// `port + 1` in one bus cycle (the usual "index and value" form for 3C4h and 3D4h).
void out16(uint16_t port, uint16_t value);
// `count` bytes from `source` written to `port` one after another (rep outsb): the same
// bus cycles, and the same chances for an interrupt between them, as `count` out8 calls.
void out8_block(uint16_t port, const uint8_t* source, uint16_t count);
// `count` reads of `port` whose values are not needed (a delay counted in bus cycles),
// the same as `count` in8 calls.
void in8_repeat(uint16_t port, uint16_t count);
// Reads `port` until (value read & mask) == value and returns the last value read: the
// same reads, one port access apart, as the loop of in8 calls.
uint8_t in8_until(uint16_t port, uint8_t mask, uint8_t value);

// ---- Display memory window at segment A000h ------------------------------------------
// Writes go through the VGA's write logic: in the unchained layout a byte lands in
// every plane that the sequencer's map mask selects.
void vram_write8(uint16_t offset, uint8_t value);
// `count` bytes of `value` from `offset`; count may be 65536 (the whole window).
void vram_fill(uint16_t offset, uint8_t value, uint32_t count);
// `count` bytes from `source` to the window at `offset`, moved as 32-bit words where
// the count allows (the tail, if any, as bytes).
void vram_copy(uint16_t offset, const void* source, uint16_t count);
// `rows` rows of `width` bytes: row r from `source` + r x `source_pitch` to the window at
// `offset` + r x `pitch` (each offset modulo 65536), as `rows` vram_copy calls.
void vram_copy_rows(uint16_t offset, uint16_t pitch, const uint8_t* source, uint16_t source_pitch, uint16_t width,
                    uint16_t rows);

// ---- Real-mode memory below 1 MB (vector table, BIOS data area, program prefix) ------
uint8_t peek8(uint16_t segment, uint16_t offset);
uint16_t peek16(uint16_t segment, uint16_t offset);
void poke8(uint16_t segment, uint16_t offset, uint8_t value);
void poke16(uint16_t segment, uint16_t offset, uint16_t value);

// Low word of the BIOS tick counter at 0040:006Ch, read in one 16-bit access.
uint16_t bios_ticks_low();

// Byte `offset` of the program segment prefix: 80h is the command tail's length,
// 81h onward its characters.
uint8_t psp_byte(uint16_t offset);

// ---- Processor ----------------------------------------------------------------------
uint16_t flags_read();             // pushf / pop
void flags_write(uint16_t flags);  // push / popf: bit 9 is the interrupt flag
void disable_interrupts();         // cli
void enable_interrupts();          // sti

// ---- Interrupt vectors ----------------------------------------------------------------
struct FarPtr {
    uint16_t offset;
    uint16_t segment;
};

using InterruptHandler = void (*)();

// The far address of an interrupt entry that saves every register, runs `handler`
// with interrupts disabled and returns from the interrupt.
FarPtr interrupt_entry(InterruptHandler handler);

// Jump on to a saved handler with the interrupt's return frame still on the stack: the
// saved handler runs as if the interrupt had been its own (it sends the EOI and returns
// from the interrupt). A handler calls this as its very last action, or not at all.
void interrupt_chain(FarPtr saved);

// ---- BIOS video (INT 10h) ----------------------------------------------------------------
void bios_set_mode(uint8_t mode);                                   // AH=00h
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column);    // AH=02h
void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* column);  // AH=03h
// AH=13h, AL=3: `count` cells of (character, attribute) at (row, column); the cursor
// moves to the end of the written cells.
void bios_write_cells(uint8_t page, uint8_t row, uint8_t column, const uint8_t* cells, uint16_t count);
// AH=1Ah, AL=00h: returns AL as the BIOS leaves it (1Ah when the function exists).
uint8_t bios_display_combination();

// ---- BIOS keyboard (INT 16h) ---------------------------------------------------------------
uint16_t bios_key_wait();   // AH=00h: waits, removes the key, returns scan<<8 | char
bool bios_key_available();  // AH=01h: true when a key waits; the key stays

// ---- DOS (INT 21h) ----------------------------------------------------------------------------
void dos_print(const char* text);          // AH=09h: prints up to the "$"
[[noreturn]] void dos_exit(uint8_t code);  // AH=4Ch

}  // namespace pc
