#include "tests/assets/module/openmpt_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>

namespace module_check {

Rendering RenderWithOpenmpt(const std::vector<uint8_t>& module, int rate, const std::set<int>& muted) {
    openmpt::module_ext player(module);
    player.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    player.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
    auto* interactive = static_cast<openmpt::ext::interactive*>(player.get_interface(openmpt::ext::interactive_id));
    // Channel volume 0 rather than libopenmpt's mute: a muted channel's
    // commands (speed, tempo) would be dropped too.
    for (int channel : muted) interactive->set_channel_volume(channel, 0.0);

    Rendering out;
    out.rate = rate;
    out.durationSeconds = player.get_duration_seconds();
    out.orders = player.get_num_orders();
    out.channels = player.get_num_channels();
    out.samplesInModule = player.get_num_samples();
    // Small blocks, so that a row's start is known to within a few samples.
    float buffer[RenderBlock];
    while (true) {
        const int order = player.get_current_order(), row = player.get_current_row();
        if (out.rows.empty() || out.rows.back().order != order || out.rows.back().row != row) {
            out.rows.push_back({order, row, static_cast<long long>(out.samples.size())});
        }
        const size_t count = player.read(rate, RenderBlock, buffer);
        if (count == 0) break;
        out.samples.insert(out.samples.end(), buffer, buffer + count);
    }
    return out;
}

std::vector<uint8_t> SquareWaveModule(const std::vector<uint8_t>& headerSource, int rate,
                                      const std::vector<std::vector<uint8_t>>& rows) {
    // One instrument: a looped square wave of bytes 128 +- 100 at C-4 = rate;
    // one pattern on channel 0. Header fields that set the level (global and
    // master volume, channel settings) are copied.
    std::vector<uint8_t> file(0xC0, 0);
    std::memcpy(file.data(), headerSource.data(), 0x60);
    file[0x20] = 2;  // orders: 0, 0xFF
    file[0x21] = 0;
    file[0x22] = 1;  // one instrument
    file[0x23] = 0;
    file[0x24] = 1;  // one pattern
    file[0x25] = 0;
    file[0x31] = 3;
    file[0x32] = 120;
    file[0x60] = 0;
    file[0x61] = 0xFF;
    const size_t instrument = 0x70, pattern = 0xC0;
    file[0x62] = instrument / 16;
    file[0x64] = pattern / 16;
    std::vector<uint8_t> packed = {0, 0};
    for (size_t r = 0; r < 64; ++r) {
        if (r < rows.size()) packed.insert(packed.end(), rows[r].begin(), rows[r].end());
        packed.push_back(0);
    }
    packed[0] = packed.size() & 0xFF;
    packed[1] = packed.size() >> 8;
    file.insert(file.end(), packed.begin(), packed.end());
    file.resize((file.size() + 15) / 16 * 16, 0);
    const size_t data = file.size();
    file.resize(data + 2048, 0);
    uint8_t* ins = &file[instrument];
    ins[0] = 1;
    ins[0x0E] = data / 16;
    ins[0x11] = 2048 >> 8;  // length 2048
    ins[0x19] = 2048 >> 8;  // loop end 2048
    ins[0x1C] = 64;
    ins[0x1F] = 1;  // looped
    ins[0x20] = rate & 0xFF;
    ins[0x21] = rate >> 8;
    std::memcpy(ins + 0x4C, "SCRS", 4);
    for (int i = 0; i < 2048; ++i) file[data + i] = (i / 16) % 2 ? 228 : 28;
    return file;
}

double MixSumPerUnit(const std::vector<uint8_t>& headerSource, int rate) {
    // A note at volume 64: the square's peak is 100 in our mixer's sum.
    const std::vector<uint8_t> file = SquareWaveModule(headerSource, rate, {{0x60, 0x40, 1, 64}});
    const Rendering rendering = RenderWithOpenmpt(file, rate);
    float peak = 0;
    for (size_t i = rate / 20; i < std::min<size_t>(rendering.samples.size(), rate / 5); ++i) {
        peak = std::max(peak, std::abs(rendering.samples[i]));
    }
    return peak > 0 ? 100.0 / peak : 0.0;
}

}  // namespace module_check
