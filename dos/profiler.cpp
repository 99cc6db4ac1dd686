/*
 * Counts where the program is at each periodic interrupt of the real-time clock and writes the
 * counts to a file. StartProfiler gets the table from DOS, saves the clock's vector, registers and
 * interrupt masks, and switches the tick on; StopProfiler puts these back before it makes any DOS
 * call for the file. It relies on the saved values, so it may run only after a start that returned
 * true.
 */
#include "dos/profiler.h"

#include <cstdint>

#include "dos/dos_call.h"
#include "dos/file_output.h"
#include "dos/port_io.h"
#include "dos/text_output.h"
#include "platform/dos.h"

// dos/profiler_stub.asm: counts[0] for samples outside the code segment,
// counts[IP / 8] for the others.
extern "C" {
void dos_profile_tick();
extern volatile uint16_t dos_profile_segment;
}

namespace dos {

namespace {

constexpr uint32_t SliceCount = 0x10000 / 8;
// 8,192 counts of 4 bytes are 32,768 bytes, or 2,048 paragraphs.
constexpr uint16_t CountParagraphs = SliceCount * 4 / 16;

constexpr uint8_t ClockVector = 0x70;  // IRQ 8
constexpr uint16_t CmosIndex = 0x70, CmosData = 0x71;
constexpr uint8_t RateRegister = 0x0A, ControlRegister = 0x0B, StatusRegister = 0x0C;
constexpr uint8_t Rate1024Hz = 0x06, PeriodicInterrupt = 0x40;
constexpr uint8_t SlaveClockBit = 0x01, MasterCascadeBit = 0x04;

uint32_t savedVector;
uint8_t savedRate, savedControl, savedSlaveMask, savedMasterMask;

uint8_t ReadCmos(uint8_t index) {
    Out8(CmosIndex, index);
    return In8(CmosData);
}

void WriteCmos(uint8_t index, uint8_t value) {
    Out8(CmosIndex, index);
    Out8(CmosData, value);
}

volatile uint32_t& ClockVectorEntry() { return *reinterpret_cast<volatile uint32_t*>(Linear(ClockVector * 4u)); }

volatile uint32_t* Counts() { return reinterpret_cast<volatile uint32_t*>(Linear(uint32_t{dos_profile_segment} * 16)); }

}  // namespace

bool StartProfiler() {
    if (!platform::DosResizeProgramBlock(platform::ProgramImageParagraphs())) return false;
    const uint16_t segment = platform::DosAllocateMemory(CountParagraphs);
    if (segment == 0) return false;
    // Counts() works from this segment, so it is set before the table is cleared, and both are
    // done before the first tick can come.
    dos_profile_segment = segment;
    for (uint32_t i = 0; i < SliceCount; ++i) Counts()[i] = 0;

    // Interrupts stay off so that no handler can come between a CMOS index write and its data
    // access, or meet a half-finished setup.
    asm volatile("cli" : : : "memory");
    savedVector = ClockVectorEntry();
    // A real-mode vector holds the segment in its high word and the offset in its low word.
    ClockVectorEntry() = uint32_t{ProgramSegment()} << 16 | reinterpret_cast<uintptr_t>(dos_profile_tick);
    savedRate = ReadCmos(RateRegister);
    savedControl = ReadCmos(ControlRegister);
    // The low four bits select the rate, 32,768 >> (6 - 1) = 1,024 a second; the upper bits stay
    // as they were.
    WriteCmos(RateRegister, static_cast<uint8_t>((savedRate & 0xF0) | Rate1024Hz));
    WriteCmos(ControlRegister, static_cast<uint8_t>(savedControl | PeriodicInterrupt));
    // Reading this register clears pending flags; until that is done the clock raises no further
    // interrupt.
    ReadCmos(StatusRegister);
    savedSlaveMask = In8(0xA1);
    savedMasterMask = In8(0x21);
    Out8(0xA1, static_cast<uint8_t>(savedSlaveMask & ~SlaveClockBit));
    Out8(0x21, static_cast<uint8_t>(savedMasterMask & ~MasterCascadeBit));
    asm volatile("sti" : : : "memory");
    return true;
}

void StopProfiler() {
    asm volatile("cli" : : : "memory");
    WriteCmos(ControlRegister, savedControl);
    WriteCmos(RateRegister, savedRate);
    ReadCmos(StatusRegister);
    // Only the clock's bit returns to its saved state, and other bits keep later changes: 0x8E now
    // with the bit saved as set gives 0x8F.
    Out8(0xA1, static_cast<uint8_t>((In8(0xA1) & ~SlaveClockBit) | (savedSlaveMask & SlaveClockBit)));
    Out8(0x21, static_cast<uint8_t>((In8(0x21) & ~MasterCascadeBit) | (savedMasterMask & MasterCascadeBit)));
    ClockVectorEntry() = savedVector;
    asm volatile("sti" : : : "memory");

    const uint16_t file = CreateFile("PROFILE.BIN");
    if (file == NoFile) {
        Print("trichrome: cannot create PROFILE.BIN\r\n");
        return;
    }
    // In two halves: a DOS write takes less than 64 KiB.
    constexpr uint16_t Half = SliceCount * 2;
    WriteBytes(file, Counts(), Half);
    WriteBytes(file, reinterpret_cast<volatile uint8_t*>(Counts()) + Half, Half);
    CloseFile(file);
}

}  // namespace dos
