#include "pc/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pc {
namespace {

class VgaTest : public ::testing::Test {
protected:
    VgaTest() : vga(time, memory) {
        vga.Attach(bus);
        vga.Reset();
    }
    void Register(uint16_t indexPort, uint8_t index, uint8_t value) {
        bus.Out(indexPort, index);
        bus.Out(static_cast<uint16_t>(indexPort + 1), value);
    }
    // The program's tweak of mode 13h into the unchained 400-line mode.
    void Tweak() {
        vga.SetMode(0x13);
        Register(Vga::SequencerIndexPort, 0x04, 0x06);
        Register(Vga::CrtcIndexPort, 0x14, 0x00);
        Register(Vga::CrtcIndexPort, 0x17, 0xE3);
        Register(Vga::CrtcIndexPort, 0x09, 0x00);
    }
    void RunTo(Time t) { time.AdvanceTo(t); }
    DisplayFrame ScanAfterRetrace() {
        RunTo(vga.TimeOfLine(vga.retraceCount(), Vga::RetraceFirstLine));
        DisplayFrame f;
        vga.ScanOut(f);
        return f;
    }

    Timeline time;
    PhysicalMemory memory;
    PortBus bus;
    Vga vga;
};

TEST_F(VgaTest, ChainedMode13hShowsEachByteAsOnePixelOnTwoLines) {
    vga.SetMode(0x13);
    for (uint16_t a = 0; a < 640; ++a) vga.WriteMemory8(a, static_cast<uint8_t>(a * 7));
    const DisplayFrame f = ScanAfterRetrace();
    ASSERT_FALSE(f.textMode);
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 400);
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(f.pixels[x], static_cast<uint8_t>(x * 7));
        EXPECT_EQ(f.pixels[320 + x], static_cast<uint8_t>(x * 7)) << "line repeated";
        EXPECT_EQ(f.pixels[640 + x], static_cast<uint8_t>((320 + x) * 7));
    }
}

TEST_F(VgaTest, ChainFourInterleavesBytesOverPlanes) {
    vga.SetMode(0x13);
    vga.WriteMemory8(5, 0xAB);
    EXPECT_EQ(vga.plane(1, 4), 0xAB);
    EXPECT_EQ(vga.plane(0, 5), 0x00);
}

TEST_F(VgaTest, UnchainedPagesScanOutFromTheStartAddressLatchedAtRetrace) {
    Tweak();
    Register(Vga::SequencerIndexPort, 0x02, 0x03);  // planes 0 and 1
    vga.WriteMemory8(0x7D00 + 80 * 2 + 1, 0x41);
    Register(Vga::SequencerIndexPort, 0x02, 0x0C);
    vga.WriteMemory8(0x7D00 + 80 * 2 + 1, 0x82);
    Register(Vga::CrtcIndexPort, 0x0C, 0x7D);
    Register(Vga::CrtcIndexPort, 0x0D, 0x00);
    const DisplayFrame f = ScanAfterRetrace();
    ASSERT_EQ(f.height, 400);
    const uint8_t* line2 = &f.pixels[2 * 320];
    EXPECT_EQ(line2[4], 0x41);
    EXPECT_EQ(line2[5], 0x41);
    EXPECT_EQ(line2[6], 0x82);
    EXPECT_EQ(line2[7], 0x82);
    EXPECT_EQ(f.pixels[3 * 320 + 4], 0) << "each line shown once";
}

TEST_F(VgaTest, AStartAddressChangedTwiceBeforeARetraceShowsOnlyTheSecond) {
    Tweak();
    const DisplayFrame first = ScanAfterRetrace();
    EXPECT_EQ(vga.latchedStart(), 0);
    Register(Vga::CrtcIndexPort, 0x0C, 0x7D);
    Register(Vga::CrtcIndexPort, 0x0C, 0x00);
    Register(Vga::CrtcIndexPort, 0x0C, 0x7D);
    EXPECT_EQ(vga.latchedStart(), 0) << "latched only at the retrace";
    ScanAfterRetrace();
    EXPECT_EQ(vga.latchedStart(), 0x7D00);
}

