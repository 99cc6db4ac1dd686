// The driver's port sequences, on the recorded port accesses of the
// emulated PC with its Sound Blaster Pro at 220h, IRQ 7.
#include <gtest/gtest.h>

#include <ostream>

#include <initializer_list>
#include <utility>
#include <vector>

#include "music/driver_state.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sb/output_buffer.h"
#include "pc/machine.h"
#include "platform/pic.h"
#include "tests/music/s3m_builder.h"
#include "tests/music/sb/sb_fixture.h"

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;
using music::MusicCall;
namespace Function = music::MusicFunction;

constexpr uint16_t DspResetPort = sb_test::CardPort + 0x06;
constexpr uint16_t DspReadPort = sb_test::CardPort + 0x0A;
constexpr uint16_t DspWritePort = sb_test::CardPort + 0x0C;
constexpr uint16_t DspStatusPort = sb_test::CardPort + 0x0E;
constexpr uint16_t MixerIndexPort = sb_test::CardPort + 0x04;
constexpr uint16_t MixerDataPort = sb_test::CardPort + 0x05;
constexpr uint8_t SoundBlaster = 0x40;
constexpr uint8_t SoundBlasterPro = 0xC2;
// A set bit in the interrupt mask turns its line off. For IRQ 7 this gives 0x7F, so bit 7 alone is
// clear and the timer on IRQ 0 stays silent.
constexpr uint8_t OnlyCardIrqUnmasked = static_cast<uint8_t>(~(1u << sb_test::CardIrq));

