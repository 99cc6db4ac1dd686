#include "engine3d/face_sort.h"

#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE uint32_t SortScratch[SortScratchCapacity];

namespace {

constexpr int FirstKeyBit = 21;  // bit 5 of the DepthSum
constexpr int LastKeyBit = 31;

// Entries with the bit clear fill the scratch upward from position 0, those
// with it set downward from position FaceCount; then both runs go back in
// reading order, the clear ones first.
void SortPass(int bit) {
    int up = 0;
    int down = FaceCount;
    for (int i = 0; i < FaceCount && (FaceList[i] & FaceListEndBit) == 0; ++i) {
        // Written at both free positions, but only the one its bit picks is
        // taken: this keeps the unpredictable bit out of the branches.
        const uint32_t entry = FaceList[i];
        const int set = (entry >> bit) & 1;
        SortScratch[up] = entry;
        SortScratch[down] = entry;
        up += 1 - set;
        down -= set;
    }
    SortScratch[up] = FaceListEnd;

    int out = 0;
    for (int i = 0; i < up; ++i) FaceList[out++] = SortScratch[i];
    for (int i = FaceCount; i > down; --i) FaceList[out++] = SortScratch[i];
    FaceList[out] = FaceListEnd;
}

}  // namespace

void SortFaceList() {
    if (FaceCount == 0) return;
    for (int bit = FirstKeyBit; bit <= LastKeyBit; ++bit) SortPass(bit);
}

}  // namespace engine3d
