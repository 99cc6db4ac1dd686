/*
 * Drives the emulated keyboard one keystroke at a time and reads the keys back through the BIOS
 * buffer. Type pairs a press with the interrupt service that follows it, after which TakeKey hands
 * out the oldest entry and KeyWaiting looks without removing.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() : keyboard(memory) { keyboard.Reset(); }
    void Type(uint8_t ascii) {
        keyboard.Press({0x10, ascii, false, 0});
        keyboard.ServiceInterrupt();
    }
    PhysicalMemory memory;
    Keyboard keyboard;
};

TEST_F(KeyboardTest, KeysQueueInTheBiosBufferAndComeOutInOrder) {
    Type('1');
    Type('2');
    EXPECT_TRUE(keyboard.KeyWaiting());
    EXPECT_TRUE(keyboard.KeyWaiting()) << "peeking removes nothing";
    uint16_t key = 0;
    ASSERT_TRUE(keyboard.TakeKey(key));
    // The scan code sits in the high byte and the ASCII code in the low: 0x10 and '1' (0x31) give
    // 0x1031.
    EXPECT_EQ(key, 0x1031);
    ASSERT_TRUE(keyboard.TakeKey(key));
    EXPECT_EQ(key & 0xFF, '2');
    EXPECT_FALSE(keyboard.TakeKey(key));
}

TEST_F(KeyboardTest, AFullBufferHoldsFifteenKeysAndDropsTheRest) {
    for (int i = 0; i < 20; ++i) Type(static_cast<uint8_t>('a' + i));
    EXPECT_EQ(keyboard.BufferedKeys(), 15);
    uint16_t key = 0;
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(keyboard.TakeKey(key));
        // The oldest fifteen survive, 'a' to 'o'; the five typed later are dropped.
        EXPECT_EQ(key & 0xFF, 'a' + i);
    }
    Type('z');
    ASSERT_TRUE(keyboard.TakeKey(key)) << "the buffer wraps";
    EXPECT_EQ(key & 0xFF, 'z');
}

TEST_F(KeyboardTest, AModifierAloneOnlyChangesTheShiftFlags) {
    keyboard.Press({0x2A, 0, true, 0x02});
    EXPECT_FALSE(keyboard.ServiceInterrupt());
    EXPECT_FALSE(keyboard.KeyWaiting());
    EXPECT_EQ(memory.Read8(Keyboard::ShiftFlags), 0x02);
}

}  // namespace
}  // namespace pc
