/*
 * Checks the Sound Blaster card at two levels. Rig wires a card, a DMA controller, memory and a
 * port bus to a timeline that moves only on request, so bytes and interrupts can be pinned to
 * exact times. DriverRun instead runs a driver's port sequence on a whole Machine, where
 * interrupts go through the PIC to a handler. In both, bytes go from memory through DMA channel 1
 * to the DSP and end as samples in the output ring, which has to be caught up before it is read,
 * since the card plays lazily.
 */
#include "pc/sound_blaster/sound_blaster.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "pc/machine.h"
#include "platform/dma.h"
#include "platform/pic.h"
#include "platform/sound_blaster.h"
#include "tests/pc/dma_programming.h"

namespace pc {
namespace {

constexpr uint16_t Base = 0x220;
constexpr uint8_t Rate20000 = 0xCE;  // 50 us a byte
constexpr Time At20000 = 50 * Microsecond;
constexpr uint8_t Page = 0x02;
constexpr uint16_t BufferOffset = 0x1000;
constexpr uint32_t BufferLinear = uint32_t{Page} << 16 | BufferOffset;

// A card with DMA channel 1 on its own clock, the IRQ lines it raises
// recorded with their times.
class Rig {
public:
    explicit Rig(SoundBlasterJumpers jumpers = {})
        : card(jumpers, time, dma, [this](int line) { irqs.push_back(line); }) {
        dma.Attach(bus);
        card.Attach(bus);
        dma.Reset();
        card.Reset();
        // Neighbouring bytes differ by 37 modulo 256, so a lost, repeated or swapped sample shows
        // up in a comparison. The pattern repeats after 256 bytes.
        for (uint32_t i = 0; i < 0x10000; ++i) memory.Write8(BufferLinear + i, static_cast<uint8_t>(i * 37 + 11));
    }

    void RunTo(Time t) { time.AdvanceTo(t); }
    void RunFor(Time t) { RunTo(time.now() + t); }
    uint8_t In(uint16_t offset) { return bus.In(static_cast<uint16_t>(Base + offset)); }
    void Out(uint16_t offset, uint8_t value) { bus.Out(static_cast<uint16_t>(Base + offset), value); }
    void Dsp(std::initializer_list<uint8_t> bytes) {
        // Bytes go out without polling the write status, which works here because the emulated DSP
        // is ready for a byte at once; the driver's Write further down does poll.
        for (uint8_t b : bytes) Out(SoundBlaster::WriteOffset, b);
    }
    bool ResetDsp() {
        Out(SoundBlaster::ResetOffset, 1);
        Out(SoundBlaster::ResetOffset, 0);
        // The ready byte comes ResetDelay after the write of 0, so time has to move before the
        // read. That read also takes the byte, leaving the data port empty for the test.
        RunFor(SoundBlaster::ResetDelay);
        return In(SoundBlaster::ReadDataOffset) == SoundBlaster::ReadyByte;
    }
    // Reset, speaker on, 20,000 bytes a second.
    void Ready() {
        ASSERT_TRUE(ResetDsp());
        Dsp({0xD1, 0x40, Rate20000});
    }
    void ProgramDma(uint16_t count) { ProgramDmaChannel1(bus, Page, BufferOffset, count, 0x59); }
    // Ready, the whole 4 KiB buffer in high-speed blocks of 4 KiB; returns
    // when the first byte is taken.
    Time PlayWholeBuffer() {
        Ready();
        ProgramDma(0x0FFF);
        // Port writes on a Rig take no time, so the moment read here is also the tick of byte 0,
        // and byte n is taken at start + n * 50 us. DMA counts and DSP lengths are one less than
        // the number of bytes: 0x0FFF is 4096.
        const Time start = time.now();
        Dsp({0x48, 0xFF, 0x0F, 0x90});
        return start;
    }
    void Mixer(uint8_t index, uint8_t value) {
        Out(SoundBlaster::MixerIndexOffset, index);
        Out(SoundBlaster::MixerDataOffset, value);
    }
    std::vector<int16_t> Drain() {
        // Catching up first lets the card put in the ring what it would have played by now.
        // Reading then empties the ring, so successive calls return successive stretches of the
        // stream.
        card.output().CatchUp();
        std::vector<int16_t> samples(card.output().ring.Available());
        card.output().ring.Read(samples.data(), samples.size());
        return samples;
    }
    // The samples that the bytes of the DMA buffer from `first` on should give.
    std::vector<int16_t> BufferSamples(uint32_t first, size_t n) const {
        std::vector<int16_t> samples;
        for (size_t i = 0; i < n; ++i) samples.push_back(SampleFromUnsigned8(memory.Read8(BufferLinear + first + i)));
        return samples;
    }

