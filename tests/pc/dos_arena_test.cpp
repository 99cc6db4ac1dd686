/*
 * Checks how DosArena shrinks, grows and hands out blocks of conventional memory, with segments
 * and sizes counted in paragraphs and 0 returned when an allocation fails.
 */
#include "pc/dos_arena.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(DosArena, ShrinkingTheProgramBlockFreesTheRestForAllocation) {
    DosArena arena;
    EXPECT_EQ(arena.Allocate(0x100), 0) << "the program owns all memory at start";
    ASSERT_TRUE(arena.Resize(DosArena::ProgramSegment, 0x6400));
    const uint16_t first = arena.Allocate(0x9C8);
    // Each block is preceded by a control block of one paragraph, hence the + 1 here and below.
    EXPECT_EQ(first, DosArena::ProgramSegment + 0x6400 + 1) << "after its control block";
    const uint16_t second = arena.Allocate(0x200);
    EXPECT_EQ(second, first + 0x9C8 + 1);
    EXPECT_EQ(arena.Allocate(0xA000), 0) << "too large";
}

TEST(DosArena, AllocationsEndAtTheTopOfConventionalMemory) {
    DosArena arena;
    ASSERT_TRUE(arena.Resize(DosArena::ProgramSegment, 0x1000));
    // What is left after the program block and one control block. Asking for one paragraph more
    // must fail and leave the free block whole for the next request.
    const uint32_t rest = DosArena::MemoryTop - (DosArena::ProgramSegment + 0x1000 + 1);
    EXPECT_EQ(arena.Allocate(static_cast<uint16_t>(rest + 1)), 0);
    EXPECT_NE(arena.Allocate(static_cast<uint16_t>(rest)), 0);
    EXPECT_EQ(arena.Allocate(1), 0);
}

TEST(DosArena, GrowingTakesFromTheFreeBlockAbove) {
    DosArena arena;
    ASSERT_TRUE(arena.Resize(DosArena::ProgramSegment, 0x1000));
    EXPECT_TRUE(arena.Resize(DosArena::ProgramSegment, 0x2000));
    const uint16_t block = arena.Allocate(0x10);
    EXPECT_EQ(block, DosArena::ProgramSegment + 0x2000 + 1);
    // The 0x10 paragraphs just allocated lie directly above the program block.
    EXPECT_FALSE(arena.Resize(DosArena::ProgramSegment, 0x3000)) << "an allocated block is in the way";
    EXPECT_FALSE(arena.Resize(0x1234, 0x10)) << "not a block";
}

}  // namespace
}  // namespace pc
