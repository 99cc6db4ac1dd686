// The views of the screen: the mixed rows of the show's mode, the scanlines,
// text mode, other layouts, the area-averaging scaler and the screen's own.
#include "host/view/screen_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "host/view/dac_colour.h"
#include "host/view/mixed_pixels_permutes.h"
#include "host/view/screen_levels.h"
#include "host/view/screen_scaler.h"
#include "host/view/text_screen.h"

namespace host {
namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

pc::DisplayFrame Graphics(int width, int height, int lineRepeat = 1) {
    pc::DisplayFrame frame;
    frame.textMode = false;
    frame.width = width;
    frame.height = height;
    frame.lineRepeat = lineRepeat;
    frame.pixels.assign(static_cast<size_t>(width) * height, 0);
    return frame;
}

void SetColour(pc::DisplayFrame& frame, int index, Rgb c) {
    frame.dac[index * 3] = c.r;
    frame.dac[index * 3 + 1] = c.g;
    frame.dac[index * 3 + 2] = c.b;
}

uint32_t Expected(Rgb levels, const PixelLayout& layout = Xrgb8888) {
    return layout.Pack(ScaleDacComponent(levels.r), ScaleDacComponent(levels.g), ScaleDacComponent(levels.b));
}

uint32_t At(const ViewImage& image, int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; }

TEST(MixedView, EachRowIsTheSaturatedSumOfItsThreeLines) {
    struct Case {
        Rgb red, green, blue;  // the colours of the row's three lines
        Rgb mixed;
    };
    const Case cases[] = {
        {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}, {10, 20, 30}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{63, 27, 36}, {36, 63, 29}, {29, 36, 63}, {63, 63, 63}},  // the ramps' tops pale to white
        {{40, 1, 2}, {30, 1, 2}, {0, 1, 2}, {63, 3, 6}},
        {{64 + 5, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}},  // the DAC keeps six bits
    };
    for (const Case& c : cases) {
        pc::DisplayFrame frame = Graphics(320, 400);
        SetColour(frame, 1, c.red);
        SetColour(frame, 2, c.green);
        SetColour(frame, 3, c.blue);
        SetColour(frame, 4, {63, 63, 63});
        for (int line = 0; line < 399; ++line) frame.pixels[static_cast<size_t>(line) * 320 + 7] = 1 + line % 3;
        for (int x = 0; x < 320; ++x) frame.pixels[399 * 320 + x] = 4;  // the lone last line is not mixed in
        ViewRenderer renderer;
        ViewImage image;
        renderer.Render(frame, View::Mixed, image);
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 133);
        for (int y = 0; y < 133; ++y) {
            ASSERT_EQ(At(image, 7, y), Expected(c.mixed)) << "row " << y;
            ASSERT_EQ(At(image, 6, y), Expected({0, 0, 0})) << "columns mix on their own";
            ASSERT_EQ(At(image, 8, y), Expected({0, 0, 0}));
        }
    }
}

TEST(ScanlineView, ShowsEveryLineThroughTheDac) {
    std::mt19937 random(7);
    pc::DisplayFrame frame = Graphics(320, 400);
    for (auto& v : frame.dac) v = static_cast<uint8_t>(random() % 64);
    for (auto& p : frame.pixels) p = static_cast<uint8_t>(random());
    ViewRenderer renderer;
    ViewImage image;
    renderer.Render(frame, View::Scanlines, image);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 400);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const uint8_t* c = &frame.dac[frame.pixels[i] * 3];
        ASSERT_EQ(image.pixels[i], Expected({c[0], c[1], c[2]})) << i;
    }
}

