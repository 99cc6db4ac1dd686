// libFuzzer's entry for the module path: trichrome-play's checks, then the
// module loaded and played for a short stretch on each card, as the show
// plays its own through MusicCall. A module that the checks let through
// must play: a run that the machine ends, or a card that falls silent, is
// a finding, reported by aborting. The sanitizers report the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "host/play/module_check.h"
#include "host/play/program_block.h"
#include "music/music_call.h"
#include "pc/machine.h"
#include "platform/memory.h"
#include "show/device_config.h"

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

constexpr pc::SoundBlasterJumpers SoundBlasterCard;
constexpr pc::GusJumpers GusCard;
// Read at every entry of the card's timer interrupt.
constexpr uint16_t GusStatusPort = GusCard.port + pc::Gf1::IrqStatusPort;

struct Card {
    const char* name;
    music::MusicArguments setup;
    bool gus;
};

// Where the machine's jumpers put each card.
const Card Cards[] = {
    {"sb",
     {.deviceCode = music::MusicDevice::SoundBlaster,
      .port = SoundBlasterCard.port,
      .irq = SoundBlasterCard.irq,
      .rateIndex = show::MixRateIndex},
     false},
    {"sbpro",
     {.deviceCode = music::MusicDevice::SoundBlasterPro,
      .port = SoundBlasterCard.port,
      .irq = SoundBlasterCard.irq,
      .rateIndex = show::MixRateIndex},
     false},
    {"gus", {.deviceCode = music::MusicDevice::GravisUltrasound, .port = GusCard.port, .irq = GusCard.irq}, true},
};

constexpr size_t InitialTempoOffset = 0x32;
constexpr int StretchTicks = 16;
constexpr pc::Time LongestStretch = 2 * pc::Second;  // for the slowest tempos
constexpr pc::Time PollInterval = pc::Millisecond;
// Five times the GUS timer's longest interval (256 steps of 80 us), and far
// more than the Sound Blaster's DMA buffer lasts.
constexpr pc::Time SilenceLimit = 100 * pc::Millisecond;

// 16 ticks at the module's first tempo, or two seconds if that is less: loading
// (the GUS takes every sample byte through its ports) costs as much again.
pc::Time Stretch(const std::vector<uint8_t>& module) {
    const int ticksPerSecond = module[InitialTempoOffset] * 50 / 125;  // the checks refuse 0
    const pc::Time stretch = StretchTicks * pc::Second / ticksPerSecond;
    return stretch < LongestStretch ? stretch : LongestStretch;
}

// One machine per card for the whole session: a new one for every module
// would cost a quarter of the time.
pc::Machine& MachineFor(const Card& card) {
    static pc::Machine machines[std::size(Cards)];
    return machines[&card - Cards];
}

[[noreturn]] void Finding(const Card& card, const char* what) {
    std::fprintf(stderr, "on the %s: %s\n", card.name, what);
    std::abort();
}

// The GUS is alive while its timer interrupts; the Sound Blasters while
// their output goes on.
void PlayOn(const Card& card, const std::vector<uint8_t>& module) {
    pc::Machine& machine = MachineFor(card);
    machine.SetModuleImage(module);
    pc::Time lastSign = 0;
    machine.SetPortObserver([&](const pc::PortAccess& access) {
        if (card.gus && access.port == GusStatusPort && !access.write) lastSign = access.time;
    });
    bool silent = false;
    machine.Run([&] {
        play::ShrinkProgramBlock(module.size());
        MusicCall(Function::Initialise, card.setup);
        MusicCall(Function::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        MusicCall(Function::StartPlayback);
        lastSign = machine.now();
        const pc::Time end = machine.now() + Stretch(module);
        while (machine.now() < end && !silent) {
            const pc::Time until = machine.now() + PollInterval;
            while (machine.now() < until) machine.Idle(until - machine.now());
            MusicCall(Function::Poll);
            const bool sounded = machine.soundBlasterOutput().ring.Discard() > 0;
            machine.gusOutput().ring.Discard();
            if (!card.gus && sounded) lastSign = machine.now();
            silent = machine.now() - lastSign > SilenceLimit;
        }
        MusicCall(Function::StopPlayback);
    });
    machine.SetPortObserver(nullptr);
    if (machine.aborted()) Finding(card, machine.abortMessage().c_str());
    if (silent) Finding(card, card.gus ? "the card's timer stopped interrupting" : "the card stopped playing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > play::LargestModuleBytes) return 0;  // trichrome-play reads no more
    const std::vector<uint8_t> module(data, data + size);
    if (play::ModuleProblem(module)) return 0;
    for (const Card& card : Cards) PlayOn(card, module);
    return 0;
}
