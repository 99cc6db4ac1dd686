#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "music/gus/gus_registers.h"
#include "music/module/module_layout.h"
#include "platform/memory.h"
#include "platform/program_data.h"

namespace music {

using namespace gus;

PROGRAM_STATE DramSample DramSamples[MaxInstruments];

namespace {

// Each sample takes the bytes that follow it in the module along, so that a
// voice reading a little past its end hears the module's continuation
// rather than whatever DRAM held.
constexpr uint32_t FollowingBytes = 512;
constexpr uint8_t SignFlip = 0x80;  // the module's samples are unsigned, the card's signed

// Byte `index` of the data that starts at paragraph `segment`; the index
// may run past one segment's 64 KiB.
uint8_t SampleByte(uint16_t segment, uint32_t index) {
    return platform::ReadFar8({static_cast<uint16_t>(segment + (index >> 4)), static_cast<uint16_t>(index & 0x0F)});
}

void CopyToDram(uint32_t address, uint16_t segment, uint32_t count) {
    GusWrite8(DramAddressHigh, static_cast<uint8_t>(address >> 16));
    for (uint32_t i = 0; i < count; ++i) {
        GusWrite16(DramAddressLow, static_cast<uint16_t>(address));
        GusPortOut(DramDataPort, static_cast<uint8_t>(SampleByte(segment, i) + SignFlip));
        ++address;
        if (static_cast<uint16_t>(address) == 0) GusWrite8(DramAddressHigh, static_cast<uint8_t>(address >> 16));
    }
}

}  // namespace

void GusUpload() {
    uint32_t address = 0;
    for (int instrument = 0; instrument < UsableInstrumentCount(); ++instrument) {
        const uint16_t header = InstrumentHeader(static_cast<uint8_t>(instrument));
        const uint16_t loopStart = platform::ReadFar16({header, LoopStartOffset});
        const uint16_t loopEnd = platform::ReadFar16({header, LoopEndOffset});
        const uint16_t length = platform::ReadFar16({header, SampleLengthOffset});
        DramSample& sample = DramSamples[instrument];
        // The loader has cleared both loop words of a sample that does not loop.
        const bool looped = loopEnd != loopStart;
        sample.VoiceMode = looped ? LoopedVoice : OneShotVoice;
        if (length == 0) continue;  // no address of its own
        sample.DramStart = address;
        sample.DramLoopStart = address + loopStart;
        sample.DramEnd = address + (looped ? loopEnd : length);
        const auto data = static_cast<uint16_t>(ModuleBase + platform::ReadFar16({header, SampleParagraphOffset}));
        CopyToDram(address, data, length + FollowingBytes);
        address += length + FollowingBytes;
    }
}

}  // namespace music
