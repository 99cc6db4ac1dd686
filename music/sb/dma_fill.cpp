#include "music/sb/dma_channel.h"
#include "music/sb/mix_step.h"
#include "music/sb/output_buffer.h"
#include "music/sb/sb_output.h"

namespace music {

namespace {

constexpr uint16_t PositionMask = 0x0FFC;  // whole groups of four bytes

constexpr int MaxReadings = 8;

// Readings until two in a row agree. A reading taken while the channel moved
// on between its two bytes is wrong: by 256 where the low byte carried into
// the high one, by most of the buffer where the channel wrapped back to its
// start. Two equal readings cannot both be torn. Should the channel never
// hold still that long, the smaller of the last two is taken, which is right
// for a carry.
uint16_t DmaPosition() {
    uint16_t previous = DmaReadOffset();
    for (int reading = 2;; ++reading) {
        const uint16_t latest = DmaReadOffset();
        if (latest == previous || reading == MaxReadings) {
            return (previous < latest ? previous : latest) & PositionMask;
        }
        previous = latest;
    }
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
