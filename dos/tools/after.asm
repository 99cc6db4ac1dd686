; AFTER.COM: says on standard output what the previous program left behind,
; as "mode XX key YY": the BIOS video mode and the character of the key
; waiting in the keyboard buffer (00 when there is none), both in hex.
bits 16
cpu 8086
org 0x100

    mov ah, 0x0F                ; current video mode in AL
    int 0x10
    mov di, mode
    call hex
    mov ah, 0x01                ; a key waiting: zero flag clear, character in AL
    int 0x16
    jnz .key
    xor al, al
.key:
    mov di, key
    call hex
    mov ah, 0x09
    mov dx, text
    int 0x21
    mov ax, 0x4C00
    int 0x21

; AL as two hex digits at DI.
hex:
    mov ah, al
    mov cl, 4
    shr al, cl
    call digit
    mov al, ah
    and al, 0x0F
digit:
    add al, '0'
    cmp al, '9'
    jbe .store
    add al, 'A' - '9' - 1
.store:
    mov [di], al
    inc di
    ret

text db "mode "
mode db "00 key "
key db "00", 13, 10, "$"
