/*
 * Sets up the emulated PC for the Sound Blaster tests and reads back what the driver did. Tests
 * reach the driver in two ways: through MusicCall, with the card initialised and the embedded
 * module loaded, or directly, with the mixer's buffers and tables built and channels filled in by
 * hand. Both work on the driver's global state, and both need the program's memory block shrunk
 * before buffers are allocated. Results come back as recorded port accesses or as bytes of the DMA
 * buffer.
 */
#include "tests/music/sb/sb_fixture.h"

#include <cstddef>

#include "music/channel_state.h"
#include "music/driver_state.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sb/mixer_tables.h"
#include "music/sb/output_buffer.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace sb_test {

namespace {

// DOS counts memory in paragraphs of 16 bytes, so this keeps 409,600 bytes for the program.
constexpr uint16_t ShowProgramBlock = 0x6400;

}  // namespace

pc::MachineConfig WithModule(const std::vector<uint8_t>& module) {
    pc::MachineConfig config;
    config.moduleImage = module;
    return config;
}

void PortRecorder::Attach(pc::Machine& machine) {
    // The observer holds this object's address, so the recorder must stay in place while the
    // machine runs.
    machine.SetPortObserver([this](const pc::PortAccess& access) { accesses_.push_back(access); });
}

std::vector<std::pair<uint16_t, uint8_t>> PortRecorder::Writes() const {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const pc::PortAccess& access : accesses_) {
        if (access.write) writes.emplace_back(access.port, access.value);
    }
    return writes;
}

std::vector<std::pair<uint16_t, uint8_t>> PortRecorder::WritesExcept(uint16_t port) const {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const pc::PortAccess& access : accesses_) {
        if (access.write && access.port != port) writes.emplace_back(access.port, access.value);
    }
    return writes;
}

int PortRecorder::Reads(uint16_t port) const {
    int reads = 0;
    for (const pc::PortAccess& access : accesses_) reads += !access.write && access.port == port;
    return reads;
}

bool InitialiseCard(uint8_t deviceCode, uint8_t irq, uint8_t rateIndex) {
    return music::MusicCall(music::MusicFunction::Initialise,
                            {.deviceCode = deviceCode, .port = CardPort, .irq = irq, .rateIndex = rateIndex});
}

void MakeRoomForBuffers() { platform::DosResizeProgramBlock(ShowProgramBlock); }

void PrepareMixer(bool stereo, uint8_t amplification) {
    MakeRoomForBuffers();
    music::StereoOutput = stereo;
    music::Amplification = amplification;
    // Allocation relies on the memory released above, and the silence needs the allocated buffer
    // to go into.
    music::AllocateOutputBuffers();
    music::FillDmaBufferWithSilence();
    music::BuildVolumeTables();
    music::BuildClipTable();
}

void PlaceBytes(uint16_t segment, const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The offset has 16 bits, so one segment takes at most 65,536 bytes; a longer vector would
        // wrap and overwrite its start.
        platform::WriteFar8({segment, static_cast<uint16_t>(i)}, bytes[i]);
    }
}

void SetChannel(int channel, const TestChannel& settings) {
    auto& state = music::ChannelState;
    state.Enabled[channel] = 1;
    state.Playing[channel] = 1;
    state.SampleData[channel] = settings.sampleSegment;
    state.SampleLength[channel] = settings.length;
    state.LoopStart[channel] = settings.loopStart;
    state.LoopEnd[channel] = settings.loopEnd;
    state.Position[channel] = 0;
    state.PositionFraction[channel] = 0;
    state.Step[channel] = settings.step;
    state.Volume[channel] = settings.volume;
    state.PanSide[channel] = settings.panSide;
    // The count only grows: setting channel 3 makes it 4, and setting channel 0 afterwards leaves
    // it at 4.
    if (music::ChannelCount <= channel) music::ChannelCount = static_cast<uint8_t>(channel + 1);
}

bool LoadEmbeddedModule() {
    return music::MusicCall(music::MusicFunction::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
}

bool InitialiseAndLoad(uint8_t deviceCode) {
    MakeRoomForBuffers();
    const bool initialiseFailed = InitialiseCard(deviceCode);
    // The load stands first in the expression so that it runs even when the card failed; the other
    // order would skip it.
    return LoadEmbeddedModule() || initialiseFailed;
}

void LetTimePass(pc::Machine& machine, pc::Time span) {
    // The end is fixed once, and the loop idles for the remainder whenever Idle returns early.
    const pc::Time until = machine.now() + span;
    while (machine.now() < until) machine.Idle(until - machine.now());
}

std::vector<uint8_t> DmaBufferBytes(uint16_t from, uint16_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint16_t i = 0; i < count; ++i) {
        bytes[i] = platform::ReadFar8({music::DmaBufferSegment, static_cast<uint16_t>(from + i)});
    }
    return bytes;
}

}  // namespace sb_test
