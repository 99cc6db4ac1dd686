// DOS services, interrupt 21h.
#pragma once
#include <cstdint>

namespace platform {

void DosPrintCharacter(char c);         // function 02h
uint8_t DosReadKeyNoEcho();             // function 07h: waits, no echo, no Ctrl-C check
void DosPrintString(const char* text);  // function 09h: text ends at '$'

// Function 48h: the segment of a new block, or 0 when DOS refuses.
uint16_t DosAllocateMemory(uint16_t paragraphs);
// Function 4Ah on the program's own block (which begins with its PSP).
bool DosResizeProgramBlock(uint16_t paragraphs);
// The paragraphs from the PSP to the end of the loaded image: code, data,
// tables and stack. A block of that size holds all of the program.
uint16_t ProgramImageParagraphs();
// Function 4Ch. Never returns into the program.
[[noreturn]] void DosTerminate(uint8_t returnCode);

}  // namespace platform
