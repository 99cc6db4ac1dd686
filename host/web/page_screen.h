// The machine's screen on the page's canvas: the latest picture the VGA sent
// out, put on the canvas at the browser's animation frames, in the mixed view
// or as scanlines.
#pragma once
#include <cstdint>

#include "host/view/screen_view.h"
#include "pc/display_frame.h"

namespace host {

class PageScreen {
public:
    // From the machine at each retrace: its picture and display frame number.
    void Receive(const pc::DisplayFrame& frame, uint16_t number);
    void SetView(View view);
    // At an animation frame: a new picture, another view or the text
    // cursor's blink goes on the canvas. Returns true when it drew.
    bool Draw(double nowMilliseconds);

    View view() const { return view_; }
    uint16_t drawnNumber() const { return drawnNumber_; }

private:
    pc::DisplayFrame latest_;
    uint16_t latestNumber_ = 0;
    bool haveLatest_ = false;
    bool fresh_ = false;

    View view_ = View::Mixed;
    uint16_t drawnNumber_ = 0;
    bool drawnCursorOn_ = false;
    // The one place where the machine's picture becomes the canvas's pixels:
    // at the view's own size, as ImageData wants them; the page scales to 4:3.
    ViewRenderer renderer_{RgbaBytes};
    ViewImage image_;
};

}  // namespace host
