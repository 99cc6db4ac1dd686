/*
 * Checks how the command line is read, without starting the program. Some tests call the readers
 * of numbers, frame lists and key text directly; others pass whole argument lists through Parse,
 * which gives back either the options or nothing and an error text. Refusals are checked as
 * closely as successes: the message has to name the option or the reason, and a refused frame list
 * has to leave the caller's set alone. The same-file test works on a real file and a symbolic link
 * in the temporary folder.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/frame_list.h"
#include "host/number_text.h"
#include "tests/cli/parse_arguments.h"

namespace host {
namespace {

TEST(Options, NumbersAreTheDigitsOfTheirBaseOnly) {
    // Starts at 7, so that reading "0" has to store something: from 0 the first check would pass
    // without a write.
    uint32_t v = 7;
    EXPECT_TRUE(ParseDecimal("0", v) && v == 0);
    EXPECT_TRUE(ParseDecimal("4294967295", v) && v == 4294967295u);
    EXPECT_TRUE(ParseHex("22a", v) && v == 0x22A);
    EXPECT_TRUE(ParseHex("0260", v) && v == 0x260);
    // The last two are 2^32 and 2^64 + 1. The second wraps to 1 in 64 bits, so a range check made
    // only after the last digit would let it through.
    for (const char* bad : {"", " 1", "1 ", "+1", "-1", "0x10", "1e3", "1.0", "4294967296", "18446744073709551617"}) {
        EXPECT_FALSE(ParseDecimal(bad, v)) << bad;
    }
    for (const char* bad : {"", "0x220", " 220", "+220", "-220", "220h", "100000000"}) {
        EXPECT_FALSE(ParseHex(bad, v)) << bad;
    }
}

TEST(Options, FrameListsTakeNumbersAndSteppedRanges) {
    std::set<uint32_t> frames;
    // Both ends of a range count, but a step lands on the end only if it divides evenly: 0-299/50
    // stops at 250, as 300 is past 299.
    ASSERT_TRUE(ParseFrameList("0-299/50,400,7-9", frames));
    EXPECT_EQ(frames, (std::set<uint32_t>{0, 50, 100, 150, 200, 250, 400, 7, 8, 9}));
    // A step past the range's end takes its first frame only, however large.
    const struct {
        const char* list;
        std::set<uint32_t> frames;
    } steps[] = {{"20-25/4294967291", {20}},
                 {"65530-65535/4294967295", {65530}},
                 {"65530-65535/5", {65530, 65535}},
                 {"0-65535/65535", {0, 65535}},
                 {"3-3", {3}}};
    // The large steps wrap in 32 bits: 20 + 4294967291 comes to 15, which is below 25 again, so a
    // plain 32-bit loop would carry on with wrong frames.
    for (const auto& c : steps) {
        std::set<uint32_t> f;
        ASSERT_TRUE(ParseFrameList(c.list, f)) << c.list;
        EXPECT_EQ(f, c.frames) << c.list;
    }
    for (const char* bad : {"", "a", "5-3", "1-9/0", "70000", "0-65536", "1,,2", "1,", ",1", "5/2", "-5", "1-", " 1",
                            "1-9/", "0x10", "1-2-3"}) {
        // Holds 42 beforehand, so that both clearing the set and adding to it show up. In "1,,2" a
        // good 1 comes before the fault, and it must not reach the caller.
        std::set<uint32_t> f{42};
        EXPECT_FALSE(ParseFrameList(bad, f)) << bad;
        EXPECT_EQ(f, std::set<uint32_t>{42}) << "left as it was: " << bad;
    }
}

// What a report lists must read back as the same frames.
TEST(Options, FrameListsAreWrittenInTheFormTheyAreRead) {
    // Three or more evenly spaced frames become a range, and two stay single numbers. Ranges are
    // taken from the left: in 0, 5, 10, 11, 12 the first takes 10 as its end, which leaves 11 and
    // 12 as a pair.
    const struct {
        std::set<uint32_t> frames;
        const char* text;
    } cases[] = {{{}, ""},
                 {{1}, "1"},
                 {{1, 2}, "1,2"},
                 {{4, 5, 6, 7}, "4-7"},
                 {{0, 50, 100, 150, 400}, "0-150/50,400"},
                 {{1, 9845, 9850, 9855, 9860}, "1,9845-9860/5"},
                 {{0, 5, 10, 11, 12}, "0-10/5,11,12"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFrameList(c.frames), c.text);
        std::set<uint32_t> back;
        // The empty set is written as an empty text, which ParseFrameList refuses, so it has no
        // way back.
        if (!c.frames.empty()) {
            ASSERT_TRUE(ParseFrameList(FormatFrameList(c.frames), back)) << c.text;
            EXPECT_EQ(back, c.frames) << c.text;
        }
    }
}

TEST(Options, KeyTextKnowsItsEscapes) {
    std::string ascii;
    // After C++ has read the literal, the text is 1\e^C\r\b\\x^. A caret with a letter gives a
    // control character, ^C being 3; the caret at the end has nothing to combine with and stays a
    // caret.
    ASSERT_TRUE(DecodeKeyText("1\\e^C\\r\\b\\\\x^", ascii));
    EXPECT_EQ(ascii, std::string("1\x1B\x03\r\b\\x^"));
    // Refused are unknown escapes (case matters), a backslash with nothing after it, raw control
    // characters and bytes outside ASCII.
    for (const char* bad : {"\\q", "\\", "a\\", "\t", "\x7F", "\xC3\xA9", "\\E"}) {
        EXPECT_FALSE(DecodeKeyText(bad, ascii)) << bad;
    }
}

TEST(Options, CardsAndMenuAnswersAreChecked) {
    std::string error;
    // Ports are read as hexadecimal and interrupts as decimal: 240 gives 0x240, while 11 stays
    // eleven. The card at 230 and the answer of 240 may differ, since --sb sets the card and
    // --port the menu's answer.
    auto o = Parse({"--sb", "230,5", "--gus", "none", "--device", "sbpro", "--port", "240", "--irq", "11"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->sb.port, 0x230);
    EXPECT_EQ(o->sb.irq, 5);
    EXPECT_FALSE(o->gus.present);
    EXPECT_EQ(*o->port, 0x240);
    EXPECT_EQ(*o->irq, 11);
}

// Jumpers a card does not have would put it on the machine's own ports or
// interrupt lines (at 18h the GUS took over the interrupt controller's).
TEST(Options, CardJumpersAreThoseACardOffers) {
    const char* refused[][2] = {{"--sb", "230"},     {"--gus", "18,5"},  {"--sb", "3C0,7"},   {"--sb", "215,7"},
                                {"--sb", "270,7"},   {"--gus", "240,0"}, {"--sb", "220,1"},   {"--gus", "240,16"},
                                {"--sb", "220,x"},   {"--gus", "240,"},  {"--sb", "0x220,7"}, {"--sb", "220,+7"},
                                {"--sb", "220,7,5"}, {"--gus", " 240,5"}};
    for (const auto& args : refused) {
        std::string error;
        EXPECT_FALSE(Parse({args[0], args[1]}, error)) << args[0] << " " << args[1];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Parse({"--sb", "240,7"}, error));  // the GUS's default port
    EXPECT_NE(error.find("same port"), std::string::npos) << error;
    // Port 240 is free for the Sound Blaster once the GUS is moved away or taken out.
    EXPECT_TRUE(Parse({"--sb", "240,7", "--gus", "260,11"}, error)) << error;
    EXPECT_TRUE(Parse({"--sb", "240,7", "--gus", "none"}, error)) << error;
}

// One file under two options would be written over by both.
TEST(Options, TwoOutputsCannotBeOneFile) {
    const std::string folder = ::testing::TempDir() + "trichrome_options_same_file";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/out";
    std::ofstream(file) << "x";
    // A link left by a run that broke off would make create_symlink throw.
    std::filesystem::remove(folder + "/link");
    std::filesystem::create_symlink(file, folder + "/link");
    // The pairs go from equal text, through different spellings of one path, to a link that only
    // the file system can resolve.
    const std::vector<std::vector<std::string>> refused = {
        {"--wav", "x", "--trace", "x"},
        {"--trace", "a/../x", "--console", "x"},
        {"--io-trace", file, "--console", folder + "/./out"},
        {"--wav", folder + "/link", "--trace", file},
    };
    for (const auto& args : refused) {
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args[1] << " " << args[3];
        EXPECT_NE(error.find("name the same file"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(Parse({"--wav", "/dev/null", "--trace", "/dev/null"}, error)) << "a device takes any number";
    EXPECT_TRUE(Parse({"--wav", "x.wav", "--trace", "x.jsonl"}, error)) << error;
    std::filesystem::remove_all(folder);
}

TEST(Options, UsageAndHelpNameEveryOption) {
    const std::string usage = UsageText(), help = HelpText();
    for (const char* option : {"--headless", "--device", "--port", "--irq", "--sb", "--gus", "--keys", "--key-at",
                               "--capture-frames", "--capture-dir", "--wav", "--trace", "--console", "--io-trace"}) {
        // The bracket, and below it the two spaces, tie the match to the option's own entry, so a
        // mention inside another option's text does not count.
        EXPECT_NE(usage.find(std::string("[") + option), std::string::npos) << option;
        EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
    }
    // Measures each line up to its newline, which is not counted in the 100.
    for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 100u);
    }
}

}  // namespace
}  // namespace host
