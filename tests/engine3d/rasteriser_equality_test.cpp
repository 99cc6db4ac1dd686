// The faces drawn in batches (DrawFaces where the machine has vector lanes),
// in the plain compilation, the AVX2 one and the widest way the machine
// runs (the faces set up sixteen at a time where it has AVX-512), against the
// faces drawn one by one, byte for byte: over the show's own motion, over
// faces made by hand for the awkward cases, and over random faces of every
// size and texture slot.
#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "surfaces/texture.h"
#include "engine3d/face_sort.h"
#include "engine3d/meshes.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser_batch.h"
#include "engine3d/rasteriser_lanes.h"
#include "engine3d/wide_instructions.h"
#include "engine_fixture.h"
#include "show_scene.h"

#if ENGINE_FACE_LANES

namespace engine3d_test {
namespace {

using surfaces::BackgroundBuffer;
using surfaces::BackgroundBytes;

struct Corner {
    int16_t x, y;
    uint32_t env;
};

class RasteriserEqualityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int slot = 0; slot < engine3d::MaterialSlots; ++slot) {
            uint32_t x = 12345u + static_cast<uint32_t>(slot);
            textures_[slot].resize(65536);
            for (uint8_t& t : textures_[slot]) {
                x = x * 1103515245u + 12345u;
                t = static_cast<uint8_t>(x >> 24);
            }
            engine3d::FaceTextureTable[slot] = textures_[slot].data();
        }
    }

    // Both ways from the same background, the batches in each compilation;
    // the first differing byte, if any.
    static ::testing::AssertionResult PaintTheSame() {
        FillBackground();
        engine3d::DrawFacesOneByOne();
        const std::vector<uint8_t> expected(std::begin(BackgroundBuffer), std::end(BackgroundBuffer));
        using engine3d::InstructionLimit;
        const struct {
            InstructionLimit limit;
            const char* name;
        } ways[] = {{InstructionLimit::Plain, "plain compilation"},
                    {InstructionLimit::Avx2, "AVX2 compilation"},
                    {InstructionLimit::Widest, "widest way"}};
        for (const auto& way : ways) {
            FillBackground();
            engine3d::LimitInstructions(way.limit);
            engine3d::DrawFacesInBatches();
            engine3d::LimitInstructions(InstructionLimit::Widest);
            const auto [mismatch, _] =
                std::mismatch(std::begin(BackgroundBuffer), std::end(BackgroundBuffer), expected.begin());
            if (mismatch == std::end(BackgroundBuffer)) continue;
            const auto at = mismatch - std::begin(BackgroundBuffer);
            return ::testing::AssertionFailure()
                   << way.name << " differs at row " << at / 160 << ", column " << at % 160 << ": " << int{*mismatch}
                   << " instead of " << int{expected[at]};
        }
        return ::testing::AssertionSuccess();
    }

    // A background that no face pixel is likely to repeat by chance.
    static void FillBackground() {
        for (int i = 0; i < BackgroundBytes; ++i) BackgroundBuffer[i] = static_cast<uint8_t>(i * 7 + i / 160);
    }

    static void PlaceVertex(int g, const Corner& c) {
        engine3d::ScreenX[g] = c.x;
        engine3d::ScreenY[g] = c.y;
        engine3d::EnvCoord[g] = c.env;
    }

    // The faces listed in order, each made of its three frame vertices in
    // the order given, with its material slot.
    static void ListFaces(const std::vector<std::array<uint16_t, 3>>& faces, const std::vector<int>& slots) {
        for (size_t k = 0; k < faces.size(); ++k) {
            for (int r = 0; r < 3; ++r) engine3d::FaceRecords[k][r] = static_cast<uint16_t>(faces[k][r] * 4);
            engine3d::FaceRecords[k][2] = static_cast<uint16_t>(engine3d::FaceRecords[k][2] | slots[k]);
            engine3d::FaceList[k] = static_cast<uint32_t>(k);
        }
        engine3d::FaceList[faces.size()] = engine3d::FaceListEnd;
    }

    // One face, frame vertices 0, 1, 2, in every order of its corners.
    static ::testing::AssertionResult FacePaintsTheSame(const Corner (&corners)[3]) {
        for (int g = 0; g < 3; ++g) PlaceVertex(g, corners[g]);
        const std::array<uint16_t, 3> orders[6] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& o : orders) {
            ListFaces({o}, {0});
            auto result = PaintTheSame();
            if (!result) return result << " in the order " << o[0] << o[1] << o[2];
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<uint8_t> textures_[engine3d::MaterialSlots];
};

// Every frame of the mesh's entry and of its turning at rest: the faces
// cross the right edge while it flies in, and the top and bottom rows of the
// picture all the time.
TEST_F(RasteriserEqualityTest, ShowMotionPaintsAsFaceByFace) {
    const engine3d_scene::SceneKept kept;
    engine3d_scene::PrepareShowScene();
    for (int slot = 0; slot < engine3d::MaterialSlots; ++slot) engine3d::FaceTextureTable[slot] = surfaces::Texture;
    EXPECT_TRUE(AlongShowMotion(1500, [] {
        engine3d::SortFaceList();
        return PaintTheSame();
    }));
}

