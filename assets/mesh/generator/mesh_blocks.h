// Mesh blocks in the layout the engine reads, and their C++ source.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace meshgen {

struct Point16 {
    int16_t x, y, z;
};

struct FaceEntry {
    uint16_t material;
    int vertex[3];  // indices; stored as index x 4
};

// Header, vertex array, face array and (when withNormals) a zero normal
// array, one after the other from byte 16.
std::vector<uint16_t> MeshBlock(const std::vector<Point16>& vertices, const std::vector<FaceEntry>& faces,
                                bool withNormals);

struct NamedBlock {
    std::string declaration;  // e.g. "PROGRAM_STATE uint16_t MainMesh[MainMeshBytes / 2]"
    std::string comment;
    std::vector<uint16_t> words;
};

std::string BlocksSource(const std::vector<NamedBlock>& blocks);

}  // namespace meshgen
