; A stand-in for the IPX driver in the network tests, loaded by DOSBox as a .COM image.
; It finds the IPX entry through INT 2Fh AX=7A00h, opens a socket and sends "HELLO-FROM-" and its
; tag every half second to every node of the IPX network (which DOSBox's ipxnet server relays
; to its connected instances alone), takes the first packet of the other tag and writes its text
; to RECEIVED.TXT, sends on for three seconds so the partner gets its packet too, and ends.
; A wait that runs out writes "TIMEOUT-NO-DATA" instead, a missing driver "FAILED-...", so a
; test can tell a timeout from a wrong result.
; Build: nasm -f bin -DTAG='W' -o IPXSETUP.EXE ipx_standin.asm

bits 16
org 0x100

%ifndef TAG
%define TAG 'A'
%endif

%define SOCKET 0x4545              ; the same in both byte orders
%define LIMIT_TICKS 546            ; 30 s of the BIOS clock's 18.2 ticks a second
%define SEND_TICKS 9
%define LINGER_TICKS 55
%define MESSAGE_LENGTH 12
%define HEADER_LENGTH 30

; the event control block's fields
%define ECB_IN_USE 8
%define ECB_SOCKET 10
%define ECB_IMMEDIATE 28
%define ECB_FRAGMENTS 34
%define ECB_FRAGMENT 36
%define ECB_SIZE 42

start:
        mov ax, 0x7A00
        int 0x2F
        cmp al, 0xFF
        je have_ipx
        mov si, no_ipx
        mov cx, no_ipx_length
        jmp finish
have_ipx:
        mov [ipx_entry], di
        mov [ipx_entry + 2], es
        push ds
        pop es
        mov [send_ecb + ECB_FRAGMENT + 2], cs
        mov [listen_ecb + ECB_FRAGMENT + 2], cs

        mov bx, 0x0000             ; open the socket
        xor al, al
        mov dx, SOCKET
        call far [ipx_entry]
        or al, al
        jz socket_open
        mov si, no_socket
        mov cx, no_socket_length
        jmp finish
socket_open:
        call listen

        mov ax, 0x40
        mov gs, ax
        mov ax, [gs:0x6C]
        mov [clock_start], ax
        mov [last_send], ax
        sub word [last_send], SEND_TICKS
main_loop:
        mov ax, [gs:0x6C]
        sub ax, [last_send]
        cmp ax, SEND_TICKS
        jb check_receive
        cmp byte [send_ecb + ECB_IN_USE], 0
        jne check_receive
        mov ax, [gs:0x6C]
        mov [last_send], ax
        mov si, send_ecb
        mov bx, 0x0003
        call far [ipx_entry]
check_receive:
        cmp byte [listen_ecb + ECB_IN_USE], 0
        jne idle
        cmp byte [got_partner], 0
        jne relisten
        ; a packet of the partner's: its text differs from the own message in the tag
        cmp byte [listen_ecb + 9], 0
        jne relisten
        mov si, receive_data
        mov di, message
        mov cx, MESSAGE_LENGTH - 1
        repe cmpsb
        jne relisten
        cmp byte [receive_data + MESSAGE_LENGTH - 1], TAG
        je relisten
        mov byte [got_partner], 1
        mov si, receive_data
        mov cx, MESSAGE_LENGTH
        call write_result
        mov ax, [gs:0x6C]
        mov [clock_start], ax
relisten:
        call listen
idle:
        mov bx, 0x000A             ; relinquish control, so DOSBox delivers packets
        call far [ipx_entry]
        mov ax, [gs:0x6C]
        sub ax, [clock_start]
        cmp byte [got_partner], 0
        jne lingering
        cmp ax, LIMIT_TICKS
        jb main_loop
        mov si, no_data
        mov cx, no_data_length
        jmp finish
lingering:
        cmp ax, LINGER_TICKS
        jb main_loop
        jmp leave

finish:
        call write_result
leave:
        mov bx, 0x0001             ; close the socket (cancels the listening block)
        mov dx, SOCKET
        cmp word [ipx_entry + 2], 0
        je .end
        call far [ipx_entry]
.end:
        mov ax, 0x4C00
        int 0x21

listen:
        mov byte [listen_ecb + 9], 0
        mov si, listen_ecb
        mov bx, 0x0004
        call far [ipx_entry]
        ret

; writes CX bytes at DS:SI to RECEIVED.TXT
write_result:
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
        ret

send_ecb:
        dd 0                       ; link
        dd 0                       ; no event service routine
        db 0, 0                    ; in use, completion code
        dw SOCKET
        times 16 db 0              ; workspaces
        times 6 db 0xFF            ; immediate address: every node
        dw 1
        dw send_header, 0          ; the segment is filled in at start
        dw HEADER_LENGTH + MESSAGE_LENGTH
listen_ecb:
        dd 0
        dd 0
        db 0, 0
        dw SOCKET
        times 16 db 0
        times 6 db 0
        dw 1
        dw receive_header, 0
        dw HEADER_LENGTH + 64

send_header:
        dw 0xFFFF                  ; checksum
        db 0, HEADER_LENGTH + MESSAGE_LENGTH ; length, high byte first
        db 0, 4                    ; transport control, packet type IPX
        dd 0                       ; destination network: this one
        times 6 db 0xFF            ; destination node: every node
        dw SOCKET
        times 12 db 0              ; source, filled in by the driver
message:        db "HELLO-FROM-", TAG

receive_header: times HEADER_LENGTH db 0
receive_data:   times 64 db 0

file_name:      db "RECEIVED.TXT", 0
no_ipx:         db "FAILED-NO-IPX"
no_ipx_length   equ $ - no_ipx
no_socket:      db "FAILED-NO-SOCKET"
no_socket_length equ $ - no_socket
no_data:        db "TIMEOUT-NO-DATA"
no_data_length  equ $ - no_data
ipx_entry:      dd 0
clock_start:    dw 0
last_send:      dw 0
got_partner:    db 0
