// The shuffled steps against the plain ones: the same sums and the same
// position, over steps on both sides of each window size, every volume's
// kind, both strides, starts near the segment's end, and sums that wrap.
#include "music/sb/shuffled_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "music/sb/mixer_tables.h"
#include "music/sb/voice_steps.h"
#include "pc/machine.h"
#include "tests/music/sb/sb_fixture.h"

#if MUSIC_MIXER_LANES
namespace {

constexpr uint16_t SampleSegment = 0x5000;
// The longest run, 5000 frames at stride 2, spans 10,000 entries. The other 2000 show up any write
// past the end.
constexpr size_t SumsSpace = 2 * 6000;

// 16.16; 0x10000, 140434 and 327680 are the longest steps that 16, 8 and 4
// frames take from one window.
constexpr uint32_t Steps[] = {0,      1,      0x8000,  0xFFFF, 0x10000, 0x10001, 0x18000,
                              140434, 140435, 0x30000, 327680, 327681,  0x7FFFF};
constexpr uint8_t Volumes[] = {0, 1, 33, 63, 64};
// The fraction 0xFFFF tests a window's limit: at step 140434 the eighth frame lies at 65,535 + 7 *
// 140,434 = 1,048,573, still in byte 15, while 140435 carries it into byte 16. The last two starts
// lie in the segment's final 16 bytes, so the position soon wraps to 0.
constexpr uint32_t Starts[] = {0, 0xFFFF, 0x12345678, 0xFFF0FFFF, 0xFFFFC000};  // 16.16
// Counts just below, at and just above 8, 16 and 32 check the frames left over after whole groups.
constexpr uint16_t Counts[] = {1, 7, 8, 15, 16, 17, 31, 32, 33, 300, 5000};

struct Outcome {
    std::vector<uint16_t> sums;
    uint32_t position;
    // A distance in entries, not a pointer, because each run writes to a vector of its own.
    ptrdiff_t sumsMoved;
};

Outcome Stepped(void (*run)(music::Voice&, uint16_t), const music::Voice& start, uint16_t n,
                const std::vector<uint16_t>& sums) {
    Outcome outcome{sums, 0, 0};
    music::Voice voice = start;
    // Must point into the outcome's own copy of the sums, so that both runs begin with equal
    // values and neither sees the other's additions.
    voice.sum = outcome.sums.data();
    run(voice, n);
    outcome.position = voice.position;
    outcome.sumsMoved = voice.sum - outcome.sums.data();
    return outcome;
}

TEST(ShuffledSteps, LeaveTheSumsAndPositionOfThePlainSteps) {
    pc::Machine machine;
    machine.Run([&] {
        if (!music::MachineShuffles()) GTEST_SKIP() << "the processor has no AVX2";
        // Builds the volume tables that each voice points to; without them there is nothing valid
        // to look samples up in.
        sb_test::PrepareMixer(false);
        // The fixed seed gives the same bytes and sums on every run, so a failure can be repeated.
        std::mt19937 random(14);
        // Fills the whole segment, so reads that wrap past its end also find known bytes.
        std::vector<uint8_t> bytes(0x10000);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        sb_test::PlaceBytes(SampleSegment, bytes);
        std::vector<uint16_t> sums(SumsSpace);
        for (uint16_t& sum : sums) sum = static_cast<uint16_t>(random());  // many channels' sums, near both ends
        for (const uint32_t step : Steps) {
            for (const uint8_t volume : Volumes) {
                for (const int stride : {1, 2}) {
                    for (const uint32_t start : Starts) {
                        for (const uint16_t n : Counts) {
                            // The sum pointer stays null here, since Stepped sets it for each run.
                            const music::Voice voice{SampleSegment, start, step, music::VolumeTables[volume],
                                                     nullptr,       stride};
                            const Outcome plain = Stepped(music::RunPlainSteps, voice, n, sums);
                            const Outcome shuffled = Stepped(music::RunShuffledSteps, voice, n, sums);
                            SCOPED_TRACE(testing::Message()
                                         << "step " << step << " volume " << int{volume} << " stride " << stride
                                         << " start " << start << " n " << n);
                            ASSERT_EQ(shuffled.position, plain.position);
                            ASSERT_EQ(shuffled.sumsMoved, plain.sumsMoved);
                            // Comparing all entries also catches a stride of 2 that touches the
                            // other side's sums in between.
                            ASSERT_EQ(shuffled.sums, plain.sums);
                        }
                    }
                }
            }
        }
    });
}

}  // namespace
#endif