    // Members are built in this order and destroyed in reverse: the card is given time and dma,
    // and its callback writes to irqs, so all three come before it.
    Timeline time;
    PhysicalMemory memory;
    PortBus bus;
    Dma dma{memory};
    std::vector<int> irqs;  // the lines raised
    SoundBlaster card;
};

TEST(SoundBlasterReset, TheReadyByteComesTheResetDelayAfterTheFallingEdge) {
    Rig rig;
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 0xFF) << "no reset yet";
    rig.RunTo(Millisecond);
    rig.Out(SoundBlaster::ResetOffset, 1);
    // Holding the reset for 3 us tells the two edges apart. Counted from the write of 1, the delay
    // would already be over by 2 us at the first check below, and the byte would be there.
    rig.RunFor(3 * Microsecond);
    rig.Out(SoundBlaster::ResetOffset, 0);
    rig.RunFor(SoundBlaster::ResetDelay - Microsecond);
    EXPECT_EQ(rig.In(SoundBlaster::ReadStatusOffset) & 0x80, 0);
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 0xFF);
    rig.RunFor(Microsecond);
    EXPECT_EQ(rig.In(SoundBlaster::ReadStatusOffset) & 0x80, 0x80);
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 0xAA);
    EXPECT_EQ(rig.In(SoundBlaster::ReadStatusOffset) & 0x80, 0) << "the byte has been read";
}

TEST(SoundBlasterReset, StopsPlaybackAndTheSpeakerAndLeavesHighSpeedMode) {
    Rig rig;
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x48, 0xFF, 0x0F, 0x90});
    rig.RunFor(Millisecond);
    rig.Out(SoundBlaster::ResetOffset, 1);
    // Throws away what was played before the reset, so that the next Drain shows only what came
    // after it.
    rig.Drain();
    rig.RunFor(Second);
    EXPECT_TRUE(rig.Drain().empty());
    EXPECT_FALSE(rig.card.playing());
    EXPECT_FALSE(rig.card.speaker());
    rig.Out(SoundBlaster::ResetOffset, 0);
    rig.RunFor(SoundBlaster::ResetDelay);
    rig.Dsp({0xD1});
    EXPECT_TRUE(rig.card.speaker()) << "commands are heard again";
}

TEST(SoundBlasterPorts, StatusBitsAndTheVersion) {
    Rig rig;
    ASSERT_TRUE(rig.ResetDsp());
    EXPECT_EQ(rig.In(SoundBlaster::WriteOffset) & 0x80, 0) << "always ready for a byte";
    EXPECT_EQ(rig.In(SoundBlaster::ReadStatusOffset) & 0x80, 0);
    rig.Dsp({0xE1});
    EXPECT_EQ(rig.In(SoundBlaster::ReadStatusOffset) & 0x80, 0x80);
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 3);
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 2);
    EXPECT_EQ(rig.In(SoundBlaster::ReadStatusOffset) & 0x80, 0);
}