// Takes its left side by value and appends to that copy, so shared constants such as DspResetPulse
// stay unchanged. A bare braced list cannot be an operand, hence the Writes{...} in the
// expectations.
Writes operator+(Writes a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One pair per byte, in order, since a command and its parameters all go through the same port.
Writes Dsp(std::initializer_list<uint8_t> bytes) {
    Writes writes;
    for (uint8_t byte : bytes) writes.emplace_back(DspWritePort, byte);
    return writes;
}

// The DSP resets on a 1 followed by a 0, so the order of the pair matters.
const Writes DspResetPulse = {{DspResetPort, 1}, {DspResetPort, 0}};
const Writes EndOfInterrupt = {{0x20, 0x20}};

// A function, not a constant, because DmaOffset and DmaPage are known only after the driver has
// allocated its buffer. Channel 1 is masked while it changes and unmasked last. The write to 0x0C
// makes the controller take the next byte as a low half, so each low byte precedes its high byte.
// The count is one less than the length: 0x0FFF for 4096 bytes.
Writes DmaProgramming() {
    return {{0x0A, 0x05},
            {0x0B, 0x59},
            {0x0C, 0x00},
            {0x02, static_cast<uint8_t>(music::DmaOffset)},
            {0x02, static_cast<uint8_t>(music::DmaOffset >> 8)},
            {0x83, music::DmaPage},
            {0x03, 0xFF},
            {0x03, 0x0F},
            {0x0A, 0x01}};
}

// The smallest song that sounds: one pattern with one note, then 0xFF to end the order list. The
// loop spans all 2000 samples, so the note does not run out during a test.
std::vector<uint8_t> SmallModule() {
    music_test::ModulePlan plan;
    plan.orders = {0, 0xFF};
    plan.patterns.resize(1);
    plan.patterns[0].At(0, music_test::On(0).Note(music_test::NoteByte(4, 0), 1));
    plan.instruments.push_back(music_test::Instrument{
        .sample = music_test::SquareWave(2000), .loopStart = 0, .loopEnd = 2000, .looped = true});
    return music_test::BuildS3m(plan).bytes;
}

class SbDriver : public sb_test::RecordedMachine {
protected:
    SbDriver() : RecordedMachine(sb_test::WithModule(SmallModule())) {}

    // Recording starts once the module is loaded.
    void Prepare(uint8_t deviceCode) {
        // The calls report failure as true. ASSERT_FALSE returns from the enclosing function,
        // which therefore has to return void.
        ASSERT_FALSE(sb_test::InitialiseAndLoad(deviceCode));
        recorder.Clear();
    }
};

TEST_F(SbDriver, InitialiseResetsTheDspAndSetsTheRate) {
    machine.Run([&] {
        sb_test::MakeRoomForBuffers();
        EXPECT_FALSE(sb_test::InitialiseCard(SoundBlaster));
        // 0xD1 turns the speaker on, and 0x40 takes the time constant that follows: 256 -
        // 1,000,000 / 20,000 = 206, or 0xCE.
        EXPECT_EQ(recorder.Writes(), (DspResetPulse + Dsp({0xD1, 0x40, 0xCE})));
        EXPECT_EQ(recorder.Reads(DspStatusPort), 1);
        EXPECT_EQ(recorder.Reads(DspWritePort), 3) << "one status read before each write to a ready DSP";
        // The ready byte comes well inside the program's hundred reads, as
        // on a real card, not at the last few of them.
        EXPECT_GE(recorder.Reads(DspReadPort), 1);
        EXPECT_LE(recorder.Reads(DspReadPort), 25);
        EXPECT_EQ(music::MixRate, 20000);
        EXPECT_TRUE(machine.soundBlaster().speaker());
        EXPECT_EQ(machine.soundBlaster().timeConstant(), 0xCE);
        EXPECT_FALSE(machine.soundBlaster().stereo());
    });
}

TEST_F(SbDriver, InitialiseOnTheProSwitchesItsMixerToStereoFirst) {
    machine.Run([&] {
        sb_test::MakeRoomForBuffers();
        EXPECT_FALSE(sb_test::InitialiseCard(SoundBlasterPro));
        // The index write has to precede the data write, as it selects the mixer register that
        // receives the data.
        EXPECT_EQ(recorder.Writes(),
                  (Writes{{MixerIndexPort, 0x0E}, {MixerDataPort, 0x22}} + DspResetPulse + Dsp({0xD1, 0x40, 0xCE})));
        // The time constant is still 0xCE, for 20,000 bytes a second, but a stereo frame takes two
        // bytes, which leaves 10,000 frames.
        EXPECT_EQ(music::MixRate, 10000);
        EXPECT_TRUE(machine.soundBlaster().stereo());
    });
}

TEST_F(SbDriver, StartOnTheSoundBlasterProgramsTheDmaThenOneSingleCycleBlock) {
    machine.Run([&] {
        Prepare(SoundBlaster);
        MusicCall(Function::StartPlayback);
        // 0x14 starts a single-cycle output and takes its length less one, low byte first: 0xFF,
        // 0x0F is 0x0FFF, for 4096 bytes. The DMA channel must be ready by then, because the card
        // asks for data at once.
        EXPECT_EQ(recorder.Writes(),
                  (Writes{{0x21, 0x00}} + EndOfInterrupt + DmaProgramming() + Dsp({0x14, 0xFF, 0x0F})));
        // Page and offset together have to name the same linear address as the buffer's segment
        // times 16.
        EXPECT_EQ(music::DmaPage * 65536 + music::DmaOffset, music::DmaBufferSegment * 16);
        // IRQ 0 to 7 arrive at vectors 8 to 15, so IRQ 7 uses 0x0F. The shift leaves the segment
        // half of the far address.
        EXPECT_EQ(platform::ReadInterruptVector(0x0F) >> 16, 0x0810u) << "the card's vector points into the program";
    });
}

TEST_F(SbDriver, StartOnTheProSendsOneByteFirstThenTheAutoInitialiseOutput) {
    machine.Run([&] {
        Prepare(SoundBlasterPro);
        MusicCall(Function::StartPlayback);
        // A length field of 0x00, 0x00 means one byte. That byte is requested before the DMA
        // channel is programmed for the whole buffer.
        EXPECT_EQ(recorder.Writes(), (Writes{{0x21, 0x00}} + EndOfInterrupt + Dsp({0x14, 0x00, 0x00}) +
                                      DmaProgramming() + Dsp({0x14, 0xFF, 0x0F, 0x90})));
    });
}

TEST_F(SbDriver, StopReleasesTheDmaChannelAndResetsTheDsp) {
    machine.Run([&] {
        Prepare(SoundBlaster);
        // Read before StartPlayback installs the driver's handler, so that the comparison at the
        // end proves that StopPlayback puts the old vector back.
        const platform::FarAddress before = platform::ReadInterruptVector(0x0F);
        MusicCall(Function::StartPlayback);
        recorder.Clear();
        MusicCall(Function::StopPlayback);
        // After the reset the speaker and rate commands go out again, which leaves the DSP set as
        // Initialise left it.
        EXPECT_EQ(recorder.Writes(), (EndOfInterrupt + Writes{{0x0A, 0x05}, {0x0C, 0x00}, {0x0A, 0x01}} +
                                      DspResetPulse + Dsp({0xD1, 0x40, 0xCE})));
        EXPECT_EQ(platform::ReadInterruptVector(0x0F), before);
        EXPECT_FALSE(machine.soundBlaster().playing());
    });
}

// The Sound Blaster's handler starts the next block; the Pro's transfer
// runs on by itself.
TEST_F(SbDriver, InterruptHandlerOfEachCard) {
    struct Case {
        uint8_t deviceCode;
        Writes writes;
        int statusReads;
    };
    // Reading the status port acknowledges the card's interrupt. The mono case expects that one
    // read, the Pro case none.
    const std::vector<Case> cases = {{SoundBlaster, Dsp({0x14, 0xFF, 0x0F}) + EndOfInterrupt, 1},
                                     {SoundBlasterPro, EndOfInterrupt, 0}};
    for (const Case& c : cases) {
        machine.Run([&] {
            Prepare(c.deviceCode);
            MusicCall(Function::StartPlayback);
            // StartPlayback writes 0 to the mask and so lets every interrupt in. Masking must come
            // after it, or the timer's ends of interrupt would mix with the card's. Clearing the
            // recorder next drops the mask write itself.
            platform::PicMasterWriteMask(OnlyCardIrqUnmasked);
            recorder.Clear();
            // A buffer lasts 4096 / 20,000 = 204.8 ms, so 210 ms covers exactly one interrupt; the
            // second would come at 409.6 ms.
            sb_test::LetTimePass(machine, 210 * pc::Millisecond);  // 4096 bytes at 20,000 a second
            EXPECT_EQ(recorder.Writes(), c.writes) << int{c.deviceCode};
            EXPECT_EQ(recorder.Reads(DspStatusPort), c.statusReads);
            EXPECT_TRUE(machine.soundBlaster().playing());
        });
    }
}

TEST_F(SbDriver, PollWithTheDmaPositionUnchangedOnlyReadsIt) {
    machine.Run([&] {
        Prepare(SoundBlaster);
        MusicCall(Function::StartPlayback);
        // This first poll takes in what has played since the start, so that the recorded one finds
        // nothing new to mix.
        MusicCall(Function::Poll);
        recorder.Clear();
        MusicCall(Function::Poll);  // a microsecond or two later: under four bytes have played
        // Four accesses in total and four reads of port 0x02 leave room for no other port and no
        // write.
        EXPECT_EQ(recorder.Count(), 4u);
        EXPECT_EQ(recorder.Reads(0x02), 4);
    });
}

struct RateCase {
    uint8_t deviceCode;
    uint8_t rateIndex;
    uint16_t mixRate;
    uint8_t timeConstant;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case. The
// casts to int make the bytes print as numbers, not characters.
void PrintTo(const RateCase& c, std::ostream* out) {
    *out << "code " << int{c.deviceCode} << " index " << int{c.rateIndex};
}

class SbRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(SbRates, InitialiseSetsMixRateAndTheTimeConstant) {
    const RateCase c = GetParam();
    // Each case gets a new machine, so no rate carries over, and no module, since Initialise works
    // without one.
    pc::Machine m;
    m.Run([&] {
        sb_test::MakeRoomForBuffers();
        EXPECT_FALSE(sb_test::InitialiseCard(c.deviceCode, sb_test::CardIrq, c.rateIndex));
        EXPECT_EQ(music::MixRate, c.mixRate);
        EXPECT_EQ(m.soundBlaster().timeConstant(), c.timeConstant);
    });
}

// The rate is 1,000,000 / (256 - time constant), rounded, and halved for the Pro. For index 17,
// 256 - 0xE9 = 23 gives 43,478 in mono and 21,739 in stereo.
INSTANTIATE_TEST_SUITE_P(
    Indexes, SbRates,
    ::testing::Values(RateCase{SoundBlaster, 5, 20000, 0xCE}, RateCase{SoundBlasterPro, 5, 10000, 0xCE},
                      RateCase{SoundBlaster, 0, 10000, 0x9C}, RateCase{SoundBlasterPro, 0, 5000, 0x9C},
                      RateCase{SoundBlaster, 2, 14085, 0xB9}, RateCase{SoundBlaster, 16, 41667, 0xE8},
                      RateCase{SoundBlaster, 17, 43478, 0xE9}, RateCase{SoundBlasterPro, 17, 21739, 0xE9},
                      // beyond the table: its last entry
                      RateCase{SoundBlaster, 200, 43478, 0xE9}));

pc::MachineConfig WithoutCard() {
    pc::MachineConfig config = sb_test::WithModule(SmallModule());
    config.soundBlaster.present = false;
    return config;
}

class SbWithoutCard : public sb_test::RecordedMachine {
protected:
    SbWithoutCard() : RecordedMachine(WithoutCard()) {}
};

TEST_F(SbWithoutCard, InitialiseFailsAfterBuildingTheTablesAndWritesNoCommand) {
    machine.Run([&] {
        sb_test::MakeRoomForBuffers();
        // True means failure: no ready byte arrives in the hundred reads, and no command follows
        // the reset pulse.
        EXPECT_TRUE(sb_test::InitialiseCard(SoundBlaster));
        EXPECT_EQ(recorder.WritesExcept(0x20), DspResetPulse);
        EXPECT_EQ(recorder.Reads(DspStatusPort), 65536) << "the wait for the status gives up";
        EXPECT_EQ(recorder.Reads(DspReadPort), 100);
        EXPECT_TRUE(music::OutputBuffersReady());
        // 0x80 is the midpoint of unsigned 8-bit sound, hence silence. The buffers are complete in
        // spite of the failure, so a later load and start have memory to work in.
        EXPECT_EQ(sb_test::DmaBufferBytes(0, 4096), std::vector<uint8_t>(4096, 0x80));
    });
}

TEST_F(SbWithoutCard, EveryDspWriteGivesUpAfter65536StatusReads) {
    machine.Run([&] {
        // The result is true because of the missing card, yet the module is loaded all the same,
        // and StartPlayback has something to mix.
        EXPECT_TRUE(sb_test::InitialiseAndLoad(SoundBlaster));
        recorder.Clear();
        MusicCall(Function::StartPlayback);
        EXPECT_EQ(recorder.Reads(DspWritePort), 3 * 65536);
        // The three bytes are written even though each wait ran out, so the sequence equals that
        // with a card.
        EXPECT_EQ(recorder.WritesExcept(0x20), (Writes{{0x21, 0x00}} + DmaProgramming() + Dsp({0x14, 0xFF, 0x0F})));
        // Taken after the start, which has already mixed the first buffer and advanced the rows.
        // Without a card nothing requests DMA transfers, so the polls find no space to fill.
        const uint16_t rows = music::RowCounter;
        for (int i = 0; i < 1000; ++i) MusicCall(Function::Poll);
        EXPECT_EQ(music::RowCounter, rows) << "the DMA position never moves";
        EXPECT_EQ(music::FillPosition, 0);
    });
}

}  // namespace
