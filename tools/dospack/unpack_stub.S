// The unpacking stub of a packed DOS executable: 8086 code, so that any processor
// reaches the program's own processor test, but for the copy loop of a 386, which runs
// only after the stub's own test of the processor.
//
// DOS loads the packed module (this code, then the compressed stream) at the load
// segment L, with SS:SP above everything. The stub saves the registers as DOS left
// them, unpacks the image just above the stream (the program finds its own segment
// from CS and the PSP from DS, so it runs at any segment), restores the registers and
// jumps to the program's own entry with its own stack.
//
// The stream, a sequence of runs (dos_pack.cpp writes it), each a token byte T whose
// high nibble l and low nibble m give the literal count L and the match length M:
//   l = 0..14: L = l;  l = 15: L is the byte after T.
//   m = 0: no match;   m = 1..14: M = m + the match base;  m = 15: M is the byte after
//   the literals.
// Then the L literal bytes, then for a match a word N: M bytes from 65536 - N bytes
// back. 256-byte tables in the stub's stack segment give L and how to copy M for the
// common tokens (0 where the slower path reads them). A match takes the fast path
// (double word moves on a 386, word moves before) when DI + N carries, that is when
// the source lies at or above ES:0; the packer makes every distance at least 4, so
// that a move never overlaps the bytes it produces. The fast path may write up to 3
// bytes past the match, which the next run writes again. N = 0 ends the stream and
// N = 1 re-bases DS:SI and ES:DI (so that neither offset overflows): neither carries.
//
// Interrupts stay enabled but on an 8086 or 8088: there a string move with a segment
// prefix, which the matches are, resumes without the prefix when an interrupt breaks
// into it. Later processors resume it whole.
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
match_base:     .word   0       // M for m = 0
// Set at the start.
run_loop:       .word   0       // run or run386

        .set    ltab, 0         // the tables, at SS:0
        .set    mtab, 256
        .set    otab, 512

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
        // Which processor: an 8086 or 8088 keeps the flags' top four bits set, a 286 in
        // real mode keeps bits 12 to 14 clear. The flags are put back after each test.
        movw    $run, %cs:run_loop
        pushf
        popw    %bx
        movw    %bx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %bx
        popf
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        jne     1f
        cli
        jmp     2f
1:      movw    %bx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %bx
        popf
        testw   $0x7000, %ax
        jz      2f
        movw    $run386, %cs:run_loop
2:      cld
        // The tables. Row l of ltab holds l (0 for l = 15). Row 0 of mtab holds, for
        // each m, 0 for m = 0 and 15 (the slower path), else what copies M = m + base
        // bytes: on a 386, D = ceil(M / 4) double words, and otab holds 4 D - M, the
        // bytes that go back; before it, V = M plus 2 when M is odd, so that V / 2
        // words copy M bytes and one more, and V's low bit takes that one back. The
        // other rows repeat row 0, but row 15 of mtab, all 0.
        movw    %ss, %ax
        movw    %ax, %es
        movw    %ax, %ds
        xorw    %di, %di
        xorw    %cx, %cx
        xorb    %al, %al
3:      movb    $16, %cl
        rep stosb
        incb    %al
        cmpb    $15, %al
        jne     3b
        xorb    %al, %al
        movb    $16, %cl
        rep stosb
        stosb
        movb    %cs:match_base, %dl
        movb    $14, %cl
4:      incb    %dl
        movb    %dl, %al
        cmpw    $run, %cs:run_loop
        jne     5f
        testb   $1, %al
        jz      6f
        addb    $2, %al
        jmp     6f
5:      addb    $3, %al
        shrb    $1, %al
        shrb    $1, %al
        movb    %al, %ah
        shlb    $1, %ah
        shlb    $1, %ah
        subb    %dl, %ah
        movb    %ah, 256(%di)
6:      stosb
        loop    4b
        xorb    %al, %al
        stosb
        movw    $mtab, %si
        movw    $14 * 16 / 2, %cx
        rep movsw
        movb    $16, %cl
        rep stosb
        movw    $otab, %si
        movw    $otab + 16, %di
        movw    $15 * 16 / 2, %cx
        rep movsw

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
        xorw    %bx, %bx
        jmp     *%cs:run_loop

// One run; the fast path: L and V from the tables. BH and CH stay 0.
.macro  run_step
        lodsb
        movb    %al, %bl
        movb    %ss:ltab(%bx), %cl
        rep movsb
        movb    %ss:mtab(%bx), %cl
        jcxz    explicit_near
        lodsw
        xchgw   %ax, %si
        addw    %di, %si
        jnc     slow_near
        shrw    $1, %cx
        rep movsw %es:(%si), %es:(%di)
        sbbw    $0, %di
        movw    %ax, %si
.endm

// The same on a 386: D double words, then 4 D - M bytes back. The packer keeps every
// distance at least 4, so that double words never overlap the bytes they produce.
.macro  run_step386
        lodsb
        movb    %al, %bl
        movb    %ss:ltab(%bx), %cl
        rep movsb
        movb    %ss:mtab(%bx), %cl
        jcxz    explicit_near386
        lodsw
        xchgw   %ax, %si
        addw    %di, %si
        jnc     slow_near386
        rep movsl %es:(%si), %es:(%di)
        movzbw  %ss:otab(%bx), %dx
        subw    %dx, %di
        movw    %ax, %si
.endm

// Within a short jump of every unrolled run.
explicit_near:
        jmp     explicit

// Unrolled: a jump back every four runs.
run:
        .rept   4
        run_step
        .endr
        jmp     run

// V to M.
slow_near:
        testb   $1, %cl
        jz      slow
        subb    $2, %cl
        jmp     slow

        .arch i386
explicit_near386:
        jmp     explicit

run386:
        .rept   4
        run_step386
        .endr
        jmp     run386

// D to M.
slow_near386:
        movzbw  %ss:otab(%bx), %dx
        shlw    $2, %cx
        subw    %dx, %cx
        jmp     slow
        .arch i8086

// The tables gave 0 for L or M: AL holds T. The copies are exact here.
explicit:
        cmpb    $0xF0, %al
        jb      1f
        movb    %al, %ah
        lodsb
        movb    %al, %cl
        shrw    $1, %cx
        rep movsw
        jnc     2f
        movsb
2:      movb    %ah, %al
1:      andb    $15, %al
        jz      next
        cmpb    $15, %al
        je      3f
        addb    %cs:match_base, %al
        jmp     4f
3:      lodsb
4:      movb    %al, %cl
        lodsw
        xchgw   %ax, %si
        addw    %di, %si
        jnc     slow
        shrw    $1, %cx
        rep movsw %es:(%si), %es:(%di)
        jnc     5f
        movsb   %es:(%si), %es:(%di)
5:      movw    %ax, %si
next:
        jmp     *%cs:run_loop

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
        jmp     *%cs:run_loop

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
        jb      next
        shrw    %cl, %ax
        movw    %es, %dx
        addw    %ax, %dx
        movw    %dx, %es
        shlw    %cl, %ax
        subw    %ax, %di
        jmp     *%cs:run_loop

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
