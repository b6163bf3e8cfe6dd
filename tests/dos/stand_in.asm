; A stand-in for one of the game's DOS programs (DOOM2.EXE, SERSETUP.EXE, IPXSETUP.EXE) in the
; end-to-end tests. Started as "NAME @FILE", it writes NAME.OUT into the current directory: its
; command tail as the program got it, CR LF, then the bytes of the response file FILE.
;
;   nasm -f bin -DNAME=DOOM2 -o DOOM2.EXE stand_in.asm
;
; The file is a small MZ executable (code, data and stack in one segment), so the game start
; program takes it for the DOS game.

bits 16

%ifndef NAME
%error "NAME must be given: -DNAME=DOOM2"
%endif
%defstr NAME_TEXT NAME

STACK_BYTES equ 512

%include "mz_header.inc"

section program follows=header vstart=0
start:
        mov     ax, cs
        mov     ds, ax                     ; our data; ES still holds the PSP
        ; Copy the command tail (length at PSP:80h, bytes from PSP:81h) into our buffer.
        xor     cx, cx
        mov     cl, [es:0x80]
        mov     [tail_length], cx
        mov     si, 0x81
        mov     di, tail
.copy:  jcxz    .copied
        mov     al, [es:si]
        mov     [di], al
        inc     si
        inc     di
        dec     cx
        jmp     .copy
.copied:
        ; Create NAME.OUT.
        mov     ah, 0x3C
        xor     cx, cx
        mov     dx, out_name
        int     0x21
        jc      fail
        mov     [out_handle], ax
        ; The tail, then CR LF.
        mov     cx, [tail_length]
        mov     dx, tail
        call    write_out
        mov     cx, 2
        mov     dx, crlf
        call    write_out
        ; The response file: the word after "@" in the tail, up to a blank or the end.
        mov     si, tail
        mov     bx, tail
        add     bx, [tail_length]
.skip:  cmp     si, bx
        jae     done
        cmp     byte [si], ' '
        jne     .word
        inc     si
        jmp     .skip
.word:  cmp     byte [si], '@'
        jne     done
        inc     si
        mov     dx, si                     ; the file name starts here
.name:  cmp     si, bx
        jae     .named
        cmp     byte [si], ' '
        jbe     .named
        inc     si
        jmp     .name
.named: mov     byte [si], 0
        mov     ax, 0x3D00                 ; open for reading
        int     0x21
        jc      done
        mov     [in_handle], ax
.read:  mov     ah, 0x3F
        mov     bx, [in_handle]
        mov     cx, BUFFER_BYTES
        mov     dx, buffer
        int     0x21
        jc      .closed
        or      ax, ax
        jz      .closed
        mov     cx, ax
        mov     dx, buffer
        call    write_out
        jmp     .read
.closed:
        mov     ah, 0x3E
        mov     bx, [in_handle]
        int     0x21
done:   mov     ah, 0x3E
        mov     bx, [out_handle]
        int     0x21
        mov     ax, 0x4C00
        int     0x21
fail:   mov     ax, 0x4C01
        int     0x21

; Writes CX bytes from DS:DX to the output file.
write_out:
        mov     ah, 0x40
        mov     bx, [out_handle]
        int     0x21
        ret

out_name:       db NAME_TEXT, '.OUT', 0
crlf:           db 13, 10
tail_length:    dw 0
out_handle:     dw 0
in_handle:      dw 0
tail:           times 128 db 0
BUFFER_BYTES equ 512
buffer:         times BUFFER_BYTES db 0
program_bytes equ $ - $$

image_bytes equ header_bytes + program_bytes
