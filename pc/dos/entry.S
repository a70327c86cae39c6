// The program's first instructions, as DOS starts an MZ image: CS:IP here, SS:SP at
// the top of the program's stack, DS = ES = the program segment prefix.
//
// Up to the processor gate only 8086 instructions run, so an 8086 or a 286 gets the
// processor error instead of a hang. After the gate: refuse virtual-8086 mode, raise
// the data segment limits to 4 GiB ("unreal" mode: the C++ code addresses its data
// with 32-bit offsets from one segment base), clear the zero-initialised data, run the
// program.
#undef i386  // the preprocessor would turn the architecture name into 1
        .code16
        .arch i8086
        .section .text.entry, "ax"
        .globl dos_entry
dos_entry:
        movw    %ds, %cs:dos_psp_segment
        movw    %cs, %ax
        movw    %ax, %cs:dos_image_segment
        movw    %ax, %ds

// The same two flag tests as the intro's own processor test, which runs again later.
        pushf
        popw    %bx
        xorw    %ax, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      not_a_386
        movw    $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        testw   $0x7000, %ax
        jz      not_a_386
        pushw   %bx
        popf

        .arch i386
// Under an EMS manager the processor runs DOS in virtual-8086 mode, where the switch
// to protected mode below would fault: refuse before anything is changed.
        smsw    %ax
        testb   $1, %al
        jnz     virtual_8086

        cli
        xorl    %eax, %eax
        movw    %cs, %ax
        shll    $4, %eax
        addl    $gdt, %eax
        movl    %eax, %cs:gdt_base
        lgdtl   %cs:gdt_limit
        movl    %cr0, %eax
        orb     $1, %al
        movl    %eax, %cr0
        jmp     1f
1:      movw    $8, %bx
        movw    %bx, %ds
        movw    %bx, %es
        movw    %bx, %fs
        movw    %bx, %gs
        movw    %bx, %ss
        andb    $0xFE, %al
        movl    %eax, %cr0
        jmp     2f
2:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        movl    $dos_stack_top, %esp
        xorw    %ax, %ax
        movw    %ax, %fs
        movw    %ax, %gs
        sti

        cld
        movl    $__bss_start, %edi
        movl    $__bss_end, %ecx
        subl    %edi, %ecx
        xorl    %eax, %eax
        addr32 rep stosb

        movl    $__init_array_start, %esi
3:      cmpl    $__init_array_end, %esi
        jae     4f
        pushl   %esi
        calll   *(%esi)
        popl    %esi
        addl    $4, %esi
        jmp     3b
4:
        calll   dos_program
        movw    $0x4C00, %ax
        int     $0x21

        .arch i8086
// BX holds the flags as the program found them. Global so that a test program can
// take this path on a 386 too.
        .globl  dos_processor_error
dos_processor_error:
not_a_386:
        pushw   %bx
        popf
        movw    %cs, %ax
        addw    $dos_processor_message_paragraph, %ax
        movw    %ax, %ds
        movw    $dos_processor_message_offset, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

virtual_8086:
        movw    $virtual_8086_message, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

virtual_8086_message:
        .ascii  "\n\r\aERROR: real mode required (remove the EMS manager)\n\r$"

        .balign 8
gdt:
        .quad   0
        // Data, base 0, limit 4 GiB in pages, 16-bit (SP stays the stack pointer).
        .word   0xFFFF, 0x0000
        .byte   0x00, 0x92, 0x8F, 0x00
gdt_limit:
        .word   15
gdt_base:
        .long   0

        .balign 2
        .globl  dos_image_segment, dos_psp_segment
dos_image_segment:
        .word   0
dos_psp_segment:
        .word   0

        .section .note.GNU-stack, "", @progbits
