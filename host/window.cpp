#include "host/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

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

bool TranslateKey(const SDL_KeyboardEvent& e, pc::KeyPress& key) {
    const SDL_Keycode sym = e.keysym.sym;
    const Uint16 mod = e.keysym.mod;
    switch (sym) {
        case SDLK_LSHIFT: key = KeyForNamedKey(NamedKey::LeftShift); return true;
        case SDLK_RSHIFT: key = KeyForNamedKey(NamedKey::RightShift); return true;
        case SDLK_LCTRL:
        case SDLK_RCTRL: key = KeyForNamedKey(NamedKey::Ctrl); return true;
        case SDLK_LALT:
        case SDLK_RALT: key = KeyForNamedKey(NamedKey::Alt); return true;
        case SDLK_ESCAPE: key = KeyForNamedKey(NamedKey::Escape); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = KeyForNamedKey(NamedKey::Enter); return true;
        case SDLK_BACKSPACE: key = KeyForNamedKey(NamedKey::Backspace); return true;
        case SDLK_TAB: key = KeyForNamedKey(NamedKey::Tab); return true;
        case SDLK_UP: key = KeyForNamedKey(NamedKey::Up); return true;
        case SDLK_DOWN: key = KeyForNamedKey(NamedKey::Down); return true;
        case SDLK_LEFT: key = KeyForNamedKey(NamedKey::Left); return true;
        case SDLK_RIGHT: key = KeyForNamedKey(NamedKey::Right); return true;
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        key = KeyForFunctionKey(1 + (sym - SDLK_F1));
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
// virtual X display, costs several times what filling the window's own
// surface does for this picture.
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

// A renderer that draws on a GPU, or null: the window's own surface is
// drawn on then.
SDL_Renderer* CreateGpuRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && DrawsOnTheCpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer;
}

bool IsScreenshotKey(const SDL_Keysym& key) {
    return key.sym == SDLK_F12 || (key.sym == SDLK_F5 && (key.mod & KMOD_CTRL));
}

// The window's thread, which also runs the machine: the screens it makes
// are drawn at once, the window's events are looked at while the machine
// waits for real time and at each screen.
class ShowWindow {
public:
    ShowWindow(SDL_Window* window, WindowScreen& screen, Session& session, pc::Machine& machine, WindowClock& clock,
               const Options& options)
        : window_(window),
          screen_(screen),
          session_(session),
          machine_(machine),
          clock_(clock),
          options_(options),
          view_(options.view) {}

    int Run();

private:
    void OnScreen(const pc::DisplayFrame& frame, uint16_t displayFrame);
    // The window's events, waiting up to `waitMs` for the first.
    void AnswerWindow(int waitMs);
    void OnEvent(const SDL_Event& e);
    void OnKey(const SDL_KeyboardEvent& e);
    void SaveScreenshotOfShown();
    void Draw();
    void SetMessage(const std::string& text);

    SDL_Window* window_;
    WindowScreen& screen_;
    Session& session_;
    pc::Machine& machine_;
    WindowClock& clock_;
    const Options& options_;
    View view_;

    ViewRenderer views_;
    ViewImage image_;
    pc::DisplayFrame shown_;
    uint16_t displayFrame_ = 0;
    bool haveShown_ = false;
    bool redraw_ = false;
    bool answeredSinceScreen_ = false;
    bool fullscreen_ = false;
    std::string message_;
    uint32_t messageUntil_ = 0;
    uint32_t closeRequestedAt_ = 0;
};

int ShowWindow::Run() {
    session_.SetFrameSink(
        [this](const pc::DisplayFrame& frame, uint16_t displayFrame) { OnScreen(frame, displayFrame); });
    clock_.SetWaiter([this](int waitMs) { AnswerWindow(waitMs); });
    // Sound: the card the program chose, passed on by the session at every
    // retrace; the idle card is never resampled.
    pc::AudioOutput relay;
    session_.SetAudioRelay(&relay);
    AudioPlayer audio;
    std::string audioError;
    if (!audio.Start({&relay}, audioError)) std::fprintf(stderr, "trichrome: no sound: %s\n", audioError.c_str());
    SetMessage("");
    const int status = session_.Run();
    audio.Stop();
    clock_.SetWaiter(nullptr);
    session_.SetAudioRelay(nullptr);
    session_.SetFrameSink(nullptr);
    return status;
}

// At most one picture for each new screen, none for one that looks as the
// last did. The events too, where the machine has not waited since the last
// screen (it is behind real time).
void ShowWindow::OnScreen(const pc::DisplayFrame& frame, uint16_t displayFrame) {
    displayFrame_ = displayFrame;
    if (!(haveShown_ && SameScreen(frame, shown_))) {
        shown_ = frame;
        haveShown_ = true;
        Draw();
    }
    if (!answeredSinceScreen_) AnswerWindow(0);
    answeredSinceScreen_ = false;
}

void ShowWindow::AnswerWindow(int waitMs) {
    answeredSinceScreen_ = true;
    SDL_Event e;
    if (waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) : SDL_PollEvent(&e)) {
        do { OnEvent(e); } while (SDL_PollEvent(&e));
    }
    if (messageUntil_ && SDL_GetTicks() >= messageUntil_) SetMessage("");
    if (closeRequestedAt_ && SDL_GetTicks() - closeRequestedAt_ > CloseGraceMs) machine_.RequestStop();
    if (redraw_) {
        redraw_ = false;
        if (!screen_.Redraw()) std::fprintf(stderr, "trichrome: cannot draw: %s\n", SDL_GetError());
    }
}

