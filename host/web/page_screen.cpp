#include "host/web/page_screen.h"

#include <emscripten.h>

namespace host {

namespace {

// The canvas takes the picture's own size; the page scales it to 4:3.
EM_JS(void, PutOnCanvas, (const uint8_t* rgba, int width, int height), {
    const canvas = document.getElementById('screen');
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
});

}  // namespace

void ToCanvasImage(const pc::DisplayFrame& frame, bool cursorOn, RgbImage& scratch, CanvasImage& image) {
    RenderFrame(frame, cursorOn, scratch);
    image.width = scratch.width;
    image.height = scratch.height;
    image.rgba.resize(scratch.pixels.size() * 4);
    uint8_t* out = image.rgba.data();
    for (const uint32_t p : scratch.pixels) {
        *out++ = static_cast<uint8_t>(p >> 16);
        *out++ = static_cast<uint8_t>(p >> 8);
        *out++ = static_cast<uint8_t>(p);
        *out++ = 0xFF;
    }
}

void PageScreen::Receive(const pc::DisplayFrame& frame, uint16_t number) {
    latest_ = frame;
    latestNumber_ = number;
    haveLatest_ = fresh_ = true;
}

bool PageScreen::Draw(double nowMilliseconds) {
    if (!haveLatest_) return false;
    const int blink = static_cast<int>(nowMilliseconds / CursorBlinkMilliseconds) % 2;
    if (!fresh_ && !(latest_.textMode && blink != drawnBlink_)) return false;
    fresh_ = false;
    drawnBlink_ = blink;
    ToCanvasImage(latest_, blink == 0, scratch_, image_);
    PutOnCanvas(image_.rgba.data(), image_.width, image_.height);
    drawnAny_ = true;
    drawnNumber_ = latestNumber_;
    return true;
}

}  // namespace host