TEST(SoundBlasterPorts, NoCardAtThePortReadsFFAndRaisesNothing) {
    struct Case {
        const char* name;
        SoundBlasterJumpers jumpers;
    };
    // The jumpers are, in order, whether a card is fitted, its base port, its IRQ and whether it
    // is the Pro. Rig keeps talking to 0x220, so the card at 240h lies outside the 16 ports read
    // here.
    for (const Case& c : {Case{"no card", {false, Base, 7, true}}, Case{"card at 240h", {true, 0x240, 7, true}}}) {
        SCOPED_TRACE(c.name);
        Rig rig(c.jumpers);
        for (uint16_t offset = 0; offset < 16; ++offset) EXPECT_EQ(rig.In(offset), 0xFF) << offset;
        rig.Out(SoundBlaster::ResetOffset, 1);
        rig.Out(SoundBlaster::ResetOffset, 0);
        rig.RunFor(Millisecond);
        EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 0xFF);
        rig.ProgramDma(0x0FFF);
        rig.Dsp({0xD1, 0x40, Rate20000, 0x14, 0x0F, 0x00});
        rig.RunFor(Second);
        EXPECT_TRUE(rig.irqs.empty());
        EXPECT_EQ(rig.dma.currentAddress(), BufferOffset) << "nothing asked for a byte";
    }
}

TEST(SoundBlasterPlayback, SingleCycleTakesItsBytesAtTheRateAndInterruptsOnceAtTheEnd) {
    Rig rig;
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    const Time start = rig.time.now();
    rig.Dsp({0x14, 99, 0});  // 100 bytes
    rig.RunTo(start + 10 * At20000 - 1);
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(0, 10)) << "bytes 0..9 at 0, 50, .. 450 us";
    rig.RunTo(start + 100 * At20000 - 1);
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(10, 90));
    EXPECT_TRUE(rig.irqs.empty()) << "the last byte is still playing";
    // The interrupt belongs to the end of the last byte, not its start: byte 99 is taken at 4950
    // us and sounds until 5000 us.
    rig.RunTo(start + 100 * At20000);
    ASSERT_EQ(rig.irqs.size(), 1u);
    EXPECT_EQ(rig.irqs[0], 7);
    // Reading the status acknowledges the interrupt. Without it the line would stay up and a
    // second interrupt could not be recorded, so the count of one would prove nothing.
    rig.In(SoundBlaster::ReadStatusOffset);
    rig.RunFor(Second);
    EXPECT_EQ(rig.irqs.size(), 1u) << "then it stops";
    EXPECT_TRUE(rig.Drain().empty());
    EXPECT_EQ(rig.dma.currentAddress(), BufferOffset + 100);
}

TEST(SoundBlasterPlayback, TheTimeConstantSetsTheByteRate) {
    struct Case {
        uint8_t timeConstant;
        Time period;
        double rate;
    };
    // A byte lasts 256 minus the time constant in microseconds: 0xCE is 206, which gives 50 us,
    // and 0x00 gives the longest period, 256 us.
    for (const Case& c : {Case{0xCE, 50 * Microsecond, 20000}, Case{0x9C, 100 * Microsecond, 10000},
                          Case{0xD3, 45 * Microsecond, 1e6 / 45}, Case{0x00, 256 * Microsecond, 1e6 / 256}}) {
        SCOPED_TRACE(c.timeConstant);
        Rig rig;
        ASSERT_TRUE(rig.ResetDsp());
        rig.ProgramDma(0x0FFF);
        rig.Dsp({0xD1, 0x40, c.timeConstant, 0x48, 0xFF, 0x0F, 0x90});
        const Time start = rig.time.now();
        rig.RunTo(start + 1000 * c.period - 1);
        EXPECT_EQ(rig.Drain().size(), 1000u);
        EXPECT_DOUBLE_EQ(rig.card.output().sampleRate, c.rate);
        EXPECT_EQ(rig.card.output().channels, 1);
    }
}

