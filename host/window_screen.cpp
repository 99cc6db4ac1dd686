/*
 * Keeps the last picture shown and draws it, centred at 4:3, by one of three paths. Show takes a
 * new picture and Redraw repeats the kept one; both go to the renderer if there is one, else to
 * the X display's shared rows, else to the window's surface. The shared rows can be given up for
 * the surface while running, but not taken up again. Both of these paths remember the size last
 * drawn at, so that a new picture at the same size can leave the bars alone.
 */
#include "host/window_screen.h"

#include <cstring>
#include <utility>

namespace host {

namespace {

// SDL's RGB888 is the view's 0x00RRGGBB.
constexpr Uint32 ViewFormat = SDL_PIXELFORMAT_RGB888;

// An area smaller than the picture does not count: 320 % 640 is 320. The picture's sides must not
// be zero, which Show checks before it keeps one.
bool WholeMultiple(const SDL_Rect& area, const ViewImage& image) {
    return area.w % image.width == 0 && area.h % image.height == 0;
}

// The parts of a w x h output beside or above and below the picture's area.
void Bars(int w, int h, const SDL_Rect& area, SDL_Rect bars[2]) {
    if (area.x > 0) {
        bars[0] = {0, 0, area.x, h};
        // The second bar takes all that is left, odd pixel included: at 1921 x 1080 the area is
        // 1440 wide from x 240, and the bars are 240 and 241 wide.
        bars[1] = {area.x + area.w, 0, w - area.x - area.w, h};
    } else {
        bars[0] = {0, 0, w, area.y};
        bars[1] = {0, area.y + area.h, w, h - area.y - area.h};
    }
}

void CopyRows(const ViewImage& image, uint32_t* out, size_t pitch) {
    const auto width = static_cast<size_t>(image.width);
    // Row by row, since reserved rows may be wider than the picture; `pitch` counts pixels, not
    // bytes.
    for (int y = 0; y < image.height; ++y, out += pitch) {
        std::memcpy(out, &image.pixels[y * width], width * sizeof(uint32_t));
    }
}

}  // namespace

SDL_Rect FourByThreeRect(int w, int h) {
    SDL_Rect r{0, 0, w, h};
    // Compares w / h with 4 / 3 in whole numbers: 1920 x 1080 gives 5760 > 4320, so the width
    // becomes 1440 from x 240; 800 x 1000 gives 2400 against 4000, so the height becomes 600 from
    // y 200.
    if (w * 3 > h * 4) {
        r.w = h * 4 / 3;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * 3 / 4;
        r.y = (h - r.h) / 2;
    }
    return r;
}

WindowScreen::WindowScreen(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer), lines_(renderer ? nullptr : X11WindowLines::For(window)) {}

bool WindowScreen::CanDraw() { return renderer_ || lines_ || WindowSurface(); }

// The window's surface in the display's own memory, without a GL texture in
// between.
SDL_Surface* WindowScreen::WindowSurface() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(window_);
}

// The texture belongs to the renderer and the shared rows use the window's X connection, so the
// caller must keep both alive until this has run.
WindowScreen::~WindowScreen() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (staging_) SDL_FreeSurface(staging_);
}

bool WindowScreen::Show(ViewImage& image, bool fineLines) {
    if (image.width <= 0 || image.height <= 0) return true;
    // Swapped before drawing, so that after a failed draw Redraw still has the new picture.
    std::swap(image_, image);
    fineLines_ = fineLines;
    textureFilled_ = false;
    return renderer_ ? PresentRendered() : lines_ ? PresentOnLines(false) : PresentOnSurface(false);
}

bool WindowScreen::Redraw() {
    if (image_.pixels.empty()) return true;
    return renderer_ ? PresentRendered() : lines_ ? PresentOnLines(true) : PresentOnSurface(true);
}

bool WindowScreen::FillTexture() {
    // A redraw of the same picture skips the upload; the flag is set only once an upload has
    // succeeded.
    if (textureFilled_) return true;
    if (!texture_ || textureWidth_ != image_.width || textureHeight_ != image_.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, ViewFormat, SDL_TEXTUREACCESS_STREAMING, image_.width, image_.height);
        textureWidth_ = textureHeight_ = 0;
        if (!texture_) return false;
        textureWidth_ = image_.width;
        textureHeight_ = image_.height;
    }
    if (SDL_UpdateTexture(texture_, nullptr, image_.pixels.data(), image_.width * 4) != 0) return false;
    textureFilled_ = true;
    return true;
}