// Only the show's layout has rows of three scanlines; any other picture,
// such as mode 13h's doubled lines, is shown as the VGA sends it.
TEST(MixedView, OtherLayoutsLookAsInTheScanlineView) {
    struct Case {
        int width, height, repeat;
    };
    for (const Case c : {Case{320, 400, 2}, Case{320, 200, 1}, Case{320, 480, 1}, Case{640, 350, 1}}) {
        std::mt19937 random(c.width + c.height + c.repeat);
        pc::DisplayFrame frame = Graphics(c.width, c.height, c.repeat);
        for (auto& v : frame.dac) v = static_cast<uint8_t>(random() % 64);
        for (auto& p : frame.pixels) p = static_cast<uint8_t>(random());
        ViewRenderer renderer;
        ViewImage mixed, scanlines;
        renderer.Render(frame, View::Mixed, mixed);
        renderer.Render(frame, View::Scanlines, scanlines);
        EXPECT_EQ(mixed.width, c.width);
        EXPECT_EQ(mixed.height, c.height);
        EXPECT_EQ(mixed.pixels, scanlines.pixels) << c.width << "x" << c.height << " repeat " << c.repeat;
    }
}

// The window's pixels and the captures' come by different paths.
TEST(View, PixelsAtTheirOwnSizeEqualTheLevelsScaledToIt) {
    std::mt19937 random(11);
    pc::DisplayFrame frame = Graphics(320, 400);
    for (auto& v : frame.dac) v = static_cast<uint8_t>(random());  // the DAC's top bits are ignored
    for (auto& p : frame.pixels) p = static_cast<uint8_t>(random());
    for (const View view : {View::Scanlines, View::Mixed}) {
        ViewRenderer renderer;
        ViewImage direct, scaled;
        renderer.Render(frame, view, direct);
        renderer.RenderScaled(frame, view, direct.width, direct.height, scaled);
        EXPECT_EQ(direct.pixels, scaled.pixels) << ViewName(view);
    }
}

#if PROCESSOR_MAY_HAVE_AVX512
// 64 pixels at a time by byte permutes: the same pixels as one by one, for
// widths with and without a part group, every DAC value (top bits too, and
// sums that saturate) and both layouts.
TEST(MixedView, BytePermutesGiveTheSamePixelsAsOneByOne) {
    if (!MixedPixelsByPermutes()) GTEST_SKIP() << "no AVX-512 byte permutes here";
    std::mt19937 random(12);
    for (const int width : {320, 64, 100, 7}) {
        pc::DisplayFrame frame = Graphics(width, 400);
        for (auto& v : frame.dac) v = static_cast<uint8_t>(random());
        for (auto& p : frame.pixels) p = static_cast<uint8_t>(random());
        for (const PixelLayout& layout : {Xrgb8888, RgbaBytes}) {
            SCOPED_TRACE(testing::Message() << width << " wide, alpha " << layout.alwaysSet);
            ViewImage permuted, oneByOne;
            MixedPixels(frame, layout, permuted);
            KeepMixedPixelsFromPermutes(true);
            MixedPixels(frame, layout, oneByOne);
            KeepMixedPixelsFromPermutes(false);
            EXPECT_EQ(permuted.pixels, oneByOne.pixels);
        }
    }
}
#endif

TEST(TextView, DrawsTheCellsInTheTextColoursWithTheCursor) {
    pc::DisplayFrame frame;  // text mode
    auto& cells = frame.text.cells;
    cells[0] = 'A';
    cells[1] = 0x1E;  // yellow on blue
    frame.text.cursorRow = 2;
    frame.text.cursorColumn = 3;
    const uint32_t yellow = Expected({63, 63, 21}), blue = Expected({0, 0, 42});
    const uint32_t grey = Expected({42, 42, 42}), black = Expected({0, 0, 0});
    cells[(2 * 80 + 3) * 2] = ' ';
    cells[(2 * 80 + 3) * 2 + 1] = 0x07;  // grey on black under the cursor

    for (const View view : {View::Scanlines, View::Mixed}) {
        for (const bool cursorOn : {true, false}) {
            ViewRenderer renderer;
            ViewImage image;
            renderer.Render(frame, view, image, cursorOn);
            ASSERT_EQ(image.width, 640);
            ASSERT_EQ(image.height, 400);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool lit = ConsoleFont['A'][y] & (0x80 >> x);
                    ASSERT_EQ(At(image, x, y), lit ? yellow : blue) << x << "," << y;
                    // A space under the cursor.
                    ASSERT_EQ(At(image, 24 + x, 32 + y), cursorOn && y >= 14 ? grey : black) << x << "," << y;
                }
            }
        }
    }
}

