#include "music/module/order_list.h"

#include "music/module/module_layout.h"
#include "music/player_state.h"

namespace music {

int32_t FindPatternEntry(uint16_t from) {
    for (int32_t index = from; index < OrderCount; ++index) {
        const uint8_t entry = OrderEntry(static_cast<uint16_t>(index));
        if (entry == EndOfSong) break;
        if (entry != SkipEntry) return index;
    }
    return NoPatternFound;
}

void AdvanceOrder() {
    Row = 0;
    int32_t index = FindPatternEntry(NextOrder);
    if (index == NoPatternFound) {
        NextOrder = 0;
        index = FindPatternEntry(0);
        // Loading refuses a list without a pattern; this only guards a call
        // made before any module was loaded.
        if (index == NoPatternFound) return;
    }
    NextOrder = static_cast<uint16_t>(index + 1);
    PatternPointer = PatternPointerOf(OrderEntry(static_cast<uint16_t>(index)));
    PatternOffset = FirstRowOffset;
}

void SetOrder(uint16_t index) {
    NextOrder = index;
    AdvanceOrder();
}

}  // namespace music