TEST_F(VgaTest, TimingIsAbout70HzWithATwoLineRetrace) {
    const Time frame = vga.TimeOfLine(1, 0) - vga.TimeOfLine(0, 0);
    EXPECT_NEAR(static_cast<double>(Second) / frame, 70.09, 0.01);
    const Time start = vga.TimeOfLine(3, Vga::RetraceFirstLine);
    EXPECT_FALSE(vga.InVerticalRetrace(start - 1));
    EXPECT_TRUE(vga.InVerticalRetrace(start));
    EXPECT_TRUE(vga.InVerticalRetrace(start + 60 * Microsecond));
    EXPECT_FALSE(vga.InVerticalRetrace(start + 70 * Microsecond));
    RunTo(start + Microsecond);
    EXPECT_EQ(bus.In(Vga::InputStatus1Port) & 0x08, 0x08);
}

// Around every place where a bit changes (the end of a line's displayed
// part, a line's end, the last displayed line, the retrace's two lines),
// picosecond by picosecond and in any order of asking: the retrace bit on
// lines 412 and 413, the blank bit from dot 640 of a line and on lines 400
// and up.
TEST_F(VgaTest, InputStatusFollowsTheBeamWhateverTheOrderItIsAskedIn) {
    struct Edge {
        int line, dot;
    };
    std::vector<Time> times;
    for (const Edge e : {Edge{0, 640}, Edge{1, 0}, Edge{399, 640}, Edge{400, 0}, Edge{412, 0}, Edge{413, 640},
                         Edge{414, 0}, Edge{448, 799}}) {
        const Time at = vga.TimeOfLine(2, e.line) + CycleTime(e.dot, Vga::DotClockHz) - CycleTime(0, Vga::DotClockHz);
        for (Time d = 0; d < 4; ++d) {
            times.push_back(at + d);
            times.push_back(at - 1 - d);
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const Time t : times) {
            const uint64_t dots = CyclesAt(t, Vga::DotClockHz);
            const uint64_t line = dots / Vga::DotsPerLine % Vga::LinesPerFrame;
            const bool retrace = line == 412 || line == 413;
            const bool blank = line >= 400 || dots % Vga::DotsPerLine >= 640;
            ASSERT_EQ(vga.InputStatus1(t), (retrace ? 0x08 : 0) | (blank ? 0x01 : 0)) << "line " << line << " at " << t;
        }
        std::reverse(times.begin(), times.end());
    }
}

TEST_F(VgaTest, RetracesAreDeliveredToTheObserverOncePerFrame) {
    int seen = 0;
    vga.SetRetraceObserver([&](Vga&) { ++seen; });
    RunTo(Second);
    EXPECT_EQ(seen, 70);
}

TEST_F(VgaTest, DacIndexAdvancesAfterEveryThirdComponent) {
    bus.Out(Vga::DacWriteIndexPort, 10);
    for (uint8_t v : {1, 2, 3, 4, 5, 70}) bus.Out(Vga::DacDataPort, v);
    EXPECT_EQ(vga.dac()[30], 1);
    EXPECT_EQ(vga.dac()[33], 4);
    EXPECT_EQ(vga.dac()[35], 70 & 63) << "six bits kept";
    bus.Out(Vga::DacReadIndexPort, 11);
    EXPECT_EQ(bus.In(Vga::DacDataPort), 4);
    EXPECT_EQ(bus.In(Vga::DacDataPort), 5);
}

