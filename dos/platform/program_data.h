// Storage classes for the program's globals in the real-mode build.
//
// The program runs once per load here, so its state needs no section of its
// own. PROGRAM_LARGE puts a constant table into far data, above the first
// 64 KiB, which hold the code, the stack and the small data that the
// program addresses directly. Mutable tables carry no such mark, so the
// link (dos/link.sh) also moves every other data section of the far-data
// size or more up there.
#pragma once

#define PROGRAM_STATE
#define PROGRAM_LARGE __attribute__((section(".far.rodata")))
