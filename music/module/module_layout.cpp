/*
 * Turns offsets, order numbers and instrument numbers into far reads relative to ModuleBase, so
 * ModuleBase, OrderCount and InstrumentCount must be set before the pointer lookups.
 */
#include "music/module/module_layout.h"

#include "music/player_state.h"
#include "platform/memory.h"

namespace music {

uint8_t ModuleByte(uint16_t offset) { return platform::ReadFar8({ModuleBase, offset}); }

uint16_t ModuleWord(uint16_t offset) { return platform::ReadFar16({ModuleBase, offset}); }

uint8_t OrderEntry(uint16_t index) {
    if (index >= OrderCount) return EndOfSong;
    return ModuleByte(static_cast<uint16_t>(OrderListOffset + index));
}

uint16_t InstrumentPointer(uint8_t instrument) {
    return ModuleWord(static_cast<uint16_t>(OrderListOffset + OrderCount + 2 * instrument));
}

uint16_t PatternPointerOf(uint8_t pattern) {
    // Pattern pointers follow the instrument pointers, two bytes apiece: with 4 orders and 2
    // instruments, pattern 1 is at 0x60 + 4 + 2 * 3 = 0x6A.
    return ModuleWord(static_cast<uint16_t>(OrderListOffset + OrderCount + 2 * (InstrumentCount + pattern)));
}

uint16_t InstrumentHeader(uint8_t instrument) {
    return static_cast<uint16_t>(ModuleBase + InstrumentPointer(instrument));
}

}  // namespace music