TEST(SoundBlasterPlayback, HighSpeedAutoInitialiseInterruptsAtEveryBlockUntilReset) {
    Rig rig;
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x48, 63, 0});  // blocks of 64 bytes
    const Time start = rig.time.now();
    rig.Dsp({0x90});
    for (int block = 1; block <= 5; ++block) {
        // A block lasts 64 * 50 us = 3200 us, and the next starts as the last one ends, so the
        // ends fall on multiples of that from start, with no gap added between blocks.
        const Time end = start + block * 64 * At20000;
        rig.RunTo(end - 1);
        EXPECT_EQ(rig.irqs.size(), static_cast<size_t>(block - 1));
        rig.RunTo(end);
        ASSERT_EQ(rig.irqs.size(), static_cast<size_t>(block));
        rig.In(SoundBlaster::ReadStatusOffset);  // acknowledge
    }
    // Obeyed, 0xD3 would switch the speaker off and 0x14 would start a one-byte transfer; the
    // speaker flag and the unbroken samples below show that neither happened.
    rig.Dsp({0xD3, 0x14, 0, 0});  // deaf to commands in high-speed mode
    rig.RunTo(start + 6 * 64 * At20000 - 1);
    EXPECT_TRUE(rig.card.speaker());
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(0, 6 * 64)) << "one stream across the blocks";
}

TEST(SoundBlasterPlayback, AnUnacknowledgedInterruptKeepsTheLineUp) {
    Rig rig;
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x48, 63, 0, 0x90});
    // Ten blocks end in this time, but only the first finds the line down. After the status read
    // the end of the eleventh block can raise it again.
    rig.RunFor(10 * 64 * At20000);
    EXPECT_EQ(rig.irqs.size(), 1u) << "an edge-triggered PIC sees one edge";
    rig.In(SoundBlaster::ReadStatusOffset);
    rig.RunFor(64 * At20000);
    EXPECT_EQ(rig.irqs.size(), 2u);
}

TEST(SoundBlasterPlayback, AMaskedChannelHoldsTheDspUntilItsByteComes) {
    Rig rig;
    rig.Ready();
    rig.Dsp({0x14, 9, 0});  // 10 bytes, no DMA yet
    // A millisecond is 20 byte periods, twice what the transfer needs, yet nothing is played. Once
    // the channel is programmed the bytes start from the first one, so none were skipped while
    // waiting.
    rig.RunFor(Millisecond);
    EXPECT_TRUE(rig.Drain().empty());
    rig.ProgramDma(0x0FFF);
    rig.RunFor(20 * At20000);
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(0, 10));
    EXPECT_EQ(rig.irqs.size(), 1u);
}

TEST(SoundBlasterPlayback, TheSpeakerOffIsSilence) {
    Rig rig;
    ASSERT_TRUE(rig.ResetDsp());
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x40, Rate20000, 0x14, 9, 0});
    rig.RunFor(Millisecond);
    // The DSP still takes its ten bytes and puts out a zero for each, so silence keeps its length.
    EXPECT_EQ(rig.Drain(), std::vector<int16_t>(10, 0));
}

// The DSP plays lazily; whatever looks sees what it would have played by
// then, byte for byte.
TEST(SoundBlasterCatchUp, AWriteToTheBufferComesAfterTheBytesAlreadyTaken) {
    Rig rig;
    const Time start = rig.PlayWholeBuffer();
    rig.RunTo(start + 10 * At20000 - 1);  // bytes 0..9 taken, nobody has looked
    // Taken before the writes below, since BufferSamples reads memory as it is now. Byte 5 was due
    // at 250 us and is already gone at 500 us, so its change must not be heard; byte 15 is due at
    // 750 us and its change must.
    std::vector<int16_t> expected = rig.BufferSamples(0, 20);
    rig.memory.Write8(BufferLinear + 5, 0x01);
    rig.memory.Write8(BufferLinear + 15, 0x02);
    expected[15] = SampleFromUnsigned8(0x02);
    rig.RunTo(start + 20 * At20000 - 1);
    EXPECT_EQ(rig.Drain(), expected);
}

TEST(SoundBlasterCatchUp, TheDmaControllersPortsSeeTheBytesTaken) {
    Rig rig;
    const Time start = rig.PlayWholeBuffer();
    rig.RunTo(start + 37 * At20000 - 1);  // the flip-flop is at the low byte after the programming
    // Bytes 0 to 36 are taken by now, so the address register points at the next one, 0x1025. It
    // comes out through an 8-bit port, low byte 0x25 first and 0x10 second.
    const uint8_t low = rig.bus.In(Dma::Channel1AddressPort);
    EXPECT_EQ(low | rig.bus.In(Dma::Channel1AddressPort) << 8, BufferOffset + 37);
}

TEST(SoundBlasterCatchUp, AnEventThatLooksHearsUpToItsOwnTime) {
    Rig rig;
    const Time start = rig.PlayWholeBuffer();
    size_t heard = 0;
    const Timeline::Slot look = rig.time.AddSlot([&](Time) { heard = rig.Drain().size(); });
    // One time unit after the tick of byte 10. The jump to 100 periods then takes bytes 11 to 100,
    // the last on its own tick, which makes the 90 left to drain.
    rig.time.Schedule(look, start + 10 * At20000 + 1);
    rig.RunTo(start + 100 * At20000);  // one access far past it
    EXPECT_EQ(heard, 11u) << "bytes 0..10, not those up to the access";
    EXPECT_EQ(rig.Drain().size(), 90u);
}

// A new time constant applies from the tick after the one already due, and
// the block's end moves with it.
TEST(SoundBlasterCatchUp, ANewRateMovesTheBlocksEnd) {
    Rig rig;
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    const Time start = rig.time.now();
    rig.Dsp({0x14, 19, 0});  // 20 bytes
    rig.RunTo(start + 10 * At20000 + 10 * Microsecond);
    rig.Dsp({0x40, 0x9C});                                          // 100 us a byte
    // Byte 11 keeps its tick at 550 us, byte 12 follows at 650 us and byte 19 at 1350 us, so the
    // block ends at 1450 us instead of 1000 us.
    const Time end = start + 11 * At20000 + 9 * 100 * Microsecond;  // bytes 11..19 from 550 us on
    rig.RunTo(end - 1);
    EXPECT_TRUE(rig.irqs.empty());
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(0, 20));
    rig.RunTo(end);
    EXPECT_EQ(rig.irqs.size(), 1u);
}

// What is heard is placed by when its newest frame starts to sound: its
// byte's tick, in stereo its left byte's, also when that came in an earlier
// catch-up than its right one.
TEST(SoundBlasterCatchUp, TheNewestFrameSoundsFromItsFirstBytesTick) {
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        Rig rig;
        if (stereo) rig.Mixer(SoundBlasterMixer::OutputControlRegister, 0x22);
        const Time start = rig.PlayWholeBuffer();
        rig.RunTo(start + 11 * At20000 - 1);  // bytes 0..10
        rig.Drain();
        // In stereo bytes 8 and 9 are the newest whole frame, while byte 10 waits for its right
        // side. Byte 11 then completes that frame, which is dated by byte 10's tick from the
        // earlier catch-up.
        EXPECT_EQ(rig.card.output().newestFrameTime, start + (stereo ? 8 : 10) * At20000);
        rig.RunTo(start + 12 * At20000 - 1);  // byte 11
        rig.Drain();
        EXPECT_EQ(rig.card.output().newestFrameTime, start + (stereo ? 10 : 11) * At20000);
    }
}

