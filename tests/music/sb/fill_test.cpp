// Refilling DmaBuffer behind the DMA controller's read position.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "music/player_state.h"
#include "music/sb/dma_channel.h"
#include "music/sb/output_buffer.h"
#include "music/sb/sb_output.h"
#include "pc/machine.h"
#include "pc/port_bus.h"
#include "platform/memory.h"
#include "tests/music/sb/sb_fixture.h"

namespace {

constexpr uint16_t SampleSegment = 0x5000;
constexpr uint8_t Untouched = 0x11;
constexpr uint8_t Mixed = 175;  // a channel at volume 64 on the byte 0xFF
constexpr uint16_t NoTickSoon = 0xFFFF;

// One channel at volume 64 on bytes of 0xFF, and the DMA channel programmed.
void PrepareOneChannel() {
    sb_test::PrepareMixer(false);
    sb_test::PlaceBytes(SampleSegment, std::vector<uint8_t>(2048, 0xFF));
    sb_test::SetChannel(0, sb_test::TestChannel{.length = 1024, .loopEnd = 1024});
    music::ProgramDmaChannel();
}

// The channel moved on by this many bytes, as the card takes them.
void TakeBytes(pc::Machine& m, uint32_t count) {
    uint8_t byte;
    for (uint32_t i = 0; i < count; ++i) ASSERT_TRUE(m.dma().TakeByte(byte));
}

struct FillCase {
    const char* name;
    uint16_t fillPosition;
    uint32_t bytesTaken;  // by the card since the transfer began
    uint16_t newPosition;
    std::vector<std::pair<uint16_t, uint16_t>> mixedRanges;  // [from, to)
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class SbFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(SbFill, MixesFromFillPositionUpToTheDmaPosition) {
    const FillCase c = GetParam();
    pc::Machine m;
    m.Run([&] {
        PrepareOneChannel();
        for (uint16_t k = 0; k < music::DmaBufferBytes; ++k) {
            platform::WriteFar8({music::DmaBufferSegment, k}, Untouched);
        }
        TakeBytes(m, c.bytesTaken);
        music::FillPosition = c.fillPosition;
        music::SamplesLeftInTick = NoTickSoon;

        music::SbFill();

        EXPECT_EQ(music::FillPosition, c.newPosition);
        const std::vector<uint8_t> bytes = sb_test::DmaBufferBytes(0, music::DmaBufferBytes);
        uint16_t mixedFrames = 0;
        for (uint16_t k = 0; k < music::DmaBufferBytes; ++k) {
            bool inRange = false;
            for (const auto& [from, to] : c.mixedRanges) inRange = inRange || (k >= from && k < to);
            ASSERT_EQ(bytes[k], inRange ? Mixed : Untouched) << "offset " << k;
            mixedFrames = static_cast<uint16_t>(mixedFrames + inRange);
        }
        EXPECT_EQ(music::SamplesLeftInTick, NoTickSoon - mixedFrames);
    });
}

INSTANTIATE_TEST_SUITE_P(Positions, SbFill,
                         ::testing::Values(FillCase{"Ahead", 1000, 2002, 2000, {{1000, 2000}}},  // to a multiple of 4
                                           FillCase{"UnderFourBytesOn", 1000, 1003, 1000, {}},
                                           FillCase{"AcrossTheWrap", 4000, 4096 + 100, 100, {{4000, 4096}, {0, 100}}},
                                           FillCase{"ExactlyAtTheWrap", 4000, 4096, 0, {{4000, 4096}}},
                                           FillCase{"FromTheStartAfterAWholeBuffer", 0, 4096 + 8, 8, {{0, 8}}}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// The channel's address port, with the card taking bytes between chosen
// reads: a reading whose two bytes straddle a move of the channel is torn.
class TearingAddressPort : public pc::PortDevice {
public:
    TearingAddressPort(pc::Dma& dma, std::vector<std::pair<int, int>> takes) : dma_(dma), takes_(std::move(takes)) {}
    uint8_t In(uint16_t port) override {
        const uint8_t value = dma_.In(port);
        ++reads_;
        for (const auto& [afterRead, bytes] : takes_) {
            if (afterRead != reads_) continue;
            uint8_t byte;
            for (int i = 0; i < bytes; ++i) dma_.TakeByte(byte);
        }
        return value;
    }
    void Out(uint16_t port, uint8_t value) override { dma_.Out(port, value); }

private:
    pc::Dma& dma_;
    std::vector<std::pair<int, int>> takes_;  // after read n (1 = the first low byte), this many bytes
    int reads_ = 0;
};

// Where the channel stands when the fill reads it.
enum class Standing {
    AtTheBuffersLastByte,  // the next byte wraps it back to the start
    BeforeACarry,          // the next byte carries its address's low byte into the high one
    Anywhere,
};

struct TornCase {
    const char* name;
    Standing standing;
    uint16_t fillPosition;
    std::vector<std::pair<int, int>> takes;
    uint16_t bytesOnWhenRead;  // how far the channel has moved by the reading believed
};

void PrintTo(const TornCase& c, std::ostream* out) { *out << c.name; }

uint16_t StandingOffset(Standing standing) {
    switch (standing) {
        case Standing::AtTheBuffersLastByte: return music::DmaBufferBytes - 1;
        case Standing::BeforeACarry: {
            // The buffer's address need not start on a multiple of 256.
            uint16_t k = 256;
            while (((music::DmaOffset + k) & 0xFF) != 0xFF) ++k;
            return k;
        }
        case Standing::Anywhere: return 600;
    }
    return 0;
}

class SbFillTornReading : public ::testing::TestWithParam<TornCase> {};

TEST_P(SbFillTornReading, TakesThePositionTheChannelReallyHad) {
    const TornCase c = GetParam();
    pc::Machine m;
    m.Run([&] {
        PrepareOneChannel();
        const uint16_t start = StandingOffset(c.standing);
        TakeBytes(m, start);
        TearingAddressPort port(m.dma(), c.takes);
        m.ports().Map(pc::Dma::Channel1AddressPort, &port);
        music::FillPosition = c.fillPosition;
        music::SamplesLeftInTick = NoTickSoon;

        music::SbFill();

        const auto expected = static_cast<uint16_t>(((start + c.bytesOnWhenRead) % music::DmaBufferBytes) & 0xFFC);
        EXPECT_EQ(music::FillPosition, expected);
        m.ports().Map(pc::Dma::Channel1AddressPort, &m.dma());
    });
}

// Reads 1 and 2 are the first reading's low and high byte, 3 and 4 the
// second's. Seen on the mono card before: the second reading torn as the
// channel wrapped (4095, then 255), which the smaller of two readings took.
INSTANTIATE_TEST_SUITE_P(
    Tears, SbFillTornReading,
    ::testing::Values(TornCase{"SecondReadingAcrossTheWrap", Standing::AtTheBuffersLastByte, 4072, {{3, 1}}, 1},
                      TornCase{"FirstReadingAcrossTheWrap", Standing::AtTheBuffersLastByte, 4072, {{1, 1}}, 1},
                      TornCase{"FirstReadingAcrossACarry", Standing::BeforeACarry, 100, {{1, 1}}, 1},
                      TornCase{"SecondReadingAcrossACarry", Standing::BeforeACarry, 100, {{3, 1}}, 1},
                      TornCase{"NoTwoReadingsAlike",
                               Standing::Anywhere,
                               100,
                               {{2, 1}, {4, 1}, {6, 1}, {8, 1}, {10, 1}, {12, 1}, {14, 1}, {16, 1}},
                               6}),
    [](const ::testing::TestParamInfo<TornCase>& info) { return info.param.name; });

}  // namespace
