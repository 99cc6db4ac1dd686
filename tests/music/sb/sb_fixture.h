// What the Sound Blaster tests share, inside a run of the program on the
// emulated PC: the mixer prepared as set-up leaves it, channels set by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace sb_test {

constexpr uint16_t CardPort = 0x220;
constexpr uint8_t CardIrq = 7;
constexpr uint8_t RateIndex20000 = 5;

// A machine that holds `module` where the program image keeps it.
pc::MachineConfig WithModule(const std::vector<uint8_t>& module);

// Every port access of a machine, from when it is attached.
class PortRecorder {
public:
    void Attach(pc::Machine& machine);
    void Clear() { accesses_.clear(); }
    // Writes as (port, value), in order.
    std::vector<std::pair<uint16_t, uint8_t>> Writes() const;
    // Without those to one port: the BIOS timer's ends of interrupt come
    // in between during long waits.
    std::vector<std::pair<uint16_t, uint8_t>> WritesExcept(uint16_t port) const;
    int Reads(uint16_t port) const;
    size_t Count() const { return accesses_.size(); }

private:
    std::vector<pc::PortAccess> accesses_;
};

// A test on a machine whose port accesses are recorded.
class RecordedMachine : public ::testing::Test {
protected:
    explicit RecordedMachine(pc::MachineConfig config) : machine(std::move(config)) { recorder.Attach(machine); }

    pc::Machine machine;
    PortRecorder recorder;
};

// MusicCall initialise with the card's settings and a device code.
bool InitialiseCard(uint8_t deviceCode, uint8_t irq = CardIrq, uint8_t rateIndex = RateIndex20000);

// MusicCall load with the module that the machine holds.
bool LoadEmbeddedModule();

// As the show starts: room for the driver's memory, initialise, load.
// False when all went well.
bool InitialiseAndLoad(uint8_t deviceCode);

// Emulated time passes with nothing but interrupt handlers running.
void LetTimePass(pc::Machine& machine, pc::Time span);

// Shrinks the program's block as the show's start-up does, so that DOS has
// memory for the driver's blocks.
void MakeRoomForBuffers();

// The buffers and tables as set-up makes them, without the card.
void PrepareMixer(bool stereo, uint8_t amplification = 48);

// Bytes into conventional memory at segment:0.
void PlaceBytes(uint16_t segment, const std::vector<uint8_t>& bytes);

struct TestChannel {
    uint16_t sampleSegment = 0x5000;
    uint16_t length = 0;
    uint16_t loopStart = 0;
    uint16_t loopEnd = 0;  // 0: no loop
    uint32_t step = 0x10000;
    uint8_t volume = 64;
    uint8_t panSide = 0;
};

// Channel `channel` enabled and playing from position 0; ChannelCount
// covers it.
void SetChannel(int channel, const TestChannel& settings);

std::vector<uint8_t> DmaBufferBytes(uint16_t from, uint16_t count);

}  // namespace sb_test
