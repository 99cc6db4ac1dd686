/*
 * Programs DMA channel 1 through its ports, takes bytes as a sound card would, and compares them
 * with what memory holds at the expected addresses. The fixture joins a memory, a port bus and a
 * Dma; Program sets up a transfer and Take draws from it until the channel refuses. One table of
 * transfers serves both the byte-by-byte test and the test that compares runs with single
 * requests. The remaining tests cover masking, terminal count, the registers read back while a
 * transfer runs, and the flip-flop that address and count share.
 */
#include "pc/dma.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pc/dma_programming.h"

namespace pc {
namespace {

constexpr uint8_t AutoInitialiseRead = 0x59;  // single, increment, auto-initialise, read, channel 1
// The same mode without bit 4, auto-initialise.
constexpr uint8_t SingleRead = 0x49;
// AutoInitialiseRead with bit 5 set, which makes the address count down.
constexpr uint8_t AutoInitialiseReadDecrement = 0x79;

class DmaTest : public ::testing::Test {
protected:
    DmaTest() {
        dma.Attach(bus);
        dma.Reset();
        // Multiplying by 7 makes neighbouring addresses differ. The term i >> 16 tells the pages
        // apart: 0x10000 * 7 has a low byte of 0, so without it each page would hold the same
        // bytes and a wrong page would go unnoticed.
        for (uint32_t i = 0; i < PhysicalMemory::Size; ++i) memory.Write8(i, static_cast<uint8_t>(i * 7 + (i >> 16)));
    }
    void Program(uint8_t page, uint16_t address, uint16_t count, uint8_t mode) {
        ProgramDmaChannel1(bus, page, address, count, mode);
    }
    uint16_t ReadWord(uint16_t port) {
        // The low byte comes first, so the flip-flop must stand at low on entry; the two reads
        // leave it there again.
        const uint8_t low = bus.In(port);
        return static_cast<uint16_t>(low | bus.In(port) << 8);
    }
    std::vector<uint8_t> Take(int n) {
        std::vector<uint8_t> bytes;
        uint8_t b;
        // Stops at the first refusal, so a result shorter than n means that the channel was
        // masked.
        for (int i = 0; i < n && dma.TakeByte(b); ++i) bytes.push_back(b);
        return bytes;
    }
    std::vector<uint8_t> MemoryAt(uint8_t page, std::vector<uint16_t> addresses) {
        std::vector<uint8_t> bytes;
        for (uint16_t a : addresses) bytes.push_back(memory.Read8(uint32_t{page} << 16 | a));
        return bytes;
    }

