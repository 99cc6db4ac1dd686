#include "host/window_screen.h"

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

bool WindowScreen::Show(const ViewImage& image, bool fineLines) {
    if (image.width <= 0 || image.height <= 0) return true;
    fineLines_ = fineLines;
    if (!texture_ || image.width != width_ || image.height != height_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // SDL's RGB888 is the view's 0x00RRGGBB.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, image.width,
                                     image.height);
        if (!texture_) return false;
        width_ = image.width;
        height_ = image.height;
    }
    if (SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * 4) != 0) return false;
    return Present();
}

bool WindowScreen::Redraw() { return !texture_ || Present(); }

bool WindowScreen::Present() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    const SDL_Rect area = FourByThreeRect(w, h);
    // A GPU filters for nothing; SDL's software renderer takes several times
    // as long for it, so there only thin scanlines get it, which nearest
    // pixels would draw unevenly thick.
    const bool whole = area.w % width_ == 0 && area.h % height_ == 0;
    const bool filter = !whole && (fineLines_ || !software_);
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
