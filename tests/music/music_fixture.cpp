/*
 * Brings a module from its plan to a playing state: it is built as S3M bytes, copied to
 * ModuleSegment, loaded, and started so that row 0 has been read. Tests then tick the sequencer
 * and sample a value after each tick.
 */
#include "tests/music/music_fixture.h"

#include "music/module/module_loader.h"
#include "music/sequencer.h"
#include "tests/music/program_reset.h"
#include "tests/music/test_memory.h"

namespace music_test {

void MusicTest::SetUp() {
    ResetProgramState();
    ClearMemory();
}

S3mImage MusicTest::Load(const ModulePlan& plan) {
    S3mImage image = BuildS3m(plan);
    PlaceModule(image.bytes, ModuleSegment);
    // LoadModule returns true on failure. The check is EXPECT because GoogleTest's ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_FALSE(music::LoadModule(ModuleSegment));
    return image;
}

S3mImage MusicTest::LoadAndStart(const ModulePlan& plan) {
    S3mImage image = Load(plan);
    music::StartSequencer();
    return image;
}

std::vector<int> MusicTest::AfterEachTick(int calls, const std::function<int()>& probe) {
    std::vector<int> values;
    for (int call = 0; call < calls; ++call) {
        music::Tick();
        // The first value is the state after one tick, not the state that reading the row left.
        values.push_back(probe());
    }
    return values;
}

ModulePlan SimpleModule(const Pattern& pattern, uint8_t speed) {
    ModulePlan plan;
    plan.speed = speed;
    plan.orders = {0, 0xFF};
    Instrument plain;
    plain.sample = SquareWave(1000);
    plain.volume = 40;
    Instrument looped;
    looped.sample = SquareWave(600);
    looped.looped = true;
    looped.loopStart = 100;
    looped.loopEnd = 600;
    looped.volume = 50;
    // Twice 8363, so the same note gets half the period that it has on instrument 1.
    looped.c2Speed = 16726;
    plan.instruments = {plain, looped};
    plan.patterns = {pattern};
    return plan;
}

std::vector<int> EffectTest::Trace(const RowTrace& trace) {
    Pattern pattern;
    for (const Cell& cell : trace.cells) pattern.At(0, cell);
    LoadAndStart(SimpleModule(pattern, trace.speed));
    // Runs between the reading of row 0 and the first tick, so it can override what the cells set.
    // It may be left empty, and calling an empty std::function would throw.
    if (trace.adjust) trace.adjust();
    return AfterEachTick(trace.calls, trace.probe);
}

}  // namespace music_test
