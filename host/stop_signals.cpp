/*
 * Counts SIGINT and SIGTERM and keeps the number of the first, in two atomics that the handler
 * writes and CaughtStopSignal reads.
 */
#include "host/stop_signals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace host {

namespace {

// Lock-free, so safe to touch in a signal handler.
std::atomic<int> firstSignal{0};
std::atomic<int> signalCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteSignal(int number) {
    int none = 0;
    // The exchange works only while 0 is stored, so a later signal raises the count alone.
    firstSignal.compare_exchange_strong(none, number);
    ++signalCount;
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM}) sigaction(number, &action, nullptr);
}

StopSignal CaughtStopSignal() { return StopSignal{firstSignal.load(), signalCount.load()}; }

}  // namespace host
