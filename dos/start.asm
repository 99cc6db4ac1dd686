; The MZ entry. The header (dos/trichrome.ld) starts us with CS = DS = ES =
; SS = the PSP's segment, so the image uses .COM-style offsets from 100h.
; Before any 32-bit instruction: an 80386 in real mode, not virtual 8086
; mode. Then the segments get 4 GiB limits, so that 32-bit offsets reach the
; far data above the first 64 KiB, and what the file leaves out is zeroed.
bits 16
cpu 386

extern dos_main
extern __bss_start, __bss_end, __far_bss_start, __far_bss_end, __image_paragraphs

%define PspBlockEnd 0x02        ; the first paragraph after the program's block
%define VideoSegment 0xA000

section .text.start progbits alloc exec nowrite align=1
global start
start:
    cld
    call is_386
    jc .not_386
    smsw ax
    test al, 1                  ; protection enabled: virtual 8086 mode
    jnz .virtual_8086
    movzx esp, sp
    mov edi, __bss_start
    mov ecx, __bss_end
    sub ecx, edi
    xor al, al
    a32 rep stosb
    mov bx, BigData
    call load_limits
    ; Far zero-filled data lies past the file; zero only what DOS gave us.
    ; With a block too small the program refuses to start (function 4Ah).
    mov ax, [PspBlockEnd]
    mov bx, cs
    sub ax, bx
    cmp ax, __image_paragraphs
    jb .enter
    mov edi, __far_bss_start
    mov ecx, __far_bss_end
    sub ecx, edi
    xor al, al
    a32 rep stosb
.enter:
    call dword dos_main
    mov al, 0
    jmp dos_leave.terminate

.not_386:
    mov dx, Needs386
    jmp .refuse
.virtual_8086:
    mov dx, NeedsRealMode
.refuse:
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C01
    int 0x21

; Carry clear on an 80386 or later: the 8086 keeps flags bits 12..15 set,
; the 80286 in real mode keeps bits 12..14 clear.
is_386:
    pushf
    pop cx
    mov ax, cx
    and ax, 0x0FFF
    push ax
    popf
    pushf
    pop ax
    and ax, 0xF000
    cmp ax, 0xF000
    je .old
    mov ax, cx
    or ax, 0x7000
    push ax
    popf
    pushf
    pop ax
    push cx
    popf
    test ax, 0x7000
    jz .old
    clc
    ret
.old:
    push cx
    popf
    stc
    ret

; Loads DS, ES, FS, GS and SS once in protected mode with the descriptor
; BX selects, which leaves its limit in their caches, and returns to real
; mode with the usual values (GS the video segment for platform/vga.h).
load_limits:
    pushf
    cli
    xor eax, eax
    mov ax, cs
    shl eax, 4
    add eax, Gdt
    mov [GdtRegister + 2], eax
    lgdt [GdtRegister]
    mov eax, cr0
    or al, 1
    mov cr0, eax
    jmp short .protected
.protected:
    mov ds, bx
    mov es, bx
    mov fs, bx
    mov gs, bx
    mov ss, bx
    and al, 0xFE
    mov cr0, eax
    jmp short .real
.real:
    mov ax, cs
    mov ds, ax
    mov es, ax
    mov ss, ax
    xor bx, bx
    mov fs, bx
    mov bx, VideoSegment
    mov gs, bx
    popf
    ret

; void dos_leave(uint8_t returnCode): the segments' limits as DOS had them,
; then function 4Ch.
global dos_leave
dos_leave:
    mov al, [esp + 4]
    push ax
    mov bx, RealModeData
    call load_limits
    pop ax
.terminate:
    mov ah, 0x4C
    int 0x21

section .data
align 8
Gdt:
    dq 0
BigData equ $ - Gdt                 ; base 0, limit 4 GiB, 16-bit stack
    dw 0xFFFF, 0x0000
    db 0x00, 0x92, 0x8F, 0x00
RealModeData equ $ - Gdt            ; base 0, limit 64 KiB
    dw 0xFFFF, 0x0000
    db 0x00, 0x92, 0x00, 0x00
GdtEnd:
GdtRegister:
    dw GdtEnd - Gdt - 1
    dd 0

section .rodata
Needs386 db "trichrome needs an 80386 or later.", 13, 10, "$"
NeedsRealMode db "trichrome needs the processor in real mode: start it without EMM386 or", 13, 10
              db "another memory manager that uses virtual 8086 mode, and outside Windows.", 13, 10, "$"

section .stack nobits alloc write align=4
    resb 8192
global __stack_top
__stack_top:
