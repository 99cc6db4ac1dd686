/*
 * Drives the emulated GF1 through its ports and checks registers, DRAM, the samples its voices
 * produce, volume ramps, the output rate, reset and the two timers. Most tests use a fixture in
 * which the card sits on a bare bus and a clock that moves when a test advances it. Output is
 * rendered on demand into a ring, so a test starts a voice, empties the ring, advances the clock,
 * touches a port and then reads the frames. Two tests work on Gf1Voice alone, without ports or
 * clock. The last ones run a whole Machine and reach the card as a program does, with interrupts
 * passing through the PIC.
 */
#include "pc/gf1/gf1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "pc/gf1/port_client.h"
#include "pc/gf1/voice.h"
#include "pc/machine.h"
#include "platform/gf1.h"

namespace pc {
namespace {

constexpr uint16_t Base = 0x240;
// Divided by the number of active voices this gives the output rate: 617400 / 16 = 38587.5 frames
// a second.
constexpr double SlotHz = 617400.0;

// Register numbers as the card documents them.
enum : uint8_t {
    // VoiceControl to VolumeControl are held per voice and numbered without gaps, which lets a
    // test below walk them in a loop.
    VoiceControl = 0x00,
    Frequency = 0x01,
    LoopStartHigh = 0x02,
    LoopStartLow = 0x03,
    EndHigh = 0x04,
    EndLow = 0x05,
    RampRate = 0x06,
    RampStart = 0x07,
    RampEnd = 0x08,
    Volume = 0x09,
    AddressHigh = 0x0A,
    AddressLow = 0x0B,
    Pan = 0x0C,
    VolumeControl = 0x0D,
    ActiveVoices = 0x0E,
    DmaControl = 0x41,
    DramLow = 0x43,
    DramHigh = 0x44,
    TimerControl = 0x45,
    Timer1Count = 0x46,
    Timer2Count = 0x47,
    SamplingControl = 0x49,
    ResetRegister = 0x4C,
};
// Looped is the one mode bit that a looping voice needs; a mode of 0 plays once. Both stop values
// set the low two bits, of which bit 0 reads back as the stopped state.
constexpr uint8_t Looped = 0x08, StopVoice = 0x03, RampUp = 0x00, RampDown = 0x40, StopRamp = 0x03;

// Full scale of one voice: a sample byte s at volume 0xFFF0, pan hard left,
// gives about s x 255.5.
constexpr double FullScale = 255.5;

// The card's clock and bus, built before the client that drives them.
struct Gf1Bus {
    Timeline time;
    PortBus bus;
};

// A GF1 on its own clock; port accesses take no time, AdvanceTo moves it.
class Gf1Test : public ::testing::Test, protected Gf1Bus, protected Gf1PortClient {
protected:
    Gf1Test()
        : Gf1PortClient(bus, Base), gus(GusJumpers{true, Base, 5}, time, [this](int line) {
              // Called when the interrupt line rises, so irqs holds one time for each edge, not
              // for each timer period.
              irqs.push_back(time.now());
              lastLine = line;
          }) {
        gus.Attach(bus);
        gus.Reset();
    }

    // Running with output and interrupts on, 16 voices, line out and latches on.
    void RunCard() {
        // Bit 0 lifts the reset, bit 1 turns the DAC on and bit 2 lets interrupts out; the tests
        // below clear these one at a time.
        Write8(ResetRegister, 0x07);
        // The low five bits hold the count less one: 0xCF & 0x1F is 15, for 16 voices.
        Write8(ActiveVoices, 0xCF);
        // Bit 3 enables the latches. Bit 1 is left clear because setting it turns the line output
        // off.
        Out(0x000, 0x09);
    }
    struct VoiceSetup {
        // Addresses in DRAM samples. The end is exclusive: a one-shot voice from 100 to 104 plays
        // bytes 100 to 103.
        uint32_t start, loopStart, end;
        // 1024 steps by one sample a frame.
        uint16_t frequency = 1024;
        uint16_t volume = 0xFFF0;
        uint8_t pan = 0;
        uint8_t mode = Looped;
        uint16_t startFraction = 0;  // in 1/512 samples, as the address register takes it
    };
    void StartVoice(int voice, const VoiceSetup& v) {
        Select(voice);
        WriteAddress(AddressHigh, v.start);
        // The low seven address bits sit above nine fraction bits. Start 200 with fraction 256,
        // half a sample, gives (200 & 0x7F) << 9 | 256 = 0x9100.
        Write16(AddressLow, static_cast<uint16_t>((v.start & 0x7F) << 9 | v.startFraction));
        WriteAddress(LoopStartHigh, v.loopStart);
        WriteAddress(EndHigh, v.end);
        Write16(Frequency, v.frequency);
        Write16(Volume, v.volume);
        Write8(Pan, v.pan);
        // Written last, so that the voice starts with its addresses, step, volume and pan in
        // place.
        Write8(VoiceControl, v.mode);
    }
    // A looped stretch of DRAM holding one value: a steady level to measure.
    void StartSteadyVoice(int voice, int8_t value, uint16_t volume, uint8_t pan) {
        // Each voice has its own 0x100 bytes, so voices can sound together at different levels.
        // All 16 bytes of the loop are equal, so blending at the loop's end does not disturb the
        // level.
        const uint32_t at = 0x8000 + 0x100 * static_cast<uint32_t>(voice);
        for (uint32_t i = 0; i < 16; ++i) Poke(at + i, static_cast<uint8_t>(value));
        StartVoice(voice, VoiceSetup{at, at, at + 16, 1024, volume, pan, Looped});
    }

    void AdvanceTo(Time t) { time.AdvanceTo(t); }
    void AdvanceBy(Time t) { AdvanceTo(time.now() + t); }
    // Advances by `t`, in steps that the ring can hold, and counts the frames.
    size_t AdvanceCountingFrames(Time t) {
        size_t frames = 0;
        for (const Time end = time.now() + t; time.now() < end;) {
            // At the highest rate, 44100 frames a second with 14 voices, a step of 100 ms makes
            // about 4410 frames, which are drained before the next step.
            AdvanceBy(std::min<Time>(end - time.now(), 100 * Millisecond));
            // Reading a port renders the output up to the present moment; the CatchUp in Drain
            // alone would stop at a whole block.
            In(0x006);
            frames += Drain().size() / 2;
        }
        return frames;
    }
    // Frames rendered since the last Drain, read out as (left, right) pairs.
    std::vector<int16_t> Drain() {
        // Renders in whole blocks, so up to a block of the newest frames can still be missing. A
        // caller that needs them touches a port first.
        gus.output().CatchUp();
        std::vector<int16_t> samples(gus.output().ring.Available());
        gus.output().ring.Read(samples.data(), samples.size());
        return samples;
    }
    // Expects the left channel of `out` to carry these sample values (pan 0,
    // full volume), frame by frame.
    static void ExpectLeftSamples(const std::vector<int16_t>& out, const std::vector<double>& heard) {
        for (size_t k = 0; k < heard.size(); ++k) {
            EXPECT_NEAR(out[2 * k], heard[k] * FullScale, 1.0) << "frame " << k;
        }
    }
    // Renders at least `frames` more frames (by touching a port) and returns them.
    std::vector<int16_t> Frames(int frames) {
        // Asks for the time of one frame more than needed, so that rounding and a sample already
        // begun cannot leave the result short.
        AdvanceBy(static_cast<Time>((frames + 1) / gus.output().format().sampleRate * Second));
        In(0x006);
        std::vector<int16_t> samples = Drain();
        EXPECT_GE(samples.size(), 2u * frames);
        // Frames beyond the request are dropped, so two calls in a row need not join up without a
        // gap.
        samples.resize(2 * frames);
        return samples;
    }

    std::vector<Time> irqs;
    int lastLine = -1;
    // Declared after irqs and lastLine because its callback writes to them.
    Gf1 gus;
};

TEST_F(Gf1Test, DramIsReachedThroughItsAddressAndDataPorts) {
    const uint32_t addresses[] = {0x00000, 0x00001, 0x0FFFF, 0x10000, 0x7ABCD, 0xFFFFF};
    // All bytes are written before one is read back, so two addresses that shared a cell would
    // show up as a wrong value.
    for (uint32_t a : addresses) Poke(a, static_cast<uint8_t>(a * 7 + 3));
    for (uint32_t a : addresses) EXPECT_EQ(Peek(a), static_cast<uint8_t>(a * 7 + 3)) << std::hex << a;
    EXPECT_EQ(In(0x107), In(0x107)) << "the data port does not advance the address";
    // Address 0 holds 3 by now, so a card that dropped bit 17 would read 3 here instead of 0.
    EXPECT_EQ(Peek(0x20000), 0) << "bit 17 is its own address, not an alias of 0";
}

TEST_F(Gf1Test, RegistersReadBackAtTheirNumberPlus80h) {
    struct Case {
        uint8_t reg;
        bool word;
        uint16_t written, read;
    };
    // Where written and read differ, the register keeps fewer bits than it is given: 0xABCD as a
    // volume reads 0xABC0, and 0x1C as a pan keeps its low four bits, 0x0C.
    const Case cases[] = {
        {Frequency, true, 0x1234, 0x1234},    {LoopStartHigh, true, 0xFFFF, 0x1FFF},  // address bits 19..7
        {LoopStartLow, true, 0xFFFF, 0xFE00},                                         // address bits 6..0
        {EndHigh, true, 0x0ABC, 0x0ABC},      {AddressLow, true, 0xFFFF, 0xFFFF},     // with nine fraction bits
        {Volume, true, 0xABCD, 0xABC0},                                               // twelve bits used
        {RampRate, false, 0x3F, 0x3F},        {RampStart, false, 0x17, 0x17},
        {RampEnd, false, 0xEF, 0xEF},         {Pan, false, 0x1C, 0x0C},
        {ActiveVoices, false, 0xCF, 0xCF},    {ActiveVoices, false, 0xDF, 0xDF},
        {ActiveVoices, false, 0xC0, 0xCD},  // no fewer than 14 voices
        {DmaControl, false, 0x00, 0x00},      {Timer1Count, false, 130, 130},
        {Timer2Count, false, 7, 7},           {SamplingControl, false, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "register " << std::hex << int{c.reg} << " <- " << c.written);
        if (c.word) {
            Write16(c.reg, c.written);
            EXPECT_EQ(Read16(c.reg), c.read);
            EXPECT_EQ(Read8(c.reg), c.read >> 8) << "the byte port holds the high byte";
        } else {
            Write8(c.reg, static_cast<uint8_t>(c.written));
            EXPECT_EQ(Read8(c.reg), c.read);
        }
    }
}

TEST_F(Gf1Test, VoiceRegistersBelongToTheSelectedVoiceAndAWordNeedsItsHighByte) {
    Select(3);
    Write16(Frequency, 0x0400);
    Select(31);
    Write16(Frequency, 0x0800);
    Select(3);
    EXPECT_EQ(Read16(Frequency), 0x0400);
    Select(31);
    EXPECT_EQ(Read16(Frequency), 0x0800);

    // The latched low byte outlives both the read and the second register select. The high byte
    // 0x09 then completes the word with 0x55, giving 0x0955.
    Out(0x103, Frequency);
    Out(0x104, 0x55);  // the low byte alone is only latched
    EXPECT_EQ(Read16(Frequency), 0x0800);
    Out(0x103, Frequency);
    Out(0x105, 0x09);
    EXPECT_EQ(Read16(Frequency), 0x0955);
}

// Each DRAM byte of the sample holds 1 + its index mod 100, so the output
// tells where the voice was: between two bytes, their blend by the fraction.
TEST_F(Gf1Test, AVoiceStepsThroughItsSampleByFrequencyOver1024) {
    // Not a multiple of 128, so the start depends on the low address register as well as the high
    // one.
    constexpr uint32_t Start = 0x12345;
    // Long enough for the fastest case: 1200 frames at frequency 2048 end near byte 2400, well
    // short of the one-shot voice's end.
    constexpr int Length = 4096;
    for (int i = 0; i < Length; ++i) Poke(Start + i, static_cast<uint8_t>(1 + i % 100));
    RunCard();
    for (uint16_t frequency : {1024, 512, 2048, 1536, 1025, 1023, 100}) {
        SCOPED_TRACE(::testing::Message() << "frequency " << frequency);
        StartVoice(0, VoiceSetup{Start, Start, Start + Length, frequency, 0xFFF0, 0, 0x00});
        // No time passes between starting the voice and this call, so the first frame read next is
        // the voice's first.
        Drain();
        constexpr int N = 1200;
        const std::vector<int16_t> out = Frames(N);
        for (int k = 0; k < N; ++k) {
            // At frequency 1536, frame 3 stands at 4608 / 1024 = 4.5, so bytes 4 and 5 of the
            // sample, holding 5 and 6, must give 5.5.
            const int64_t position = int64_t{k} * frequency;  // in 1/1024 samples
            const int index = static_cast<int>(position / 1024);
            const double here = 1 + index % 100, next = 1 + (index + 1) % 100;
            const double heard = here + (next - here) * static_cast<double>(position % 1024) / 1024;
            ASSERT_NEAR(out[2 * k], heard * FullScale, 1.0) << "frame " << k;
            ASSERT_EQ(out[2 * k + 1], 0) << "pan 0 is hard left";
        }
        Select(0);
        Write8(VoiceControl, StopVoice);
    }
}

// Byte 100 + i holds i + 1 for i < 16; the bytes after them are 0. A
// looping voice blends its last byte with its loop start's; a one-shot voice
// blends it with the byte after its end, as the card reads on into the bytes
// the driver uploads after each sample.
TEST_F(Gf1Test, AtItsEndAVoiceLoopsBackByTheAmountItPassedOrStops) {
    for (int i = 0; i < 16; ++i) Poke(100 + i, static_cast<uint8_t>(i + 1));
    RunCard();
    struct Case {
        const char* name;
        uint32_t loopStart, end;
        uint16_t frequency;
        uint8_t mode;
        std::vector<double> heard;  // sample values; 0 once stopped
    };
    const Case cases[] = {
        {"loop, step 1", 104, 108, 1024, Looped, {1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5}},
        // 100, 101.5, 103, 104.5, 106, 107.5 (8 blended with 104's 5), 109 -> 105, 106.5,
        // 108 -> 104, 105.5, 107, 108.5 -> 104.5
        {"loop, step 1.5", 104, 108, 1536, Looped, {1, 2.5, 4, 5.5, 7, 6.5, 6, 7.5, 5, 6.5, 8, 5.5}},
        // 100, 101.25, 102.5, 103.75, 105, 106.25, 107.5, 108.75 -> 104.75, 106, 107.25, 108.5 -> 104.5
        {"loop, step 1.25", 104, 108, 1280, Looped, {1, 2.25, 3.5, 4.75, 6, 7.25, 6.5, 5.75, 7, 7.25, 5.5}},
        // 100, 102.5, 105, 107.5, 110 -> 107, 109.5 -> 107.5: the loop's byte blends with itself
        {"loop of one byte, step 2.5", 107, 108, 2560, Looped, {1, 3.5, 6, 8, 8, 8}},
        {"one shot", 0, 104, 1024, 0x00, {1, 2, 3, 4, 0, 0, 0}},
        {"one shot, step 1.5", 0, 104, 1536, 0x00, {1, 2.5, 4, 0, 0}},
        // 103.75 blends byte 103 with byte 104 past the end
        {"one shot, step 1.25", 0, 104, 1280, 0x00, {1, 2.25, 3.5, 4.75, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartVoice(0, VoiceSetup{100, c.loopStart, c.end, c.frequency, 0xFFF0, 0, c.mode});
        Drain();
        ExpectLeftSamples(Frames(static_cast<int>(c.heard.size())), c.heard);
        Select(0);
        // Read before StopVoice is written, which would set the bit itself. A one-shot must have
        // set it on reaching its end, and a looping voice must not.
        EXPECT_EQ(Read8(VoiceControl) & 0x01, c.mode == Looped ? 0 : 1) << "the stopped bit";
        Write8(VoiceControl, StopVoice);
    }
}

// Signed bytes blended by the position's fraction, whether the fraction
// comes from the steps or from the address the voice starts at; the byte
// after DRAM's last is its first.
TEST_F(Gf1Test, BetweenTwoBytesAVoicePlaysTheirBlendByThePositionsFraction) {
    const int8_t bytes[] = {40, -40, 100, -128, 127};  // at 200..204, then 0
    for (uint32_t i = 0; i < 5; ++i) Poke(200 + i, static_cast<uint8_t>(bytes[i]));
    // The last byte of DRAM and the first are neighbours for the blend: a quarter of the way from
    // 80 to -40 is 80 - 120 / 4 = 50.
    Poke(0xFFFFF, 80);
    Poke(0x00000, static_cast<uint8_t>(-40));
    RunCard();
    struct Case {
        const char* name;
        uint32_t start, end;
        uint16_t frequency, startFraction;
        std::vector<double> heard;
    };
    // startFraction counts 512ths and frequency 1024ths of a sample. "Whole steps from a half"
    // starts at 200.5, so its first frame is the mean of 40 and -40, which is 0, and its second
    // the mean of -40 and 100, which is 30.
    const Case cases[] = {
        {"half steps", 200, 205, 512, 0, {40, 0, -40, 30, 100, -14, -128, -0.5, 127, 63.5}},
        {"quarter steps", 200, 205, 256, 0, {40, 20, 0, -20, -40, -5, 30, 65, 100}},
        {"whole steps from a half", 200, 205, 1024, 256, {0, 30, -14, -0.5, 63.5, 0}},
        {"three quarters of a step from a quarter", 200, 205, 768, 128, {20, -40, 65, -14, -64.25, 127, 31.75, 0}},
        {"a quarter past DRAM's last byte", 0xFFFFF, 0, 1024, 128, {50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSetup setup{c.start, c.start, c.end, c.frequency, 0xFFF0, 0, 0x00};
        setup.startFraction = c.startFraction;
        StartVoice(0, setup);
        Drain();
        ExpectLeftSamples(Frames(static_cast<int>(c.heard.size())), c.heard);
        Select(0);
        Write8(VoiceControl, StopVoice);
    }
}

TEST_F(Gf1Test, VolumeIsLogarithmic) {
    RunCard();
    constexpr int8_t Level = 100;
    // gain = 2^(exponent - 16) x (256 + mantissa) / 256 of the top twelve bits
    for (uint16_t volume : {0xFFF0, 0xEF40, 0xE000, 0xD800, 0x8000, 0x1770, 0x0000}) {
        SCOPED_TRACE(::testing::Message() << "volume " << std::hex << volume);
        StartSteadyVoice(0, Level, volume, 0);
        Drain();
        // Index 6 is the left channel of the fourth frame, since left and right alternate.
        const int16_t left = Frames(4)[6];
        // Volume 0xE000 has exponent 14 and mantissa 0, so the gain is 2^-2 = 0.25 and level 100
        // gives 100 * 256 * 0.25 = 6400.
        const double gain = std::ldexp(1.0, (volume >> 12) - 16) * (256 + ((volume >> 4) & 0xFF)) / 256;
        EXPECT_NEAR(left, Level * 256 * gain, 1.0);
    }
    // Checks the scale by measurement as well. By the formula 0xEF40 gives 0.25 * 500 / 256, about
    // 0.488, and 0xFFF0 gives about 0.998.
    StartSteadyVoice(0, Level, 0xFFF0, 0);
    Drain();
    const double full = Frames(2)[2];
    StartSteadyVoice(0, Level, 0xEF40, 0);
    Drain();
    EXPECT_NEAR(Frames(2)[2] / full, 0.5, 0.03) << "0xEF40 is about half of full scale";
}

TEST_F(Gf1Test, PanSharesAVoiceBetweenLeftAndRight) {
    RunCard();
    constexpr int8_t Level = 120;
    for (int pan : {0, 3, 7, 8, 12, 15}) {
        SCOPED_TRACE(::testing::Message() << "pan " << pan);
        StartSteadyVoice(0, Level, 0xFFF0, static_cast<uint8_t>(pan));
        Drain();
        const std::vector<int16_t> out = Frames(2);
        // The pan splits a voice into fifteenths. Pan 3 gives 12/15 to the left and 3/15 to the
        // right, so 120 * 255.5 = 30660 becomes 24528 and 6132.
        EXPECT_NEAR(out[2], Level * FullScale * (15 - pan) / 15, 1.0);
        EXPECT_NEAR(out[3], Level * FullScale * pan / 15, 1.0);
    }
}

TEST_F(Gf1Test, VoicesSumAndTheOutputSaturates) {
    RunCard();
    StartSteadyVoice(0, 40, 0xFFF0, 0);
    StartSteadyVoice(1, 30, 0xFFF0, 15);
    StartSteadyVoice(2, -20, 0xFFF0, 0);
    Drain();
    std::vector<int16_t> out = Frames(2);
    // Voices 0 and 2 share the left side, 40 - 20 = 20. The tolerance is doubled because two
    // voices are rounded before they are added.
    EXPECT_NEAR(out[2], 20 * FullScale, 2.0);
    EXPECT_NEAR(out[3], 30 * FullScale, 1.0);
    // Four voices at 127 add up to about 129800, far outside 16 bits, so the sum must clamp
    // instead of wrapping round. The negative side is checked in the same way.
    for (int v = 0; v < 4; ++v) StartSteadyVoice(v, 127, 0xFFF0, 0);
    Drain();
    out = Frames(2);
    EXPECT_EQ(out[2], 32767);
    for (int v = 0; v < 4; ++v) StartSteadyVoice(v, -128, 0xFFF0, 0);
    Drain();
    EXPECT_EQ(Frames(2)[2], -32768);
}

// Ramps run on a stopped voice too: the card ramps a voice down before the
// program stops it. After k samples the volume has moved floor(k / interval)
// steps towards the bound, and stopped there.
TEST_F(Gf1Test, AVolumeRampMovesByItsStepTowardsItsBoundAndStopsThere) {
    RunCard();
    struct Case {
        uint8_t rate, start, end, direction;
        uint16_t volume;
    };
    const Case cases[] = {
        {0x3F, 0x10, 0xF0, RampUp, 0x1000},
        {0x3F, 0x17, 0xEF, RampDown, 0xEF40},  // as the program turns a voice down
        {0x41, 0x10, 0x20, RampUp, 0x1000},    // every 8 samples, by 1
        {0x85, 0x40, 0x80, RampDown, 0x8000},  // every 64 samples, by 5
        {0xC2, 0x40, 0x80, RampUp, 0x4000},    // every 512 samples, by 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rate " << std::hex << int{c.rate} << " direction " << int{c.direction});
        Select(0);
        // Ends what the previous case left of the voice, so that only the ramp is at work.
        Write8(VoiceControl, StopVoice);
        Write16(Volume, c.volume);
        Write8(RampRate, c.rate);
        Write8(RampStart, c.start);
        Write8(RampEnd, c.end);
        Write8(VolumeControl, c.direction);
        // Empties the ring at the moment the ramp starts, so the frames counted from here on are
        // the samples the ramp has seen.
        Drain();
        // The top two bits of the rate choose 1, 8, 64 or 512 samples between steps and the low
        // six bits the step: 0x85 is 5 every 64 samples.
        const int interval = 1 << (3 * (c.rate >> 6));
        const int step = c.rate & 0x3F;
        // Volumes are compared in twelve bits. The second case runs from 0xEF4 down to 0x170, a
        // distance of 3460, which steps of 63 cover in 55 samples.
        const int from = c.volume >> 4;
        const int bound = (c.direction == RampDown ? c.start : c.end) << 4;
        size_t frames = 0;
        // The waits add up, from a few samples to over a second, so a ramp is seen on its way and
        // at its bound. The 0xC2 case is too slow to arrive and checks that the stopped bit stays
        // clear.
        for (Time wait : {100 * Microsecond, 1 * Millisecond, 10 * Millisecond, 100 * Millisecond, Second}) {
            frames += AdvanceCountingFrames(wait);
            const uint16_t volume = Read16(Volume);
            // Taken from the frames counted and not from the time passed, which allows an exact
            // comparison.
            const int moved = step * static_cast<int>(frames / interval);
            const int expected =
                c.direction == RampDown ? std::max(from - moved, bound) : std::min(from + moved, bound);
            ASSERT_EQ(volume, expected << 4) << "after " << frames << " samples";
            ASSERT_EQ(Read8(VolumeControl) & 0x01, expected == bound ? 1 : 0) << "the stopped bit";
        }
    }
}

// The mixer's 32-bit side level is the gain's exact product, truncated as
// the whole 64-bit quotient: every volume, every share of the pan, samples
// at both ends of their range and between.
TEST(Gf1Voice, ASideLevelIsTheExactProductOfSampleGainAndPan) {
    // The ends of the range are signed sample bytes times 1024: -128 * 1024 = -131072 and 127 *
    // 1024 = 130048. The values next to zero show which way a negative product is truncated.
    std::vector<int32_t> samples = {-131072, -131071, -130048, -1025, -1024, -1023, -1, 0, 1, 1023, 130048, 130047};
    // An odd step, so the low bits vary from one sample to the next.
    for (int32_t s = -131072; s <= 130048; s += 4099) samples.push_back(s);
    for (uint32_t volume = 0; volume < 4096; ++volume) {
        for (int parts = 0; parts <= Gf1Voice::PanSteps; ++parts) {
            const Gf1Voice::Side side = Gf1Voice::SideOf(static_cast<uint16_t>(volume), parts);
            for (const int32_t sample : samples) {
                // C++ division truncates towards zero, so this is the reference for negative
                // samples too.
                const int64_t whole = int64_t{sample} * Gf1VolumeFactor(static_cast<uint16_t>(volume)) * parts /
                                      (int64_t{Gf1Voice::PanSteps} << 26);
                ASSERT_EQ(Gf1Voice::Level(sample, side), whole)
                    << "volume " << volume << ", parts " << parts << ", sample " << sample;
            }
        }
    }
}

// A voice renders in runs at one volume; where the renders split its
// frames (port accesses, the blocks of whoever listens) changes nothing: a
// looping voice ramping every 8 samples, a one-shot that ends while its ramp
// goes on, a ramp whose interval shrinks under a clock already past it.
TEST(Gf1Voice, WhereTheRendersSplitTheFramesChangesNothing) {
    std::vector<uint8_t> dram(1u << 20);
    // The term i >> 8 keeps the pattern from repeating every 256 bytes, so a voice at a wrong
    // address is likely to show.
    for (size_t i = 0; i < dram.size(); ++i) dram[i] = static_cast<uint8_t>(i * 29 + (i >> 8));
    struct Setup {
        const char* name;
        std::vector<std::pair<uint8_t, uint16_t>> writes;  // register, value, in order
        uint8_t laterRate;                                 // a ramp rate written after 300 frames, or 0
    };
    // Addresses are given by their high registers, in units of 128 samples. The one-shot runs from
    // 0x2000 to 0x2080, 128 samples at 3000 / 1024 a frame, and so ends after 44 frames, while its
    // ramp needs far more than 3000 frames to reach its bound.
    const Setup setups[] = {
        {"looping, ramping up every 8 samples",
         {{LoopStartHigh, 0x0020},
          {EndHigh, 0x0024},
          {AddressHigh, 0x0020},
          {Frequency, 700},
          {Volume, 0x8000},
          {Pan, 4},
          {RampRate, 0x41},
          {RampStart, 0x10},
          {RampEnd, 0xF0},
          {VolumeControl, RampUp},
          {VoiceControl, Looped}},
         0},
        {"one-shot, ending while it ramps down",
         {{EndHigh, 0x0041},
          {AddressHigh, 0x0040},
          {Frequency, 3000},
          {Volume, 0xE000},
          {Pan, 11},
          {RampRate, 0x83},
          {RampStart, 0x20},
          {RampEnd, 0xE0},
          {VolumeControl, RampDown},
          {VoiceControl, 0}},
         0},
        {"a shorter interval under a clock past it",
         {{LoopStartHigh, 0x0010},
          {EndHigh, 0x0012},
          {AddressHigh, 0x0010},
          {Frequency, 1024},
          {Volume, 0x4000},
          {RampRate, 0xC1},
          {RampStart, 0x10},
          {RampEnd, 0xF0},
          {VolumeControl, RampUp},
          {VoiceControl, Looped}},
         0x41},
    };
    constexpr int Frames = 3000;
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        Gf1Voice whole, split;
        for (auto [reg, value] : setup.writes) {
            whole.Write(reg, value);
            split.Write(reg, value);
        }
        std::vector<int32_t> wholeMix(2 * Frames), splitMix(2 * Frames);
        // Both voices render the first 300 frames in one piece, so a later rate change meets them
        // in the same state.
        whole.Render(dram.data(), wholeMix.data(), 300);
        split.Render(dram.data(), splitMix.data(), 300);
        if (setup.laterRate) {
            // Rate 0xC1 steps every 512 samples, so the ramp's clock has passed 300 without a step
            // when 0x41 shortens the interval to 8.
            whole.Write(RampRate, setup.laterRate);
            split.Write(RampRate, setup.laterRate);
        }
        whole.Render(dram.data(), wholeMix.data() + 600, Frames - 300);
        // The pieces run 1, 8, 57, 12 and so on, between 1 and 97 frames, and the last is cut to
        // fit. Uneven lengths move the splits to varying points of the loop and of the ramp's
        // interval.
        for (int done = 300, chunk = 1; done < Frames; done += chunk, chunk = chunk * 7 % 97 + 1) {
            split.Render(dram.data(), splitMix.data() + 2 * done, std::min(chunk, Frames - done));
        }
        EXPECT_EQ(splitMix, wholeMix);
        // Equal sound could still hide a difference in state, so the voice's registers, its
        // position among them, must agree as well.
        for (uint8_t reg = VoiceControl; reg <= VolumeControl; ++reg) {
            EXPECT_EQ(split.Read(reg), whole.Read(reg)) << int{reg};
        }
    }
}

TEST_F(Gf1Test, AStoppedRampHoldsItsVolume) {
    RunCard();
    Select(5);
    Write16(Volume, 0x8000);
    Write8(RampRate, 0x3F);
    Write8(RampStart, 0x10);
    Write8(RampEnd, 0xF0);
    Write8(VolumeControl, RampUp);
    // About 7 samples, which raise the volume by 63 each. The bound is 29 samples away, so the
    // ramp is stopped on its way and not by arriving.
    AdvanceBy(200 * Microsecond);
    Select(5);
    Write8(VolumeControl, StopRamp);
    const uint16_t held = Read16(Volume);
    // Shows that the ramp had moved, without which holding still would prove nothing.
    EXPECT_GT(held, 0x8000);
    AdvanceBy(10 * Millisecond);
    EXPECT_EQ(Read16(Volume), held);
    EXPECT_EQ(Read8(VolumeControl) & 0x01, 1);
}

TEST_F(Gf1Test, TheActiveVoicesSetTheOutputRateAndWhichVoicesSound) {
    Write8(ResetRegister, 0x07);
    Out(0x000, 0x09);
    struct Case {
        uint8_t value;
        int voices;
    };
    // The values that ask for 14 voices or fewer give 617400 / 14 = 44100 frames a second; 0xC0
    // asks for one and still gets 14.
    for (const Case c : {Case{0xCF, 16}, Case{0xDF, 32}, Case{0xCD, 14}, Case{0xC0, 14}, Case{0xD3, 20}}) {
        SCOPED_TRACE(::testing::Message() << "active voices " << std::hex << int{c.value});
        Write8(ActiveVoices, c.value);
        const double rate = SlotHz / c.voices;
        EXPECT_EQ(gus.output().format().sampleRate, rate);
        EXPECT_EQ(gus.output().format().channels, 2);
        Drain();
        // The slots of a sample begun at the old count are carried over.
        EXPECT_NEAR(static_cast<double>(AdvanceCountingFrames(Second)), rate, 3.0);

        // The last active voice sounds; the one above it does not.
        StartSteadyVoice(c.voices - 1, 50, 0xFFF0, 0);
        Drain();
        EXPECT_NEAR(Frames(2)[2], 50 * FullScale, 1.0);
        // Both test voices are stopped again, because a voice that is inactive in this case can be
        // active in a later one with a larger count.
        Select(c.voices - 1);
        Write8(VoiceControl, StopVoice);
        // With 32 voices active there is no voice above the last to try.
        if (c.voices < 32) {
            StartSteadyVoice(c.voices, 50, 0xFFF0, 0);
            Drain();
            EXPECT_EQ(Frames(2)[2], 0);
            Select(c.voices);
            Write8(VoiceControl, StopVoice);
        }
    }
}

TEST_F(Gf1Test, OutputIsRenderedUpToEachPortAccessAndInWholeBlocksForWhoeverTakesIt) {
    RunCard();
    StartSteadyVoice(0, 100, 0xFFF0, 0);
    Drain();
    AdvanceBy(20 * Millisecond);
    EXPECT_EQ(gus.output().ring.Available(), 0u) << "no access and nobody listening: nothing rendered";
    gus.output().CatchUp();
    const size_t regular = gus.output().ring.Available() / 2;
    // Without a port access, output is made in whole blocks and the remainder waits. The next
    // checks bound it: the newest frame is not in the future, and less than one more block would
    // have fitted.
    EXPECT_EQ(regular % Gf1Mixer::BlockFrames, 0u);
    EXPECT_LE(gus.output().newestFrameTime, time.now()) << "the newest frame has sounded";
    EXPECT_GT(gus.output().newestFrameTime + Gf1Mixer::BlockFrames * Second / (SlotHz / 16), time.now());
    EXPECT_GE(regular, static_cast<size_t>(0.020 * SlotHz / 16) - 2 * Gf1Mixer::BlockFrames);

    AdvanceBy(Millisecond);
    // This port access renders the part block that CatchUp left, up to 21 ms. Nothing has been
    // drained since the voice started, so about 810 frames wait in the ring.
    Select(0);
    // The write must take effect after the frames before it are rendered; otherwise past sound
    // would fall silent along with what follows.
    Write16(Volume, 0x0000);  // everything before this write is at full volume
    const std::vector<int16_t> before = Drain();
    EXPECT_NEAR(static_cast<double>(before.size() / 2), 0.021 * SlotHz / 16, 1.0);
    for (size_t i = 0; i < before.size(); i += 2) ASSERT_NEAR(before[i], 100 * FullScale, 1.0) << i;
    for (int16_t s : Frames(50)) ASSERT_EQ(s, 0);
}

TEST_F(Gf1Test, OutputIsSilentInResetWithTheDacOffOrTheLineOutOff) {
    struct Case {
        const char* name;
        uint8_t reset, mixControl;
        bool audible;
    };
    const Case cases[] = {
        {"running", 0x07, 0x09, true},
        {"dac off", 0x05, 0x09, false},
        {"line out off", 0x07, 0x0B, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets both control registers again, as the case before may have left one of them switched
        // off.
        RunCard();
        StartSteadyVoice(0, 100, 0xFFF0, 0);
        Write8(ResetRegister, c.reset);
        Out(0x000, c.mixControl);
        Drain();
        EXPECT_EQ(Frames(4)[6] != 0, c.audible);
    }
    Write8(ResetRegister, 0x00);
    Drain();
    EXPECT_EQ(Frames(4)[6], 0) << "held in reset";
}

TEST_F(Gf1Test, ResetStopsVoicesRampsAndTimersButKeepsDram) {
    RunCard();
    Poke(0x5000, 0x42);
    StartSteadyVoice(0, 100, 0x8000, 0);
    Write8(RampRate, 0x3F);
    Write8(RampEnd, 0xF0);
    Write8(VolumeControl, RampUp);
    // Count 200 runs out after 56 * 80 microseconds, about 4.5 ms, so the 100 ms waited below
    // would bring interrupts if the timer had survived.
    Write8(Timer1Count, 200);
    Write8(TimerControl, 0x04);
    Out(0x008, 0x04);
    Out(0x009, 0x01);

    // Bit 0 at 0 puts the card in reset and the second write lifts it. The registers are read
    // afterwards, with the card running again.
    Write8(ResetRegister, 0x00);
    Write8(ResetRegister, 0x07);
    Select(0);
    // Both low bits are set, as after writing StopVoice or StopRamp.
    EXPECT_EQ(Read8(VoiceControl) & 0x03, 0x03);
    EXPECT_EQ(Read8(VolumeControl) & 0x03, 0x03);
    EXPECT_EQ(Read8(TimerControl), 0x00);
    AdvanceBy(100 * Millisecond);
    EXPECT_TRUE(irqs.empty());
    EXPECT_EQ(In(0x006), 0x00);
    EXPECT_EQ(Peek(0x5000), 0x42);
    Drain();
    EXPECT_EQ(Frames(4)[6], 0);
}

// --- timers

TEST_F(Gf1Test, ATimerInterruptsEvery256MinusItsCountSteps) {
    RunCard();
    struct Case {
        int timer;
        uint8_t count;
        Time period;
    };
    // Timer 1 counts up to 256 in steps of 80 microseconds and timer 2 in steps of 320. Count 130
    // leaves 126 steps, or 10.08 ms.
    const Case cases[] = {
        {1, 130, 126 * 80 * Microsecond},  // 50 ticks a second, two interrupts a tick
        {1, 125, 131 * 80 * Microsecond}, {1, 255, 80 * Microsecond},
        {1, 0, 256 * 80 * Microsecond},   {2, 200, 56 * 320 * Microsecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "timer " << c.timer << " count " << int{c.count});
        // One bit serves the timer in both its control register and the status port.
        const uint8_t bit = c.timer == 1 ? 0x04 : 0x08;
        irqs.clear();
        Write8(c.timer == 1 ? Timer1Count : Timer2Count, c.count);
        Write8(TimerControl, bit);
        Out(0x008, 0x04);
        Out(0x009, c.timer == 1 ? 0x01 : 0x02);
        const Time start = time.now();
        for (int k = 1; k <= 5; ++k) {
            // One unit of time before the period is up, nothing may have happened yet, which pins
            // the interrupt to its exact moment.
            AdvanceTo(start + k * c.period - 1);
            EXPECT_EQ(irqs.size(), static_cast<size_t>(k - 1));
            EXPECT_EQ(In(0x006) & bit, 0);
            AdvanceTo(start + k * c.period);
            ASSERT_EQ(irqs.size(), static_cast<size_t>(k));
            EXPECT_EQ(In(0x006) & bit, bit) << "its status bit";
            EXPECT_EQ(lastLine, 5);
            // Clearing the enable bit drops the status and the line, and setting it again arms the
            // next edge. The timer runs on meanwhile, so the periods are measured from the one
            // start without drift.
            Write8(TimerControl, 0x00);  // as a handler acknowledges it
            EXPECT_EQ(In(0x006) & bit, 0);
            Write8(TimerControl, bit);
        }
        Out(0x009, 0x00);  // stop
        // Ten periods without a new interrupt show that the timer has stopped.
        AdvanceBy(10 * c.period);
        EXPECT_EQ(irqs.size(), 5u);
    }
}

TEST_F(Gf1Test, ATimerInterruptNeedsItsEnableTheMasterEnableAndTheLatches) {
    struct Case {
        const char* name;
        uint8_t timerControl, reset, mixControl;
        bool interrupts;
    };
    const Case cases[] = {
        {"all enabled", 0x04, 0x07, 0x09, true},
        {"timer interrupt off", 0x00, 0x07, 0x09, false},
        {"master enable off", 0x04, 0x03, 0x09, false},
        {"latches off", 0x04, 0x07, 0x01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        irqs.clear();
        // A reset between cases clears the timer and its flag, so the status bit read at the end
        // belongs to this case.
        Write8(ResetRegister, 0x00);
        Write8(ResetRegister, c.reset);
        Out(0x000, c.mixControl);
        Write8(Timer1Count, 250);
        Write8(TimerControl, c.timerControl);
        Out(0x008, 0x04);
        Out(0x009, 0x01);
        // Count 250 leaves 6 steps of 80 microseconds, so this is exactly one period.
        AdvanceBy(6 * 80 * Microsecond);
        EXPECT_EQ(irqs.size(), c.interrupts ? 1u : 0u);
        EXPECT_EQ(In(0x006) & 0x04, 0x04) << "the timer has run out either way";
    }
}

TEST_F(Gf1Test, AnUnacknowledgedTimerKeepsItsLineUpAndRaisesNoNewEdge) {
    RunCard();
    Write8(Timer1Count, 250);
    Write8(TimerControl, 0x04);
    Out(0x008, 0x04);
    Out(0x009, 0x01);
    // Ten periods pass without an acknowledgement. The line stays up from the first, so there is
    // one edge to record.
    AdvanceBy(10 * 6 * 80 * Microsecond);
    EXPECT_EQ(irqs.size(), 1u);
    EXPECT_EQ(In(0x008), 0xC0) << "timer 1's flag at the index port";
    // Index 0x04 is still selected from the start of the timer, so this write reaches the same
    // register. The timer keeps running, and its next period raises a new edge.
    Out(0x009, 0x80);  // resets the flags, the line falls
    EXPECT_EQ(In(0x006) & 0x04, 0);
    EXPECT_EQ(In(0x008), 0x00);
    AdvanceBy(6 * 80 * Microsecond);
    EXPECT_EQ(irqs.size(), 2u);
}

TEST(Gf1Jumpers, ACardOnIrq2DrivesLine9) {
    Timeline time;
    PortBus bus;
    int line = -1;
    // On an AT, the bus line of IRQ 2 arrives at the second interrupt controller as IRQ 9, so the
    // callback must report 9.
    Gf1 gus(GusJumpers{true, 0x220, 2}, time, [&](int l) { line = l; });
    gus.Attach(bus);
    gus.Reset();
    Gf1PortClient card(bus, 0x220);
    card.Write8(ResetRegister, 0x07);
    card.Out(0x000, 0x09);
    card.Write8(Timer1Count, 255);
    card.Write8(TimerControl, 0x04);
    card.Out(0x008, 0x04);
    card.Out(0x009, 0x01);
    time.AdvanceTo(Millisecond);
    EXPECT_EQ(line, 9);
}

// --- on the machine, through platform/gf1.h

constexpr uint16_t IrqStatus = 0x006, RegisterSelect = 0x103, DataHigh = 0x105, DramData = 0x107;

void ProgramTimer1(uint16_t base, uint8_t count) {
    // The reset is lifted first, since a reset stops the timers and clears their control. The
    // count and the interrupt enable follow, and the timer is started last.
    platform::Gf1Out8(base, RegisterSelect, ResetRegister);
    platform::Gf1Out8(base, DataHigh, 0x07);
    platform::Gf1Out8(base, 0x000, 0x09);
    platform::Gf1Out8(base, RegisterSelect, Timer1Count);
    platform::Gf1Out8(base, DataHigh, count);
    platform::Gf1Out8(base, RegisterSelect, TimerControl);
    platform::Gf1Out8(base, DataHigh, 0x04);
    platform::Gf1Out8(base, 0x008, 0x04);
    platform::Gf1Out8(base, 0x009, 0x01);
}

// Runs the card's timer for 100 ms from the program's side with a handler
// on IRQ 5 that acknowledges as a driver does; returns the interrupts taken.
int TimerInterruptsOnMachine(Machine& m, uint16_t base) {
    int taken = 0;
    m.Run([&] {
        static char key;
        // IRQ 5 arrives at vector 8 + 5 = 0x0D. The handler is in place before the mask is opened
        // and the timer started.
        m.WriteVector(0x0D, m.RegisterHandler(
                                [&] {
                                    ++taken;
                                    // Ends the interrupt at the PIC, without which it would hold
                                    // back further ones of the same or lower priority.
                                    m.PortOut(0x20, 0x20);
                                    if (platform::Gf1In8(base, IrqStatus) & 0x04) {
                                        // One register select is enough for both writes: 0x00
                                        // drops the request and 0x04 enables the timer's interrupt
                                        // again.
                                        platform::Gf1Out8(base, RegisterSelect, TimerControl);
                                        platform::Gf1Out8(base, DataHigh, 0x00);
                                        platform::Gf1Out8(base, DataHigh, 0x04);
                                    }
                                },
                                &key));
        // A clear bit lets a line through: 0xF8 & ~0x20 = 0xD8 opens IRQ 5 next to IRQs 0 to 2.
        m.PortOut(0x21, 0xF8 & ~(1u << 5));  // the driver opens IRQ 5
        ProgramTimer1(base, 256 - 125);      // every 10 ms
        while (m.now() < 100 * Millisecond) m.Idle(Millisecond);
    });
    return taken;
}

TEST(Gf1OnMachine, TheTimerInterruptsThroughThePic) {
    Machine m;
    // 100 ms at 10 ms each; the margin of one allows for a last interrupt that falls at the end of
    // the run.
    EXPECT_NEAR(TimerInterruptsOnMachine(m, 0x240), 10, 1);
}

TEST(Gf1OnMachine, WithNoCardAtThePortItsPortsReadFFAndNoInterruptComes) {
    MachineConfig absent;
    absent.gus.present = false;
    MachineConfig elsewhere;
    elsewhere.gus.port = 0x260;
    // One machine has no card, the other has it at 0x260 while the program talks to 0x240. Both
    // must look the same to the program.
    for (MachineConfig* config : {&absent, &elsewhere}) {
        Machine m(*config);
        EXPECT_EQ(TimerInterruptsOnMachine(m, 0x240), 0);
        m.Run([&] {
            for (uint16_t offset : {0x006, 0x008, 0x102, 0x103, 0x104, 0x105, 0x107}) {
                EXPECT_EQ(platform::Gf1In8(0x240, offset), 0xFF) << std::hex << offset;
            }
            EXPECT_EQ(platform::Gf1In16(0x240, 0x104), 0xFFFF);
        });
    }
}

TEST(Gf1OnMachine, WordAccessesReachDramAndTheOutputFillsAsTimePasses) {
    Machine m;
    m.Run([&] {
        platform::Gf1Out8(0x240, RegisterSelect, DramLow);
        // A word written to offset 0x104 fills the low and the high data port at once. With 0x0A
        // in the next register, the DRAM address becomes 0xA1234.
        platform::Gf1Out16(0x240, 0x104, 0x1234);
        platform::Gf1Out8(0x240, RegisterSelect, DramHigh);
        platform::Gf1Out8(0x240, DataHigh, 0x0A);
        platform::Gf1Out8(0x240, DramData, 0x5A);
        // Setting bit 7 of a register number selects it for reading.
        platform::Gf1Out8(0x240, RegisterSelect, DramLow | 0x80);
        EXPECT_EQ(platform::Gf1In16(0x240, 0x104), 0x1234);
        EXPECT_EQ(platform::Gf1In8(0x240, DramData), 0x5A);

        platform::Gf1Out8(0x240, RegisterSelect, ActiveVoices);
        platform::Gf1Out8(0x240, DataHigh, 0xCF);
        // Clears away what was rendered before the measurement, so that the count below covers
        // just the 50 ms that follow.
        m.gusOutput().CatchUp();
        m.gusOutput().ring.Discard();
        while (m.now() < 50 * Millisecond) m.Idle(Millisecond);
        m.gusOutput().CatchUp();
        // 16 voices give 38587.5 frames a second, so about 1929 in 50 ms. The margin is two blocks
        // because CatchUp leaves a part block unrendered.
        EXPECT_NEAR(static_cast<double>(m.gusOutput().ring.Available() / 2), 0.05 * 38587.5, 2 * 128);
    });
}

}  // namespace
}  // namespace pc
