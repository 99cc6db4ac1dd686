// The fixed tables: values that the renderers depend on exactly.
#include <gtest/gtest.h>

#include "effects/blend_table.h"
#include "effects/floor_row_table.h"

namespace {

struct Entry {
    int index;
    int32_t value;
};

TEST(FloorRowTable, DistanceFactorPerRow) {
    effects::BuildFloorRowTable();
    // Each value is 17,024,000 / (26 + row), truncated: row 0 gives 17,024,000 / 26 = 654,769 and
    // row 2 gives exactly 608,000.
    const Entry cases[] = {{0, 654769}, {1, 630518}, {2, 608000}, {3, 587034}, {131, 108433}, {132, 107746}};
    for (const Entry& c : cases) EXPECT_EQ(effects::FloorRowTable[c.index], c.value) << "row " << c.index;
}

TEST(BlendTable, MixesOldAndNewAndLimitsAt63) {
    effects::BuildBlendTable();
    struct Mix {
        int old, value, mixed;
    };
    // The old level weighs more than the new: 63 alone leaves 34 as old but 28 as new. Both
    // together give 63, not 34 + 28 = 62, so the fraction is dropped after adding, not from each
    // part.
    const Mix cases[] = {{63, 63, 63}, {0, 63, 28}, {63, 0, 34}, {32, 32, 32},
                         {0, 0, 0},    {0, 1, 0},   {1, 1, 1},   {62, 63, 62}};
    for (const Mix& c : cases) {
        EXPECT_EQ(effects::BlendTable[c.old * effects::BlendColumns + c.value], c.mixed)
            << "old " << c.old << ", new " << c.value;
    }
}

TEST(BlendTable, ColumnsBeyondTheLevelsAreZero) {
    effects::BuildBlendTable();
    for (int old = 0; old < effects::BlendLevels; ++old) {
        // Rows are BlendColumns wide, more than the levels need, and the rest of each row must
        // hold 0.
        for (int value = effects::BlendLevels; value < effects::BlendColumns; ++value) {
            ASSERT_EQ(effects::BlendTable[old * effects::BlendColumns + value], 0) << old << ", " << value;
        }
    }
}

}  // namespace
