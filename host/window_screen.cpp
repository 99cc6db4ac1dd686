#include "host/window_screen.h"

#include <utility>

namespace host {

SDL_Rect FourByThreeRect(int w, int h) {
    SDL_Rect r{0, 0, w, h};
    if (w * 3 > h * 4) {
        r.w = h * 4 / 3;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * 3 / 4;
        r.y = (h - r.h) / 2;
    }
    return r;
}

WindowScreen::~WindowScreen() {
    if (texture_) SDL_DestroyTexture(texture_);
}

WindowScreen::WindowScreen(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

bool WindowScreen::Show(ViewImage& image, bool fineLines) {
    if (image.width <= 0 || image.height <= 0) return true;
    std::swap(image_, image);
    fineLines_ = fineLines;
    filled_ = false;
    return Present();
}

bool WindowScreen::Redraw() { return image_.pixels.empty() || Present(); }

// A texture of width x height with image_ in it, scaled by whole pixels.
bool WindowScreen::Fill(int width, int height) {
    if (filled_ && width == width_ && height == height_) return true;
    if (!texture_ || width != width_ || height != height_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // SDL's RGB888 is the view's 0x00RRGGBB.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        width_ = height_ = 0;
        if (!texture_) return false;
        width_ = width;
        height_ = height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    nearest_.Scale(image_, width, height, static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch) / 4);
    SDL_UnlockTexture(texture_);
    filled_ = true;
    return true;
}

bool WindowScreen::Present() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    const SDL_Rect area = FourByThreeRect(w, h);
    if (area.w <= 0 || area.h <= 0) return true;  // nothing of the window to draw in
    // A GPU filters for nothing; SDL's software renderer takes several times
    // as long for it, so there only thin scanlines get it, which nearest
    // pixels would draw unevenly thick.
    const bool whole = area.w % image_.width == 0 && area.h % image_.height == 0;
    const bool filter = !whole && (fineLines_ || !software_);
    const bool scaleHere = software_ && !filter;
    if (!Fill(scaleHere ? area.w : image_.width, scaleHere ? area.h : image_.height)) return false;
    SDL_SetTextureScaleMode(texture_, filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Black bars beside or above and below the picture; the picture covers the rest.
    const SDL_Rect bars[2] = {area.x > 0 ? SDL_Rect{0, 0, area.x, h} : SDL_Rect{0, 0, w, area.y},
                              area.x > 0 ? SDL_Rect{area.x + area.w, 0, w - area.x - area.w, h}
                                         : SDL_Rect{0, area.y + area.h, w, h - area.y - area.h}};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (SDL_RenderFillRects(renderer_, bars, 2) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &area) != 0) {
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace host
