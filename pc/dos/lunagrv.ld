/* One flat image after a 32-byte MZ header without relocations: the entry code works
   out its own segment.

   The compiler addresses a variable without an index register with a 16-bit offset,
   so everything but the big tables must lie in the first 64 KB: code, the stacks, the
   constants, the variables and the small zero-initialised ones (kept in the file as
   zeros). Above them come the Picture and the lens tables (capitalised names, reached
   only through pointers and index registers); the entry code clears the latter. */
OUTPUT_FORMAT("binary")
ENTRY(dos_entry)

SECTIONS
{
    .header 0x100000 : AT(0)
    {
        SHORT(0x5A4D)                        /* "MZ" */
        SHORT(__file_size % 512)             /* bytes in the last page */
        SHORT((__file_size + 511) / 512)     /* pages */
        SHORT(0)                             /* relocations */
        SHORT(2)                             /* header paragraphs */
        SHORT(__extra_paragraphs)            /* minimum extra memory */
        SHORT(__extra_paragraphs)            /* maximum extra memory */
        SHORT(0)                             /* SS, relative to the image */
        SHORT(dos_stack_top)                 /* SP */
        SHORT(0)                             /* checksum */
        SHORT(dos_entry)                     /* IP */
        SHORT(0)                             /* CS, relative to the image */
        SHORT(0x1C)                          /* relocation table */
        SHORT(0)                             /* overlay */
        LONG(0)
    }

    .text 0 : AT(32)
    {
        *(.text.entry)
        *(.text .text.*)
    }

    .stack ALIGN(16) : AT(ADDR(.stack) + 32)
    {
        LONG(0)
        . = ALIGN(16);
        . += 8192;
        dos_stack_top = .;
        . += 2048;
        dos_interrupt_stack_top = .;
    }

    .rodata ALIGN(16) : AT(ADDR(.rodata) + 32)
    {
        *(.rodata .rodata.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(.init_array .init_array.*))
        __init_array_end = .;
    }

    .data ALIGN(16) : AT(ADDR(.data) + 32)
    {
        *(.data .data.[!P]* .data.P[!i]*)
        . = ALIGN(16);
    }

    .lowbss ALIGN(16) : AT(ADDR(.lowbss) + 32)
    {
        *(.bss .bss.[!L]* .bss.L[!e]* COMMON)
        LONG(0)
        . = ALIGN(16);
    }
    ASSERT(. <= 0x10000, "code, stacks and the small variables must fit the first 64 KB")

    .high ALIGN(16) : AT(ADDR(.high) + 32)
    {
        *(.data.*)
        . = ALIGN(16);
        __image_end = .;
    }

    .highbss ALIGN(16) (NOLOAD) :
    {
        __bss_start = .;
        *(.bss.*)
        . = ALIGN(16);
        __bss_end = .;
    }

    __file_size = 32 + __image_end;
    __extra_paragraphs = (__bss_end - __image_end) / 16 + 16;
    dos_processor_message_paragraph = ProcessorErrorMessage >> 4;
    dos_processor_message_offset = ProcessorErrorMessage & 15;

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame*) }
}
