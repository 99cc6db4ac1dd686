#include "pc/pit.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

// A PIT on its own clock, with its IRQ 0 edges recorded.
class PitTest : public ::testing::Test {
protected:
    PitTest() : pit(time, [this] { edges.push_back(time.now()); }) {
        pit.Attach(bus);
        pit.Reset();
    }
    void AdvanceTo(Time t) { time.AdvanceTo(t); }
    void Program(uint8_t control, uint16_t count) {
        bus.Out(Pit::ControlPort, control);
        bus.Out(Pit::Channel0Port, static_cast<uint8_t>(count));
        bus.Out(Pit::Channel0Port, static_cast<uint8_t>(count >> 8));
    }
    uint16_t ReadCount() {
        const uint8_t low = bus.In(Pit::Channel0Port);
        return static_cast<uint16_t>(low | bus.In(Pit::Channel0Port) << 8);
    }
    static Time Clocks(uint64_t n) { return CycleTime(n, Pit::ClockHz); }

    Timeline time;
    PortBus bus;
    std::vector<Time> edges;
    Pit pit;
};

TEST_F(PitTest, ModeZeroRaisesIrqOnceAfterItsCount) {
    Program(0x30, 1000);
    AdvanceTo(Clocks(999));
    EXPECT_TRUE(edges.empty());
    AdvanceTo(Clocks(1000));
    ASSERT_EQ(edges.size(), 1u);
    AdvanceTo(Clocks(200000));
    EXPECT_EQ(edges.size(), 1u) << "mode 0 fires once";
}

TEST_F(PitTest, ModeZeroRestartsWhenANewCountIsWritten) {
    Program(0x30, 1000);
    AdvanceTo(Clocks(500));
    Program(0x30, 1000);  // re-armed half-way
    AdvanceTo(Clocks(1200));
    EXPECT_TRUE(edges.empty());
    AdvanceTo(Clocks(1500));
    EXPECT_EQ(edges.size(), 1u);
}

struct SquareWaveCase {
    uint16_t count;
    size_t edgesIn10000Clocks;
};

class PitSquareWave : public PitTest, public ::testing::WithParamInterface<SquareWaveCase> {};

// A count of 1 has no square wave; it runs as 2 (it would otherwise raise
// IRQ 0 faster than a handler can end it, and the machine would never get
// back to the program).
TEST_P(PitSquareWave, RaisesIrqOncePerFullPeriod) {
    Program(0x36, GetParam().count);
    AdvanceTo(Clocks(10000));
    EXPECT_EQ(edges.size(), GetParam().edgesIn10000Clocks);
}

INSTANTIATE_TEST_SUITE_P(Counts, PitSquareWave,
                         ::testing::Values(SquareWaveCase{2000, 5}, SquareWaveCase{3, 3333}, SquareWaveCase{2, 5000},
                                           SquareWaveCase{1, 5000}));

TEST_F(PitTest, CountZeroMeans65536AndIsTheStandardRateAfterReset) {
    EXPECT_EQ(pit.mode(), 3);
    EXPECT_EQ(pit.reload(), 65536u);
    AdvanceTo(Second);
    EXPECT_EQ(edges.size(), 18u);  // 18.2 Hz
}

TEST_F(PitTest, ModeThreeCountsDownByTwoAndTheLatchHoldsTheCount) {
    Program(0x36, 0);
    AdvanceTo(Clocks(17025));  // one display frame
    bus.Out(Pit::ControlPort, 0x00);
    AdvanceTo(Clocks(20000));  // the latch keeps the value of its moment
    EXPECT_EQ(ReadCount(), 65536 - 2 * 17025);
    EXPECT_EQ(ReadCount(), static_cast<uint16_t>(65536 - 2 * 20000)) << "after the latch is read, the count runs";
}

TEST_F(PitTest, ModeZeroCountWrapsAfterTerminalCount) {
    Program(0x30, 100);
    AdvanceTo(Clocks(40));
    EXPECT_EQ(ReadCount(), 60);
    AdvanceTo(Clocks(101));
    EXPECT_EQ(ReadCount(), 0xFFFF);
}

TEST_F(PitTest, AControlWordStopsTheCounterUntilItsCountIsComplete) {
    Program(0x36, 2000);
    bus.Out(Pit::ControlPort, 0x30);
    bus.Out(Pit::Channel0Port, 0x10);  // low byte only
    AdvanceTo(Clocks(100000));
    EXPECT_TRUE(edges.empty());
}

}  // namespace
}  // namespace pc
