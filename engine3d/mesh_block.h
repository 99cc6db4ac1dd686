// Reading and writing a mesh block: one run of little-endian 16-bit words.
// Header (byte offsets): 0 vertex count, 2 face count, 4 vertex array,
// 6 face array, 8 normal array (0: none), 10 block size, 12..15 reserved.
// Vertex and normal records are x, y, z (signed); a face record is the
// material and three vertex references (vertex index x 4).
#pragma once
#include <cstdint>

namespace engine3d {

// Word positions of the header fields.
constexpr int MeshVertexCountWord = 0;
constexpr int MeshFaceCountWord = 1;
constexpr int MeshVertexArrayWord = 2;
constexpr int MeshFaceArrayWord = 3;
constexpr int MeshNormalArrayWord = 4;

struct Vector16 {
    int16_t x;
    int16_t y;
    int16_t z;
};

struct MeshFace {
    uint16_t material;
    uint16_t vertex[3];  // indices, each reference divided by 4
};

constexpr uint16_t MeshVertexCount(const uint16_t* mesh) { return mesh[MeshVertexCountWord]; }
constexpr uint16_t MeshFaceCount(const uint16_t* mesh) { return mesh[MeshFaceCountWord]; }
constexpr bool MeshHasNormals(const uint16_t* mesh) { return mesh[MeshNormalArrayWord] != 0; }

constexpr Vector16 ReadVector16(const uint16_t* words) {
    return Vector16{static_cast<int16_t>(words[0]), static_cast<int16_t>(words[1]), static_cast<int16_t>(words[2])};
}

constexpr Vector16 MeshVertex(const uint16_t* mesh, int i) {
    return ReadVector16(mesh + mesh[MeshVertexArrayWord] / 2 + 3 * i);
}

constexpr Vector16 MeshNormal(const uint16_t* mesh, int i) {
    return ReadVector16(mesh + mesh[MeshNormalArrayWord] / 2 + 3 * i);
}

// Material, then the three references as stored.
constexpr const uint16_t* MeshFaceWords(const uint16_t* mesh, int j) {
    return mesh + mesh[MeshFaceArrayWord] / 2 + 4 * j;
}

constexpr MeshFace ReadMeshFace(const uint16_t* mesh, int j) {
    const uint16_t* words = MeshFaceWords(mesh, j);
    return MeshFace{words[0],
                    {static_cast<uint16_t>(words[1] / 4), static_cast<uint16_t>(words[2] / 4),
                     static_cast<uint16_t>(words[3] / 4)}};
}

inline void WriteMeshNormal(uint16_t* mesh, int i, Vector16 normal) {
    uint16_t* words = mesh + mesh[MeshNormalArrayWord] / 2 + 3 * i;
    words[0] = static_cast<uint16_t>(normal.x);
    words[1] = static_cast<uint16_t>(normal.y);
    words[2] = static_cast<uint16_t>(normal.z);
}

}  // namespace engine3d
