#include "display/logo.h"

#include "assets/logo/logo_bitmap.h"
#include "display/video_mode.h"
#include "platform/program_data.h"
#include "platform/vga.h"

namespace display {

PROGRAM_STATE uint8_t LogoEnabled = 1;

namespace {

// The run's pixels that lie in plane p, every fourth screen column: bytes
// one after the other in the plane, one string write.
void DrawRunInPlane(uint16_t pageBase, int row, int plane) {
    const assets::LogoRun run = assets::LogoRuns[row];
    const auto line = static_cast<uint16_t>(pageBase + (assets::LogoTop + row) * ScanlineBytes);
    int column = assets::LogoLeft + run.first;
    column += (plane - column % 4 + 4) % 4;
    const int first = column;
    uint8_t bytes[assets::LogoWidth / 4 + 1];
    uint16_t count = 0;
    for (; column <= assets::LogoLeft + run.last; column += 4) {
        bytes[count++] = assets::LogoBitmap[row][column - assets::LogoLeft];
    }
    if (count > 0) platform::VgaWriteBlock8(static_cast<uint16_t>(line + first / 4), bytes, count);
}

}  // namespace

void DrawLogo(uint16_t pageBase) {
    if (LogoEnabled == 0) return;
    for (int p = 0; p < 4; ++p) {
        platform::VgaSequencerWrite(RegisterWrite(MapMaskRegister, static_cast<uint8_t>(1 << p)));
        for (int row = 0; row < assets::LogoHeight; ++row) DrawRunInPlane(pageBase, row, p);
    }
}

}  // namespace display