// Small faces of each awkward kind, with texture coordinates that vary over
// the face, that wrap, and that do not vary.
TEST_F(RasteriserEqualityTest, AwkwardFacesPaintAsFaceByFace) {
    const struct {
        const char* what;
        int16_t x[3], y[3];
    } faces[] = {
        {"one row", {10, 50, 30}, {40, 40, 41}},
        {"one row, below a point", {30, 10, 50}, {40, 41, 41}},
        {"two rows", {10, 12, 11}, {40, 40, 42}},
        {"a pixel wide", {20, 20, 21}, {10, 60, 35}},
        {"thinner than a pixel", {20, 20, 20}, {10, 60, 35}},
        {"on one line", {10, 30, 50}, {10, 30, 50}},
        {"on one line, steep", {10, 11, 12}, {10, 50, 90}},
        {"flat top", {10, 90, 40}, {20, 20, 70}},
        {"flat bottom", {40, 10, 90}, {20, 70, 70}},
        {"two corners at one point", {40, 40, 90}, {20, 20, 70}},
        {"two corners at one point below", {40, 90, 90}, {20, 70, 70}},
        {"all three at one point", {40, 40, 40}, {20, 20, 20}},
        {"over the top rows", {30, 80, 50}, {-30, 2, 40}},
        {"top half ending at row 1", {30, 80, 50}, {-30, 1, 40}},
        {"top half above row 0", {30, 80, 50}, {-30, -5, 40}},
        {"wholly above row 1", {30, 80, 50}, {-30, -5, 1}},
        {"on row 0 only", {30, 80, 50}, {0, 0, 1}},
        {"over the last rows", {30, 80, 50}, {120, 140, 200}},
        {"from the last row", {30, 80, 50}, {132, 140, 200}},
        {"below the last row", {30, 80, 50}, {133, 140, 200}},
        {"the last row to its end", {150, 160, 160}, {128, 128, 133}},
        {"the last pixels of the picture", {157, 160, 160}, {131, 131, 134}},
        {"across the left edge", {-20, 30, 10}, {10, 40, 90}},
        {"across the right edge", {150, 190, 140}, {10, 40, 90}},
        {"across both edges", {-50, 210, 80}, {10, 40, 90}},
        {"corner at 160 on row 0", {160, 100, 150}, {0, 60, 90}},
        {"corner at 160 on row 1", {160, 100, 150}, {1, 60, 90}},
        {"right of the picture", {161, 200, 170}, {10, 60, 90}},
        {"left of the picture", {-1, -40, -9}, {10, 60, 90}},
        {"taller than 256 rows", {30, 100, 60}, {-200, 40, 100}},
        {"wider than 512 columns", {-400, 300, 60}, {10, 40, 100}},
        {"far out in 16 bits", {-32768, 32767, 60}, {-32768, 32767, 100}},
        {"tall and thin", {80, 81, 80}, {-32000, 0, 32000}},
    };
    const uint32_t varying[3] = {0x30003000, 0x38003400, 0x34003C00};
    const uint32_t wrapping[3] = {0xFFF0FFF0, 0x00200010, 0x7FFF8000};
    const uint32_t same[3] = {0x30803080, 0x30803080, 0x30803080};
    for (const auto& f : faces) {
        for (const auto* env : {varying, wrapping, same}) {
            const Corner corners[3] = {{f.x[0], f.y[0], env[0]}, {f.x[1], f.y[1], env[1]}, {f.x[2], f.y[2], env[2]}};
            EXPECT_TRUE(FacePaintsTheSame(corners)) << f.what << ", coordinates from " << std::hex << env[0];
        }
    }
}

// Frames of random faces over one another, the show's sizes and larger,
// near the picture and far from it, in random material slots.
TEST_F(RasteriserEqualityTest, RandomFacesPaintAsFaceByFace) {
    std::mt19937 random(3);
    auto near = [&random](int low, int high) { return static_cast<int16_t>(low + random() % (high - low + 1)); };
    constexpr int FacesPerFrame = engine3d::MaxFrameVertices / 3;
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<std::array<uint16_t, 3>> faces;
        std::vector<int> slots;
        for (int k = 0; k < FacesPerFrame; ++k) {
            const int16_t cx = near(-20, 180), cy = near(-20, 150);
            const int spread = k % 8 == 0 ? 2000 : k % 4 == 0 ? 80 : 8;
            // Now and then a corner anywhere in 16 bits.
            auto around = [&](int16_t centre, bool anywhere) {
                return anywhere ? static_cast<int16_t>(random()) : static_cast<int16_t>(centre + near(-spread, spread));
            };
            for (int r = 0; r < 3; ++r) {
                const int16_t x = around(cx, k % 64 == 0), y = around(cy, k % 64 == 1);
                const uint32_t env = k % 4 == 0 ? static_cast<uint32_t>(random())
                                                : 0x30003000u + ((random() % 0x2000) << 16) + random() % 0x2000;
                PlaceVertex(3 * k + r, {x, y, env});
            }
            const auto first = static_cast<uint16_t>(3 * k);
            faces.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
            slots.push_back(frame % 2 == 0 ? 0 : static_cast<int>(random() % engine3d::MaterialSlots));
        }
        ListFaces(faces, slots);
        ASSERT_TRUE(PaintTheSame()) << "frame " << frame;
    }
}

}  // namespace
}  // namespace engine3d_test

#endif  // ENGINE_FACE_LANES
