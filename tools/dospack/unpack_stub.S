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
//   L, L literal bytes, M, and when M > 0 a word W: M bytes from `W + 2` bytes back.
// W = FFFFh is one byte back; W = FFFDh re-bases DS:SI and ES:DI (so that neither
// offset overflows), FFFEh ends the stream. Taking `W + 2` keeps the common case to one
// borrow test: a match that neither reaches below ES:0 nor overlaps by one byte copies
// words; the rest takes the slow path.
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

run:
        lodsb
        movb    %al, %cl
        shrw    $1, %cx
        rep movsw
        jnc     1f
        movsb
1:      lodsb
        movb    %al, %cl
        jcxz    run
        lodsw
        movw    %si, %bp
        leaw    -2(%di), %si
        subw    %ax, %si
        jc      slow
        shrw    $1, %cx
        rep movsw %es:(%si), %es:(%di)
        jnc     2f
        movsb   %es:(%si), %es:(%di)
2:      movw    %bp, %si
        jmp     run

slow:
        incw    %ax
        incw    %ax
        jz      done
        cmpw    $0xFFFF, %ax
        je      rebase
        cmpw    $1, %ax
        je      repeat
        // The source lies below ES:0: its segment is ES less ceil(d / 16) paragraphs,
        // d = distance - DI (up to 17 bits before the shift).
        movw    %ax, %si
        subw    %di, %si
        movw    %si, %dx
        addw    $15, %si
        rcrw    $1, %si
        shrw    $1, %si
        shrw    $1, %si
        shrw    $1, %si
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
        jmp     2b
// One byte back: a fill with the byte before.
repeat:
        movb    %es:-1(%di), %al
        movb    %al, %ah
        shrw    $1, %cx
        rep stosw
        jnc     2b
        stosb
        jmp     2b

// SI to below 16; DI, once past 8000h, to just above it.
rebase:
        movw    %bp, %si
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
