// The window's picture, in the largest 4:3 area of the window, black around
// it. With a renderer that draws on a GPU: a streaming texture of the view's
// own resolution, which the renderer scales; nearest pixels where the area is
// a whole multiple of the texture, linear filtering elsewhere. Without one
// (a virtual X display, no GL but one that draws on the CPU), the view is
// scaled on this side: SDL's software renderer would only copy a texture
// into the window's surface, one pass more over every pixel. On X11 through
// memory shared with the display (X11WindowLines): the view as it is, which
// the display scales where it has RENDER, or else the picture's distinct
// rows, which the display repeats over their lines; elsewhere straight into
// the window's own surface. Nearest pixels, but for the scanline view's
// one-pixel lines, mixed linearly across (ScreenScaler).
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "host/view/screen_scaler.h"
#include "host/view/view_image.h"
#include "host/x11_window_lines.h"

namespace host {

// The largest 4:3 rectangle of a w x h output, centred.
SDL_Rect FourByThreeRect(int w, int h);

class WindowScreen {
public:
    // Draws through `renderer`; where it is null, through the X display's
    // shared memory or into the window's surface.
    WindowScreen(SDL_Window* window, SDL_Renderer* renderer);
    ~WindowScreen();
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    // False where there is nothing to draw with (SDL_GetError() says why).
    bool CanDraw();

    // Shows `image`; keeps it and hands back the one shown before, for the
    // next to be made in. `fineLines`: the image has lines one pixel high
    // (the scanline view). False when SDL fails (its error in SDL_GetError()).
    bool Show(ViewImage& image, bool fineLines);
    // Shows the last image again (the window was resized or uncovered).
    bool Redraw();

private:
    bool PresentRendered();
    bool FillTexture();
    SDL_Surface* WindowSurface();
    bool PresentOnLines(bool whole);
    bool PresentOnSurface(bool whole);
    bool DrawOnSurface(SDL_Surface* surface, const SDL_Rect& area);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<X11WindowLines> lines_;
    std::vector<int> rowOfLine_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool textureFilled_ = false;  // the texture holds image_
    // The window's surface as last drawn on, and the size drawn at: a new one
    // (resized) gets its bars.
    SDL_Surface* surface_ = nullptr;
    int drawnWidth_ = 0;
    int drawnHeight_ = 0;
    SDL_Surface* staging_ = nullptr;  // the area in the view's layout, where the window's differs
    ViewImage image_;                 // the last one shown
    bool fineLines_ = false;
    ScreenScaler scaler_;
};

}  // namespace host
