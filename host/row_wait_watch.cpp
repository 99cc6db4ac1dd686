/*
 * Times how long the show script has waited on one music row without progress, and words a reason
 * from the card settings and the interrupt controller's masks. Stalled keeps its state between
 * calls, so it relies on being called regularly with emulated time that moves forward.
 */
#include "host/row_wait_watch.h"

#include <cstdio>

#include "show/device_config.h"
#include "show/show_script.h"

namespace host {

namespace {

// The row the script waits for after event `event`, or -1 when its next
// wait is not on a row (or there is none).
int AwaitedRow(int16_t event) {
    const int next = event + 1;
    // Entry 0 is never looked at: event -1 gives next = 0 and returns -1, as does the last event,
    // which has no successor.
    if (next < 1 || next >= show::ShowEventCount) return -1;
    const show::ShowEvent& e = show::ShowScript[next];
    return e.wait == show::WaitKind::Row ? e.until : -1;
}

std::string Place(uint16_t port, uint8_t irq) {
    char text[32];
    std::snprintf(text, sizeof text, "%Xh, IRQ %u", port, irq);
    return text;
}

// An AT's IRQ 2 arrives on the second controller's line 1 (IRQ 9).
bool LineMasked(const pc::Pic& pic, int irq) {
    const int line = irq == 2 ? 9 : irq;
    if (line < 8) return pic.master().mask & (1u << line);
    return (pic.slave().mask & (1u << (line - 8))) || (pic.master().mask & (1u << 2));
}

}  // namespace

bool RowWaitWatch::Stalled(int16_t event, uint16_t row, pc::Time now) {
    const int awaited = AwaitedRow(event);
    if (awaited < 0 || row >= awaited) {
        waiting_ = false;
        return false;
    }
    // A new row or a new target restarts the clock, so slow but advancing music never counts as
    // stalled.
    if (!waiting_ || row != row_ || awaited != awaited_) {
        waiting_ = true;
        row_ = row;
        awaited_ = static_cast<uint16_t>(awaited);
        since_ = now;
    }
    return now - since_ >= Limit;
}

std::string SilentCardReason(const Options& options, const pc::Pic& pic) {
    const bool gus = show::DeviceCode == show::GravisUltrasound;
    const std::string card = gus                                         ? "Gravis UltraSound"
                             : show::DeviceCode == show::SoundBlasterPro ? "Sound Blaster Pro"
                                                                         : "Sound Blaster";
    const CardJumpers& jumpers = gus ? options.gus : options.sb;
    const std::string option = gus ? "--gus" : "--sb";
    const std::string named = Place(show::DevicePort, show::DeviceIrq);
    const std::string unanswered = "the card did not answer at " + named + ", where the menu named the " + card;
    // The checks run from the plainest cause to the least certain; each later one relies on the
    // earlier ones having passed, so the mask is only read for a card at the chosen port and IRQ.
    if (!jumpers.present) return unanswered + ": none is installed (" + option + " none)";
    if (jumpers.port != show::DevicePort || jumpers.irq != show::DeviceIrq) {
        char setting[16];
        std::snprintf(setting, sizeof setting, "%X,%u", jumpers.port, jumpers.irq);
        return unanswered + ": it sits at " + Place(jumpers.port, jumpers.irq) + " (" + option + " " + setting + ")";
    }
    if (LineMasked(pic, jumpers.irq)) {
        return "the " + card + " at " + named + " gets no interrupt: IRQ " + std::to_string(jumpers.irq) +
               " stays masked at the interrupt controller";
    }
    return "the " + card + " at " + named + " stopped answering";
}

}  // namespace host
