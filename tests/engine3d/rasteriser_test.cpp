#include "engine3d/rasteriser.h"

#include <algorithm>
#include <random>

#include "engine_fixture.h"

namespace engine3d_test {
namespace {

using surfaces::BackgroundBuffer;
constexpr int Width = 160;
constexpr int Height = 133;
constexpr uint8_t Untouched = 0x07;  // no texel below 0x40 is written as this

struct ScreenPoint {
    int16_t x, y;
};

class RasteriserTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Texels 0..63 that differ between neighbouring rows and columns.
        for (int r = 0; r < 256; ++r) {
            for (int c = 0; c < 256; ++c) texture_[r * 256 + c] = static_cast<uint8_t>((r * 5 + c * 3) & 0x3F);
        }
        Clear();
    }

    static void Clear() { std::memset(BackgroundBuffer, Untouched, sizeof BackgroundBuffer); }

    // Frame vertices 0, 1, 2, with environment coordinates that vary over
    // the face, drawn as one triangle.
    void Draw(ScreenPoint a, ScreenPoint b, ScreenPoint c, uint32_t envA = 0x30003000, uint32_t envB = 0x38003400,
              uint32_t envC = 0x34003C00) {
        const ScreenPoint p[3] = {a, b, c};
        const uint32_t env[3] = {envA, envB, envC};
        for (int g = 0; g < 3; ++g) {
            engine3d::ScreenX[g] = p[g].x;
            engine3d::ScreenY[g] = p[g].y;
            engine3d::EnvCoord[g] = env[g];
        }
        engine3d::DrawFace(0, 1, 2, texture_.data());
    }

    static int Written() {
        return static_cast<int>(std::count_if(std::begin(BackgroundBuffer), std::end(BackgroundBuffer),
                                              [](uint8_t v) { return v != Untouched; }));
    }

    static bool RowWritten(int y) {
        return std::any_of(&BackgroundBuffer[y * Width], &BackgroundBuffer[(y + 1) * Width],
                           [](uint8_t v) { return v != Untouched; });
    }

    static uint8_t At(int x, int y) { return BackgroundBuffer[y * Width + x]; }

    std::vector<uint8_t> texture_ = std::vector<uint8_t>(65536);
};

TEST_F(RasteriserTest, VertexAt160CountsAsInsideOnlyOnRow0) {
    // The other two vertices lie outside; the face would cover the picture.
    Draw({160, 0}, {-5, 60}, {170, 120});
    EXPECT_GT(Written(), 1000);
    Clear();
    Draw({160, 1}, {-5, 60}, {170, 120});
    EXPECT_EQ(Written(), 0);
}

TEST_F(RasteriserTest, DegenerateOrRejectedFacesDrawNothing) {
    const struct {
        const char* what;
        ScreenPoint a, b, c;
    } cases[] = {
        {"all at x = -5", {-5, 10}, {-5, 50}, {-5, 90}},
        {"all outside, covering the picture", {-5, 10}, {200, 60}, {170, 120}},
        {"all on one row", {10, 50}, {80, 50}, {40, 50}},
        {"below the last row", {10, 133}, {80, 140}, {40, 200}},
        {"above row 1", {10, -50}, {80, 0}, {40, 1}},
        {"two top vertices at one point", {30, 20}, {30, 20}, {60, 90}},
    };
    for (const auto& c : cases) {
        Clear();
        Draw(c.a, c.b, c.c);
        EXPECT_EQ(Written(), 0) << c.what;
    }
}

TEST_F(RasteriserTest, TallFaceWritesRows1To132Only) {
    Draw({80, -10}, {5, 70}, {150, 150});
    EXPECT_FALSE(RowWritten(0));
    for (int y = 1; y <= 132; ++y) EXPECT_TRUE(RowWritten(y)) << "row " << y;
}

