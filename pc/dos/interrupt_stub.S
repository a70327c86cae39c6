// The interrupt entry: every register of the interrupted code saved, the program's
// own segments and a stack of its own, the handler run, then either a return from the
// interrupt or a far jump on to the handler the program saved (interrupt_chain), with
// the interrupt's return frame as the processor left it.
#undef i386  // the preprocessor would turn the architecture name into 1
        .code16
        .arch i386
        .text
        .globl  dos_interrupt_stub
dos_interrupt_stub:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %ss, %cs:saved_ss
        movl    %esp, %cs:saved_esp
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        movl    $dos_interrupt_stack_top, %esp
        cld
        calll   *%cs:dos_interrupt_handler
        movw    %cs:saved_ss, %ss
        movl    %cs:saved_esp, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        cmpb    $0, %cs:dos_chain_pending
        jne     1f
        popal
        iret
1:      movb    $0, %cs:dos_chain_pending
        popal
        ljmp    *%cs:dos_chain_target

        .balign 4
        .globl  dos_interrupt_handler, dos_chain_target, dos_chain_pending
dos_interrupt_handler:
        .long   0
dos_chain_target:
        .word   0, 0
saved_esp:
        .long   0
saved_ss:
        .word   0
dos_chain_pending:
        .byte   0

        .section .note.GNU-stack, "", @progbits
