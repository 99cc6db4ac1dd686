// A headless run whose show script waits on a music row that never comes
// (the card the menu named does not answer there) would run for ever; the
// watch notices it from what the host sees at each display frame.
#pragma once
#include <cstdint>
#include <string>

#include "host/options.h"
#include "pc/clock.h"
#include "pc/pic.h"

namespace host {

class RowWaitWatch {
public:
    static constexpr pc::Time Limit = 30 * pc::Second;

    // At each display frame, with the show's CurrentEvent and RowCounter:
    // true once the script has waited on a row for the limit of emulated
    // time with no row started.
    bool Stalled(int16_t event, uint16_t row, pc::Time now);
    uint16_t awaitedRow() const { return awaited_; }

private:
    bool waiting_ = false;
    uint16_t row_ = 0;
    uint16_t awaited_ = 0;
    pc::Time since_ = 0;
};

// Why the card the menu named brings no rows, as far as the machine shows.
std::string SilentCardReason(const Options& options, const pc::Pic& pic);

}  // namespace host
