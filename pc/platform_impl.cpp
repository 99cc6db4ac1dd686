// platform/ as the program sees it, carried out on the running Machine.
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/vga.h"

#include "pc/machine.h"

namespace platform {

namespace {

// Looked up afresh on each call, so no reference to an earlier machine is kept here.
pc::Machine& M() { return pc::Machine::Current(); }

// Wraps at 1 MiB: FFFF:0010 gives FFFF0h + 10h = 100000h, which becomes address 0.
uint32_t Linear(FarPointer at) { return pc::PhysicalMemory::Linear(at.segment, at.offset); }

// The low byte goes to the port and the high byte to the next one: 0F02h sends index 02h, then
// value 0Fh. The index must arrive first to select the register.
void Out16(uint16_t port, uint16_t value) {
    M().PortOut(port, static_cast<uint8_t>(value));
    M().PortOut(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace

// memory.h
uint8_t ReadFar8(FarPointer at) { return M().memory().Read8(Linear(at)); }
// The second byte comes from the next linear address, not from a wrapped offset: at offset FFFFh
// it lies just past the segment's 64 KiB.
uint16_t ReadFar16(FarPointer at) { return M().memory().Read16(Linear(at)); }
uint32_t ReadFar32(FarPointer at) { return M().memory().Read32(Linear(at)); }
void WriteFar8(FarPointer at, uint8_t value) { M().memory().Write8(Linear(at), value); }
void WriteFar16(FarPointer at, uint16_t value) { M().memory().Write16(Linear(at), value); }
// Ends up as four Write8 calls, lowest address first, each checked against the write watch on its
// own.
void WriteFar32(FarPointer at, uint32_t value) { M().memory().Write32(Linear(at), value); }
void ReadFarBlock(FarPointer from, uint8_t* to, uint16_t count) { M().memory().ReadBlock(Linear(from), to, count); }
// The watch is told at most once for each contiguous piece, before that piece is copied, and not
// once per byte as with the single writes.
void WriteFarBlock(FarPointer to, const uint8_t* from, uint16_t count) {
    M().memory().WriteBlock(Linear(to), from, count);
}
uint16_t EmbeddedModuleSegment() { return pc::Machine::ModuleSegment; }

// cpu.h
void DisableInterrupts() { M().SetInterruptFlag(false); }
void EnableInterrupts() { M().SetInterruptFlag(true); }
FarAddress ReadInterruptVector(uint8_t vector) { return M().ReadVector(vector); }
void WriteInterruptVector(uint8_t vector, FarAddress handler) { M().WriteVector(vector, handler); }
// The machine receives the function twice, as a callable and as a plain address.
FarAddress HandlerAddress(InterruptHandler handler) {
    return M().RegisterHandler([handler] { handler(); }, reinterpret_cast<void*>(handler));
}
void ChainInterrupt(FarAddress handler) { M().CallHandler(handler); }

// dos.h
void DosPrintCharacter(char c) { M().DosPrint(static_cast<uint8_t>(c)); }
uint8_t DosReadKeyNoEcho() { return M().DosReadKey(); }
// Stops at '$' without printing it; a zero byte does not end the text.
void DosPrintString(const char* text) {
    for (; *text != '$'; ++text) M().DosPrint(static_cast<uint8_t>(*text));
}
uint16_t DosAllocateMemory(uint16_t paragraphs) { return M().DosAllocate(paragraphs); }
bool DosResizeProgramBlock(uint16_t paragraphs) { return M().DosResize(paragraphs); }
uint16_t ProgramImageParagraphs() { return M().ImageParagraphs(); }
void DosTerminate(uint8_t returnCode) { M().Terminate(returnCode); }

// bios.h
void BiosSetVideoMode(uint8_t mode) { M().BiosSetVideoMode(mode); }
bool BiosKeyAvailable() { return M().BiosKeyAvailable(); }

// vga.h
void VgaSequencerWrite(uint16_t indexAndValue) { Out16(pc::Vga::SequencerIndexPort, indexAndValue); }
void VgaCrtcWrite(uint16_t indexAndValue) { Out16(pc::Vga::CrtcIndexPort, indexAndValue); }
void VgaDacWriteIndex(uint8_t colour) { M().PortOut(pc::Vga::DacWriteIndexPort, colour); }
// A colour takes three calls, red, green and blue, after which the VGA moves on to the next index.
void VgaDacWrite(uint8_t component) { M().PortOut(pc::Vga::DacDataPort, component); }
void VgaDacReadIndex(uint8_t colour) { M().PortOut(pc::Vga::DacReadIndexPort, colour); }
uint8_t VgaDacRead() { return M().PortIn(pc::Vga::DacDataPort); }
uint8_t VgaInputStatus1() { return M().PortIn(pc::Vga::InputStatus1Port); }
void VgaWrite8(uint16_t offset, uint8_t value) { M().VideoWrite8(offset, value); }
void VgaWrite32(uint16_t offset, uint32_t value) { M().VideoWrite32(offset, value); }
uint8_t VgaRead8(uint16_t offset) { return M().VideoRead8(offset); }

// pit.h
void PitControl(uint8_t controlWord) { M().PortOut(pc::Pit::ControlPort, controlWord); }
// The timer holds the first byte as the low half and starts counting only after the second: 00h
// then 10h gives 4096 clocks, and two zeros give 65,536.
void PitWriteChannel0(uint8_t value) { M().PortOut(pc::Pit::Channel0Port, value); }
// Two reads make one count, low byte first. Without a latch command before them, the counter can
// move between the two halves.
uint8_t PitReadChannel0() { return M().PortIn(pc::Pit::Channel0Port); }

// pic.h
void PicMasterCommand(uint8_t command) { M().PortOut(pc::Pic::MasterCommandPort, command); }
// Does not end the master's cascade line, which needs its own command.
void PicSlaveCommand(uint8_t command) { M().PortOut(pc::Pic::SlaveCommandPort, command); }
uint8_t PicMasterReadMask() { return M().PortIn(pc::Pic::MasterMaskPort); }
// Overwrites the whole mask; a set bit holds its line back, but a request raised meanwhile stays
// pending until unmasked.
void PicMasterWriteMask(uint8_t mask) { M().PortOut(pc::Pic::MasterMaskPort, mask); }
uint8_t PicSlaveReadMask() { return M().PortIn(pc::Pic::SlaveMaskPort); }
void PicSlaveWriteMask(uint8_t mask) { M().PortOut(pc::Pic::SlaveMaskPort, mask); }

}  // namespace platform
