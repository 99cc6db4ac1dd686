// What the GUS driver's tests share: a machine with the card at its
// default jumpers, the program's view of where the card is, and the card's
// memory read back through its ports.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"
#include "tests/music/s3m_builder.h"

namespace gus_test {

constexpr uint16_t CardPort = 0x240;
constexpr uint8_t CardIrq = 5;
constexpr uint8_t CardVector = 0x0D;
constexpr uint8_t GusDeviceCode = 0x01;

// The show's module, as the program's image carries it.
std::vector<uint8_t> ShowModuleFile();

// A machine with the card and `module` in the program's image.
pc::MachineConfig MachineWith(const std::vector<uint8_t>& module = {});

// DevicePort and DeviceIrq as initialise sets them, without touching the
// card, for the tests of single operations.
void UseCard(uint16_t port = CardPort, uint8_t irq = CardIrq);

// MusicCall initialise for the card, then load the module in the image.
void InitialiseAndLoad();

uint8_t PeekDram(uint32_t address);

// Lets emulated time pass in steps of at most `step`, calling `each` after
// every step.
void IdleFor(
    pc::Machine& machine, pc::Time span, pc::Time step = pc::Millisecond, const std::function<void()>& each = [] {});

// Small modules: `instruments` and one pattern at speed 6, tempo 125.
music_test::ModulePlan PlanWith(std::vector<music_test::Instrument> instruments, music_test::Pattern pattern = {});

// One looped note on channel 0 at speed 6, tempo 125 (50 ticks); the
// channel settings put channel 0 left, channel 1 right, the rest unused.
std::vector<uint8_t> OneNoteModule();

// Unsigned bytes that are easy to tell apart.
std::vector<uint8_t> Ramp(int length, int seed = 0);

}  // namespace gus_test
