// The page's measure of the machine, on a made-up clock of animation frames
// every 16 ms.
#include "host/web/machine_meter.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr double Frame = 16;

struct MeterRun {
    MachineMeter meter;
    double now = 0;
    uint32_t presented = 0;  // the program's count from its start
    std::optional<MachineMeasurement> last;

    MeterRun() { EXPECT_FALSE(meter.AnimationFrame(now)) << "the first animation frame only starts the clock"; }

    // The machine runs `busy` ms after each animation frame, with a retrace
    // and a presented frame after every other one.
    void Frames(int count, double busy) {
        for (int i = 0; i < count; ++i) {
            if (busy > 0) {
                meter.Enter(now);
                if (i % 2 == 0) meter.CountRetrace(++presented);
                meter.Leave(now + busy);
            }
            AnimationFrame();
        }
    }
    void AnimationFrame() {
        now += Frame;
        if (auto m = meter.AnimationFrame(now)) last = m;
    }
};

TEST(MachineMeter, RatesAndSharesOverAPeriod) {
    MeterRun run;
    run.Frames(62, 4);
    EXPECT_FALSE(run.last) << "992 ms are not yet a period";
    run.Frames(1, 4);
    ASSERT_TRUE(run.last);
    EXPECT_NEAR(run.last->displayFramesPerSecond, 32 * 1000 / 1008.0, 1e-9);
    EXPECT_NEAR(run.last->showFramesPerSecond, 32 * 1000 / 1008.0, 1e-9);
    EXPECT_NEAR(run.last->meanShare, 0.25, 1e-9);
    EXPECT_NEAR(run.last->maxShare, 0.25, 1e-9);
}

TEST(MachineMeter, ARunThroughAnAnimationFrameCountsUpToItAndIsTheBusiest) {
    MeterRun run;
    run.Frames(30, 2);
    run.meter.Enter(run.now);
    run.AnimationFrame();  // all of this frame in the machine
    run.meter.Leave(run.now + 8);
    run.AnimationFrame();
    run.Frames(31, 2);  // to 1008 ms
    ASSERT_TRUE(run.last);
    EXPECT_NEAR(run.last->maxShare, 1.0, 1e-9);
    EXPECT_NEAR(run.last->meanShare, (30 * 2 + 16 + 8 + 31 * 2) / 1008.0, 1e-9);
}

TEST(MachineMeter, AHeldMachineShowsNoFramesAndNoShare) {
    MeterRun run;
    run.Frames(63, 5);
    ASSERT_TRUE(run.last);
    EXPECT_GT(run.last->displayFramesPerSecond, 0);
    run.Frames(63, 0);
    EXPECT_EQ(run.last->displayFramesPerSecond, 0);
    EXPECT_EQ(run.last->showFramesPerSecond, 0);
    EXPECT_EQ(run.last->meanShare, 0);
    EXPECT_EQ(run.last->maxShare, 0);
}

}  // namespace
}  // namespace host
