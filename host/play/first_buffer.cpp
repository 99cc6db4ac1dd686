/*
 * Steps the sequencer against a running count of output frames. A change of the row counter across
 * a tick is the sign that the tick started a row, at the position noted just before it.
 */
#include "host/play/first_buffer.h"

#include "music/module/module_loader.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "pc/machine.h"
#include "platform/memory.h"

namespace play {

FirstBuffer SequenceFirstBuffer(const std::vector<uint8_t>& module, uint16_t mixRate, uint64_t frames) {
    FirstBuffer first;
    const auto noteRow = [&](const RowStart& row) {
        first.rows.push_back(row);
        if (first.songEnd.Reached(row) && !first.endFrame) first.endFrame = row.frame;
    };
    pc::MachineConfig config;
    config.moduleImage = module;
    pc::Machine machine(config);
    machine.Run([&] {
        music::LoadModule(platform::EmbeddedModuleSegment());
        music::MixRate = mixRate;
        const RowStart firstRow = NextRowStart(0);
        music::StartSequencer();
        noteRow(firstRow);
        uint64_t tick = music::SamplesPerTick;
        for (; tick < frames; tick += music::SamplesPerTick) {
            const RowStart next = NextRowStart(tick);
            const uint16_t rows = music::RowCounter;
            music::Tick();
            if (music::RowCounter != rows) noteRow(next);
        }
        first.next = NextRowStart(0);
        // The loop leaves on the first tick at or past the end. With 1,000 frames and 441 to a
        // tick it stops at 1,323, so 323 are left.
        first.framesLeftInTick = static_cast<uint16_t>(tick - frames);
    });
    return first;
}


}  // namespace play
