#include "host/web/page_screen.h"

#include <emscripten.h>

#include "pc/vga.h"

namespace host {

namespace {

// The monitor goes on refreshing, and the cursor blinking, whether or not
// the machine runs: the blink follows the page's clock at the display's rate.
constexpr double DisplayFramesPerMillisecond =
    static_cast<double>(pc::Vga::DotClockHz) / (pc::Vga::DotsPerLine * pc::Vga::LinesPerFrame) / 1000;

// The canvas takes the picture's own size.
// JavaScript inside, kept as written.
// clang-format off
EM_JS(void, PutOnCanvas, (const uint32_t* pixels, int width, int height), {
    const canvas = document.getElementById('screen');
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
});
// clang-format on

}  // namespace

void PageScreen::Receive(const pc::DisplayFrame& frame, uint16_t number) {
    latest_ = frame;
    latestNumber_ = number;
    haveLatest_ = fresh_ = true;
}

void PageScreen::SetView(View view) {
    fresh_ = fresh_ || (view != view_ && haveLatest_);
    view_ = view;
}

bool PageScreen::Draw(double nowMilliseconds) {
    if (!haveLatest_) return false;
    const bool cursorOn = TextCursorOn(static_cast<uint64_t>(nowMilliseconds * DisplayFramesPerMillisecond));
    if (!fresh_ && !(latest_.textMode && cursorOn != drawnCursorOn_)) return false;
    fresh_ = false;
    drawnCursorOn_ = cursorOn;
    renderer_.Render(latest_, view_, image_, cursorOn);
    PutOnCanvas(image_.pixels.data(), image_.width, image_.height);
    drawnNumber_ = latestNumber_;
    return true;
}

}  // namespace host