// With one EnvCoord at all vertices Sv is 0 and Sx is 0xFFFFFFFF: the
// packed coordinate falls by one per pixel. From V = 0x3080 it stays in the
// texel row of V >> 8 for 129 pixels; from V = 0x3000 only the first pixel
// of each row does, the rest show the row pair below (with V = 0x2FFF).
TEST_F(RasteriserTest, EqualEnvCoordsStepOneDownPerPixel) {
    texture_[96 * 256 + 97] = 0x3F;
    texture_[94 * 256 + 97] = 0x3E;
    const struct {
        uint32_t env;
        uint8_t first, rest;
    } cases[] = {{0x30803080, 0xFF, 0xFF}, {0x30803000, 0xFF, 0xFE}};
    for (const auto& c : cases) {
        Clear();
        Draw({10, 20}, {139, 20}, {70, 100}, c.env, c.env, c.env);
        ASSERT_GT(Written(), 129 * 20);
        for (int y = 0; y < Height; ++y) {
            bool first = true;
            for (int x = 0; x < Width; ++x) {
                if (At(x, y) == Untouched) continue;
                ASSERT_EQ(At(x, y), first ? c.first : c.rest) << std::hex << c.env << " at " << x << ", " << y;
                first = false;
            }
        }
        EXPECT_NE(At(10, 20), Untouched);
        EXPECT_NE(At(138, 20), Untouched);
    }
}

// Spans run from the left edge's column up to the right edge plus half a
// pixel. Both faces have a right edge that moves half a pixel per row: from
// (20, 10) to (10, 30) the rows hold 10, 10, 9, 9, ..., 1, 1 pixels; from
// (10, 10) to (20, 30) they hold 0, 1, 1, 2, 2, ..., 9, 9, 10.
TEST_F(RasteriserTest, RightEdgeKeepsPixelsUpToHalfAPixelBeyondIt) {
    const struct {
        ScreenPoint a, b, c;
        int (*width)(int i);
    } cases[] = {
        {{10, 10}, {20, 10}, {10, 30}, [](int i) { return 10 - i / 2; }},
        {{10, 10}, {10, 30}, {20, 30}, [](int i) { return (i + 1) / 2; }},
    };
    for (const auto& c : cases) {
        Clear();
        Draw(c.a, c.b, c.c);
        for (int y = 0; y < Height; ++y) {
            int count = 0;
            for (int x = 0; x < Width; ++x) count += At(x, y) != Untouched;
            EXPECT_EQ(count, y >= 10 && y < 30 ? c.width(y - 10) : 0) << "row " << y;
            if (count > 0) { EXPECT_NE(At(10, y), Untouched) << "row " << y; }
        }
    }
}

TEST_F(RasteriserTest, TexelIsRaisedBy0xC0Modulo256) {
    for (const auto& [texel, pixel] : {std::pair{0x50, 0x10}, std::pair{0x20, 0xE0}, std::pair{0x00, 0xC0}}) {
        std::fill(texture_.begin(), texture_.end(), static_cast<uint8_t>(texel));
        Clear();
        Draw({10, 10}, {60, 10}, {30, 50});
        EXPECT_EQ(At(30, 20), pixel) << "texel " << texel;
    }
}

TEST_F(RasteriserTest, TwoTopVerticesOnOneRowAreTakenLeftToRight) {
    Draw({10, 10}, {60, 10}, {30, 80}, 0x30003000, 0x50002000, 0x20004000);
    const std::vector<uint8_t> first(std::begin(BackgroundBuffer), std::end(BackgroundBuffer));
    ASSERT_GT(Written(), 0);
    Clear();
    Draw({60, 10}, {10, 10}, {30, 80}, 0x50002000, 0x30003000, 0x20004000);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), BackgroundBuffer));
}

// Moving a face by whole columns moves its edges and leaves its texture
// steps as they were, so the part left on screen must look the same: the
// clipped span has to advance its texture coordinate over the cut pixels.
TEST_F(RasteriserTest, ClippedFaceShowsTheSamePixelsAsUnclipped) {
    const ScreenPoint a{20, 15}, b{140, 40}, c{60, 120};
    Draw(a, b, c);
    const std::vector<uint8_t> whole(std::begin(BackgroundBuffer), std::end(BackgroundBuffer));
    for (int shift : {-50, -21, 30, 75}) {
        Clear();
        Draw({static_cast<int16_t>(a.x + shift), a.y}, {static_cast<int16_t>(b.x + shift), b.y},
             {static_cast<int16_t>(c.x + shift), c.y});
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const int source = x - shift;
                const uint8_t expected = source >= 0 && source < Width ? whole[y * Width + source] : Untouched;
                ASSERT_EQ(At(x, y), expected) << "shift " << shift << " at " << x << ", " << y;
            }
        }
    }
}

