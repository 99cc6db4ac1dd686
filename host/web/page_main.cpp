// trichrome in a web page: the machine runs in real time on the page's own
// thread. Whenever it is ahead of the clock it waits through emscripten's
// Asyncify, which returns to the browser's event loop and resumes it later
// exactly where it was, in the main flow or deep in an interrupt handler; in
// between, the browser draws, plays sound and hands over keys.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/machine_setup.h"
#include "host/options.h"
#include "host/session.h"
#include "host/web/dom_key.h"
#include "host/web/machine_meter.h"
#include "host/web/page_audio.h"
#include "host/web/page_screen.h"
#include "pc/machine.h"

namespace host {

namespace {

constexpr int PausePollMilliseconds = 20;

// What the page's script shows and what its `trichrome` object tells.
// JavaScript inside, kept as written.
// clang-format off
EM_JS(void, PageFrameDrawn, (int number), { Module.page.frameDrawn(number); });
EM_JS(void, PagePaused, (int number), { Module.page.paused(number); });
EM_JS(void, PageMeasured, (double displayFps, double showFps, double meanShare, double maxShare), {
    Module.page.measured(displayFps, showFps, meanShare, maxShare);
});
EM_JS(void, PageFellBehind, (int times), { Module.page.fellBehind(times); });
EM_JS(void, PageEnded, (int code, const char* message), { Module.page.ended(code, UTF8ToString(message)); });
EM_JS(void, PageToggleFullScreen, (), { Module.page.toggleFullScreen(); });
EM_JS(void, PageViewChosen, (const char* name), { Module.page.viewChosen(UTF8ToString(name)); });
// clang-format on

class WebPage {
public:
    explicit WebPage(const Options& options)
        : options_(options),
          clock_(*this),
          machine_(ConfigFor(options_, clock_)),
          session_(options_, machine_),
          audio_({&machine_.soundBlasterOutput(), &machine_.gusOutput()}) {}

    int Run() {
        session_.SetFrameSink([this](const pc::DisplayFrame& frame, uint16_t) { OnRetrace(frame); });
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &WebPage::OnKey);
        emscripten_set_click_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &WebPage::OnClick);
        emscripten_request_animation_frame_loop(&WebPage::OnAnimationFrame, this);
        ChooseView(View::Mixed);
        meter_.Enter(emscripten_get_now());
        const int code = session_.Run();
        meter_.Leave(emscripten_get_now());
        ended_ = true;
        audio_.Stop();
        // The DOS screen the program left, which no retrace has sent yet.
        pc::DisplayFrame last;
        machine_.vga().ScanOut(last);
        screen_.Receive(last, ReadProgramView().frame);
        PageEnded(code, machine_.aborted() ? machine_.abortMessage().c_str() : "");
        return code;
    }

    void PauseAt(uint16_t number) { pauseAt_ = number; }
    void Resume() { paused_ = false; }

private:
    // The page's clock, and its way of waiting: the browser has its turn.
    class PageClock : public pc::RealTimePacer::HostClock {
    public:
        explicit PageClock(WebPage& page) : page_(page) {}
        pc::Time Now() override { return static_cast<pc::Time>(emscripten_get_now() * 1e3) * pc::Microsecond; }
        void Sleep(pc::Time span) override { page_.Wait(span); }

    private:
        WebPage& page_;
    };

    static pc::MachineConfig ConfigFor(const Options& options, PageClock& clock) {
        pc::MachineConfig config = MachineConfigFor(options);
        config.realTime = true;
        config.hostClock = &clock;
        return config;
    }

    // The machine is ahead of the clock: the browser has its turn meanwhile.
    // Asked for no time, it has fallen behind and jumped ahead.
    void Wait(pc::Time span) {
        if (span == 0) PageFellBehind(++fellBehind_);
        meter_.Leave(emscripten_get_now());
        emscripten_sleep(static_cast<unsigned>(span / pc::Millisecond));
        meter_.Enter(emscripten_get_now());
    }

