/*
 * Checks the questions the setup menu asks about the output device, its port and its IRQ, by
 * typing keys ahead and comparing the full console text. Every accepted digit is echoed and
 * followed by a backspace, so the expected strings alternate prompts with such pairs. The answers
 * end up in DeviceCode, DevicePort and DeviceIrq. The return code tells whether the menu came back
 * to its caller or ended the program itself.
 */
#include "show/setup_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/machine.h"
#include "platform/dos.h"
#include "show/device_config.h"

namespace show {
namespace {

const std::string Rule = std::string(35, '=') + "> ";
const std::string DevicePrompt =
    "\r\n\nSelect output device\r\n    1. Sound Blaster (mono)\r\n    2. Sound Blaster Pro (stereo)\r\n"
    "    3. Gravis UltraSound\r\n    4. No Sound\r\n" +
    Rule;
const std::string PortPrompt =
    "\r\n\nSelect output device port\r\n    1. 210h\r\n    2. 220h\r\n    3. 230h\r\n    4. 240h\r\n"
    "    5. 250h\r\n    6. 260h\r\n" +
    Rule;
const std::string IrqPrompt =
    "\r\n\nSelect output device IRQ\r\n    1.  2\r\n    2.  3\r\n    3.  5\r\n    4.  7\r\n"
    "    5. 11\r\n    6. 15\r\n" +
    Rule;

// A return code that the menu itself never gives: it marks a menu that
// returned to its caller.
constexpr int MenuReturned = 42;

// Runs the menu on a machine with `keys` typed ahead (the BIOS buffer holds
// 15); the console holds every
// byte the program printed through DOS.
class SetupMenuTest : public ::testing::Test {
protected:
    int RunMenu(const std::string& keys) {
        // All keys carry the same scan code, so the menu can tell them apart only by character.
        for (char key : keys) machine.PressKey(pc::KeyPress{0x10, static_cast<uint8_t>(key)});
        machine.SetConsoleObserver([this](uint8_t c) { console += static_cast<char>(c); });
        return machine.Run([] {
            // If the menu quits by itself, the next call is not reached and its own return code
            // comes out instead of MenuReturned.
            SetupMenu();
            platform::DosTerminate(MenuReturned);
        });
    }
    pc::Machine machine;
    std::string console;
};

// One row of the answer table: keys holds the device, port and IRQ digits in that order, or a
// single digit when no sound is chosen.
struct Answers {
    std::string keys;
    uint8_t deviceCode;
    uint16_t port;
    uint8_t irq;
    // googletest finds this by argument lookup and uses it to show the case by its keys in failure
    // messages.
    friend void PrintTo(const Answers& a, std::ostream* os) { *os << "keys " << a.keys; }
};

class MenuAnswers : public SetupMenuTest, public ::testing::WithParamInterface<Answers> {};

TEST_P(MenuAnswers, EachAnswerSetsItsDeviceCodePortAndIrq) {
    const Answers a = GetParam();
    EXPECT_EQ(RunMenu(a.keys), MenuReturned);
    EXPECT_EQ(DeviceCode, a.deviceCode);
    EXPECT_EQ(DevicePort, a.port);
    EXPECT_EQ(DeviceIrq, a.irq);
    if (a.deviceCode == NoSound) {
        EXPECT_EQ(console, DevicePrompt + "4\b") << "no port or IRQ prompt";
    } else {
        EXPECT_EQ(console,
                  DevicePrompt + a.keys[0] + "\b" + PortPrompt + a.keys[1] + "\b" + IrqPrompt + a.keys[2] + "\b");
    }
}

// The port and IRQ digits run through 1 to 6 across the cases. Ports rise by 0x10 from 0x210, so 4
// gives 0x240, while IRQs follow the listed choices, so 5 gives 11.
INSTANTIATE_TEST_SUITE_P(Keys, MenuAnswers,
                         ::testing::Values(Answers{"4", 0xFF, 0, 0}, Answers{"111", 0x40, 0x210, 2},
                                           Answers{"222", 0xC2, 0x220, 3}, Answers{"333", 0x01, 0x230, 5},
                                           Answers{"144", 0x40, 0x240, 7}, Answers{"255", 0xC2, 0x250, 11},
                                           Answers{"366", 0x01, 0x260, 15}));

TEST_F(SetupMenuTest, FiveAndSixAtTheDevicePromptAreEchoedAndOverwrittenWithoutANewPrompt) {
    // 5 and 6 fit the later prompts but name no device, so the question stays open; x is skipped,
    // 3 picks the device, and 1 and 2 answer the rest.
    EXPECT_EQ(RunMenu("56x3"
                      "12"),
              MenuReturned);
    EXPECT_EQ(DeviceCode, GravisUltrasound);
    EXPECT_EQ(console, DevicePrompt + "5\b6\b3\b" + PortPrompt + "1\b" + IrqPrompt + "2\b");
}

TEST_F(SetupMenuTest, KeysOtherThanTheDigitsOneToSixAreIgnoredWithoutEcho) {
    // Each prompt first gets keys it must skip, then one valid digit: 1, 2 and 5. The slash, 0 and
    // 7 lie just outside the accepted range.
    EXPECT_EQ(RunMenu("0a/1"
                      "07q2"
                      "9\b\r5"),
              MenuReturned);
    EXPECT_EQ(DevicePort, 0x220);
    EXPECT_EQ(DeviceIrq, 11);
    EXPECT_EQ(console, DevicePrompt + "1\b" + PortPrompt + "2\b" + IrqPrompt + "5\b");
}

TEST_F(SetupMenuTest, WithOnlyIgnoredKeysTheQuestionWaitsOn) {
    // None of these keys answers the first prompt, so the run is cut off there and its return
    // value means nothing.
    RunMenu("0789aZ /\r\b");
    EXPECT_TRUE(machine.aborted()) << "the machine gives up on a program that waits for a key";
    EXPECT_EQ(console, DevicePrompt);
    EXPECT_EQ(DeviceCode, NoSound) << "unchanged";
}

// One way of leaving the menu: the answers given first, the key that quits, and all the text
// printed by then.
struct QuitCase {
    std::string keysBefore;  // answers up to the prompt that sees the quit key
    char quitKey;
    std::string expectedConsole;
    friend void PrintTo(const QuitCase& q, std::ostream* os) {
        *os << "keys " << ::testing::PrintToString(q.keysBefore) << " then " << (q.quitKey == 0x1B ? "Esc" : "Ctrl-C");
    }
};

class QuitKeys : public SetupMenuTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitKeys, EscOrCtrlCEndTheProgramAtOnceWithReturnCodeZeroAndNothingInstalled) {
    pc::FarAddress biosTimer = 0;
    {
        pc::Machine fresh;
        fresh.Run([&] { biosTimer = fresh.ReadVector(0x08); });
    }
    const QuitCase q = GetParam();
    // The final 1 would answer the open prompt if it were read, so finding it still buffered shows
    // that the menu stopped at the quit key.
    EXPECT_EQ(RunMenu(q.keysBefore + q.quitKey + "1"), 0);
    EXPECT_FALSE(machine.aborted());
    EXPECT_EQ(console, q.expectedConsole) << "no further output";
    EXPECT_TRUE(machine.vga().textMode());
    EXPECT_EQ(machine.ReadVector(0x08), biosTimer);
    EXPECT_EQ(machine.keyboard().BufferedKeys(), 1) << "the key after the quit is never read";
}

// Esc and Ctrl-C are each tried at all three prompts; the last case quits after a 5 that left the
// device question open.
INSTANTIATE_TEST_SUITE_P(AtEachPrompt, QuitKeys,
                         ::testing::Values(QuitCase{"", 0x1B, DevicePrompt}, QuitCase{"", 0x03, DevicePrompt},
                                           QuitCase{"2", 0x1B, DevicePrompt + "2\b" + PortPrompt},
                                           QuitCase{"1", 0x03, DevicePrompt + "1\b" + PortPrompt},
                                           QuitCase{"34", 0x1B, DevicePrompt + "3\b" + PortPrompt + "4\b" + IrqPrompt},
                                           QuitCase{"23", 0x03, DevicePrompt + "2\b" + PortPrompt + "3\b" + IrqPrompt},
                                           QuitCase{"5", 0x1B, DevicePrompt + "5\b"}));

}  // namespace
}  // namespace show