TEST_F(VgaTest, TextModeScansOutTheBufferAtB800AndTheCursor) {
    memory.Write8(Vga::TextBufferLinear + 2 * 81, 'X');
    Register(Vga::CrtcIndexPort, 0x0E, 0x00);
    Register(Vga::CrtcIndexPort, 0x0F, 82);
    const DisplayFrame f = ScanAfterRetrace();
    ASSERT_TRUE(f.textMode);
    EXPECT_EQ(f.text.cells[2 * 81], 'X');
    EXPECT_EQ(f.text.cells[2 * 80], ' ');
    EXPECT_EQ(f.text.cells[2 * 80 + 1], 0x07);
    EXPECT_EQ(f.text.cursorRow, 1);
    EXPECT_EQ(f.text.cursorColumn, 2);
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

// Mode 13h with the memory mode and map mask given.
void SetUpWrites(Vga& v, uint8_t memoryMode, uint8_t mapMask) {
    v.SetMode(0x13);
    v.Out(Vga::SequencerIndexPort, 0x04);
    v.Out(Vga::SequencerDataPort, memoryMode);
    v.Out(Vga::SequencerIndexPort, 0x02);
    v.Out(Vga::SequencerDataPort, mapMask);
}

TEST(VgaWrite32, LandsAsFourByteWritesInEveryMode) {
    for (uint8_t memoryMode : {0x06, 0x0E, 0x02}) {
        for (uint16_t offset : {0x0000, 0x1235, 0xFFFE}) {
            Timeline time;
            PhysicalMemory memory;
            Vga wide(time, memory);
            Vga narrow(time, memory);
            for (Vga* v : {&wide, &narrow}) SetUpWrites(*v, memoryMode, 0x0B);
            wide.WriteMemory32(offset, 0x44332211);
            for (int i = 0; i < 4; ++i) {
                narrow.WriteMemory8(static_cast<uint16_t>(offset + i), static_cast<uint8_t>(0x11 * (i + 1)));
            }
            for (int p = 0; p < 4; ++p) {
                for (int a = -4; a < 8; ++a) {
                    const auto at = static_cast<uint16_t>(offset + a);
                    ASSERT_EQ(wide.plane(p, at), narrow.plane(p, at))
                        << "mode " << int(memoryMode) << " offset " << offset << " plane " << p << " at " << at;
                }
            }
        }
    }
}

// A block lands as the row of single writes it stands for, of bytes or of
// 32-bit words, in every mode and map mask, also where it runs past the
// window's end.
TEST(VgaWrite32, ABlockLandsAsItsWritesOneAfterTheOther) {
    std::vector<uint32_t> words(40);
    std::vector<uint8_t> bytes(40);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = 0x01020304u * static_cast<uint32_t>(i + 1) + 0x9A;
        bytes[i] = static_cast<uint8_t>(i * 11 + 3);
    }
    for (bool wide : {false, true}) {
        for (uint8_t memoryMode : {0x06, 0x0E, 0x02}) {
            for (uint8_t mapMask : {0x03, 0x0C, 0x0F}) {
                for (uint16_t offset : {0x0000, 0x7D01, 0xFFE0}) {
                    Timeline time;
                    PhysicalMemory memory;
                    Vga block(time, memory);
                    Vga single(time, memory);
                    for (Vga* v : {&block, &single}) SetUpWrites(*v, memoryMode, mapMask);
                    if (wide) {
                        block.WriteMemoryBlock32(offset, words.data(), words.size());
                        for (size_t i = 0; i < words.size(); ++i) {
                            single.WriteMemory32(static_cast<uint16_t>(offset + 4 * i), words[i]);
                        }
                    } else {
                        block.WriteMemoryBlock8(offset, bytes.data(), bytes.size());
                        for (size_t i = 0; i < bytes.size(); ++i) {
                            single.WriteMemory8(static_cast<uint16_t>(offset + i), bytes[i]);
                        }
                    }
                    // Around the block, and a sample of the rest of each plane.
                    std::vector<uint16_t> looked;
                    for (int a = -8; a < 4 * 40 + 8; ++a) looked.push_back(static_cast<uint16_t>(offset + a));
                    for (uint32_t a = 0; a < 0x10000; a += 97) looked.push_back(static_cast<uint16_t>(a));
                    for (int p = 0; p < 4; ++p) {
                        for (const uint16_t at : looked) {
                            ASSERT_EQ(block.plane(p, at), single.plane(p, at))
                                << (wide ? "words" : "bytes") << ", mode " << int(memoryMode) << " mask "
                                << int(mapMask) << " offset " << offset << " plane " << p << " at " << at;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace pc
