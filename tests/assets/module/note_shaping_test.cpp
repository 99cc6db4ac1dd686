// The generator's shaping of note ends: legato notes glide, and a note that
// the next one would cut while it sounds fades out first.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/module/module_builder.h"
#include "assets/module/note_shaping.h"
#include "assets/module/score.h"

namespace module_generator {
namespace {

// Steady tones (looped) that release over four rows, one of them legato,
// and a short blip (0.05 s, unlooped) that releases over two.
const char* Instruments = R"(
speed 3
tempo 120
channels 00 08
instrument tone sustain volume=40 release=4 rate=8000 freq=261.63 loop=0.25 attack=0.01
instrument blip pluck volume=50 release=2 rate=8000 freq=261.63 length=0.05 decay=0.02
instrument legato sustain volume=40 glide=0x20 release=4 rate=8000 freq=261.63 loop=0.25 attack=0.01
)";

Module Build(const std::string& body) { return BuildModule(ParseScore(std::string(Instruments) + body)); }

// A song of one pattern that plays one track on channel 0.
Module BuildTrack(const std::string& track, const std::string& tokens) {
    return Build("track t " + track + "\n" + tokens + "\nend\npattern p\n 0 t\nend\norder p\n");
}

const Cell& At(const Module& module, int row, int channel = 0) {
    return module.patterns.at(0).rows.at(row).at(channel);
}

// The volume a row-by-row slide leaves audible before the cut at row `cut`:
// speed 3 slides on two ticks a row, and the last row's second step falls
// with the cut.
int HeardAtCut(const Module& module, int from, int cut, int volume) {
    for (int row = from; row < cut; ++row) {
        const Cell& cell = At(module, row);
        if (cell.command != 'D') continue;
        volume -= (row + 1 == cut ? 1 : 2) * cell.info;
    }
    return std::max(volume, 0);
}

TEST(NoteShaping, LegatoNotesGlideAndANoteAfterARestStartsAfresh) {
    const Module module = BuildTrack("32 inst=legato", "C4:8 E4:8 G4:7 ^ C5:8");
    EXPECT_EQ(At(module, 0).instrument, 3);
    EXPECT_EQ(At(module, 0).command, 0);
    for (int row : {8, 16}) {
        EXPECT_EQ(At(module, row).command, 'G') << row;
        EXPECT_EQ(At(module, row).info, 0x20) << row;
        EXPECT_EQ(At(module, row).instrument, 0) << row;
    }
    EXPECT_EQ(At(module, 19).command, 'D') << "the phrase fades before its rest";
    EXPECT_EQ(At(module, 23).note, NoteOff);
    EXPECT_EQ(At(module, 24).instrument, 3) << "after the rest the note restarts";
    EXPECT_EQ(At(module, 24).command, 0);
}

TEST(NoteShaping, ACutNoteFadesOverItsLastRowsToAboutOneStep) {
    const Module module = BuildTrack("16 inst=tone", "C4:8 ^:8");
    for (int row = 0; row < 4; ++row) EXPECT_EQ(At(module, row).command, 0) << row;
    int largest = 0;
    for (int row = 4; row < 8; ++row) {
        ASSERT_EQ(At(module, row).command, 'D') << row;
        EXPECT_GE(At(module, row).info, 1);
        EXPECT_LE(At(module, row).info, 14) << "D0F would also step at the row's start";
        largest = std::max<int>(largest, At(module, row).info);
    }
    // 40 in seven heard steps: about 5 each, and the cut no larger.
    EXPECT_LE(largest, 7);
    EXPECT_LE(HeardAtCut(module, 4, 8, 40), largest);
}

TEST(NoteShaping, ReleasesUseOnlyFreeRowsAndSparedEndedNotes) {
    const Module module = BuildTrack("24 inst=tone", "C4:4 =:4/H44+ C4:2 C4:6 C4@blip:2 C4@blip:6");
    // The vibrato rows keep their command; the short note fades from its
    // own row on.
    for (int row = 4; row < 8; ++row) EXPECT_EQ(At(module, row).command, 'H') << row;
    EXPECT_EQ(At(module, 8).command, 'D');
    EXPECT_EQ(At(module, 9).command, 'D');
    EXPECT_EQ(At(module, 12).command, 'D');
    EXPECT_EQ(At(module, 15).command, 'D');
    // The blip has died away after 0.05 s, long before the next note.
    for (int row = 17; row < 24; ++row) EXPECT_EQ(At(module, row).command, 0) << row;
}

TEST(NoteShaping, APatternThatPlaysTwiceIsAnError) {
    EXPECT_THROW(Build(R"(
track t 4 inst=tone
  C4:2 D4:2
end
pattern p 4
  0 t
end
order p p
)"),
                 std::runtime_error);
}

TEST(NoteShaping, PlayOrderFollowsBreaksSpeedsAndTheFinalHold) {
    const Module module = Build(R"(
track t 4 inst=tone
  C4:4
end
pattern a 4
  0 t
  cmd 2 A06
end
pattern b
  0 t
  cmd 1 T60
  cmd 3 A00
end
order a b
)");
    const std::vector<PlayedRow> order = PlayOrder(module);
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[3].pattern, 0);
    EXPECT_EQ(order[4].pattern, 1) << "the break after row 3 of a";
    EXPECT_DOUBLE_EQ(order[0].seconds, 3 * 2.5 / 120);
    EXPECT_DOUBLE_EQ(order[2].seconds, 6 * 2.5 / 120);
    EXPECT_DOUBLE_EQ(order[5].seconds, 6 * 2.5 / 0x60) << "command values are hexadecimal";
}

}  // namespace
}  // namespace module_generator
