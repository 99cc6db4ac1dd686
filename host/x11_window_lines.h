// An SDL window's picture on an X display without a GPU, put line by line
// from an image in memory shared with the display: each of the picture's
// distinct rows is written once, and the display repeats it over the lines
// that show it (a mixed view's row covers five or six lines of the window).
// Only the rows are filled on this side; the X server copies the lines, as
// a GPU's scaler would. Where the display has the RENDER extension, it also
// scales a whole picture of the view's own size (PutScaled), so this side
// fills no more than that picture.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class X11WindowLines {
public:
    // Null where the window is not on X11, the display shares no memory with
    // this process (a remote one) or its pixels are not 0x00RRGGBB.
    static std::unique_ptr<X11WindowLines> For(SDL_Window* window);
    ~X11WindowLines();
    X11WindowLines(const X11WindowLines&) = delete;
    X11WindowLines& operator=(const X11WindowLines&) = delete;

    // Room for `rows` rows of `width` pixels; false if the display gives none.
    bool Reserve(int width, int rows);
    uint32_t* rows() { return pixels_; }
    size_t pitch() const { return pitch_; }  // in pixels

    // Black over `rects`.
    void Clear(const SDL_Rect* rects, int count);
    // Window line top + y shows row rowOfLine[y], `width` pixels from x;
    // returns when the display has taken them, so the rows may be written
    // again.
    void Put(int x, int top, int width, const std::vector<int>& rowOfLine);

    // Whether the display scales (PutScaled may be called).
    bool CanScale() const;
    // The image's first `height` rows of `width` pixels scaled by the display
    // into `area` of the window, nearest pixels; returns when the display has
    // taken them.
    void PutScaled(int width, int height, const SDL_Rect& area);

private:
    struct Display;
    explicit X11WindowLines(std::unique_ptr<Display> display);
    void Release();
    void ReleaseScaling();

    std::unique_ptr<Display> display_;
    uint32_t* pixels_ = nullptr;
    size_t pitch_ = 0;
    int width_ = 0;
    int rows_ = 0;
};

}  // namespace host
