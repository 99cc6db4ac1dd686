#include "host/web/page_screen.h"

#include <emscripten.h>

#include "host/view/text_screen.h"

namespace host {

namespace {

// The canvas takes the picture's own size.
EM_JS(void, PutOnCanvas, (const uint32_t* pixels, int width, int height), {
    const canvas = document.getElementById('screen');
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
});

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
    const int blink = static_cast<int>(nowMilliseconds / CursorBlinkMilliseconds) % 2;
    if (!fresh_ && !(latest_.textMode && blink != drawnBlink_)) return false;
    fresh_ = false;
    drawnBlink_ = blink;
    renderer_.Render(latest_, view_, image_, blink == 0);
    PutOnCanvas(image_.pixels.data(), image_.width, image_.height);
    drawnNumber_ = latestNumber_;
    return true;
}

}  // namespace host