// V rises by 0x100 per row along the left edge, one texture row pair per
// picture row; the texels name their own row. Cut off above row 1, the face
// must still show at row y the texture row it would have reached there:
// (V >> 8) = 0x10 + (y - yA). The first case clips its top half, the second
// lies above row 1 with its whole top half.
TEST_F(RasteriserTest, VerticallyClippedFaceKeepsItsTextureRows) {
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) texture_[r * 256 + c] = static_cast<uint8_t>((r / 2) & 0x3F);
    }
    const struct {
        ScreenPoint a, b, c;
        uint32_t envB, envC;
    } cases[] = {
        {{80, -20}, {40, 100}, {120, 100}, 0x30008880, 0x30008880},
        {{80, -40}, {20, -10}, {100, 100}, 0x30002E80, 0x30009C80},
    };
    for (const auto& c : cases) {
        Clear();
        Draw(c.a, c.b, c.c, 0x30001080, c.envB, c.envC);
        for (int y = 1; y < std::min<int>(c.c.y, Height); ++y) {
            const uint8_t* row = &BackgroundBuffer[y * Width];
            const uint8_t* first = std::find_if(row, row + Width, [](uint8_t v) { return v != Untouched; });
            ASSERT_NE(first, row + Width) << "row " << y;
            EXPECT_EQ(*first, ((0x10 + y - c.a.y) & 0x3F) + 0xC0) << "face from row " << c.a.y << ", row " << y;
        }
    }
}

// Two faces that share an edge leave no pixel between them: each row of a
// convex quad split along a diagonal is painted without a gap.
TEST_F(RasteriserTest, FacesSharingAnEdgeLeaveNoCrack) {
    std::mt19937 random(11);
    auto coordinate = [&random](int low, int high) { return static_cast<int16_t>(low + random() % (high - low + 1)); };
    int quads = 0;
    while (quads < 300) {
        // Corners in counter-clockwise order around a centre.
        const int cx = coordinate(30, 130), cy = coordinate(30, 100);
        ScreenPoint q[4];
        for (int i = 0; i < 4; ++i) {
            const int rx = coordinate(3, 28), ry = coordinate(3, 28);
            const int sx = i == 0 || i == 3 ? 1 : -1, sy = i < 2 ? 1 : -1;
            q[i] = {static_cast<int16_t>(cx + sx * rx), static_cast<int16_t>(cy + sy * ry)};
        }
        Clear();
        const int d = quads % 2;  // either diagonal
        Draw(q[d], q[d + 1], q[d + 2]);
        Draw(q[d], q[d + 2], q[(d + 3) % 4]);
        for (int y = 1; y < Height; ++y) {
            const uint8_t* row = &BackgroundBuffer[y * Width];
            const auto first = std::find_if(row, row + Width, [](uint8_t v) { return v != Untouched; });
            const auto last = std::find_if(std::make_reverse_iterator(row + Width), std::make_reverse_iterator(row),
                                           [](uint8_t v) { return v != Untouched; });
            if (first == row + Width) continue;
            ASSERT_TRUE(std::none_of(first, last.base(), [](uint8_t v) { return v == Untouched; }))
                << "quad " << quads << " row " << y;
        }
        ++quads;
    }
}

// Whatever the coordinates, pixels land only in rows 1..132 and never
// outside the buffer (ASan). While the vertices lie within 32,767 columns of
// each other, so that the 16.16 edge positions cannot wrap, they also land
// within the face's own columns (no wrap into a neighbouring row).
TEST_F(RasteriserTest, AnyFaceStaysInsideTheClipWindowAndItsBounds) {
    std::mt19937 random(5);
    auto coordinate = [&random]() -> int16_t {
        switch (random() % 8) {
            case 0: return static_cast<int16_t>(random());                // anywhere in 16 bits
            case 1: return static_cast<int16_t>(-400 + random() % 1000);  // around the picture
            default: return static_cast<int16_t>(-20 + random() % 200);
        }
    };
    for (int n = 0; n < 20000; ++n) {
        const ScreenPoint p[3] = {
            {coordinate(), coordinate()}, {coordinate(), coordinate()}, {coordinate(), coordinate()}};
        Clear();
        Draw(p[0], p[1], p[2], static_cast<uint32_t>(random()), static_cast<uint32_t>(random()),
             static_cast<uint32_t>(random()));
        ASSERT_FALSE(RowWritten(0)) << "face " << n;
        int minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const ScreenPoint& q : p) {
            minX = std::min<int>(minX, q.x);
            maxX = std::max<int>(maxX, q.x);
            minY = std::min<int>(minY, q.y);
            maxY = std::max<int>(maxY, q.y);
        }
        for (int y = 1; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (At(x, y) == Untouched) continue;
                ASSERT_TRUE(y >= minY && y < maxY) << "face " << n << " wrote row " << y;
                if (maxX - minX > 32767) continue;
                ASSERT_TRUE(x >= minX - 1 && x <= maxX)
                    << "face " << n << " (" << p[0].x << "," << p[0].y << ") (" << p[1].x << "," << p[1].y << ") ("
                    << p[2].x << "," << p[2].y << ") wrote " << x << ", " << y;
            }
        }
    }
}

