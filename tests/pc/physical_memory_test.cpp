/*
 * Checks PhysicalMemory's write watch by making writes of several widths at and around the edges
 * of a watched range and counting the callbacks. The callback itself reads the memory, so the
 * value it sees shows whether it ran before the byte was stored.
 */
#include "pc/physical_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pc {
namespace {

constexpr uint8_t Block[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// The watch is told before every write that touches its range, whatever
// its width, and before no other.
TEST(PhysicalMemory, AWatchHearsOfEveryWriteIntoItsRangeFirst) {
    PhysicalMemory memory;
    int told = 0;
    uint8_t seen = 0;
    memory.SetWriteWatch([&] {
        ++told;
        seen = memory.Read8(0x20010);
    });
    memory.WatchRange(0x20000, 0x10000);
    struct Case {
        const char* name;
        void (*write)(PhysicalMemory&);
        int told;
    };
    for (const Case& c : {
             // The watched range is 0x20000 to 0x2FFFF. The block from 0x1FFFC ends at 0x20003,
             // the one from 0x1FFF8 at 0x1FFFF, and 0x120010 less 1 MiB is 0x20010.
             Case{"a byte inside", [](PhysicalMemory& m) { m.Write8(0x20010, 0x55); }, 1},
             Case{"a byte just below", [](PhysicalMemory& m) { m.Write8(0x1FFFF, 0x55); }, 0},
             Case{"a byte just above", [](PhysicalMemory& m) { m.Write8(0x30000, 0x55); }, 0},
             Case{"a word across the start", [](PhysicalMemory& m) { m.Write16(0x1FFFF, 0x5555); }, 1},
             Case{"a block ending inside", [](PhysicalMemory& m) { m.WriteBlock(0x1FFFC, Block, 8); }, 1},
             Case{"a block beside it", [](PhysicalMemory& m) { m.WriteBlock(0x1FFF8, Block, 8); }, 0},
             Case{"a byte that wraps round into it", [](PhysicalMemory& m) { m.Write8(0x120010, 0x55); }, 1},
         }) {
        SCOPED_TRACE(c.name);
        told = 0;
        c.write(memory);
        EXPECT_EQ(told, c.told);
    }
    // The second call comes while the byte still holds 0x11 from the first write, so seen must not
    // be 0x22.
    memory.Write8(0x20010, 0x11);
    memory.Write8(0x20010, 0x22);
    EXPECT_EQ(seen, 0x11) << "told before the byte changed";
    told = 0;
    memory.WatchRange(0x50000, 0x100);
    memory.Write8(0x20010, 0x66);
    EXPECT_EQ(told, 0) << "the range moved";
    memory.Clear();
    EXPECT_EQ(told, 0) << "power-on tells nobody";
}

}  // namespace
}  // namespace pc
