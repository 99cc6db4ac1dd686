#include "host/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "host/audio_player.h"
#include "host/key_mapping.h"
#include "host/view/screen_view.h"

namespace host {

namespace {

constexpr int WindowWidth = 960;
constexpr int WindowHeight = 720;
constexpr uint32_t CursorBlinkMs = 266;
constexpr uint32_t CloseGraceMs = 3000;

// The latest screen from the CPU thread.
struct ScreenMailbox {
    std::mutex mutex;
    pc::DisplayFrame frame;
    bool fresh = false;
};

bool TranslateKey(const SDL_KeyboardEvent& e, pc::KeyPress& key) {
    const SDL_Keycode sym = e.keysym.sym;
    const Uint16 mod = e.keysym.mod;
    switch (sym) {
        case SDLK_LSHIFT: key = {0x2A, 0, true, 0x02}; return true;
        case SDLK_RSHIFT: key = {0x36, 0, true, 0x01}; return true;
        case SDLK_LCTRL: case SDLK_RCTRL: key = {0x1D, 0, true, 0x04}; return true;
        case SDLK_LALT: case SDLK_RALT: key = {0x38, 0, true, 0x08}; return true;
        case SDLK_ESCAPE: key = KeyForCharacter('\x1B'); return true;
        case SDLK_RETURN: case SDLK_KP_ENTER: key = KeyForCharacter('\r'); return true;
        case SDLK_BACKSPACE: key = KeyForCharacter('\b'); return true;
        case SDLK_TAB: key = KeyForCharacter('\t'); return true;
        case SDLK_UP: key = {0x48, 0, false, 0}; return true;
        case SDLK_DOWN: key = {0x50, 0, false, 0}; return true;
        case SDLK_LEFT: key = {0x4B, 0, false, 0}; return true;
        case SDLK_RIGHT: key = {0x4D, 0, false, 0}; return true;
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        key = {static_cast<uint8_t>(0x3B + (sym - SDLK_F1)), 0, false, 0};
        return true;
    }
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_0) {
        key = KeyForCharacter(sym == SDLK_KP_0 ? '0' : static_cast<char>('1' + (sym - SDLK_KP_1)));
        return true;
    }
    if (sym < 32 || sym > 126) return false;
    char c = static_cast<char>(sym);
    if ((mod & KMOD_CTRL) && (c == 'c' || c == 'C')) {
        key = KeyForCharacter('\x03');
        return true;
    }
    if (mod & KMOD_SHIFT) {
        static const char plain[] = "1234567890-=[];'`,./\\";
        static const char shifted[] = "!@#$%^&*()_+{}:\"~<>?|";
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else {
            for (int i = 0; plain[i]; ++i) {
                if (plain[i] == c) c = shifted[i];
            }
        }
    }
    key = KeyForCharacter(c);
    return true;
}

SDL_Rect FourByThree(int w, int h) {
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

// Scales the picture into the window's own surface: no GPU needed, and cheap
// where rendering is done in software.
void Show(SDL_Window* window, const ViewImage& image) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (image.width > 0 && target->format->BytesPerPixel == 4) {
        const SDL_Rect area = FourByThree(target->w, target->h);
        // Columns nearest; rows blended between their two nearest scanlines, so
        // that every red, green and blue line keeps its weight at any height.
        std::vector<int> columns(static_cast<size_t>(area.w));
        for (int x = 0; x < area.w; ++x) columns[x] = x * image.width / area.w;
        const SDL_PixelFormat* f = target->format;
        const bool native = f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
        SDL_LockSurface(target);
        for (int y = 0; y < area.h; ++y) {
            const int position = (2 * y + 1) * image.height * 128 / area.h - 128;  // source row in 1/256
            const int top = std::clamp(position >> 8, 0, image.height - 1);
            const int bottom = std::min(top + 1, image.height - 1);
            const uint32_t weight = static_cast<uint32_t>(std::clamp(position - (top << 8), 0, 255));
            const uint32_t* a = &image.pixels[static_cast<size_t>(top) * image.width];
            const uint32_t* b = &image.pixels[static_cast<size_t>(bottom) * image.width];
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                    static_cast<size_t>(area.y + y) * target->pitch) + area.x;
            for (int x = 0; x < area.w; ++x) {
                const uint32_t p = a[columns[x]], q = b[columns[x]];
                const uint32_t rb = ((p & 0xFF00FF) * (256 - weight) + (q & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
                const uint32_t g = ((p & 0x00FF00) * (256 - weight) + (q & 0x00FF00) * weight) >> 8 & 0x00FF00;
                const uint32_t c = rb | g;
                out[x] = native ? c : SDL_MapRGB(f, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
            }
        }
        SDL_UnlockSurface(target);
    }
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int RunWindow(Session& session, pc::Machine& machine, std::string& error) {
    // The window's surface straight to the display server: no GL in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return NoDisplayStatus;
    }
    SDL_Window* window = SDL_CreateWindow("trichrome", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        SDL_Quit();
        return NoDisplayStatus;
    }

    ScreenMailbox mailbox;
    session.SetFrameSink([&mailbox](const pc::DisplayFrame& frame) {
        std::lock_guard<std::mutex> lock(mailbox.mutex);
        mailbox.frame = frame;
        mailbox.fresh = true;
    });
    // Sound: the cards straight to the device, or through the WAV writer's relay.
    pc::AudioOutput relay;
    std::vector<pc::AudioOutput*> sources{&machine.soundBlasterOutput(), &machine.gusOutput()};
    if (session.recordingWav()) {
        session.SetAudioRelay(&relay);
        sources = {&relay};
    }
    AudioPlayer audio;
    std::string audioError;
    if (!audio.Start(sources, audioError)) std::fprintf(stderr, "trichrome: no sound: %s\n", audioError.c_str());
    std::atomic<bool> finished{false};
    int status = 0;
    std::thread cpu([&] {
        status = session.Run();
        finished = true;
    });

    pc::DisplayFrame frame;
    ViewRenderer renderer;
    ViewImage image;
    bool haveFrame = false;
    uint32_t closeRequestedAt = 0;
    bool fullscreen = false;
    uint32_t shownBlink = 2;
    while (!finished) {
        SDL_Event e;
        bool redraw = false;
        if (SDL_WaitEventTimeout(&e, 5)) {
            do {
                if (e.type == SDL_QUIT && !closeRequestedAt) {
                    machine.PressKey(KeyForCharacter('\x1B'));  // ends the show as a key does
                    closeRequestedAt = SDL_GetTicks() | 1;
                } else if (e.type == SDL_WINDOWEVENT) {
                    redraw = true;
                } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                    if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        continue;
                    }
                    pc::KeyPress key;
                    if (TranslateKey(e.key, key)) machine.PressKey(key);
                }
            } while (SDL_PollEvent(&e));
        }
        if (closeRequestedAt && SDL_GetTicks() - closeRequestedAt > CloseGraceMs) machine.RequestStop();
        {
            std::lock_guard<std::mutex> lock(mailbox.mutex);
            if (mailbox.fresh) {
                std::swap(frame, mailbox.frame);
                mailbox.fresh = false;
                haveFrame = redraw = true;
            }
        }
        const uint32_t blink = (SDL_GetTicks() / CursorBlinkMs) % 2;
        if (haveFrame && frame.textMode && blink != shownBlink) redraw = true;
        if (!redraw) continue;
        if (haveFrame) {
            shownBlink = blink;
            renderer.Render(frame, View::Scanlines, image, blink == 0);
        }
        Show(window, image);
    }
    cpu.join();
    audio.Stop();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace host
