/*
 * Pins entries of the table built by recurrence, accumulated drift included: entry 512, a quarter
 * turn from the peak, holds -14011 instead of 0.
 */
#include "surfaces/sine_table.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    int index;
    int32_t value;
};

TEST(SineTable, RecurrenceGivesTheDriftedEntries) {
    surfaces::BuildSineTable();
    const Entry cases[] = {{0, 1073741824}, {1, 1073736771},     {511, 3280265},  {512, -14011},
                           {513, -3308287}, {1024, -1073845578}, {1536, -168841}, {2047, 1073735074}};
    for (const Entry& c : cases) EXPECT_EQ(surfaces::SineTable[c.index], c.value) << "entry " << c.index;
}

}  // namespace
