// The show's module through MusicCall on the emulated card, as the show
// plays it, to the song's end: the card's timer starts every row at the
// time its ticks say, and the card's output carries the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "music/module/module_loader.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "platform/memory.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

constexpr uint16_t IrqStatusPort = gus_test::CardPort + 0x006;
constexpr uint16_t TimerDataPort = gus_test::CardPort + 0x009;

// The song as the sequencer alone runs it, tick by tick, up to the row
// that holds it (speed 0).
struct Reference {
    std::vector<uint32_t> rowTicks;        // the tick that started each row after the first
    std::vector<uint16_t> ticksPerSecond;  // in force after each tick; [0] after start
};

Reference SequencerAlone() {
    Reference reference;
    pc::Machine machine(gus_test::MachineWith(gus_test::ShowModuleFile()));
    machine.Run([&] {
        music::LoadModule(platform::EmbeddedModuleSegment());
        music::StartSequencer();
        reference.ticksPerSecond.push_back(music::TicksPerSecond);
        for (uint32_t tick = 1; music::Speed != 0 && tick < 100000; ++tick) {
            const uint16_t rows = music::RowCounter;
            music::Tick();
            if (music::RowCounter != rows) reference.rowTicks.push_back(tick);
            reference.ticksPerSecond.push_back(music::TicksPerSecond);
        }
    });
    return reference;
}

// Timer 1 interrupts every q + 1 steps of 80 us, q = 12,500 / (2 t).
pc::Time InterruptInterval(uint16_t ticksPerSecond) {
    return (12500 / (2 * ticksPerSecond) + 1) * 80 * pc::Microsecond;
}

struct Playing {
    pc::Time timerStart = 0;           // timer 1 started, at start
    std::vector<pc::Time> interrupts;  // the handler's entries
    std::vector<pc::Time> rowStarts;   // the interrupts whose tick started a row, after the first row
    std::vector<double> secondLevels;  // RMS of each second of output, of full scale
    double sampleRate = 0;
    int channels = 0;
};

// Rows start only inside the card's interrupt; the next interrupt's entry
// shows whether the last one started a row.
class Recorder {
public:
    explicit Recorder(Playing& playing) : playing_(playing) {}

    void Start() { started_ = true; }
    void Stop() { started_ = false; }  // the reset reads the status port too

    void See(const pc::PortAccess& access) {
        if (!started_) return;
        if (access.port == TimerDataPort && access.write && access.value == 0x01 && !playing_.timerStart) {
            playing_.timerStart = access.time;
        }
        if (access.port != IrqStatusPort || access.write) return;
        const bool rowStarted = !playing_.interrupts.empty() && music::RowCounter != rows_;
        if (rowStarted) playing_.rowStarts.push_back(playing_.interrupts.back());
        rows_ = music::RowCounter;
        playing_.interrupts.push_back(access.time);
    }

private:
    Playing& playing_;
    bool started_ = false;
    uint16_t rows_ = 0;
};

// The loudness of each second of the card's stereo output, counted from the
// meter's start: what the card put out before (during the upload) is left
// out, so that the seconds do not move with the upload's length.
class LevelMeter {
public:
    explicit LevelMeter(pc::AudioOutput& output) : output_(output), samples_(1 << 16) {
        output_.CatchUp();
        output_.ring.Discard();
    }

    void Take(std::vector<double>& levels) {
        output_.CatchUp();
        const size_t count = output_.ring.Read(samples_.data(), samples_.size());
        for (size_t i = 0; i < count; ++i) {
            sum_ += static_cast<double>(samples_[i]) * samples_[i];
            if (++taken_ % SamplesPerSecond == 0) {
                levels.push_back(std::sqrt(sum_ / SamplesPerSecond) / 32768);
                sum_ = 0;
            }
        }
    }

private:
    static constexpr uint64_t SamplesPerSecond = 2 * 38588;
    pc::AudioOutput& output_;
    std::vector<int16_t> samples_;
    double sum_ = 0;
    uint64_t taken_ = 0;
};

Playing PlayShowModule(pc::Time span) {
    Playing playing;
    pc::Machine m(gus_test::MachineWith(gus_test::ShowModuleFile()));
    Recorder recorder(playing);
    m.SetPortObserver([&](const pc::PortAccess& access) { recorder.See(access); });
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        recorder.Start();
        music::MusicCall(music::MusicFunction::StartPlayback);
        LevelMeter meter(m.gusOutput());
        gus_test::IdleFor(m, span, 10 * pc::Millisecond, [&] { meter.Take(playing.secondLevels); });
        playing.sampleRate = m.gusOutput().sampleRate;
        playing.channels = m.gusOutput().channels;
        recorder.Stop();
        music::MusicCall(music::MusicFunction::StopPlayback);
    });
    return playing;
}

TEST(GusShowModule, PlaysToTheEndWithEveryRowOnTimeAndSound) {
    const Reference reference = SequencerAlone();
    const std::vector<uint32_t>& ticks = reference.rowTicks;
    ASSERT_GT(ticks.size(), 2000u);
    const pc::Time songEnd = (2 * ticks.back() + 100) * InterruptInterval(reference.ticksPerSecond.back());
    const Playing playing = PlayShowModule(songEnd);

    EXPECT_EQ(playing.sampleRate, 617400.0 / 16);
    EXPECT_EQ(playing.channels, 2);

    // A tick's new timer count takes effect when the count next reloads, at
    // the following interrupt: the interval after interrupt i (from 1) has
    // the rate of the last tick before it, tick i / 2.
    ASSERT_GT(playing.interrupts.size(), 2 * ticks.back());
    pc::Time due = playing.timerStart + InterruptInterval(reference.ticksPerSecond[0]);
    for (size_t i = 1; i <= playing.interrupts.size(); ++i) {
        ASSERT_NEAR(static_cast<double>(playing.interrupts[i - 1]), static_cast<double>(due), 10e6)
            << "interrupt " << i;
        const size_t lastTick = std::min(i / 2, reference.ticksPerSecond.size() - 1);
        due += InterruptInterval(reference.ticksPerSecond[lastTick]);
    }
    // Tick n runs at interrupt 2n - 1.
    ASSERT_EQ(playing.rowStarts.size(), ticks.size());
    for (size_t row = 0; row < ticks.size(); ++row) {
        ASSERT_EQ(playing.rowStarts[row], playing.interrupts[2 * ticks[row] - 2]) << "row " << row + 1;
    }

    // Every second of the song sounds, the quietest (the first, and a fade
    // to a breath of silence in the middle) at about -40 dB of full scale;
    // once the last notes have faded, the card is silent.
    const auto lastRowSecond = static_cast<size_t>(playing.rowStarts.back() / pc::Second);
    ASSERT_GT(playing.secondLevels.size(), lastRowSecond + 5);
    for (size_t second = 0; second < lastRowSecond - 2; ++second) {
        EXPECT_GT(playing.secondLevels[second], 0.005) << "second " << second;
    }
    for (size_t second = lastRowSecond + 2; second < playing.secondLevels.size(); ++second) {
        EXPECT_LT(playing.secondLevels[second], 0.0001) << "second " << second;
    }
}

}  // namespace