    // Declared before dma, whose initialiser refers to it.
    PhysicalMemory memory;
    PortBus bus;
    Dma dma{memory};
};

struct WalkCase {
    const char* name;
    uint8_t mode;
    uint8_t page;
    uint16_t address;
    // As programmed, one less than the bytes of a pass: 2 stands for three bytes.
    uint16_t count;
    std::vector<uint16_t> addresses;  // of the bytes taken, in order
};

const std::vector<WalkCase>& WalkCases() {
    static const std::vector<WalkCase> cases = {
        {"increment from the page", AutoInitialiseRead, 0x03, 0x1000, 9, {0x1000, 0x1001, 0x1002, 0x1003, 0x1004}},
        {"auto-initialise reloads after the byte with count 0",
         AutoInitialiseRead,
         0x02,
         0x0100,
         2,
         {0x0100, 0x0101, 0x0102, 0x0100, 0x0101, 0x0102, 0x0100}},
        {"the address wraps inside its page", AutoInitialiseRead, 0x05, 0xFFFE, 9, {0xFFFE, 0xFFFF, 0x0000, 0x0001}},
        {"decrement", AutoInitialiseReadDecrement, 0x01, 0x0002, 9, {0x0002, 0x0001, 0x0000, 0xFFFF}},
        {"without auto-initialise the channel masks itself at terminal count",
         SingleRead,
         0x04,
         0x0200,
         2,
         {0x0200, 0x0201, 0x0202}},
    };
    return cases;
}

TEST_F(DmaTest, BytesComeFromPageAndCurrentAddressInTheModesOrder) {
    for (const auto& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        // Masks and reloads the channel, so a case does not depend on where the one before it
        // stopped.
        Program(c.page, c.address, c.count, c.mode);
        EXPECT_EQ(Take(static_cast<int>(c.addresses.size())), MemoryAt(c.page, c.addresses));
    }
}

// A run of requests, as a device that catches up takes them, is the same
// requests one by one: the bytes, where the channel stands after them, and
// where it masks itself; also for a transfer that reads no memory.
TEST_F(DmaTest, ARunOfRequestsIsTheRequestsOneByOne) {
    std::vector<WalkCase> cases = WalkCases();
    // Added to a copy because its list of addresses is empty: the test above would have nothing to
    // compare for it.
    cases.push_back({"a verify transfer reads the floating bus", 0x51, 0x03, 0x1000, 5, {}});
    for (const auto& c : cases) {
        // 70000 is more than a 64 KB page holds, so that run passes through many reloads, or stops
        // at terminal count in the single mode.
        for (size_t run : {1, 3, 7, 70000}) {
            SCOPED_TRACE(std::string(c.name) + ", a run of " + std::to_string(run));
            PortBus otherBus;
            Dma other{memory};
            other.Attach(otherBus);
            other.Reset();
            Program(c.page, c.address, c.count, c.mode);
            ProgramDmaChannel1(otherBus, c.page, c.address, c.count, c.mode);
            // dma counts on from case to case while other is new each time, so the difference is
            // compared.
            const uint32_t countsBefore = dma.terminalCounts();
            std::vector<uint8_t> taken(run);
            taken.resize(other.TakeBytes(taken.data(), run));
            EXPECT_EQ(taken, Take(static_cast<int>(run)));
            EXPECT_EQ(other.currentAddress(), dma.currentAddress());
            EXPECT_EQ(other.currentCount(), dma.currentCount());
            EXPECT_EQ(other.masked(), dma.masked());
            EXPECT_EQ(other.terminalCounts(), dma.terminalCounts() - countsBefore);
        }
    }
}

TEST_F(DmaTest, BytesBeforeTheChannelMasksItself) {
    EXPECT_EQ(dma.BytesBeforeMask(), 0u) << "masked at power-on";
    Program(0x04, 0x0200, 9, SingleRead);
    EXPECT_EQ(dma.BytesBeforeMask(), 10u);
    // Count 9 means 10 bytes, so 6 remain after these 4.
    Take(4);
    EXPECT_EQ(dma.BytesBeforeMask(), 6u);
    Program(0x04, 0x0200, 9, AutoInitialiseRead);
    EXPECT_EQ(dma.BytesBeforeMask(), UINT32_MAX) << "auto-initialise never masks";
}

TEST_F(DmaTest, SingleTransferStopsAfterCountPlusOneBytes) {
    Program(0x04, 0x0200, 2, SingleRead);
    EXPECT_EQ(Take(10).size(), 3u);
    EXPECT_TRUE(dma.masked());
    EXPECT_EQ(dma.terminalCounts(), 1u);
}

TEST_F(DmaTest, CurrentAddressAndCountAreReadableWhileItRuns) {
    Program(0x01, 0x2000, 0x0FFF, AutoInitialiseRead);
    Take(0x123);
    // Puts the flip-flop at the low byte for the reads. The address and then the count are read as
    // whole words, so the later address read needs no second clear.
    bus.Out(Dma::ClearFlipFlopPort, 0);
    EXPECT_EQ(ReadWord(Dma::Channel1AddressPort), 0x2123);
    EXPECT_EQ(ReadWord(Dma::Channel1CountPort), 0x0FFF - 0x123);
    EXPECT_EQ(bus.In(Dma::Channel1PagePort), 0x01);
    Take(0x1000);  // a whole pass later, through the reload
    EXPECT_EQ(ReadWord(Dma::Channel1AddressPort), 0x2123);
}

TEST_F(DmaTest, TheFlipFlopIsSharedAndClearedByPort0C) {
    Program(0x00, 0x0000, 0x0000, AutoInitialiseRead);
    bus.Out(Dma::Channel1AddressPort, 0x34);  // leaves the flip-flop at the high byte
    bus.Out(Dma::Channel1CountPort, 0x12);    // so this is the count's high byte
    EXPECT_EQ(dma.currentCount(), 0x1200);
    EXPECT_EQ(dma.currentAddress(), 0x0034);
    bus.Out(Dma::ClearFlipFlopPort, 0xAB);
    bus.Out(Dma::Channel1AddressPort, 0x78);
    bus.Out(Dma::Channel1AddressPort, 0x56);
    EXPECT_EQ(dma.currentAddress(), 0x5678);
    // After the two writes the flip-flop stands at low; this read moves it to high, so 0x9A
    // replaces 0x56 and the low byte 0x78 stays.
    bus.In(Dma::Channel1AddressPort);  // a read moves the flip-flop too
    bus.Out(Dma::Channel1AddressPort, 0x9A);
    EXPECT_EQ(dma.currentAddress(), 0x9A78);
}

TEST_F(DmaTest, AMaskedChannelTransfersNothing) {
    uint8_t byte;
    EXPECT_TRUE(dma.masked()) << "masked at power-on";
    EXPECT_FALSE(dma.TakeByte(byte));
    Program(0x00, 0x0400, 0x0010, AutoInitialiseRead);
    // Bit 2 sets the mask and the low two bits name the channel: 0x05 masks channel 1, 0x01 opens
    // it.
    bus.Out(Dma::SingleMaskPort, 0x05);
    EXPECT_FALSE(dma.TakeByte(byte));
    EXPECT_EQ(dma.currentAddress(), 0x0400);
    EXPECT_EQ(dma.currentCount(), 0x0010);
    bus.Out(Dma::SingleMaskPort, 0x00);  // channel 0's mask: not ours
    EXPECT_FALSE(dma.TakeByte(byte));
    bus.Out(Dma::SingleMaskPort, 0x01);
    EXPECT_TRUE(dma.TakeByte(byte));
}

TEST_F(DmaTest, OtherChannelsModesAndWriteOnlyPorts) {
    Program(0x00, 0x0400, 0x0010, AutoInitialiseRead);
    // The low two bits of a mode byte pick the channel, so channel 1's mode must stay as
    // programmed.
    bus.Out(Dma::ModePort, 0x48);  // channel 0
    EXPECT_EQ(dma.mode(), AutoInitialiseRead);
    EXPECT_EQ(bus.In(Dma::ModePort), 0xFF);
    EXPECT_EQ(bus.In(Dma::SingleMaskPort), 0xFF);
}

}  // namespace
}  // namespace pc