bool WindowScreen::PresentRendered() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    const SDL_Rect area = FourByThreeRect(w, h);
    if (area.w <= 0 || area.h <= 0) return true;  // nothing of the window to draw in
    if (!FillTexture()) return false;
    SDL_SetTextureScaleMode(texture_, WholeMultiple(area, image_) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Rect bars[2];
    // The bars are drawn every time, since SDL does not keep the back buffer's contents after a
    // present.
    Bars(w, h, area, bars);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (SDL_RenderFillRects(renderer_, bars, 2) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &area) != 0) {
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

// The distinct rows of the picture, each line shown by the display from its
// row; a display that gives no more shared memory (a much larger window)
// leaves the window's surface to draw on.
bool WindowScreen::PresentOnLines(bool whole) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Rect area = FourByThreeRect(w, h);
    if (area.w <= 0 || area.h <= 0) return true;
    const bool mixing = fineLines_ && !WholeMultiple(area, image_);
    const bool scaled = !mixing && lines_->CanScale();
    // For a 640 x 400 picture in a 1440 x 1080 area: 640 x 400 when the display scales, 1440 x
    // 1080 when mixing, 1440 x 400 otherwise. Reserve may replace the memory, so rows() and
    // pitch() are read after it.
    if (!lines_->Reserve(scaled ? image_.width : area.w, mixing ? area.h : image_.height)) {
        // From here on Show and Redraw use the surface, which has no bars yet.
        lines_.reset();
        return PresentOnSurface(true);
    }
    if (scaled) {
        CopyRows(image_, lines_->rows(), lines_->pitch());
    } else if (mixing) {
        scaler_.MixingLines(image_, area.w, area.h, lines_->rows(), lines_->pitch());
        rowOfLine_.resize(static_cast<size_t>(area.h));
        // Mixing makes a row for each window line, so line y shows row y.
        for (int y = 0; y < area.h; ++y) rowOfLine_[y] = y;
    } else {
        scaler_.NearestRows(image_, area.w, area.h, lines_->rows(), lines_->pitch(), rowOfLine_);
    }
    if (whole || w != drawnWidth_ || h != drawnHeight_) {
        SDL_Rect bars[2];
        Bars(w, h, area, bars);
        lines_->Clear(bars, 2);
    }
    if (scaled) {
        lines_->PutScaled(image_.width, image_.height, area);
    } else {
        lines_->Put(area.x, area.y, area.w, rowOfLine_);
    }
    drawnWidth_ = w;
    drawnHeight_ = h;
    return true;
}

// The image into `area` of the window's surface (or of the staging surface,
// blitted there, where the window's pixels are laid out otherwise).
bool WindowScreen::DrawOnSurface(SDL_Surface* surface, const SDL_Rect& area) {
    const bool direct = surface->format->format == ViewFormat;
    if (!direct && (!staging_ || staging_->w != area.w || staging_->h != area.h)) {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, ViewFormat);
        if (!staging_) return false;
    }
    SDL_Surface* target = direct ? surface : staging_;
    const SDL_Rect place = direct ? area : SDL_Rect{0, 0, area.w, area.h};
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    // SDL's pitch is in bytes, so the row is found in bytes before x is added in pixels.
    auto* row = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(place.y) * target->pitch;
    uint32_t* at = reinterpret_cast<uint32_t*>(row) + place.x;
    const size_t pitch = static_cast<size_t>(target->pitch) / 4;
    if (fineLines_ && !WholeMultiple(area, image_)) {
        scaler_.MixingLines(image_, place.w, place.h, at, pitch);
    } else {
        scaler_.Nearest(image_, place.w, place.h, at, pitch);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (direct) return true;
    // A copy, because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect to = area;
    return SDL_BlitSurface(staging_, nullptr, surface, &to) == 0;
}

// `whole`: the bars too, for a surface that may not hold them (a new one,
// or after a window event: SDL may have made it anew at the same size).
bool WindowScreen::PresentOnSurface(bool whole) {
    SDL_Surface* surface = WindowSurface();
    if (!surface) return false;
    const SDL_Rect area = FourByThreeRect(surface->w, surface->h);
    if (area.w <= 0 || area.h <= 0) return true;
    whole = whole || surface != surface_ || surface->w != drawnWidth_ || surface->h != drawnHeight_;
    // Forgotten until the drawing succeeds, so that after a failure the next call draws the bars
    // too.
    surface_ = nullptr;
    SDL_Rect changed[3];
    int count = 0;
    if (whole) {
        SDL_Rect bars[2];
        Bars(surface->w, surface->h, area, bars);
        if (SDL_FillRects(surface, bars, 2, SDL_MapRGB(surface->format, 0, 0, 0)) != 0) return false;
        for (const SDL_Rect& bar : bars) {
            // Empty bars are left out: a window of exactly 4:3 has two of no height.
            if (bar.w > 0 && bar.h > 0) changed[count++] = bar;
        }
    }
    if (!DrawOnSurface(surface, area)) return false;
    surface_ = surface;
    drawnWidth_ = surface->w;
    drawnHeight_ = surface->h;
    changed[count++] = area;
    return SDL_UpdateWindowSurfaceRects(window_, changed, count) == 0;
}

}  // namespace host
