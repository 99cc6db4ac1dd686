#include "host/options.h"

#include <gtest/gtest.h>

#include "tests/cli/parse_arguments.h"

namespace host {
namespace {

TEST(Options, FrameListsTakeNumbersAndSteppedRanges) {
    std::set<uint32_t> frames;
    ASSERT_TRUE(ParseFrameList("0-299/50,400,7-9", frames));
    EXPECT_EQ(frames, (std::set<uint32_t>{0, 50, 100, 150, 200, 250, 400, 7, 8, 9}));
    // A step past the range's end takes its first frame only, however large.
    const struct {
        const char* list;
        std::set<uint32_t> frames;
    } steps[] = {{"20-25/4294967291", {20}}, {"65530-65535/4294967295", {65530}}, {"65530-65535/5", {65530, 65535}},
                 {"0-65535/65535", {0, 65535}}};
    for (const auto& c : steps) {
        std::set<uint32_t> f;
        ASSERT_TRUE(ParseFrameList(c.list, f)) << c.list;
        EXPECT_EQ(f, c.frames) << c.list;
    }
    for (const char* bad : {"", "a", "5-3", "1-9/0", "70000", "1,,2"}) {
        std::set<uint32_t> f;
        EXPECT_FALSE(ParseFrameList(bad, f)) << bad;
    }
}

TEST(Options, KeyTextKnowsItsEscapes) {
    std::string ascii;
    ASSERT_TRUE(DecodeKeyText("1\\e^C\\r\\b\\\\x", ascii));
    EXPECT_EQ(ascii, std::string("1\x1B\x03\r\b\\x"));
    EXPECT_FALSE(DecodeKeyText("\\q", ascii));
    EXPECT_FALSE(DecodeKeyText("\\", ascii));
}

TEST(Options, CardsAndMenuAnswersAreChecked) {
    std::string error;
    auto o = Parse({"--sb", "230,5", "--gus", "none", "--device", "sbpro", "--port", "240", "--irq", "11"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->sb.port, 0x230);
    EXPECT_EQ(o->sb.irq, 5);
    EXPECT_FALSE(o->gus.present);
    EXPECT_EQ(*o->port, 0x240);
    EXPECT_EQ(*o->irq, 11);
    EXPECT_FALSE(Parse({"--port", "215"}, error));
}

// Jumpers a card does not have would put it on the machine's own ports or
// interrupt lines (at 18h the GUS took over the interrupt controller's).
TEST(Options, CardJumpersAreThoseACardOffers) {
    const char* refused[][2] = {{"--sb", "230"},     {"--gus", "18,5"},    {"--sb", "3C0,7"}, {"--sb", "215,7"},
                                {"--sb", "270,7"},   {"--gus", "240,0"},   {"--sb", "220,1"}, {"--gus", "240,16"},
                                {"--sb", "220,x"},   {"--gus", "240,"}};
    for (const auto& args : refused) {
        std::string error;
        EXPECT_FALSE(Parse({args[0], args[1]}, error)) << args[0] << " " << args[1];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Parse({"--sb", "240,7"}, error));  // the GUS's default port
    EXPECT_NE(error.find("same port"), std::string::npos) << error;
    EXPECT_TRUE(Parse({"--sb", "240,7", "--gus", "260,11"}, error)) << error;
    EXPECT_TRUE(Parse({"--sb", "240,7", "--gus", "none"}, error)) << error;
}

}  // namespace
}  // namespace host
