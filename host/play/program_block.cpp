/*
 * Sizes the program's DOS block in 16-byte paragraphs, counted from the PSP.
 */
#include "host/play/program_block.h"

#include <cstdint>

#include "pc/machine.h"
#include "platform/dos.h"

namespace play {

void ShrinkProgramBlock(size_t moduleBytes) {
    const size_t toModule = pc::Machine::ModuleSegment - pc::DosArena::ProgramSegment;
    // Adding 15 rounds up: 17 bytes take 2 paragraphs.
    platform::DosResizeProgramBlock(
        static_cast<uint16_t>(toModule + (moduleBytes + pc::Machine::ModuleTailBytes + 15) / 16));
}

}  // namespace play