TEST(View, PixelLayoutsPlaceTheComponents) {
    pc::DisplayFrame frame = Graphics(4, 4);
    SetColour(frame, 0, {63, 21, 0});
    ViewRenderer renderer(RgbaBytes);
    ViewImage image;
    renderer.Render(frame, View::Scanlines, image);
    uint8_t bytes[4];
    std::memcpy(bytes, image.pixels.data(), 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 85);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
}

TEST(View, NamesRoundTrip) {
    for (const View view : {View::Scanlines, View::Mixed}) {
        EXPECT_EQ(ViewFromName(ViewName(view)), view);
        EXPECT_NE(OtherView(view), view);
    }
    EXPECT_FALSE(ViewFromName("Mixed"));
    EXPECT_FALSE(ViewFromName(""));
}

// Output sizes met in use and awkward ones.
struct Size {
    int width, height;
};
constexpr Size ScaledSizes[] = {{960, 720}, {640, 480}, {641, 479}, {1, 1}, {320, 133}, {100, 37}, {1280, 960}};

TEST(ScaledView, AUniformScreenKeepsItsColourAtEverySize) {
    for (const uint8_t level : {0, 1, 31, 32, 62, 63}) {
        pc::DisplayFrame frame = Graphics(320, 400);
        SetColour(frame, 0, {level, static_cast<uint8_t>(63 - level), 0});
        ViewRenderer renderer;
        ViewImage image;
        for (const Size size : ScaledSizes) {
            for (const View view : {View::Scanlines, View::Mixed}) {
                renderer.RenderScaled(frame, view, size.width, size.height, image);
                ASSERT_EQ(image.width, size.width);
                ASSERT_EQ(image.height, size.height);
                const Rgb levels = view == View::Mixed ? Rgb{static_cast<uint8_t>(std::min(3 * level, 63)),
                                                             static_cast<uint8_t>(std::min(3 * (63 - level), 63)), 0}
                                                       : Rgb{level, static_cast<uint8_t>(63 - level), 0};
                for (const uint32_t p : image.pixels)
                    ASSERT_EQ(p, Expected(levels)) << size.width << "x" << size.height;
            }
        }
    }
}

// The mean of the area an output pixel covers, found by cutting both images
// into the cells of their common grid and rounding half up.
ViewImage ReferenceScale(const ScreenLevels& in, int width, int height) {
    const int64_t cellsX = std::lcm<int64_t>(in.width, width), cellsY = std::lcm<int64_t>(in.height, height);
    const int64_t perOutX = cellsX / width, perOutY = cellsY / height;
    const int64_t perInX = cellsX / in.width, perInY = cellsY / in.height;
    ViewImage out;
    out.width = width;
    out.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int64_t sums[3] = {0, 0, 0};
            for (int64_t cy = y * perOutY; cy < (y + 1) * perOutY; ++cy) {
                for (int64_t cx = x * perOutX; cx < (x + 1) * perOutX; ++cx) {
                    const uint8_t* level = &in.rgb[((cy / perInY) * in.width + cx / perInX) * 3];
                    for (int c = 0; c < 3; ++c) sums[c] += level[c];
                }
            }
            const int64_t d = 63 * perOutX * perOutY;
            uint8_t v[3];
            for (int c = 0; c < 3; ++c) v[c] = static_cast<uint8_t>((2 * sums[c] * 255 + d) / (2 * d));
            out.pixels.push_back(Xrgb8888.Pack(v[0], v[1], v[2]));
        }
    }
    return out;
}

