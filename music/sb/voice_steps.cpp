#include "music/sb/voice_steps.h"

#include "platform/memory.h"
#include "platform/program_data.h"

namespace music {

namespace {

// The bytes of one run, copied out of the sample four at a time and
// scaled on the way, so that the steps fetch from near memory.
constexpr uint32_t RunBytesCapacity = 4096;
PROGRAM_STATE int8_t ScaledRunBytes[RunBytesCapacity];

// `count` bytes from `start` on, wrapping within the sample's segment as
// its 16-bit positions do.
void FetchRunBytes(const Voice& voice, uint16_t start, uint32_t count) {
    constexpr uint32_t LastWordOffset = 0xFFFC;
    const int8_t* scale = voice.scale;
    uint32_t i = 0;
    for (; i + 4 <= count && start + i <= LastWordOffset; i += 4) {
        const uint32_t word = platform::ReadFar32({voice.sample, static_cast<uint16_t>(start + i)});
        ScaledRunBytes[i] = scale[word & 0xFF];
        ScaledRunBytes[i + 1] = scale[(word >> 8) & 0xFF];
        ScaledRunBytes[i + 2] = scale[(word >> 16) & 0xFF];
        ScaledRunBytes[i + 3] = scale[word >> 24];
    }
    for (; i < count; ++i) ScaledRunBytes[i] = scale[platform::ReadFar8({voice.sample, static_cast<uint16_t>(start + i)})];
}

// n steps of fetch, add, advance, from ScaledRunBytes, which begin at the
// run's first whole position.
template <int Stride>
void StepThroughRunBytes(Voice& voice, uint16_t n) {
    const uint32_t base = voice.position & 0xFFFF0000u;
    uint32_t offset = voice.position - base;  // 16.16 from the first fetched byte
    const uint32_t step = voice.step;
    uint16_t* sum = voice.sum;
    for (uint16_t k = 0; k < n; ++k) {
        *sum = static_cast<uint16_t>(*sum + ScaledRunBytes[offset >> 16]);
        sum += Stride;
        offset += step;
    }
    voice.position = base + offset;
    voice.sum = sum;
}

// The same, fetching each byte where it lies.
void StepThroughSample(Voice& voice, uint16_t n) {
    uint32_t position = voice.position;
    uint16_t* sum = voice.sum;
    for (uint16_t k = 0; k < n; ++k) {
        const uint8_t byte = platform::ReadFar8({voice.sample, static_cast<uint16_t>(position >> 16)});
        *sum = static_cast<uint16_t>(*sum + voice.scale[byte]);
        sum += voice.stride;
        position += voice.step;
    }
    voice.position = position;
    voice.sum = sum;
}

}  // namespace

// A run whose bytes lie close together is copied out first; a run of long
// steps fetches each byte where it lies.
void RunSteps(Voice& voice, uint16_t n) {
    if (n == 0) return;
    const uint64_t reach = (voice.position & 0xFFFF) + uint64_t{n - 1u} * voice.step;
    const uint64_t bytes = (reach >> 16) + 1;
    if (bytes > RunBytesCapacity || bytes > 4u * n) {
        StepThroughSample(voice, n);
        return;
    }
    FetchRunBytes(voice, WholePosition(voice), static_cast<uint32_t>(bytes));
    if (voice.stride == 2) {
        StepThroughRunBytes<2>(voice, n);
    } else {
        StepThroughRunBytes<1>(voice, n);
    }
}

}  // namespace music
