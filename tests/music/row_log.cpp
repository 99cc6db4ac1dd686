/*
 * Logs the rows that our sequencer plays and compares two such logs. The sequencer's position
 * variables name the row to be read next, so each position is taken before the ticks that lead to
 * it, and its tick count is filled in afterwards.
 */
#include "tests/music/row_log.h"

#include "music/module/module_layout.h"
#include "music/module/module_loader.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "tests/music/tick_runner.h"

namespace music_test {

namespace {

// A speed-0 row lasts 65,536 ticks; no row of a module lasts longer than that
// times a pattern delay of 16.
constexpr uint32_t LongestRowTicks = 65536u * 16;

// The entry of the row that the next new-row step reads.
RowLogEntry NextRowPosition(uint64_t ticksBefore) {
    // NextOrder is already one past the order being played.
    const auto order = static_cast<uint16_t>(music::NextOrder - 1);
    return {order, music::OrderEntry(order), music::Row, ticksBefore};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const RowLogEntry& entry) {
    return out << "order " << entry.order << " pattern " << entry.pattern << " row " << entry.row << " after "
               << entry.ticksBefore << " ticks";
}

std::vector<RowLogEntry> SequencerRowLog(uint16_t segment, RowLogLimits limits) {
    std::vector<RowLogEntry> log;
    // LoadModule returns true on failure, and the caller then gets an empty log.
    if (music::LoadModule(segment)) return log;
    // StartSequencer reads the first row and moves the position on, so this entry has to be taken
    // before it.
    log.push_back(NextRowPosition(0));
    music::StartSequencer();
    uint64_t ticks = 0;
    while (log.size() < limits.rows) {
        // Checked before ticking on, so the row that set speed 0 is the last one logged.
        if (limits.stopAtSpeedZero && music::Speed == 0) break;
        const RowLogEntry next = NextRowPosition(ticks);
        const uint32_t rowTicks = music_test::TickUntilNewRow(LongestRowTicks);
        ticks += rowTicks;
        log.push_back({next.order, next.pattern, next.row, ticks});
    }
    return log;
}

long FirstDifference(const std::vector<RowLogEntry>& ours, const std::vector<RowLogEntry>& reference) {
    // A difference in length is not reported: a log that is a prefix of the other gives -1, so
    // callers that care must compare the sizes.
    const size_t common = ours.size() < reference.size() ? ours.size() : reference.size();
    for (size_t i = 0; i < common; ++i) {
        if (!(ours[i] == reference[i])) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace music_test
