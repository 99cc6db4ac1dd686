// The perspective floor: the Texture seen as an endless plane that turns by
// the FloorAngle and slides by the FloorPosition.
#pragma once
#include <cstdint>

namespace effects {

// 8192 units make a full turn; bits 2..12 select the SineTable entry.
extern uint16_t FloorAngle;

// 16.16 fixed-point texels; the upper 16 bits are whole texels.
struct FloorPoint {
    int32_t x;
    int32_t y;
};
extern FloorPoint FloorPosition;

// Subtracted from the FloorAngle once per display frame.
constexpr uint16_t FloorRotationSpeed = 2;

// Repaints the whole BackgroundBuffer with the floor. Takes the faster of
// the two ways below, which give the same picture.
void DrawFloor();

// Two 16-bit additions and one texel read per pixel, pixels stored in pairs.
void DrawFloorInPairs();

// Eight columns' coordinates and texel addresses at a time, in vectors.
void DrawFloorInVectors();

}  // namespace effects
