// platform/dos.h: the DOS services of the running machine.
#include "platform/dos.h"

#include "pc/platform/running_machine.h"

namespace platform {

void DosPrintCharacter(char c) { M().DosPrint(static_cast<uint8_t>(c)); }
uint8_t DosReadKeyNoEcho() { return M().DosReadKey(); }
// Only '$' ends the text, and it is not printed; a zero byte is sent on like any other character,
// so a string without '$' runs past its end.
void DosPrintString(const char* text) {
    for (; *text != '$'; ++text) M().DosPrint(static_cast<uint8_t>(*text));
}
// A paragraph is 16 bytes.
uint16_t DosAllocateMemory(uint16_t paragraphs) { return M().DosAllocate(paragraphs); }
bool DosResizeProgramBlock(uint16_t paragraphs) { return M().DosResize(paragraphs); }
uint16_t ProgramImageParagraphs() { return M().ImageParagraphs(); }
void DosTerminate(uint8_t returnCode) { M().Terminate(returnCode); }

}  // namespace platform
