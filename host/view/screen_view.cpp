#include "host/view/screen_view.h"

namespace host {

const char* ViewName(View view) { return view == View::Mixed ? "mixed" : "scanlines"; }

std::optional<View> ViewFromName(std::string_view name) {
    if (name == "mixed") return View::Mixed;
    if (name == "scanlines") return View::Scanlines;
    return std::nullopt;
}

View OtherView(View view) { return view == View::Mixed ? View::Scanlines : View::Mixed; }

void ViewRenderer::MakeLevels(const pc::DisplayFrame& frame, View view, bool cursorOn) {
    if (frame.textMode) {
        TextLevels(frame.text, cursorOn, levels_);
    } else if (view == View::Mixed && HasInterleavedRows(frame)) {
        MixedLevels(frame, levels_);
    } else {
        ScanlineLevels(frame, levels_);
    }
}

void ViewRenderer::Render(const pc::DisplayFrame& frame, View view, ViewImage& out, bool cursorOn) {
    MakeLevels(frame, view, cursorOn);
    scaler_.Scale(levels_, levels_.width, levels_.height, layout_, out);
}

void ViewRenderer::RenderScaled(const pc::DisplayFrame& frame, View view, int width, int height, ViewImage& out,
                                bool cursorOn) {
    MakeLevels(frame, view, cursorOn);
    scaler_.Scale(levels_, width, height, layout_, out);
}

}  // namespace host
