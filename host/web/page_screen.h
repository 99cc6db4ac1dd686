// The machine's screen on the page's canvas: the latest picture the VGA sent
// out, put on the canvas at the browser's animation frames.
#pragma once
#include <cstdint>
#include <vector>

#include "host/text_renderer.h"
#include "pc/display_frame.h"

namespace host {

// The canvas's pixels for a picture: RGBA, 4 bytes a pixel, row-major.
struct CanvasImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The one place where the machine's picture becomes the canvas's: graphics
// through the DAC as the VGA sends it (the scanline view), text mode as the
// window shows it.
void ToCanvasImage(const pc::DisplayFrame& frame, bool cursorOn, RgbImage& scratch, CanvasImage& image);

class PageScreen {
public:
    // From the machine at each retrace: its picture and display frame number.
    void Receive(const pc::DisplayFrame& frame, uint16_t number);
    // At an animation frame: a new picture, or the text cursor's blink, goes
    // on the canvas. Returns true when it drew.
    bool Draw(double nowMilliseconds);

    bool drawnAny() const { return drawnAny_; }
    uint16_t drawnNumber() const { return drawnNumber_; }

private:
    pc::DisplayFrame latest_;
    uint16_t latestNumber_ = 0;
    bool haveLatest_ = false;
    bool fresh_ = false;

    bool drawnAny_ = false;
    uint16_t drawnNumber_ = 0;
    int drawnBlink_ = -1;
    RgbImage scratch_;
    CanvasImage image_;
};

}  // namespace host
