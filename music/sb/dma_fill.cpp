#include "music/sb/dma_channel.h"
#include "music/sb/mix_step.h"
#include "music/sb/output_buffer.h"
#include "music/sb/sb_output.h"

namespace music {

namespace {

constexpr uint16_t PositionMask = 0x0FFC;  // whole groups of four bytes

// The smaller of two readings: one taken while the low byte wrapped over
// into the high one can be too large by 256.
uint16_t DmaPosition() {
    const uint16_t first = DmaReadOffset();
    const uint16_t second = DmaReadOffset();
    return (first < second ? first : second) & PositionMask;
}

}  // namespace

void SbFill() {
    if (!OutputBuffersReady()) return;
    const uint16_t position = DmaPosition();
    if (position == FillPosition) return;
    const uint16_t old = FillPosition;
    FillPosition = position;
    if (position > old) {
        MixStep(old, static_cast<uint16_t>(position - old));
        return;
    }
    MixStep(old, static_cast<uint16_t>(DmaBufferBytes - old));
    if (position != 0) MixStep(0, position);
}

}  // namespace music