TEST(SoundBlasterStereo, TheProTakesLeftRightPairsFromTheSwitchOn) {
    Rig rig;
    // Set before Ready, so the stereo switch has to survive the DSP reset in there.
    rig.Mixer(SoundBlasterMixer::OutputControlRegister, 0x22);
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x48, 0xFF, 0x0F, 0x90});
    rig.RunFor(101 * At20000 - 1);
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(0, 100)) << "50 pairs; byte 100 waits for its right side";
    EXPECT_EQ(rig.card.output().channels, 2);
    EXPECT_DOUBLE_EQ(rig.card.output().sampleRate, 10000) << "the byte rate is shared by both sides";
    rig.Mixer(SoundBlasterMixer::OutputControlRegister, 0x22);  // the waiting left byte is dropped
    rig.RunFor(4 * At20000);
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(101, 4)) << "the first byte after the switch goes left";
    EXPECT_EQ(rig.In(SoundBlaster::MixerDataOffset), 0x22);
}

TEST(SoundBlasterStereo, ThePlainCardHasNoMixer) {
    Rig rig({true, Base, 7, false});
    rig.Mixer(SoundBlasterMixer::OutputControlRegister, 0x22);
    EXPECT_EQ(rig.In(SoundBlaster::MixerDataOffset), 0xFF);
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x14, 9, 0});
    rig.RunFor(Millisecond);
    EXPECT_EQ(rig.Drain(), rig.BufferSamples(0, 10));
    EXPECT_EQ(rig.card.output().channels, 1);
    rig.Dsp({0xE1});
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 2);
    EXPECT_EQ(rig.In(SoundBlaster::ReadDataOffset), 1);
}

TEST(SoundBlasterJumpers, IrqTwoOfTheBusIsLineNine) {
    Rig rig({true, Base, 2, true});
    rig.Ready();
    rig.ProgramDma(0x0FFF);
    rig.Dsp({0x14, 0, 0});
    rig.RunFor(Millisecond);
    ASSERT_EQ(rig.irqs.size(), 1u);
    EXPECT_EQ(rig.irqs[0], 9);
}

// The driver's sequence through platform/ on a whole machine: the card's
// interrupt reaches the handler only on the vector of the line it is
// jumpered to; the mono card then needs it to go on, the Pro does not.
class DriverRun {
public:
    static constexpr uint16_t BufferSegment = 0x5000;
    static constexpr uint32_t BufferBytes = 4096;

    DriverRun(SoundBlasterJumpers jumpers) : machine(Config(jumpers)) {}

    void Play(uint8_t claimedIrq, bool stereo, Time duration) {
        machine.Run([&] {
            for (uint32_t i = 0; i < BufferBytes; ++i) {
                machine.memory().Write8(BufferSegment * 16u + i, static_cast<uint8_t>(i * 13 + 5));
            }
            // The handler hangs on the vector of the claimed line, 0x08 + 7 = 0x0F for IRQ 7,
            // while the card raises the line set by its jumpers. When the two differ the handler
            // never runs.
            machine.WriteVector(static_cast<uint8_t>(0x08 + claimedIrq), machine.RegisterHandler(
                                                                             [&] {
                                                                                 ++interrupts;
                                                                                 // Mono uses single-cycle transfers, so the handler
                                                                                 // has to acknowledge the card and start the next
                                                                                 // 4096 bytes. In stereo it leaves the card's line
                                                                                 // up.
                                                                                 if (!stereo) {
                                                                                     platform::SbDspReadStatus(Base);
                                                                                     Write({0x14, 0xFF, 0x0F});
                                                                                 }
                                                                                 platform::PicMasterCommand(0x20);
                                                                             },
                                                                             this));
            platform::PicMasterWriteMask(0x00);  // as the driver opens every line of the first controller
            if (stereo) platform::SbMixerWrite(Base, 0x0E, 0x22);
            platform::SbDspReset(Base, 1);
            platform::SbDspReset(Base, 0);
            for (int i = 0; i < 100 && platform::SbDspReadData(Base) != 0xAA; ++i) {}
            Write({0xD1, 0x40, Rate20000});
            if (stereo) Write({0x14, 0x00, 0x00});
            ProgramDma();
            Write({0x14, 0xFF, 0x0F});
            if (stereo) Write({0x90});
            while (machine.now() < duration) machine.Idle(duration - machine.now());
        });
    }
    std::vector<int16_t> Heard() {
        machine.soundBlasterOutput().CatchUp();
        auto& ring = machine.soundBlasterOutput().ring;
        std::vector<int16_t> samples(ring.Available());
        ring.Read(samples.data(), samples.size());
        return samples;
    }
    std::vector<int16_t> BufferPlayedFor(size_t n) {
        std::vector<int16_t> samples;
        // The same formula fills the buffer in Play, so the two must change together.
        for (size_t i = 0; i < n; ++i) samples.push_back(SampleFromUnsigned8(static_cast<uint8_t>(i * 13 + 5)));
        return samples;
    }

