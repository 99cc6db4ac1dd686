#include "music/sb/mix_step.h"

#include <cstring>

#include "music/driver_state.h"
#include "music/player_state.h"
#include "music/sb/channel_mixer.h"
#include "music/sb/mixer_lanes.h"
#include "music/sb/mixer_tables.h"
#include "music/sb/output_buffer.h"
#include "music/sb/sum_lanes.h"
#include "music/sequencer.h"
#include "platform/program_data.h"

#if MUSIC_MIXER_LANES
#include <emmintrin.h>
#endif

namespace music {

PROGRAM_STATE uint32_t FramesMixed;

namespace {

constexpr uint16_t HighestSum = SumLevels - 1;

PROGRAM_STATE uint8_t OutputBytes[MixBufferEntries];

#if MUSIC_MIXER_LANES
constexpr int Lanes = 8;
#endif

// Four sums at a time, or eight in lanes.
void ClearSums(uint16_t count) {
    constexpr uint64_t FourZeros = uint64_t{SumZero} * 0x0001000100010001u;
    int k = 0;
#if MUSIC_MIXER_LANES
    const __m128i eightZeros = _mm_set1_epi16(static_cast<int16_t>(SumZero));
    for (; k + Lanes <= count; k += Lanes) _mm_storeu_si128(reinterpret_cast<__m128i*>(&MixBuffer[k]), eightZeros);
#endif
    for (; k + 4 <= count; k += 4) std::memcpy(&MixBuffer[k], &FourZeros, sizeof FourZeros);
    for (; k < count; ++k) MixBuffer[k] = SumZero;
}

// Runs the ticks that fall into `frames` frames and mixes the pieces
// between them.
void MixFramesWithTicks(uint16_t frames) {
    const uint32_t before = FramesMixed;
    uint16_t mixed = frames < SamplesLeftInTick ? frames : SamplesLeftInTick;
    uint16_t chunk = mixed;
    if (chunk > 0) MixChannels(0, chunk);
    while (mixed < frames) {
        FramesMixed = before + mixed;
        Tick();
        const auto left = static_cast<uint16_t>(frames - mixed);
        chunk = left < SamplesLeftInTick ? left : SamplesLeftInTick;
        MixChannels(mixed, chunk);
        mixed = static_cast<uint16_t>(mixed + chunk);
    }
    SamplesLeftInTick = static_cast<uint16_t>(SamplesLeftInTick - chunk);
    FramesMixed = before + frames;
}

// More channels than the module's eight could take a sum out of the
// table's range: it is clipped like the table's own ends.
uint8_t OutputByte(uint16_t sum) {
    if (sum > HighestSum) sum = (sum & 0x8000) ? 0 : HighestSum;
    return ClipTable[sum];
}

// Four bytes at a time, or eight in lanes; when none of the four sums is
// out of the table's range, as with the module's eight channels, without
// the clip.
void ConvertSums(uint16_t start, uint16_t count) {
    int k = 0;
#if MUSIC_MIXER_LANES
    k = ConvertSumsInLanes(MixBuffer, OutputBytes, count);
#endif
    for (; k + 4 <= count; k += 4) {
        const uint16_t a = MixBuffer[k], b = MixBuffer[k + 1], c = MixBuffer[k + 2], d = MixBuffer[k + 3];
        if ((a | b | c | d) <= HighestSum) {
            const uint8_t four[4] = {ClipTable[a], ClipTable[b], ClipTable[c], ClipTable[d]};
            std::memcpy(&OutputBytes[k], four, sizeof four);
        } else {
            const uint8_t four[4] = {OutputByte(a), OutputByte(b), OutputByte(c), OutputByte(d)};
            std::memcpy(&OutputBytes[k], four, sizeof four);
        }
    }
    for (; k < count; ++k) OutputBytes[k] = OutputByte(MixBuffer[k]);
    StoreOutput(start, OutputBytes, count);
}

}  // namespace

void MixStep(uint16_t start, uint16_t count) {
    ClearSums(count);
    MixFramesWithTicks(StereoOutput ? count / 2 : count);
    ConvertSums(start, count);
}

}  // namespace music
