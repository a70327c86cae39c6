// The unpacking stub of a packed DOS executable: 8086 code only, so that any processor
// reaches the program's own processor test.
//
// DOS loads the packed module (this code, then the compressed stream) at the load
// segment L, with SS:SP above everything. The stub saves the registers as DOS left
// them, unpacks the image just above the stream (the program finds its own segment
// from CS and the PSP from DS, so it runs at any segment), restores the registers and
// jumps to the program's own entry with its own stack.
//
// The stream, a sequence of runs (dos_pack.cpp writes it):
//   L, M, L literal bytes, and when M > 0 a word N: M bytes from 65536 - N bytes back.
// A match takes the fast path (word moves) when DI + N carries, that is when the
// source lies at or above ES:0; the packer makes every distance at least 2, so that
// words never overlap the bytes they produce. N = 0 ends the stream and N = 1 re-bases
// DS:SI and ES:DI (so that neither offset overflows): neither carries.
#undef i386
        .code16
        .arch i8086
        .text
        .globl  unpack_stub
unpack_stub:
        jmp     start
// Filled in by the packer: paragraphs from the stub's start, and the program's entry
// and stack as its own header gives them.
image_para:     .word   0       // where the image is unpacked to
stream_para:    .word   0       // the stream
entry_ip:       .word   0
entry_cs:       .word   0
entry_sp:       .word   0
entry_ss:       .word   0

start:
        pushf
        pushw   %ax
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %si
        pushw   %di
        pushw   %bp
        pushw   %ds
        pushw   %es
        // A string move with a segment prefix that an interrupt breaks into resumes
        // without the prefix on an 8086.
        cli
        cld
        movw    %cs, %ax
        addw    %cs:image_para, %ax
        addw    %ax, %cs:entry_cs
        addw    %ax, %cs:entry_ss
        movw    %ax, %es
        xorw    %di, %di
        movw    %cs, %ax
        addw    %cs:stream_para, %ax
        movw    %ax, %ds
        xorw    %si, %si
        xorw    %cx, %cx

// One run: the literals, then the match. Two runs a loop turn, one jump fewer a run.
.macro  run_step
        lodsw
        movb    %al, %cl
        jcxz    1f
        shrw    $1, %cx
        rep movsw
        jnc     1f
        movsb
1:      movb    %ah, %cl
        jcxz    run
        lodsw
        xchgw   %ax, %si
        addw    %di, %si
        jnc     slow
        shrw    $1, %cx
        rep movsw %es:(%si), %es:(%di)
        jnc     2f
        movsb   %es:(%si), %es:(%di)
2:      movw    %ax, %si
.endm

run:
        run_step
        run_step
        jmp     run

slow:
        movw    %si, %dx
        subw    %di, %dx
        jz      done
        decw    %dx
        jz      rebase
        // The source lies below ES:0, d = 65536 - SI bytes below: its segment is ES
        // less ceil(d / 16) paragraphs (d has 17 bits before the shift).
        negw    %si
        movw    %si, %dx
        addw    $15, %si
        rcrw    $1, %si
        shrw    $1, %si
        shrw    $1, %si
        shrw    $1, %si
        movw    %ax, %bp
        movw    %es, %ax
        subw    %si, %ax
        pushw   %ds
        movw    %ax, %ds
        shlw    $1, %si
        shlw    $1, %si
        shlw    $1, %si
        shlw    $1, %si
        subw    %dx, %si
        rep movsb
        popw    %ds
        movw    %bp, %si
        jmp     run

// SI to below 16; DI, once past 8000h, to just above it.
rebase:
        movw    %ax, %si
        movb    $4, %cl
        movw    %si, %ax
        shrw    %cl, %ax
        movw    %ds, %dx
        addw    %ax, %dx
        movw    %dx, %ds
        andw    $15, %si
        movw    %di, %ax
        subw    $0x8000, %ax
        jb      run
        shrw    %cl, %ax
        movw    %es, %dx
        addw    %ax, %dx
        movw    %dx, %es
        shlw    %cl, %ax
        subw    %ax, %di
        jmp     run

done:
        popw    %es
        popw    %ds
        popw    %bp
        popw    %di
        popw    %si
        popw    %dx
        popw    %cx
        popw    %bx
        popw    %ax
        popf
        movw    %cs:entry_ss, %ss
        movw    %cs:entry_sp, %sp
        ljmp    *%cs:entry_ip

        .section .note.GNU-stack, "", @progbits
