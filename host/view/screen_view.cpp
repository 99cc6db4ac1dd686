/*
 * Picks how a frame becomes levels, by its mode and the view asked for, and has the area scaler
 * turn those levels into pixels. Both render calls go through MakeLevels, which overwrites the
 * renderer's levels_, so levels() shows the latest frame only.
 */
#include "host/view/screen_view.h"

namespace host {

const char* ViewName(View view) { return view == View::Mixed ? "mixed" : "scanlines"; }

std::optional<View> ViewFromName(std::string_view name) {
    if (name == "mixed") return View::Mixed;
    if (name == "scanlines") return View::Scanlines;
    return std::nullopt;
}

View OtherView(View view) { return view == View::Mixed ? View::Scanlines : View::Mixed; }

bool SameScreen(const pc::DisplayFrame& a, const pc::DisplayFrame& b) {
    if (a.textMode != b.textMode) return false;
    if (a.textMode) {
        // Only the blink phase of the retrace counts: 3 and 12 match, 15 and 16 differ.
        return a.text.cells == b.text.cells && a.text.cursorRow == b.text.cursorRow &&
               a.text.cursorColumn == b.text.cursorColumn && TextCursorOn(a.retrace) == TextCursorOn(b.retrace);
    }
    return a.width == b.width && a.height == b.height && a.lineRepeat == b.lineRepeat && a.dac == b.dac &&
           a.pixels == b.pixels;
}

void ViewRenderer::MakeLevels(const pc::DisplayFrame& frame, View view, bool cursorOn) {
    if (frame.textMode) {
        TextLevels(frame.text, cursorOn, levels_);
    } else if (view == View::Mixed && HasInterleavedRows(frame)) {
        // Reached only for the interleaved layout; other graphics frames fall through to scanlines
        // even in the mixed view.
        MixedLevels(frame, levels_);
    } else {
        ScanlineLevels(frame, levels_);
    }
}

void ViewRenderer::Render(const pc::DisplayFrame& frame, View view, ViewImage& out, bool cursorOn) {
    MakeLevels(frame, view, cursorOn);
    // Output and level sizes are equal here, so the scaler only converts levels to pixels.
    scaler_.Scale(levels_, levels_.width, levels_.height, layout_, out);
}

void ViewRenderer::RenderScaled(const pc::DisplayFrame& frame, View view, int width, int height, ViewImage& out,
                                bool cursorOn) {
    MakeLevels(frame, view, cursorOn);
    scaler_.Scale(levels_, width, height, layout_, out);
}

}  // namespace host
