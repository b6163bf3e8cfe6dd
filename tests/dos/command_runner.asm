; A DOS program that tries what any program in the game directory could: it runs each line of
; RUN.TXT (CR LF lines, such as "mount d /home/x" or "config -writeconf /home/x/y.conf") through
; Z:\COMMAND.COM /C, one EXEC a line. Before that it writes RUNNER.OUT ("ran"), so a test sees
; whether it ran at all.
;
;   nasm -f bin -o RUNNER.EXE command_runner.asm
;
; An MZ executable (code, data and stack in one segment) under any name: DOS and DOSBox load it
; by its header, as DOOM2.EXE or as DOOM2.COM.

bits 16

STACK_BYTES equ 1024

%include "mz_header.inc"

section program follows=header vstart=0
start:
        mov     ax, cs
        mov     ds, ax                     ; our data; ES holds the PSP
        ; Give back the memory beyond the PSP, the image and the stack, so that EXEC has room.
        mov     bx, 0x10 + (program_bytes + STACK_BYTES + 15) / 16
        mov     ah, 0x4A
        int     0x21
        ; The marker: this program ran.
        mov     ah, 0x3C
        xor     cx, cx
        mov     dx, out_name
        int     0x21
        jc      .lines
        mov     bx, ax
        mov     ah, 0x40
        mov     cx, ran_bytes
        mov     dx, ran
        int     0x21
        mov     ah, 0x3E
        int     0x21
.lines: ; The commands, one a line, from one read of RUN.TXT.
        mov     ax, 0x3D00
        mov     dx, run_name
        int     0x21
        jc      finish
        mov     bx, ax
        mov     ah, 0x3F
        mov     cx, BUFFER_BYTES
        mov     dx, buffer
        int     0x21
        jc      finish
        mov     [buffer_length], ax
        mov     ah, 0x3E
        int     0x21
        mov     si, buffer
        ; Each non-empty line becomes the command tail " /C line" CR, its length byte first.
.next:  mov     bx, buffer
        add     bx, [buffer_length]
.skip:  cmp     si, bx
        jae     finish
        cmp     byte [si], 13
        je      .over
        cmp     byte [si], 10
        jne     .line
.over:  inc     si
        jmp     .skip
.line:  mov     di, tail_text
        xor     cx, cx
.copy:  cmp     si, bx
        jae     .copied
        mov     al, [si]
        cmp     al, 13
        je      .copied
        cmp     al, 10
        je      .copied
        mov     [di], al
        inc     si
        inc     di
        inc     cx
        jmp     .copy
.copied:
        mov     byte [di], 13
        add     cl, 4                      ; " /C " before the line
        mov     [tail], cl
        mov     [next_line], si
        ; EXEC Z:\COMMAND.COM with the parameter block: environment, tail, two FCBs.
        mov     word [block], 0            ; our environment
        mov     word [block + 2], tail
        mov     [block + 4], ds
        mov     word [block + 6], fcb
        mov     [block + 8], ds
        mov     word [block + 10], fcb
        mov     [block + 12], ds
        mov     [saved_sp], sp
        push    ds
        pop     es
        mov     bx, block
        mov     dx, shell_name
        mov     ax, 0x4B00
        int     0x21
        ; EXEC keeps no register but CS:IP: our one segment and the saved stack pointer.
        mov     ax, cs
        mov     ds, ax
        mov     ss, ax
        mov     sp, [saved_sp]
        mov     si, [next_line]
        jmp     .next
finish: mov     ax, 0x4C00
        int     0x21

out_name:       db 'RUNNER.OUT', 0
run_name:       db 'RUN.TXT', 0
shell_name:     db 'Z:\COMMAND.COM', 0
ran:            db 'ran', 13, 10
ran_bytes equ $ - ran
saved_sp:       dw 0
next_line:      dw 0
buffer_length:  dw 0
block:          times 14 db 0
fcb:            times 37 db 0
tail:           db 0, ' /C '
tail_text:      times 128 db 0
BUFFER_BYTES equ 1024
buffer:         times BUFFER_BYTES db 0
program_bytes equ $ - $$

image_bytes equ header_bytes + program_bytes