TEST(ScaledView, EachPixelIsTheRoundedMeanOfTheAreaItCovers) {
    const Size sources[] = {{7, 5}, {4, 3}, {1, 1}, {12, 2}};
    const Size outputs[] = {{3, 2}, {10, 13}, {14, 10}, {7, 5}, {1, 1}, {24, 18}, {5, 7}};
    std::mt19937 random(3);
    AreaScaler scaler;  // one scaler across sizes, as a window resized
    for (const Size source : sources) {
        ScreenLevels in;
        in.width = source.width;
        in.height = source.height;
        for (int i = 0; i < source.width * source.height * 3; ++i) in.rgb.push_back(random() % 64);
        for (const Size size : outputs) {
            ViewImage image;
            scaler.Scale(in, size.width, size.height, Xrgb8888, image);
            EXPECT_EQ(image.pixels, ReferenceScale(in, size.width, size.height).pixels)
                << source.width << "x" << source.height << " to " << size.width << "x" << size.height;
        }
    }
}

TEST(ScaledView, ASecondFrameOfTheSameSizeIsScaledAfresh) {
    pc::DisplayFrame frame = Graphics(320, 400);
    ViewRenderer renderer;
    ViewImage first, second;
    renderer.RenderScaled(frame, View::Mixed, 960, 720, first);
    SetColour(frame, 0, {63, 0, 0});
    renderer.RenderScaled(frame, View::Mixed, 960, 720, second);
    EXPECT_NE(first.pixels, second.pixels);
    for (const uint32_t p : second.pixels) ASSERT_EQ(p, Expected({63, 0, 0}));
}

// A screen scaler over a table of cases: a random source of each case's
// size scaled into rows `pitch` pixels apart, the pixels between the rows
// left alone; check(in, x, y, source column, pixel) for each output pixel.
struct ScaleCase {
    Size source, output;
    int pitch;
};

