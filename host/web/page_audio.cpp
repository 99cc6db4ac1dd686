#include "host/web/page_audio.h"

#include <emscripten.h>

namespace host {

namespace {

PageAudio* playing = nullptr;

// Opens the page's audio context with a processor that asks
// trichrome_render_audio for each buffer; returns its sample rate (0 when the
// browser has no Web Audio). The page's `trichrome.audio` counts what it plays.
// JavaScript inside, kept as written.
// clang-format off
EM_JS(double, OpenWebAudio, (int bufferFrames, int channels), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const context = new Context();
    const processor = context.createScriptProcessor(bufferFrames, 0, channels);
    const stats = { context, framesPlayed: 0, peak: 0, underruns: 0 };
    processor.onaudioprocess = (event) => {
        const output = event.outputBuffer;
        const frames = output.length;
        const samples = new Float32Array(HEAPU8.buffer, _trichrome_render_audio(frames), frames * channels);
        let peak = 0;
        for (let c = 0; c < channels; ++c) {
            const side = output.getChannelData(c);
            for (let f = 0; f < frames; ++f) {
                side[f] = samples[f * channels + c];
                peak = Math.max(peak, Math.abs(side[f]));
            }
        }
        stats.framesPlayed += frames;
        stats.peak = peak;
        stats.underruns = _trichrome_audio_underruns();
    };
    processor.connect(context.destination);
    context.resume();
    Module.audio = stats;
    return context.sampleRate;
});
// clang-format on

// JavaScript inside, kept as written.
// clang-format off
EM_JS(void, CloseWebAudio, (), {
    if (Module.audio) Module.audio.context.close();
});
// clang-format on

}  // namespace

void PageAudio::Start() {
    if (mix_) return;
    const double rate = OpenWebAudio(BufferFrames, Channels);
    if (rate <= 0) return;
    mix_ = std::make_unique<AudioMix>(sources_, rate, Channels, BufferFrames, JitterMargin);
    playing = this;
}

void PageAudio::Stop() {
    if (!mix_) return;
    CloseWebAudio();
    playing = nullptr;
}

const float* PageAudio::Render(int frames) {
    buffer_.resize(static_cast<size_t>(frames) * Channels);
    mix_->Render(buffer_.data(), static_cast<size_t>(frames));
    return buffer_.data();
}

}  // namespace host

extern "C" {

EMSCRIPTEN_KEEPALIVE const float* trichrome_render_audio(int frames) {
    static std::vector<float> silence;
    if (host::playing) return host::playing->Render(frames);
    silence.assign(static_cast<size_t>(frames) * host::PageAudio::Channels, 0.0f);
    return silence.data();
}

EMSCRIPTEN_KEEPALIVE double trichrome_audio_underruns() {
    return host::playing ? static_cast<double>(host::playing->underruns()) : 0;
}
}