    void OnRetrace(const pc::DisplayFrame& frame) {
        const ProgramView view = ReadProgramView();
        screen_.Receive(frame, view.frame);
        meter_.CountRetrace(view.presented);
        if (pauseAt_ && view.frame >= *pauseAt_) {
            pauseAt_.reset();
            Hold(view.frame);
        }
    }

    // Stops the machine at this retrace until the page resumes it.
    void Hold(uint16_t number) {
        paused_ = true;
        PagePaused(number);
        meter_.Leave(emscripten_get_now());
        while (paused_) emscripten_sleep(PausePollMilliseconds);
        meter_.Enter(emscripten_get_now());
        machine_.ResumeRealTime();
    }

    static EM_BOOL OnAnimationFrame(double now, void* self) {
        auto& page = *static_cast<WebPage*>(self);
        if (page.screen_.Draw(now)) PageFrameDrawn(page.screen_.drawnNumber());
        if (page.ended_) return EM_TRUE;
        if (const auto m = page.meter_.AnimationFrame(now)) {
            PageMeasured(m->displayFramesPerSecond, m->showFramesPerSecond, m->meanShare, m->maxShare);
        }
        return EM_TRUE;
    }

    static EM_BOOL OnClick(int, const EmscriptenMouseEvent*, void* self) {
        static_cast<WebPage*>(self)->StartSound();
        return EM_FALSE;
    }

    // Page keys first; then the key, if the PC has one for it, goes to the
    // machine. Keys with Ctrl stay the browser's too (its own shortcuts).
    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
        auto& page = *static_cast<WebPage*>(self);
        page.StartSound();
        const std::string_view key = e->key;
        if (e->altKey && key == "Enter") {
            if (!e->repeat) PageToggleFullScreen();
            return EM_TRUE;
        }
        if (e->altKey && std::string_view(e->code) == "KeyV") {
            if (!e->repeat) page.ChooseView(OtherView(page.screen_.view()));
            return EM_TRUE;
        }
        if (page.ended_ || e->repeat) return EM_FALSE;
        const auto press = KeyForDomEvent({key, e->code, e->ctrlKey != 0, e->metaKey != 0});
        if (!press) return EM_FALSE;
        page.machine_.PressKey(*press);
        return e->ctrlKey ? EM_FALSE : EM_TRUE;
    }

    void ChooseView(View view) {
        screen_.SetView(view);
        PageViewChosen(ViewName(view));
    }

    void StartSound() {
        if (!ended_) audio_.Start();
    }

    Options options_;
    PageClock clock_;
    pc::Machine machine_;
    Session session_;
    PageScreen screen_;
    PageAudio audio_;
    MachineMeter meter_;
    std::optional<uint16_t> pauseAt_;
    bool paused_ = false;
    bool ended_ = false;
    int fellBehind_ = 0;
};

WebPage* page = nullptr;

}  // namespace

}  // namespace host

// The page's hooks for a closer look and for its tests: hold the machine at
// the first retrace from a display frame on, and let it go on.
extern "C" {

EMSCRIPTEN_KEEPALIVE void trichrome_pause_at(int frame) {
    if (host::page && frame >= 0 && frame <= 0xFFFF) host::page->PauseAt(static_cast<uint16_t>(frame));
}

EMSCRIPTEN_KEEPALIVE void trichrome_resume() {
    if (host::page) host::page->Resume();
}
}

// Arguments come from the page's script: the menu's answers from the URL.
int main(int argc, char** argv) {
    std::string error;
    const auto options = host::ParseOptions(argc, argv, error);
    if (!options) {
        host::PageEnded(2, error.c_str());
        return 2;
    }
    // The page lives as long as the tab: its screen stays after the show.
    host::page = new host::WebPage(*options);
    return host::page->Run();
}
