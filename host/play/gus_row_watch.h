// The rows that start on the GUS. They start only inside the card's timer
// interrupt, never in a call the session makes: each entry of the handler
// (its read of the IRQ status port) shows whether the interrupt before it
// started a row, and where the next row would begin is noted there.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "host/play/song_position.h"
#include "pc/machine.h"

namespace play {

class GusRowWatch {
public:
    // `frameOf` turns an emulated time into frames of output.
    using RowSeen = std::function<void(const RowStart&)>;
    using FrameOf = std::function<uint64_t(pc::Time)>;

    GusRowWatch(uint16_t cardPort, FrameOf frameOf, RowSeen seen)
        : statusPort_(static_cast<uint16_t>(cardPort + 0x006)), frameOf_(std::move(frameOf)), seen_(std::move(seen)) {}

    // Right before start; the row that start reads is the caller's to note.
    void Start(pc::Time now);
    void Stop() { watching_ = false; }
    void See(const pc::PortAccess& access);

    // The last entry of the handler: every row that starts before it has
    // been seen.
    pc::Time lastEntry() const { return lastEntry_; }

private:
    uint16_t statusPort_;
    FrameOf frameOf_;
    RowSeen seen_;
    RowStart next_{};
    bool haveNext_ = false;
    bool watching_ = false;
    uint16_t counted_ = 0;
    pc::Time lastEntry_ = 0;
};

}  // namespace play
