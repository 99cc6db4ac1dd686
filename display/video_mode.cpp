#include "display/video_mode.h"

#include <cstring>

#include "assets/palettes/palettes.h"
#include "display/logo.h"
#include "display/scanline_words.h"
#include "display/text_writer.h"
#include "platform/bios.h"
#include "platform/program_data.h"
#include "platform/vga.h"
#include "surfaces/rgb_buffer.h"

namespace display {

PROGRAM_STATE uint16_t PageIndex;
PROGRAM_STATE volatile uint16_t DisplayStart;
PROGRAM_STATE uint32_t PresentedFrames;

namespace {

constexpr uint8_t VideoMode13h = 0x13;
constexpr uint8_t RetraceBit = 0x08;
constexpr int LogoPaletteFirstColour = 192;

constexpr uint8_t MapMask = MapMaskRegister, MemoryMode = 0x04;
constexpr uint8_t MaximumScanLine = 0x09, UnderlineLocation = 0x14, ModeControl = 0x17;

constexpr uint8_t EvenColumnPlanes = 0x03;
constexpr uint8_t OddColumnPlanes = 0x0C;

// A block's rows: the picture's rows lie one after the other in the page,
// so several go out as one string write.
constexpr int RowsPerBlock = 7;
static_assert(surfaces::PictureHeight % RowsPerBlock == 0);

PROGRAM_STATE uint32_t BlockWords[RowsPerBlock * WordsPerRow];

// One pass over every other picture column, in blocks of 32-bit writes that
// land in the two planes of the map mask.
void PresentColumns(uint16_t pageBase, int firstColumn) {
    for (int y = 0; y < surfaces::PictureHeight; y += RowsPerBlock) {
        for (int r = 0; r < RowsPerBlock; ++r) {
            PackRow(&surfaces::RgbBuffer[(y + r) * surfaces::RgbRowBytes], firstColumn, &BlockWords[r * WordsPerRow]);
        }
        platform::VgaWriteBlock32(static_cast<uint16_t>(pageBase + 3 * y * ScanlineBytes), BlockWords,
                                  RowsPerBlock * WordsPerRow);
    }
}

}  // namespace

void WaitForRetrace() {
    while (!(platform::VgaInputStatus1() & RetraceBit)) {}
}

void SetVideoMode() {
    platform::BiosSetVideoMode(VideoMode13h);
    platform::VgaDacWriteIndex(0);
    for (int i = 0; i < 768; ++i) platform::VgaDacWrite(0);
    platform::VgaSequencerWrite(RegisterWrite(MemoryMode, 0x06));    // chain-4 off, odd/even off
    platform::VgaCrtcWrite(RegisterWrite(UnderlineLocation, 0x00));  // doubleword addressing off
    platform::VgaCrtcWrite(RegisterWrite(ModeControl, 0xE3));        // byte addressing
    platform::VgaCrtcWrite(RegisterWrite(MaximumScanLine, 0x00));    // 400 lines, each shown once
    platform::VgaSequencerWrite(RegisterWrite(MapMask, 0x0F));
    for (uint32_t offset = 0; offset < 0x10000; offset += 4) { platform::VgaWrite32(static_cast<uint16_t>(offset), 0); }
    std::memset(surfaces::RgbBuffer, 0, sizeof surfaces::RgbBuffer);
    WaitForRetrace();
    platform::VgaDacWriteIndex(LogoPaletteFirstColour);
    for (uint8_t component : assets::LogoPalette) platform::VgaDacWrite(component);
}

void PresentFrame() {
    const uint16_t pageBase = PageIndex == 0 ? Page0Base : Page1Base;
    platform::VgaSequencerWrite(RegisterWrite(MapMask, EvenColumnPlanes));
    PresentColumns(pageBase, 0);
    platform::VgaSequencerWrite(RegisterWrite(MapMask, OddColumnPlanes));
    PresentColumns(pageBase, 1);
    DrawTextLine(pageBase);
    DrawLogo(pageBase);
    DisplayStart = pageBase;
    PageIndex = static_cast<uint16_t>(1 - PageIndex);
    ++PresentedFrames;
}

}  // namespace display
