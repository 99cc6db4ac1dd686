// The show's module through MusicCall on the emulated card, as the show
// plays it: initialise, load, start, then polls.
#include <gtest/gtest.h>

#include "assets/module/show_module.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sb/output_buffer.h"
#include "pc/machine.h"
#include "tests/music/sb/sb_fixture.h"

namespace {

using music::MusicCall;
namespace Function = music::MusicFunction;

constexpr uint8_t SoundBlaster = 0x40;
constexpr uint8_t SoundBlasterPro = 0xC2;
constexpr uint32_t BytesPerRow = 1248;  // speed 3 at 416 mono frames (208 stereo pairs) a tick
constexpr uint32_t BufferBytes = 4096;

pc::MachineConfig ShowModuleMachine() {
    return sb_test::WithModule({assets::ShowModule, assets::ShowModule + assets::ShowModuleSize});
}

// Initialise, load and start on the emulated card, as the show does.
void StartShowModule(uint8_t deviceCode, uint8_t irq = sb_test::CardIrq) {
    sb_test::MakeRoomForBuffers();
    sb_test::InitialiseCard(deviceCode, irq);
    sb_test::LoadEmbeddedModule();
    MusicCall(Function::StartPlayback);
}

// Polls once every millisecond of emulated time, as a show rendering fast
// frames would, and keeps count of the bytes mixed and the bytes the card
// has played.
class Listener {
public:
    explicit Listener(pc::Machine& machine) : machine_(machine) {}

    void PollFor(
        pc::Time span, const std::function<void()>& afterEachPoll = [] {}) {
        const pc::Time until = machine_.now() + span;
        while (machine_.now() < until) {
            sb_test::LetTimePass(machine_, pc::Millisecond);
            MusicCall(Function::Poll);
            mixed_ += static_cast<uint16_t>(music::FillPosition - fill_) % BufferBytes;
            fill_ = music::FillPosition;
            machine_.soundBlasterOutput().CatchUp();
            played_ += machine_.soundBlasterOutput().ring.Discard();
            afterEachPoll();
        }
    }

    uint32_t mixed() const { return mixed_; }
    uint32_t played() const { return played_; }  // samples: bytes in mono, and in stereo too

private:
    pc::Machine& machine_;
    uint32_t mixed_ = BufferBytes;  // start mixes the whole buffer
    uint16_t fill_ = 0;
    uint32_t played_ = 0;
};

class ShowModule : public ::testing::TestWithParam<uint8_t> {};

TEST_P(ShowModule, StartLeavesRowCounterAtFour) {
    pc::Machine m(ShowModuleMachine());
    m.Run([&] {
        StartShowModule(GetParam());
        EXPECT_EQ(music::SamplesPerTick, GetParam() == SoundBlaster ? 416 : 208);
        EXPECT_EQ(music::RowCounter, 4) << "9 ticks of a speed-3 row in the first buffer";
    });
}

// A row starts every 1,248 bytes of sound, and the sequencer is always one
// buffer ahead of what the card has played.
TEST_P(ShowModule, RowsFollowTheSound) {
    pc::Machine m(ShowModuleMachine());
    m.Run([&] {
        StartShowModule(GetParam());
        Listener listener(m);
        listener.PollFor(3 * pc::Second, [&] {
            ASSERT_EQ(music::Speed, 3);
            ASSERT_EQ(music::TicksPerSecond, 48);
            ASSERT_EQ(music::RowCounter, 1 + (listener.mixed() - 1) / BytesPerRow) << "after " << listener.mixed();
            const uint32_t heard = listener.played();
            ASSERT_GE(heard + BufferBytes, listener.mixed());
            ASSERT_LE(heard + BufferBytes, listener.mixed() + 4);
        });
        EXPECT_NEAR(listener.played(), 60000.0, 100.0) << "20,000 bytes a second";
    });
}

INSTANTIATE_TEST_SUITE_P(Cards, ShowModule, ::testing::Values(SoundBlaster, SoundBlasterPro),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return info.param == SoundBlaster ? "SoundBlaster" : "SoundBlasterPro";
                         });

TEST(ShowModuleWrongIrq, MonoCardStopsAfterTheFirstBuffer) {
    pc::Machine m(ShowModuleMachine());
    m.Run([&] {
        StartShowModule(SoundBlaster, 5);  // the card is on IRQ 7
        Listener listener(m);
        listener.PollFor(1 * pc::Second);
        EXPECT_EQ(listener.played(), BufferBytes);
        EXPECT_EQ(listener.mixed(), 2 * BufferBytes);
        EXPECT_EQ(music::RowCounter, 1 + (2 * BufferBytes - 1) / BytesPerRow);
    });
}

TEST(ShowModuleWrongIrq, ProPlaysOn) {
    pc::Machine m(ShowModuleMachine());
    m.Run([&] {
        StartShowModule(SoundBlasterPro, 5);
        Listener listener(m);
        listener.PollFor(1 * pc::Second);
        EXPECT_NEAR(listener.played(), 20000.0, 40.0);
        EXPECT_EQ(music::RowCounter, 1 + (listener.mixed() - 1) / BytesPerRow);
        EXPECT_GE(music::RowCounter, 19);
    });
}

}  // namespace
