; A stand-in for the serial driver in the network tests, loaded by DOSBox as a .COM image.
; Once the partner raises DTR (seen here as DSR), it sends "HELLO-FROM-" and its tag over the UART
; at BASE, takes the partner's bytes through the interrupt IRQ alone (never by polling the
; receiver), and writes them to RECEIVED.TXT. A wait that runs out writes "TIMEOUT-..." instead,
; so a test can tell a timeout from a wrong result.
; Build: nasm -f bin -DBASE=0x2F8 -DIRQ=5 -DTAG='W' -o SERSETUP.EXE serial_standin.asm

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
%define BUFFER_SIZE 64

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

        call start_clock
wait_partner:
        mov dx, BASE + 6
        in al, dx
        test al, 0x20
        jnz send
        call out_of_time
        jb wait_partner
        mov si, no_partner
        mov cx, no_partner_length
        jmp finish

send:
        mov si, message
        mov cx, MESSAGE_LENGTH
send_byte:
        mov dx, BASE + 5
        in al, dx
        test al, 0x20
        jz send_byte
        lodsb
        mov dx, BASE
        out dx, al
        loop send_byte

        call start_clock
wait_data:
        cmp word [count], MESSAGE_LENGTH
        jae received
        call out_of_time
        jb wait_data
        ; what came before the time ran out follows the mark
        push ds
        pop es
        mov si, no_data
        mov di, buffer - no_data_length
        mov cx, no_data_length
        rep movsb
        mov si, buffer - no_data_length
        mov cx, [count]
        add cx, no_data_length
        jmp finish
received:
        mov si, buffer
        mov cx, [count]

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
        mov ax, [es:0x6C]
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

; ES = BIOS data segment, clock_start = the tick count now
start_clock:
        mov ax, 0x40
        mov es, ax
        mov ax, [es:0x6C]
        mov [clock_start], ax
        ret

; carry set while the limit has not been reached
out_of_time:
        mov ax, [es:0x6C]
        sub ax, [clock_start]
        cmp ax, LIMIT_TICKS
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