    Machine machine;
    int interrupts = 0;

private:
    static MachineConfig Config(SoundBlasterJumpers jumpers) {
        MachineConfig config;
        config.soundBlaster = jumpers;
        return config;
    }
    static void Write(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) {
            for (int i = 0; i < 65536 && (platform::SbDspWriteStatus(Base) & 0x80); ++i) {}
            platform::SbDspWrite(Base, b);
        }
    }
    static void ProgramDma() {
        // Channel 1 is masked while its registers are half written and unmasked last, so the DSP
        // cannot fetch a byte from a wrong address.
        platform::DmaWriteSingleMask(0x05);
        platform::DmaWriteMode(0x59);
        // Address and count go through 8-bit ports, low byte first, so the flip-flop has to be
        // cleared to start at the low byte. Page 5 and address 0 give 0x50000, and 0x0FFF is 4096
        // bytes less one.
        platform::DmaClearFlipFlop(0);
        platform::DmaWriteChannel1Address(0x00);
        platform::DmaWriteChannel1Address(0x00);
        platform::DmaWriteChannel1Page(BufferSegment >> 12);
        platform::DmaWriteChannel1Count(0xFF);
        platform::DmaWriteChannel1Count(0x0F);
        platform::DmaWriteSingleMask(0x01);
    }
};

TEST(SoundBlasterDriver, TheMonoCardPlaysOnOnlyWhileItsInterruptReachesTheHandler) {
    {
        DriverRun run({true, Base, 7, false});
        run.Play(7, false, Second);
        const auto heard = run.Heard();
        // 4096 bytes at 50 us last 204.8 ms; the fourth block ends at about 819.2 ms and a fifth
        // would end at about 1024 ms, past the second.
        EXPECT_EQ(run.interrupts, 4) << "one per 204.8 ms";
        EXPECT_GE(heard.size(), 19990u) << "a few microseconds between blocks";
        EXPECT_LE(heard.size(), 20000u);
        EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 4096), run.BufferPlayedFor(4096));
    }
    {
        DriverRun run({true, Base, 7, false});
        run.Play(5, false, Second);
        EXPECT_EQ(run.interrupts, 0);
        EXPECT_EQ(run.Heard().size(), 4096u) << "one buffer, then the DSP waits for a restart";
    }
}

TEST(SoundBlasterDriver, TheProInStereoPlaysOnWithAWrongIrq) {
    for (uint8_t claimed : {7, 5}) {
        SCOPED_TRACE(claimed);
        DriverRun run({true, Base, 7, true});
        run.Play(claimed, true, Second);
        const auto heard = run.Heard();
        EXPECT_EQ(run.interrupts, claimed == 7 ? 1 : 0) << "never acknowledged, the line stays up";
        EXPECT_NEAR(static_cast<double>(heard.size()), 20000, 2);
        ASSERT_GE(heard.size(), 8192u);
        // Buffer bytes in order, left first, across the DMA controller's reload.
        auto expected = run.BufferPlayedFor(4096);
        expected.insert(expected.end(), expected.begin(), expected.end());
        EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 8192), expected);
        EXPECT_EQ(run.machine.soundBlasterOutput().channels, 2);
    }
}

}  // namespace
}  // namespace pc
