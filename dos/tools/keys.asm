; KEYS.COM TEXT: puts the characters of TEXT into the BIOS keyboard buffer,
; as if they had been typed, for the program that runs next (int 16h,
; function 05h; the buffer holds 15). The blank after the name is not typed.
; Return code 1 when the buffer was full before the last character.
bits 16
cpu 8086
org 0x100

    mov si, 0x81                ; the command tail
    mov cl, [0x80]
    xor ch, ch
    jcxz .done
    cmp byte [si], ' '
    jne .next
    inc si
    dec cx
.next:
    jcxz .done
    lodsb
    push cx
    mov cl, al
    xor ch, ch                  ; no scan code: the programs read the character
    mov ah, 0x05
    int 0x16
    pop cx
    or al, al
    jnz .full
    dec cx
    jmp .next
.done:
    mov ax, 0x4C00
    int 0x21
.full:
    mov ax, 0x4C01
    int 0x21
