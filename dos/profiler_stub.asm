; The profiler's clock interrupt (dos/profiler.h): one count for the 8-byte
; slice of the code segment where the interrupt came, or for slice 0 (the
; PSP, never code) when it came elsewhere; then the clock is acknowledged,
; so that it interrupts again.
bits 16
cpu 386

section .data
align 2
global dos_profile_segment
dos_profile_segment: dw 0           ; the counts' DOS block

section .text
global dos_profile_tick
dos_profile_tick:
    push ds
    push eax
    push ebx
    push bp
    mov bp, sp
    xor ebx, ebx
    mov ax, cs
    cmp ax, [bp + 14]               ; the interrupted CS
    jne .count
    mov bx, [bp + 12]               ; the interrupted IP
    shr bx, 3
.count:
    mov ds, [cs:dos_profile_segment]
    inc dword [ebx * 4]
    mov al, 0x0C                    ; reading status register C
    out 0x70, al
    in al, 0x71
    mov al, 0x20
    out 0xA0, al
    out 0x20, al
    pop bp
    pop ebx
    pop eax
    pop ds
    iret
