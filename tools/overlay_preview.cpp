// Writes PNG captures of the credit lines and the logo over the show's first
// floor, as the machine's screen shows them, to be looked at: each at the
// screen's 320 x 400 and stretched to the 4:3 picture that a monitor shows.
//
// usage: overlay_preview OUTPUT_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "assets/palettes/palettes.h"
#include "display/credit_lines.h"
#include "display/logo.h"
#include "display/text_writer.h"
#include "display/video_mode.h"
#include "effects/blend.h"
#include "effects/blend_table.h"
#include "effects/crawlers.h"
#include "effects/first_texture.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "host/png_writer.h"
#include "pc/machine.h"
#include "platform/vga.h"
#include "surfaces/sine_table.h"
#include "tests/display/page_capture.h"

namespace {

// The floor of the first half with its crawlers, a few seconds in.
void RenderFloor(int frames) {
    surfaces::BuildSineTable();
    effects::BuildFloorRowTable();
    effects::BuildBlendTable();
    effects::PrepareFirstTexture();
    effects::InitCrawlers();
    effects::FloorPosition = {0, 0x800000};
    effects::CrawlerCount = effects::CrawlerTableSize;
    for (int f = 0; f < frames; ++f) {
        effects::MoveCrawlers();
        effects::DrawFloor();
        effects::BlendBackground();
        effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
        effects::FloorPosition.x += 0x8000;
    }
}

// Colours 0 to 191 as the fader leaves them at full brightness.
void LoadFullBrightness() {
    platform::VgaDacWriteIndex(0);
    for (uint8_t component : assets::SourcePalette) platform::VgaDacWrite(component);
}

bool WriteCapture(pc::Machine& machine, const std::string& path) {
    const display::PageImage page = display::CapturePage(machine, display::DisplayStart);
    const auto& dac = machine.vga().dac();
    const std::array<uint8_t, 768> palette = dac;
    if (!host::WriteIndexedPng(path + ".png", display::PageColumns, display::PageScanlines, page.pixels, palette)) {
        return false;
    }
    // 4:3 at 1280 x 960: each column four pixels wide, each scanline 2.4 high.
    constexpr int Width = 1280, Height = 960;
    std::vector<uint8_t> stretched(Width * Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) stretched[y * Width + x] = page.at(x / 4, y * display::PageScanlines / Height);
    }
    return host::WriteIndexedPng(path + "_4x3.png", Width, Height, stretched, palette);
}

// Presents the picture, then draws the overlays into the page just written,
// as the presentation does at its end.
void PresentWithOverlays() {
    display::PresentFrame();
    display::DrawTextLine(display::DisplayStart);
    display::DrawLogo(display::DisplayStart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: overlay_preview OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    pc::Machine machine;
    bool written = true;
    machine.Run([&] {
        display::SetVideoMode();
        RenderFloor(240);
        LoadFullBrightness();
        display::TextVisible = 1;
        for (int line = 1; line <= display::CreditLineCount; ++line) {
            display::TextWriter(display::CreditLines[line]);
            PresentWithOverlays();
            written &= WriteCapture(machine, dir + "/credit_line" + std::to_string(line));
        }
        display::TextWriter("ABCDEFGHIJKLMNOPQ");
        PresentWithOverlays();
        written &= WriteCapture(machine, dir + "/alphabet1");
        display::TextWriter("RSTUVWXYZ 0123?");
        PresentWithOverlays();
        written &= WriteCapture(machine, dir + "/alphabet2");
    });
    if (!written) std::fprintf(stderr, "could not write the captures into %s\n", dir.c_str());
    return written ? 0 : 1;
}
