// The machine's screen as people look at it, for the window, the captures,
// the video and the web page. `Scanlines` is the picture as the VGA sends it;
// `Mixed` mixes each three scanlines of the show's 400-line mode into one
// row, as the eye mixes the red, green and blue lines on a CRT (see
// docs/views.md). Text mode and every other register layout look the same
// in both views. Both are meant to be shown at 4:3.
#pragma once
#include <optional>
#include <string_view>

#include "host/view/area_scaler.h"
#include "host/view/screen_levels.h"
#include "host/view/view_image.h"
#include "pc/display_frame.h"

namespace host {

enum class View { Scanlines, Mixed };

const char* ViewName(View view);  // "scanlines", "mixed"
std::optional<View> ViewFromName(std::string_view name);
View OtherView(View view);

// The VGA blinks the text cursor every 16 frames of the display.
constexpr bool TextCursorOn(uint64_t retrace) { return retrace / 16 % 2 == 0; }

// Whether two scan-outs look the same on the monitor (the text cursor's
// blink included), so that the second need not be drawn again.
bool SameScreen(const pc::DisplayFrame& a, const pc::DisplayFrame& b);

// Keeps the tables and buffers of the last size asked for, so that one
// renderer per consumer makes a stream of frames without allocating.
class ViewRenderer {
public:
    explicit ViewRenderer(const PixelLayout& layout = Xrgb8888) : layout_(layout) {}

    // At the screen's own resolution: 320 x 400 (scanlines) or 320 x 133
    // (mixed) in the show's mode, 640 x 400 in text mode. `cursorOn` is the
    // text cursor's blink phase.
    void Render(const pc::DisplayFrame& frame, View view, ViewImage& out, bool cursorOn = true);

    // Scaled to width x height by area averaging (AreaScaler).
    void RenderScaled(const pc::DisplayFrame& frame, View view, int width, int height, ViewImage& out,
                      bool cursorOn = true);

    // The 6-bit levels the last call scaled.
    const ScreenLevels& levels() const { return levels_; }

private:
    void MakeLevels(const pc::DisplayFrame& frame, View view, bool cursorOn);

    PixelLayout layout_;
    ScreenLevels levels_;
    AreaScaler scaler_;
};

}  // namespace host
