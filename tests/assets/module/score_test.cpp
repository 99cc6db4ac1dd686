// The score language and the pattern layout of the module generator, on
// small scores written here.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/module/module_builder.h"
#include "assets/module/pattern_builder.h"
#include "assets/module/score.h"

namespace module_generator {
namespace {

// Put before every body that Build gets. Instruments are numbered from 1 in this order, so the
// tests expect 1 for lead and 2 for kick. The closing newline lets a body start with its first
// keyword.
const char* Header = R"(
channels 00 09 0A 03
instrument lead sustain volume=40
instrument kick drum volume=60
kit k kick C4 50
)";

Song Build(const std::string& body) {
    const Score score = ParseScore(std::string(Header) + body);
    // The default volumes of lead and kick, repeated from the header because BuildSong takes them
    // separately.
    return BuildSong(score, {40, 60});
}

// Looks into the first pattern only; a row or channel out of range throws instead of reading stray
// memory.
const Cell& At(const Song& song, int row, int channel) { return song.patterns.at(0).rows.at(row).at(channel); }

// The tokens fill the 16 rows as 4 + 4 + 1 + 2 + 1 + 2 + 2, which gives the row numbers checked
// below: the note off falls on row 8, the portamento on 11, the kit on 12 and 13, and the last
// note on 14.
TEST(Score, TokensLayNotesVolumesAndCommandsOnTheirRows) {
    const Song song = Build(R"(
track t 16 inst=lead
  E5:4v30 =:4/H82+ ^ .2 C#4/G10 |k.| D4:2/D01*1
end
pattern p
  1 t
end
order p
)");
    EXPECT_EQ(At(song, 0, 1).note, 0x54);
    EXPECT_EQ(At(song, 0, 1).instrument, 1);
    EXPECT_EQ(At(song, 0, 1).volume, 30);
    for (int row = 4; row < 8; ++row) EXPECT_EQ(At(song, row, 1).command, 'H') << row;
    EXPECT_EQ(At(song, 8, 1).note, NoteOff);
    EXPECT_EQ(At(song, 11, 1).note, 0x41);
    EXPECT_EQ(At(song, 11, 1).instrument, 0) << "a portamento target names no instrument";
    EXPECT_EQ(At(song, 11, 1).command, 'G');
    EXPECT_EQ(At(song, 12, 1).instrument, 2);
    EXPECT_EQ(At(song, 12, 1).volume, 50);
    EXPECT_TRUE(At(song, 13, 1).IsEmpty());
    EXPECT_EQ(At(song, 15, 1).command, 'D') << "*1 spreads from the second row on";
    EXPECT_EQ(At(song, 14, 1).command, 0);
    EXPECT_EQ(song.orders, (std::vector<uint8_t>{0, OrderEnd, OrderEnd}));
}

// On channel 0 the track starts five rows late, so its notes at rows 0 and 2 land on 5 and 7;
// volume 32 is halved to 16. On channel 2 the rest of two rows moves the untransposed A4 to row 2.
TEST(Score, UsesTransposeScaleRedirectAndDelayTracks) {
    const Song song = Build(R"(
track t 4 inst=lead
  A4:2 B4v32:2
end
pattern p 8
  0 t+3%50@kick>5
  2 .2 t
  cmd 0 A03
end
order p
)");
    EXPECT_EQ(At(song, 5, 0).note, 0x50) << "A4 up three semitones is C5";
    EXPECT_EQ(At(song, 5, 0).instrument, 2);
    EXPECT_EQ(At(song, 5, 0).volume, 30) << "half of the kick's default volume";
    EXPECT_EQ(At(song, 7, 0).volume, 16);
    EXPECT_EQ(At(song, 2, 2).note, 0x49);
    EXPECT_EQ(At(song, 0, 0).command, 'A');
    EXPECT_EQ(At(song, 7, 0).command, 'C') << "a short pattern breaks on its last row";
    EXPECT_EQ(At(song, 7, 0).info, 0);
}

// The D commands of the two tracks occupy channels 0 and 1 on row 0, so the control commands go to
// 2 and 3 in the order they are written.
TEST(Score, ControlCommandsTakeTheFirstFreeChannel) {
    const Song song = Build(R"(
track t 1 inst=lead
  C4/D04
end
pattern p
  0 t
  1 t
  cmd 0 T78
  cmd 0 A03
end
order p
)");
    EXPECT_EQ(At(song, 0, 2).command, 'T');
    EXPECT_EQ(At(song, 0, 3).command, 'A');
}

TEST(Score, MistakesAreReported) {
    // Entry 1 is picked out by its index in the loop and after it, so new entries belong behind
    // it.
    const char* mistakes[] = {
        "track t 4 inst=lead\n C4:3\nend\n",                                // wrong length
        "track t inst=lead\n C4/D01 =/D02\n C4\nend\n",                     // fine, then below
        "track t inst=lead\n C4:2/D01+/H11+\nend\n",                        // two commands on a row
        "track t inst=lead\n H4\nend\n",                                    // not a note
        "track t\n C4\nend\n",                                              // no instrument
        "track t inst=lead\n C4:65\nend\npattern p\n 0 t\nend\norder p\n",  // longer than its pattern
        "track t inst=lead\n C4/D01\nend\npattern p\n 0 t\n 1 t\n 2 t\n 3 t\n cmd 0 A03\n"
        "end\norder p\n",   // no free channel
        "order nowhere\n",  // no such pattern
    };
    for (size_t i = 0; i < std::size(mistakes); ++i) {
        if (i == 1) continue;  // the one correct score, kept to show the merge of a volume row
        EXPECT_THROW(Build(mistakes[i]), std::runtime_error) << mistakes[i];
    }
    // Here the held row has a command of its own, but each row still carries just one, unlike in
    // the entry after it.
    EXPECT_NO_THROW(Build(mistakes[1]));
}

TEST(Score, UnknownInstrumentParameterIsAnError) {
    // Parsing stands outside the expectation: the misspelt name has to get through it and be
    // refused only when the module is built.
    const Score score = ParseScore("channels 00\ninstrument lead sustain volume=40 cutof=900\norder\n");
    EXPECT_THROW(BuildModule(score), std::runtime_error);
}

TEST(Score, OverrunCoversTheLongestTick) {
    // 20000 / 48 is 416.7, so a whole tick needs 417 bytes; at tempo 125 the division by 50 is
    // exact.
    EXPECT_EQ(OverrunBytes(120, 20000), 256u + 417u);  // 48 ticks a second
    EXPECT_EQ(OverrunBytes(125, 20000), 256u + 400u);
}

}  // namespace
}  // namespace module_generator
