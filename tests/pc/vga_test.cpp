/*
 * Drives the adapter as a program would, through ports and video memory, and checks what ScanOut
 * puts into a DisplayFrame. The fixture attaches the Vga to a PortBus and resets it, and no
 * retrace comes until a test advances the Timeline. The last test instead compares two adapters
 * plane by plane.
 */
#include "pc/vga.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

class VgaTest : public ::testing::Test {
protected:
    VgaTest() : vga(time, memory) {
        vga.Attach(bus);
        vga.Reset();
    }
    // Registers are reached in pairs: the index port selects one, and the next port up carries its
    // value.
    void Register(uint16_t indexPort, uint8_t index, uint8_t value) {
        bus.Out(indexPort, index);
        bus.Out(static_cast<uint16_t>(indexPort + 1), value);
    }
    // The program's tweak of mode 13h into the unchained 400-line mode.
    void Tweak() {
        // The mode set has to come first, since the register writes only alter the mode it
        // establishes.
        vga.SetMode(0x13);
        Register(Vga::SequencerIndexPort, 0x04, 0x06);
        Register(Vga::CrtcIndexPort, 0x14, 0x00);
        Register(Vga::CrtcIndexPort, 0x17, 0xE3);
        Register(Vga::CrtcIndexPort, 0x09, 0x00);
    }
    void RunTo(Time t) { time.AdvanceTo(t); }
    DisplayFrame ScanAfterRetrace() {
        // With n retraces past, the next one belongs to frame n counted from 0, so each call moves
        // on by one retrace and latches the start address before scanning.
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
    // 640 bytes make two rows of 320 pixels. Each row covers two lines, so the second starts at
    // pixel 640 of the frame.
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
    // The low two address bits pick the plane and the others stay as the offset: 5 goes to plane
    // 1, offset 4.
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
    // Register 0x0C holds the high byte of the start address and 0x0D the low byte.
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
    // Two lines last between 60 and 70 microseconds, so the retrace is still on at the first probe
    // and over at the second.
    EXPECT_TRUE(vga.InVerticalRetrace(start + 60 * Microsecond));
    EXPECT_FALSE(vga.InVerticalRetrace(start + 70 * Microsecond));
    RunTo(start + Microsecond);
    EXPECT_EQ(bus.In(Vga::InputStatus1Port) & 0x08, 0x08);
}

TEST_F(VgaTest, RetracesAreDeliveredToTheObserverOncePerFrame) {
    int seen = 0;
    vga.SetRetraceObserver([&](Vga&) { ++seen; });
    // A second holds about 70.09 frames; the 71st has begun but not reached its retrace.
    RunTo(Second);
    EXPECT_EQ(seen, 70);
}

TEST_F(VgaTest, DacIndexAdvancesAfterEveryThirdComponent) {
    // Each colour has three components, so colour 10 starts at byte 30, and the fourth write goes
    // to colour 11 at byte 33.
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
    // The cursor address counts cells, not bytes: 82 is row 1, column 2.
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

TEST(VgaWrite32, LandsAsFourByteWritesInEveryMode) {
    for (uint8_t memoryMode : {0x06, 0x0E, 0x02}) {
        // An aligned offset, an odd one, and one where the write wraps: from 0xFFFE the bytes go
        // to 0xFFFE, 0xFFFF, 0 and 1.
        for (uint16_t offset : {0x0000, 0x1235, 0xFFFE}) {
            Timeline time;
            PhysicalMemory memory;
            Vga wide(time, memory);
            Vga narrow(time, memory);
            for (Vga* v : {&wide, &narrow}) {
                v->SetMode(0x13);
                v->Out(Vga::SequencerIndexPort, 0x04);
                v->Out(Vga::SequencerDataPort, memoryMode);
                v->Out(Vga::SequencerIndexPort, 0x02);
                // The mask leaves out plane 2, so a wide write that ignored it would differ from
                // the narrow ones.
                v->Out(Vga::SequencerDataPort, 0x0B);
            }
            wide.WriteMemory32(offset, 0x44332211);
            // Lowest byte first: 0x11 goes to the offset itself, 0x44 to offset + 3.
            for (int i = 0; i < 4; ++i) {
                narrow.WriteMemory8(static_cast<uint16_t>(offset + i), static_cast<uint8_t>(0x11 * (i + 1)));
            }
            for (int p = 0; p < 4; ++p) {
                // The window reaches four bytes to either side of the written ones, so stray
                // writes show up too.
                for (int a = -4; a < 8; ++a) {
                    const auto at = static_cast<uint16_t>(offset + a);
                    ASSERT_EQ(wide.plane(p, at), narrow.plane(p, at))
                        << "mode " << int(memoryMode) << " offset " << offset << " plane " << p << " at " << at;
                }
            }
        }
    }
}

}  // namespace
}  // namespace pc