void ShowWindow::OnEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT && !closeRequestedAt_) {
        machine_.PressKey(KeyForCharacter('\x1B'));  // ends the show as a key does
        closeRequestedAt_ = SDL_GetTicks() | 1;
    } else if (e.type == SDL_WINDOWEVENT) {
        redraw_ = true;
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        OnKey(e.key);
    }
}

// The window's own keys; the others go to the machine.
void ShowWindow::OnKey(const SDL_KeyboardEvent& e) {
    const SDL_Keysym& key = e.keysym;
    if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT)) {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (key.sym == SDLK_F11) {
        view_ = OtherView(view_);
        SetMessage("");
        if (haveShown_) Draw();
    } else if (IsScreenshotKey(key)) {
        SaveScreenshotOfShown();
    } else {
        pc::KeyPress pressed;
        if (TranslateKey(e, pressed)) machine_.PressKey(pressed);
    }
}

void ShowWindow::SaveScreenshotOfShown() {
    Screenshot saved;
    std::string failure;
    if (!haveShown_) {
        SetMessage("no screen to save yet");
    } else if (SaveScreenshot(options_.captureDir, shown_, saved, failure)) {
        SetMessage("saved " + (saved.indexedPath.empty() ? "" : saved.indexedPath + " and ") + saved.mixedPath +
                   " (display frame " + std::to_string(displayFrame_) + ")");
    } else {
        SetMessage(failure);
    }
}

void ShowWindow::Draw() {
    views_.Render(shown_, view_, image_, TextCursorOn(shown_.retrace));
    const bool fineLines = view_ == View::Scanlines && !shown_.textMode;
    if (!screen_.Show(image_, fineLines)) std::fprintf(stderr, "trichrome: cannot draw: %s\n", SDL_GetError());
}

// A message stays in the title bar for a few seconds.
void ShowWindow::SetMessage(const std::string& text) {
    message_ = text;
    messageUntil_ = text.empty() ? 0 : (SDL_GetTicks() + TitleMessageMs) | 1;
    SDL_SetWindowTitle(window_, Title(view_, options_.captureDir, message_).c_str());
}

// SDL falls back to video drivers that show nothing where there is no
// display; they count as one only when the user asks for them by name.
bool ShowsNothing(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver || (asked && *asked)) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    error = std::string("no display; SDL offers only its ") + driver +
            " video driver, which shows nothing (SDL_VIDEODRIVER=" + driver + " plays the show unseen)";
    return true;
}

}  // namespace

int RunWindow(Session& session, pc::Machine& machine, WindowClock& clock, const Options& options, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return NoDisplayStatus;
    }
    if (ShowsNothing(error)) {
        SDL_Quit();
        return NoDisplayStatus;
    }
    SDL_Window* window = SDL_CreateWindow("trichrome", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth,
                                          WindowHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        SDL_Quit();
        return NoDisplayStatus;
    }
    SDL_Renderer* renderer = CreateGpuRenderer(window);
    int status = NoDisplayStatus;
    {
        WindowScreen screen(window, renderer);
        if (screen.CanDraw()) {
            ShowWindow shown(window, screen, session, machine, clock, options);
            status = shown.Run();
        } else {
            error = SDL_GetError();
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace host
