#include "host/window.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "host/audio_player.h"
#include "host/key_mapping.h"
#include "host/screenshot.h"
#include "host/view/screen_view.h"
#include "host/window_screen.h"

namespace host {

namespace {

constexpr int WindowWidth = 960;
constexpr int WindowHeight = 720;
constexpr uint32_t CloseGraceMs = 3000;
constexpr uint32_t TitleMessageMs = 5000;

// The latest screen from the CPU thread.
struct ScreenMailbox {
    std::mutex mutex;
    pc::DisplayFrame frame;
    uint16_t displayFrame = 0;
    bool fresh = false;
    std::atomic<bool> signalled{false};  // an event is on its way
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

// The title bar says which view is on, the keys, and what the last
// screenshot became.
std::string Title(View view, const std::string& folder, const std::string& message) {
    if (!message.empty()) return "trichrome - " + message;
    return std::string("trichrome - ") + ViewName(view) + " view (F11: " + ViewName(OtherView(view)) +
           ") - F12: screenshot into " + folder + "/";
}

// Mesa's llvmpipe, softpipe or swrast: a GL that draws on the CPU, as on a
// virtual X display, costs several times what SDL's own software renderer
// does for this picture.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    if (!name) return false;
    const std::string gl = name;
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("Software Rasterizer") != std::string::npos;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && DrawsOnTheCpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        // Into the window's own surface, without a GL texture in between.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

bool IsScreenshotKey(const SDL_Keysym& key) {
    return key.sym == SDLK_F12 || (key.sym == SDLK_F5 && (key.mod & KMOD_CTRL));
}

}  // namespace

int RunWindow(Session& session, pc::Machine& machine, const Options& options, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return NoDisplayStatus;
    }
    View view = options.view;
    std::string message;
    uint32_t messageUntil = 0;
    SDL_Window* window = SDL_CreateWindow(Title(view, options.captureDir, "").c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? CreateRenderer(window) : nullptr;
    if (!renderer) {
        error = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return NoDisplayStatus;
    }

    // A new screen from the CPU thread wakes this one with an event.
    const Uint32 screenEvent = SDL_RegisterEvents(1);
    ScreenMailbox mailbox;
    session.SetFrameSink([&mailbox, screenEvent](const pc::DisplayFrame& frame, uint16_t displayFrame) {
        {
            std::lock_guard<std::mutex> lock(mailbox.mutex);
            mailbox.frame = frame;
            mailbox.displayFrame = displayFrame;
            mailbox.fresh = true;
        }
        if (!mailbox.signalled.exchange(true)) {
            SDL_Event e{};
            e.type = screenEvent;
            SDL_PushEvent(&e);
        }
    });
    // Sound: the card the program chose, passed on by the session at every
    // retrace; the idle card is never resampled.
    pc::AudioOutput relay;
    session.SetAudioRelay(&relay);
    AudioPlayer audio;
    std::string audioError;
    if (!audio.Start({&relay}, audioError)) std::fprintf(stderr, "trichrome: no sound: %s\n", audioError.c_str());
    std::atomic<bool> finished{false};
    int status = 0;
    std::thread cpu([&] {
        status = session.Run();
        finished = true;
        SDL_Event e{};
        e.type = screenEvent;
        SDL_PushEvent(&e);
    });
    pthread_setname_np(cpu.native_handle(), "machine");

    WindowScreen screen(renderer);
    ViewRenderer views;
    ViewImage image;
    pc::DisplayFrame frame, shown;
    uint16_t displayFrame = 0;
    bool haveFrame = false, haveShown = false;
    uint32_t closeRequestedAt = 0;
    bool fullscreen = false;
    const auto draw = [&] {
        views.Render(frame, view, image, TextCursorOn(frame.retrace));
        const bool fineLines = view == View::Scanlines && !frame.textMode;
        if (!screen.Show(image, fineLines)) std::fprintf(stderr, "trichrome: cannot draw: %s\n", SDL_GetError());
        shown = frame;
        haveShown = true;
    };
    const auto setTitle = [&](const std::string& text, uint32_t forMs) {
        message = text;
        messageUntil = text.empty() ? 0 : (SDL_GetTicks() + forMs) | 1;
        SDL_SetWindowTitle(window, Title(view, options.captureDir, message).c_str());
    };
    while (!finished) {
        // Sleep until an event: a new screen, a key, the window; or the end
        // of a title message or of the grace a closed window gives the show.
        int timeout = 1000;
        const uint32_t now = SDL_GetTicks();
        if (messageUntil) timeout = std::min<int>(timeout, static_cast<int>(messageUntil - std::min(now, messageUntil)));
        if (closeRequestedAt) timeout = std::min(timeout, 50);
        SDL_Event e;
        bool redraw = false, newScreen = false;
        if (SDL_WaitEventTimeout(&e, timeout)) {
            do {
                if (e.type == screenEvent) {
                    newScreen = true;
                } else if (e.type == SDL_QUIT && !closeRequestedAt) {
                    machine.PressKey(KeyForCharacter('\x1B'));  // ends the show as a key does
                    closeRequestedAt = SDL_GetTicks() | 1;
                } else if (e.type == SDL_WINDOWEVENT) {
                    redraw = true;
                } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                    const SDL_Keysym& key = e.key.keysym;
                    if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT)) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    } else if (key.sym == SDLK_F11) {
                        view = OtherView(view);
                        setTitle("", 0);
                        if (haveFrame) draw();
                    } else if (IsScreenshotKey(key)) {
                        Screenshot saved;
                        std::string failure;
                        if (!haveShown) {
                            setTitle("no screen to save yet", TitleMessageMs);
                        } else if (SaveScreenshot(options.captureDir, shown, saved, failure)) {
                            setTitle("saved " + (saved.indexedPath.empty() ? "" : saved.indexedPath + " and ") +
                                         saved.mixedPath + " (display frame " + std::to_string(displayFrame) + ")",
                                     TitleMessageMs);
                        } else {
                            setTitle(failure, TitleMessageMs);
                        }
                    } else {
                        pc::KeyPress pressed;
                        if (TranslateKey(e.key, pressed)) machine.PressKey(pressed);
                    }
                }
            } while (SDL_PollEvent(&e));
        }
        if (messageUntil && SDL_GetTicks() >= messageUntil) setTitle("", 0);
        if (closeRequestedAt && SDL_GetTicks() - closeRequestedAt > CloseGraceMs) machine.RequestStop();
        if (newScreen) {
            std::lock_guard<std::mutex> lock(mailbox.mutex);
            mailbox.signalled = false;
            if (mailbox.fresh) {
                std::swap(frame, mailbox.frame);
                displayFrame = mailbox.displayFrame;
                mailbox.fresh = false;
                haveFrame = true;
            } else {
                newScreen = false;
            }
        }
        // At most one picture for each new screen, none for one that looks
        // as the last did.
        if (newScreen && !(haveShown && SameScreen(frame, shown))) {
            draw();
        } else if (redraw && !screen.Redraw()) {
            std::fprintf(stderr, "trichrome: cannot draw: %s\n", SDL_GetError());
        }
    }
    cpu.join();
    audio.Stop();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace host
