// The common ground of the music tests: the program in its load-time state,
// memory cleared, and a module built, placed and loaded.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/music/s3m_builder.h"

namespace music_test {

constexpr uint16_t ModuleSegment = 0x2000;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Builds the module, places it at ModuleSegment and loads it.
    S3mImage Load(const ModulePlan& plan);

    // Load, then start playback: the first row is read.
    S3mImage LoadAndStart(const ModulePlan& plan);

    // The probe's value after each of `calls` ticks.
    static std::vector<int> AfterEachTick(int calls, const std::function<int()>& probe);
};

// One pattern in the order list, two instruments (1: 1000-byte sample at
// default volume 40; 2: looped 600-byte sample at volume 50, C2 speed
// 16726), channel settings left and right, the given initial speed.
ModulePlan SimpleModule(const Pattern& pattern, uint8_t speed = 6);

// A module whose row 0 holds `cells`, played at `speed`. Once the row has
// been read, `adjust` may set up the channel; the probe is read after each
// of `calls` ticks.
struct RowTrace {
    std::vector<Cell> cells;
    uint8_t speed;
    std::function<void()> adjust;
    std::function<int()> probe;
    int calls;
};

class EffectTest : public MusicTest {
protected:
    std::vector<int> Trace(const RowTrace& trace);
};

}  // namespace music_test
