#include "host/x11_window_lines.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace host {

struct X11WindowLines::Display {
    ::Display* display;
    Window window;
    Visual* visual;
    int depth;
    GC gc;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    // For scaling by the display: the window's and its pixels' format (null
    // without RENDER), and a pixmap of the picture's size the image goes to
    // first.
    XRenderPictFormat* format = nullptr;
    Picture windowPicture = None;
    Pixmap pixmap = None;
    Picture pixmapPicture = None;
    int pixmapWidth = 0;
    int pixmapHeight = 0;
    SDL_Rect scaledArea{};
};

namespace {

// XDestroyImage frees an image's pixels and its extension data, which for a
// shared image are the segment and our own segment record: neither is
// Xlib's to free.
void DestroySharedImage(XImage* image) {
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
}

// A display on another machine refuses the attach with an X error, which
// must not end the program: noted while the attach is waited for.
bool attachRefused = false;
int NoteRefusedAttach(::Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

}  // namespace

std::unique_ptr<X11WindowLines> X11WindowLines::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    ::Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        return nullptr;
    }
    const Visual* visual = attributes.visual;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return nullptr;
    auto shown = std::make_unique<Display>();
    shown->display = display;
    shown->window = info.info.x11.window;
    shown->visual = attributes.visual;
    shown->depth = attributes.depth;
    shown->gc = XCreateGC(display, shown->window, 0, nullptr);
    int renderEvents = 0, renderErrors = 0;
    if (XRenderQueryExtension(display, &renderEvents, &renderErrors)) {
        shown->format = XRenderFindVisualFormat(display, shown->visual);
        if (shown->format)
            shown->windowPicture = XRenderCreatePicture(display, shown->window, shown->format, 0, nullptr);
    }
    auto lines = std::unique_ptr<X11WindowLines>(new X11WindowLines(std::move(shown)));
    // One small image first: a display that cannot share memory is found now.
    if (!lines->Reserve(1, 1)) return nullptr;
    return lines;
}

X11WindowLines::X11WindowLines(std::unique_ptr<Display> display) : display_(std::move(display)) {}

X11WindowLines::~X11WindowLines() {
    Release();
    ReleaseScaling();
    if (display_->windowPicture != None) XRenderFreePicture(display_->display, display_->windowPicture);
    XFreeGC(display_->display, display_->gc);
}

void X11WindowLines::ReleaseScaling() {
    Display& d = *display_;
    if (d.pixmap == None) return;
    XRenderFreePicture(d.display, d.pixmapPicture);
    XFreePixmap(d.display, d.pixmap);
    d.pixmap = None;
    d.pixmapPicture = None;
    d.pixmapWidth = d.pixmapHeight = 0;
}

void X11WindowLines::Release() {
    Display& d = *display_;
    if (!d.image) return;
    XShmDetach(d.display, &d.segment);
    XSync(d.display, False);
    shmdt(d.segment.shmaddr);
    DestroySharedImage(d.image);
    d.image = nullptr;
    pixels_ = nullptr;
    width_ = rows_ = 0;
}

bool X11WindowLines::Reserve(int width, int rows) {
    if (width <= width_ && rows <= rows_) return true;
    Release();
    Display& d = *display_;
    XImage* image = XShmCreateImage(d.display, d.visual, d.depth, ZPixmap, nullptr, &d.segment, width, rows);
    if (!image) return false;
    const auto bytes = static_cast<size_t>(image->bytes_per_line) * rows;
    d.segment.shmid = image->bits_per_pixel == 32 ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
    void* at = d.segment.shmid >= 0 ? shmat(d.segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (at == reinterpret_cast<void*>(-1)) {
        if (d.segment.shmid >= 0) shmctl(d.segment.shmid, IPC_RMID, nullptr);
        DestroySharedImage(image);
        return false;
    }
    d.segment.shmaddr = image->data = static_cast<char*>(at);
    d.segment.readOnly = False;
    XSync(d.display, False);
    attachRefused = false;
    const auto previous = XSetErrorHandler(NoteRefusedAttach);
    const bool attached = XShmAttach(d.display, &d.segment) && (XSync(d.display, False), !attachRefused);
    XSetErrorHandler(previous);
    shmctl(d.segment.shmid, IPC_RMID, nullptr);  // freed once both sides have let go
    if (!attached) {
        shmdt(at);
        DestroySharedImage(image);
        return false;
    }
    d.image = image;
    pixels_ = static_cast<uint32_t*>(at);
    pitch_ = static_cast<size_t>(image->bytes_per_line) / sizeof(uint32_t);
    width_ = width;
    rows_ = rows;
    return true;
}

void X11WindowLines::Clear(const SDL_Rect* rects, int count) {
    Display& d = *display_;
    XSetForeground(d.display, d.gc, 0);  // black in a 0x00RRGGBB visual
    for (int i = 0; i < count; ++i) {
        if (rects[i].w <= 0 || rects[i].h <= 0) continue;
        XFillRectangle(d.display, d.window, d.gc, rects[i].x, rects[i].y, static_cast<unsigned>(rects[i].w),
                       static_cast<unsigned>(rects[i].h));
    }
}

// Lines whose rows follow each other in the image go in one request.
void X11WindowLines::Put(int x, int top, int width, const std::vector<int>& rowOfLine) {
    Display& d = *display_;
    const int lines = static_cast<int>(rowOfLine.size());
    for (int y = 0; y < lines;) {
        int run = 1;
        while (y + run < lines && rowOfLine[y + run] == rowOfLine[y] + run) ++run;
        XShmPutImage(d.display, d.window, d.gc, d.image, 0, rowOfLine[y], x, top + y, static_cast<unsigned>(width),
                     static_cast<unsigned>(run), False);
        y += run;
    }
    XSync(d.display, False);
}

bool X11WindowLines::CanScale() const { return display_->windowPicture != None; }

// The picture goes into a pixmap of its size, which the display samples
// through a transform from the window's area back to it.
void X11WindowLines::PutScaled(int width, int height, const SDL_Rect& area) {
    Display& d = *display_;
    if (d.pixmapWidth != width || d.pixmapHeight != height) {
        ReleaseScaling();
        d.pixmap = XCreatePixmap(d.display, d.window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 static_cast<unsigned>(d.depth));
        d.pixmapPicture = XRenderCreatePicture(d.display, d.pixmap, d.format, 0, nullptr);
        XRenderSetPictureFilter(d.display, d.pixmapPicture, FilterNearest, nullptr, 0);
        d.pixmapWidth = width;
        d.pixmapHeight = height;
        d.scaledArea = {};
    }
    if (d.scaledArea.w != area.w || d.scaledArea.h != area.h) {
        XTransform toPicture = {{{XDoubleToFixed(static_cast<double>(width) / area.w), 0, 0},
                                 {0, XDoubleToFixed(static_cast<double>(height) / area.h), 0},
                                 {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(d.display, d.pixmapPicture, &toPicture);
        d.scaledArea = area;
    }
    XShmPutImage(d.display, d.pixmap, d.gc, d.image, 0, 0, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
    XRenderComposite(d.display, PictOpSrc, d.pixmapPicture, None, d.windowPicture, 0, 0, 0, 0, area.x, area.y,
                     static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    XSync(d.display, False);
}

}  // namespace host
