; A stand-in for the serial driver in the network tests, loaded by DOSBox as a .COM image.
; It sends "HELLO-FROM-" and its tag over the UART at BASE, takes the partner's bytes through the
; interrupt IRQ alone (never by polling the receiver), and writes the partner's message to
; RECEIVED.TXT. On a cable it sends once the partner raises DTR (seen here as DSR); with DIAL it
; dials ATDT and the number first, with ANSWER it waits for RING and answers with ATA. A wait
; that runs out writes "TIMEOUT-..." and what came instead, so a test can tell a timeout from a
; wrong result.
; Build: nasm -f bin -DBASE=0x2F8 -DIRQ=5 -DTAG='W' [-DDIAL='"host:port"' | -DANSWER]
;        -o SERSETUP.EXE serial_standin.asm

bits 16
org 0x100

%ifndef BASE
%define BASE 0x3F8
%endif
%ifndef IRQ
%define IRQ 4
%endif
%ifndef TAG
%define TAG 'A'
%endif

%if IRQ < 8
%define VECTOR (8 + IRQ)
%define PIC_DATA 0x21
%define PIC_BIT (1 << IRQ)
%else
%define VECTOR (0x70 + IRQ - 8)
%define PIC_DATA 0xA1
%define PIC_BIT (1 << (IRQ - 8))
%endif

%define LIMIT_TICKS 546            ; 30 s of the BIOS clock's 18.2 ticks a second
%define MESSAGE_LENGTH 12
%define BUFFER_SIZE 256

start:
        mov ax, 0x3500 + VECTOR
        int 0x21
        mov [old_vector], bx
        mov [old_vector + 2], es
        mov dx, on_interrupt
        mov ax, 0x2500 + VECTOR
        int 0x21

        ; 115200 baud, 8 data bits, no parity, one stop bit
        mov dx, BASE + 3
        mov al, 0x80
        out dx, al
        mov dx, BASE
        mov al, 1
        out dx, al
        mov dx, BASE + 1
        xor al, al
        out dx, al
        mov dx, BASE + 3
        mov al, 3
        out dx, al
drain:
        mov dx, BASE + 5
        in al, dx
        test al, 1
        jz drained
        mov dx, BASE
        in al, dx
        jmp drain
drained:
        mov dx, BASE + 1           ; interrupt on received data only
        mov al, 1
        out dx, al
        in al, PIC_DATA
        and al, ~PIC_BIT & 0xFF
        out PIC_DATA, al
%if IRQ >= 8
        in al, 0x21                ; the cascade to the second controller
        and al, 0xFB
        out 0x21, al
%endif
        mov dx, BASE + 4           ; DTR, RTS and OUT2, which lets the UART's interrupt through
        mov al, 0x0B
        out dx, al
        sti

        push ds                    ; DOS gave back the old vector in ES
        pop es
        call start_clock
%ifdef DIAL
        mov si, dial_command
        mov cx, dial_command_length
        call send_text
        mov si, connect_text
        mov cx, connect_length
        call wait_for_text
        ; the answering side speaks first, once both are connected
        call wait_message
        push bx
        call send_message
        pop bx
%elifdef ANSWER
        mov si, ring_text
        mov cx, ring_length
        call wait_for_text
        mov si, answer_command
        mov cx, answer_command_length
        call send_text
        mov si, connect_text
        mov cx, connect_length
        call wait_for_text
        call send_message
        call wait_message
%else
wait_partner:
        mov dx, BASE + 6
        in al, dx
        test al, 0x20
        jnz partner_ready
        call out_of_time
        jb wait_partner
        mov si, no_partner
        mov cx, no_partner_length
        jmp finish
partner_ready:
        call send_message
        call wait_message
%endif
        mov si, bx
        mov cx, MESSAGE_LENGTH
        jmp finish

; what came before the time ran out follows the mark
timed_out:
        push ds
        pop es
        mov si, no_data
        mov di, buffer - no_data_length
        mov cx, no_data_length
        rep movsb
        mov si, buffer - no_data_length
        mov cx, [count]
        add cx, no_data_length

