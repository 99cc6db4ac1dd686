; One entry stub per interrupt handler of the program (platform/cpu.h's
; HandlerAddress hands them out). A stub saves every register, sets DS and
; ES to the program's segment and GS to the video segment, moves to the
; program's interrupt stack unless it is on the program's own already (the
; main flow's, or a handler's that an interrupt has come into), calls the
; C++ handler as g++ -m16 calls a function, and returns with iret.
bits 16
cpu 386

%define StubCount 8
%define InterruptStackBytes 4096
%define VideoSegment 0xA000

section .data
align 4
global dos_handler_slots
dos_handler_slots:                  ; the handlers' 32-bit offsets, 0 when free
    times StubCount dd 0

section .rodata
global dos_stub_offsets
dos_stub_offsets:
%assign i 0
%rep StubCount
    dw stub_ %+ i
%assign i i + 1
%endrep

section .stack nobits alloc write align=4
    resb InterruptStackBytes
interrupt_stack_top:

section .text
%assign i 0
%rep StubCount
stub_ %+ i:
    pushad
    push ds
    push es
    push fs
    push gs
    mov bx, i * 4
    jmp enter_handler
%assign i i + 1
%endrep

enter_handler:
    cld
    mov ax, cs
    mov ds, ax
    mov es, ax
    mov cx, VideoSegment
    mov gs, cx
    mov dx, ss
    cmp dx, ax
    je .on_program_stack
    mov esi, esp
    mov ss, ax
    mov esp, interrupt_stack_top
    push esi
    push dx
    call dword [bx + dos_handler_slots]
    pop dx
    pop esi
    mov ss, dx
    mov esp, esi
    jmp .leave
.on_program_stack:
    call dword [bx + dos_handler_slots]
.leave:
    pop gs
    pop fs
    pop es
    pop ds
    popad
    iret
