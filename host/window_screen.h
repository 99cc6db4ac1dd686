// The window's picture through an SDL renderer: a streaming texture of the
// view's own resolution, which the renderer scales into the largest 4:3
// area of the window, black around it. Nearest pixels where the area is a
// whole multiple of the texture, linear filtering elsewhere (on a software
// renderer only for one-pixel lines).
#pragma once
#include <SDL.h>

#include "host/view/view_image.h"

namespace host {

// The largest 4:3 rectangle of a w x h output, centred.
SDL_Rect FourByThreeRect(int w, int h);

class WindowScreen {
public:
    explicit WindowScreen(SDL_Renderer* renderer);
    ~WindowScreen();
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    // Fills the texture with `image` and presents it. `fineLines`: the
    // image has lines one pixel high (the scanline view). False when the
    // renderer fails (its error in SDL_GetError()).
    bool Show(const ViewImage& image, bool fineLines);
    // Presents the texture again (the window was resized or uncovered).
    bool Redraw();

private:
    bool Present();

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool software_ = false;
    bool fineLines_ = false;
};

}  // namespace host