// The rasteriser's arithmetic is fixed to the bit, and its fast paths (the
// reciprocals of small divisors among them) must not move a single pixel:
// thirty thousand random faces, painted over one another on a noise
// texture, hash to what the plain arithmetic gave when this was recorded.
// A deliberate change to what a face paints changes the number.
TEST_F(RasteriserTest, RandomFacesPaintExactlyTheRecordedPixels) {
    uint32_t x = 12345;
    for (uint8_t& t : texture_) {
        x = x * 1103515245u + 12345u;
        t = static_cast<uint8_t>(x >> 24);
    }
    std::mt19937 random(9);
    auto coordinate = [&random]() -> int16_t {
        switch (random() % 8) {
            case 0: return static_cast<int16_t>(random());
            case 1: return static_cast<int16_t>(-400 + static_cast<int>(random() % 1000));
            default: return static_cast<int16_t>(-20 + static_cast<int>(random() % 200));
        }
    };
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
    for (int n = 0; n < 30000; ++n) {
        for (int g = 0; g < 3; ++g) {
            engine3d::ScreenX[g] = coordinate();
            engine3d::ScreenY[g] = coordinate();
            // Mostly near the environment map's middle, now and then anywhere.
            engine3d::EnvCoord[g] = n % 4 == 0 ? static_cast<uint32_t>(random())
                                               : 0x30003000u + ((random() % 0x2000) << 16) + random() % 0x2000;
        }
        engine3d::DrawFace(0, 1, 2, texture_.data());
        if (n % 100 == 99) {
            for (uint8_t b : BackgroundBuffer) hash = (hash ^ b) * 1099511628211u;
        }
    }
    EXPECT_EQ(hash, 0x1938ccf38b056f22u);
}

TEST_F(RasteriserTest, DrawFacesPaintsInListOrderWithEachSlotsTexture) {
    const std::vector<uint8_t> dark(65536, 0x01), light(65536, 0x02);
    engine3d::FaceTextureTable[1] = dark.data();
    engine3d::FaceTextureTable[2] = light.data();
    const ScreenPoint p[9] = {{10, 10},  {90, 10},  {10, 90},  {20, 20},  {120, 20},
                              {20, 120}, {100, 80}, {150, 80}, {120, 120}};
    for (int g = 0; g < 9; ++g) {
        engine3d::ScreenX[g] = p[g].x;
        engine3d::ScreenY[g] = p[g].y;
        engine3d::EnvCoord[g] = 0x30003000;
    }
    const uint16_t records[3][3] = {{0, 4, 8 | 1}, {12, 16, 20 | 2}, {24, 28, 32 | 1}};
    std::memcpy(engine3d::FaceRecords, records, sizeof records);
    // Slot 1 first, then slot 2 over it; the entry after the marker is not drawn.
    engine3d::FaceList[0] = 0x40000000;
    engine3d::FaceList[1] = 0x50000001;
    engine3d::FaceList[2] = engine3d::FaceListEnd;
    engine3d::FaceList[3] = 0x60000002;
    engine3d::DrawFaces();
    EXPECT_EQ(At(15, 15), 0xC1);
    EXPECT_EQ(At(40, 40), 0xC2);
    EXPECT_EQ(At(100, 30), 0xC2);
    EXPECT_EQ(At(120, 90), Untouched);
}

}  // namespace
}  // namespace engine3d_test