finish:
        push si
        push cx
        mov ah, 0x3C
        xor cx, cx
        mov dx, file_name
        int 0x21
        mov bx, ax
        pop cx
        pop dx
        mov ah, 0x40
        int 0x21
        mov ah, 0x3E
        int 0x21

        ; a second for the last bytes to leave DOSBox before it ends
        call start_clock
linger:
        mov ax, [gs:0x6C]
        sub ax, [clock_start]
        cmp ax, 18
        jb linger

        cli
        mov dx, BASE + 1
        xor al, al
        out dx, al
        in al, PIC_DATA
        or al, PIC_BIT
        out PIC_DATA, al
        push ds
        lds dx, [old_vector]
        mov ax, 0x2500 + VECTOR
        int 0x21
        pop ds
        sti
        mov ax, 0x4C00
        int 0x21

; GS = BIOS data segment, clock_start = the tick count now
start_clock:
        mov ax, 0x40
        mov gs, ax
        mov ax, [gs:0x6C]
        mov [clock_start], ax
        ret

; carry set while the limit has not been reached
out_of_time:
        mov ax, [gs:0x6C]
        sub ax, [clock_start]
        cmp ax, LIMIT_TICKS
        ret

send_message:
        mov si, message
        mov cx, MESSAGE_LENGTH
; sends CX bytes at DS:SI, each when the transmitter is free
send_text:
        mov dx, BASE + 5
        in al, dx
        test al, 0x20
        jz send_text
        lodsb
        mov dx, BASE
        out dx, al
        loop send_text
        ret

; waits for the partner's whole message among the received bytes: BX = where it begins
wait_message:
        mov si, message
        mov cx, MESSAGE_LENGTH - 1
        call wait_for_text
        mov ax, [count]
        add ax, buffer
        sub ax, MESSAGE_LENGTH
        cmp bx, ax
        jbe .whole
        call out_of_time
        jb wait_message
        jmp timed_out
.whole:
        ret

; waits for the CX bytes at DS:SI among the received bytes: BX = where; ends the program when
; the time runs out
wait_for_text:
        call find
        jnc .found
        call out_of_time
        jb wait_for_text
        jmp timed_out
.found:
        ret

; finds the CX bytes at DS:SI among the received bytes: carry clear and BX = where, if there
find:
        push di
        mov bx, buffer
.next:
        mov ax, [count]
        add ax, buffer
        sub ax, cx
        jc .missing
        cmp bx, ax
        ja .missing
        push si
        push cx
        mov di, bx
        repe cmpsb
        pop cx
        pop si
        je .found
        inc bx
        jmp .next
.found:
        pop di
        clc
        ret
.missing:
        pop di
        stc
        ret

on_interrupt:
        push ax
        push bx
        push dx
        push ds
        mov ax, cs
        mov ds, ax
.next:
        mov dx, BASE + 5
        in al, dx
        test al, 1
        jz .done
        mov dx, BASE
        in al, dx
        mov bx, [count]
        cmp bx, BUFFER_SIZE
        jae .next
        mov [buffer + bx], al
        inc word [count]
        jmp .next
.done:
        mov al, 0x20
%if IRQ >= 8
        out 0xA0, al
%endif
        out 0x20, al
        pop ds
        pop dx
        pop bx
        pop ax
        iret

message:        db "HELLO-FROM-", TAG
%ifdef DIAL
dial_command:   db "ATDT", DIAL, 13
dial_command_length equ $ - dial_command
%endif
answer_command: db "ATA", 13
answer_command_length equ $ - answer_command
ring_text:      db "RING"
ring_length     equ $ - ring_text
connect_text:   db "CONNECT"
connect_length  equ $ - connect_text
file_name:      db "RECEIVED.TXT", 0
no_partner:     db "TIMEOUT-NO-PARTNER"
no_partner_length equ $ - no_partner
no_data:        db "TIMEOUT-NO-DATA:"
no_data_length  equ $ - no_data
old_vector:     dd 0
clock_start:    dw 0
count:          dw 0
                times no_data_length db 0
buffer:         times BUFFER_SIZE db 0
