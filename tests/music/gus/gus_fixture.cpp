/*
 * Builds the machines and modules the driver's tests run on, and drives the card from inside a
 * test. A module image goes into MachineWith's configuration, and InitialiseAndLoad later has the
 * driver load it from the machine's embedded segment, so it needs a machine made with a module.
 * OneNoteModule chains Ramp, PlanWith and BuildS3m into such an image.
 */
#include "tests/music/gus/gus_fixture.h"

#include "assets/module/show_module.h"
#include "music/driver_state.h"
#include "music/music_call.h"
#include "platform/gf1.h"
#include "platform/memory.h"

namespace gus_test {

std::vector<uint8_t> ShowModuleFile() { return {assets::ShowModule, assets::ShowModule + assets::ShowModuleSize}; }

pc::MachineConfig MachineWith(const std::vector<uint8_t>& module) {
    pc::MachineConfig config;
    config.moduleImage = module;
    config.gus = pc::GusJumpers{.present = true, .port = CardPort, .irq = CardIrq};
    return config;
}

void UseCard(uint16_t port, uint8_t irq) {
    music::DeviceKind = music::GusKind;
    music::DevicePort = port;
    music::DeviceIrq = irq;
}

void InitialiseAndLoad() {
    music::MusicCall(music::MusicFunction::Initialise,
                     {.deviceCode = GusDeviceCode, .port = CardPort, .irq = CardIrq, .rateIndex = 5});
    music::MusicCall(music::MusicFunction::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
}

// The address goes in two parts: 0x12345 puts 0x2345 in register 43 and 0x01 in register 44.
// Register 44 stays selected afterwards.
uint8_t PeekDram(uint32_t address) {
    platform::Gf1Out8(CardPort, 0x103, 0x43);
    platform::Gf1Out16(CardPort, 0x104, static_cast<uint16_t>(address));
    platform::Gf1Out8(CardPort, 0x103, 0x44);
    platform::Gf1Out8(CardPort, 0x105, static_cast<uint8_t>(address >> 16));
    return platform::Gf1In8(CardPort, 0x107);
}

// Each step is cut at the end of the span: 25 ms in steps of 10 calls `each` after 10, 20 and 25
// ms, and a span of zero does not call it. The inner loop idles again for whatever part of a step
// is left when Idle returns early.
void IdleFor(pc::Machine& machine, pc::Time span, pc::Time step, const std::function<void()>& each) {
    const pc::Time until = machine.now() + span;
    while (machine.now() < until) {
        const pc::Time stepEnd = std::min(until, machine.now() + step);
        while (machine.now() < stepEnd) machine.Idle(stepEnd - machine.now());
        each();
    }
}

music_test::ModulePlan PlanWith(std::vector<music_test::Instrument> instruments, music_test::Pattern pattern) {
    music_test::ModulePlan plan;
    plan.orders = {0, 0xFF};
    plan.instruments = std::move(instruments);
    plan.patterns.push_back(std::move(pattern));
    return plan;
}

std::vector<uint8_t> OneNoteModule() {
    music_test::Pattern pattern;
    pattern.At(0, music_test::On(0).Note(music_test::NoteByte(4, 0), 1));
    const music_test::Instrument looped{.sample = Ramp(400), .loopStart = 0, .loopEnd = 400, .looped = true};
    return music_test::BuildS3m(PlanWith({looped}, pattern)).bytes;
}

// As 7 is odd, all 256 values occur before one repeats; byte 37 is 259, which wraps to 3.
std::vector<uint8_t> Ramp(int length, int seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

}  // namespace gus_test
