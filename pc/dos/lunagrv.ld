/* Linked as ELF, then copied out as a flat file in load address order: a 32-byte MZ
   header without relocations (the entry code works out its own segment), then one
   flat image. The code is position-independent, so it reaches its data through
   32-bit offsets anywhere in the image; only the code itself, the stacks and the
   variables the hand-written entries address through CS must lie in the first 64 KB.
   The zero-initialised data is not in the file: the entry code clears it. */
OUTPUT_FORMAT("elf32-i386")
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
        . += 4096;
        dos_interrupt_stack_top = .;
    }
    ASSERT(. <= 0x10000, "the code and the stacks must fit the first 64 KB")

    .rodata ALIGN(16) : AT(ADDR(.rodata) + 32)
    {
        /* The entry prints it on an 8086 before any C++ has run. */
        KEEP(*(.rodata.ProcessorErrorMessage))
        *(.rodata .rodata.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(.init_array .init_array.*))
        __init_array_end = .;
    }

    /* The base that position-independent code reaches its variables from. */
    .got ALIGN(4) : AT(ADDR(.got) + 32)
    {
        *(.got.plt)
        *(.igot.plt)
        *(.got)
        *(.igot)
    }

    .data ALIGN(16) : AT(ADDR(.data) + 32)
    {
        *(.data .data.*)
    }

    /* The content image's slot (StockContentImage, ContentImageCapacity bytes), last in
       the file, behind a mark that lunagrove-kit finds: "LUNAGROVE SLOT", the mark's form
       (1), the distance from the mark to the slot and the slot's size, all little-endian.
       The slot holds the build's own image and zero bytes after it; the kit puts another
       image in its place. Last, so that the packer leaves the zero bytes after the image
       out: the program reads only what the image's header places. */
    .content ALIGN(16) : AT(ADDR(.content) + 32)
    {
        __content_mark = .;
        LONG(0x414E554C) LONG(0x564F5247) LONG(0x4C532045) SHORT(0x544F)
        SHORT(1)
        LONG(__content_start - __content_mark)
        LONG(__content_end - __content_start)
        . = ALIGN(16);
        __content_start = .;
        KEEP(*(.content))
        __content_end = .;
        . = ALIGN(16);
        __image_end = .;
    }

    .bss ALIGN(16) (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(16);
        __bss_end = .;
    }

    __file_size = 32 + __image_end;
    __extra_paragraphs = (__bss_end - __image_end) / 16 + 16;
    dos_processor_message_paragraph = ProcessorErrorMessage >> 4;
    dos_processor_message_offset = ProcessorErrorMessage & 15;

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame*) *(.interp) *(.dynsym) *(.dynstr) *(.hash) *(.gnu.hash) *(.dynamic) }
}