template <size_t N, typename Scale, typename Check>
void CheckScaledPixels(const ScaleCase (&cases)[N], Scale scale, Check check) {
    std::mt19937 random(5);
    ScreenScaler scaler;  // one across sizes, as a window resized
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width << "x" << c.source.height << " to " << c.output.width << "x"
                                        << c.output.height);
        ViewImage in;
        in.width = c.source.width;
        in.height = c.source.height;
        for (int i = 0; i < in.width * in.height; ++i) in.pixels.push_back(random());
        constexpr uint32_t Untouched = 0xDEADBEEF;
        std::vector<uint32_t> out(static_cast<size_t>(c.pitch) * c.output.height, Untouched);
        scale(scaler, in, c.output.width, c.output.height, out.data(), static_cast<size_t>(c.pitch));
        for (int y = 0; y < c.output.height; ++y) {
            for (int x = 0; x < c.pitch; ++x) {
                const uint32_t got = out[static_cast<size_t>(y) * c.pitch + x];
                if (x >= c.output.width) {
                    ASSERT_EQ(got, Untouched) << x << "," << y;
                    continue;
                }
                const int column = (2 * x + 1) * in.width / (2 * c.output.width);
                check(in, c.output, x, y, column, got);
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

constexpr ScaleCase NearestCases[] = {{{320, 133}, {960, 720}, 960},
                                      {{320, 400}, {960, 720}, 1000},
                                      {{4, 3}, {4, 3}, 4},
                                      {{5, 4}, {3, 2}, 7},
                                      {{640, 400}, {1440, 1080}, 1440},
                                      {{6, 2}, {18, 5}, 20},  // whole multiples with pixels left over from fours
                                      {{7, 3}, {28, 6}, 28}};

// Output pixel centre y + 1/2 lies in source row floor((y + 1/2) * in / out).
void ExpectSourcePixelUnderTheCentre(const ViewImage& in, Size output, int x, int y, int column, uint32_t got) {
    const int row = (2 * y + 1) * in.height / (2 * output.height);
    ASSERT_EQ(got, At(in, column, row)) << x << "," << y;
}

// Each output pixel the source pixel under its centre.
TEST(NearestScaledView, RepeatsEachPixelOverTheAreaItCovers) {
    CheckScaledPixels(
        NearestCases, [](ScreenScaler& s, auto&&... args) { s.Nearest(args...); }, ExpectSourcePixelUnderTheCentre);
}

// The distinct rows and the row of each line, put line by line as a display
// that repeats lines does: the same picture as Nearest.
TEST(NearestScaledView, RowsRepeatedByLineMakeTheSamePicture) {
    CheckScaledPixels(
        NearestCases,
        [](ScreenScaler& s, const ViewImage& in, int width, int height, uint32_t* out, size_t pitch) {
            std::vector<uint32_t> rows(pitch * in.height);
            std::vector<int> rowOfLine;
            s.NearestRows(in, width, height, rows.data(), pitch, rowOfLine);
            ASSERT_EQ(rowOfLine.size(), static_cast<size_t>(height));
            for (int y = 0; y < height; ++y) { std::copy_n(&rows[rowOfLine[y] * pitch], width, out + y * pitch); }
        },
        ExpectSourcePixelUnderTheCentre);
}

// Across the lines, each output line mixes the two source lines whose
// centres lie either side of its own; along them, pixels as Nearest picks.
TEST(LineMixedView, EachLineLiesBetweenTheTwoLinesAroundItsCentre) {
    const ScaleCase cases[] = {{{320, 400}, {960, 720}, 960},  // the window's scanlines
                               {{320, 400}, {1440, 1080}, 1500},
                               {{3, 2}, {3, 9}, 3},
                               {{5, 7}, {4, 3}, 6},
                               {{4, 1}, {8, 5}, 8},
                               {{6, 2}, {12, 7}, 12}};
    CheckScaledPixels(
        cases, [](ScreenScaler& s, auto&&... args) { s.MixingLines(args...); },
        [](const ViewImage& in, Size output, int x, int y, int column, uint32_t got) {
            const double centre = (y + 0.5) * in.height / output.height - 0.5;
            const int above = std::clamp(static_cast<int>(std::floor(centre)), 0, in.height - 1);
            const int below = std::clamp(static_cast<int>(std::ceil(centre)), 0, in.height - 1);
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = At(in, column, above) >> shift & 0xFF, b = At(in, column, below) >> shift & 0xFF;
                const int byte = static_cast<int>(got >> shift & 0xFF);
                ASSERT_GE(byte, std::min(a, b)) << x << "," << y;
                ASSERT_LE(byte, std::max(a, b)) << x << "," << y;
            }
        });
}

TEST(LineMixedView, KeepsUniformColoursAndLinesAtTheirOwnHeight) {
    ScreenScaler scaler;
    ViewImage in;
    in.width = 2;
    in.height = 3;
    in.pixels.assign(6, 0xFF123456);
    std::vector<uint32_t> out(4 * 7);
    scaler.MixingLines(in, 4, 7, out.data(), 4);
    for (const uint32_t p : out) ASSERT_EQ(p, 0xFF123456u);

    in.pixels = {1, 2, 3, 4, 5, 6};
    out.assign(6, 0);
    scaler.MixingLines(in, 2, 3, out.data(), 2);
    EXPECT_EQ(out, in.pixels);
}

TEST(LineMixedView, ABlackAndAWhiteLineMakeAnEvenRamp) {
    ScreenScaler scaler;
    ViewImage in;
    in.width = 1;
    in.height = 2;
    in.pixels = {0x00000000, 0x00FFFFFF};
    std::vector<uint32_t> out(8);
    scaler.MixingLines(in, 1, 8, out.data(), 1);
    // Centres at 1/16, 3/16, ... of the two lines: the outer two lines of
    // each end are the source's, the middle four climb by a quarter.
    const uint32_t grey[] = {0x00, 0x00, 0x1F, 0x5F, 0x9F, 0xDF, 0xFF, 0xFF};
    for (int y = 0; y < 8; ++y) EXPECT_EQ(out[y], grey[y] * 0x010101u) << y;
}

}  // namespace
}  // namespace host
