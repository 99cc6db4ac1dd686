// The whole show headless on each card, as `trichrome --headless --device D`
// runs it: host time against the length of the run in emulated time. The
// counter times_real_time is how many times faster than real time it runs
// (emulated seconds per host second); the medians of the repetitions are
// what to read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/machine_setup.h"
#include "host/options.h"
#include "host/session.h"
#include "pc/machine.h"

namespace {

void WholeShow(benchmark::State& state, const char* device) {
    std::vector<std::string> words = {"trichrome", "--headless", "--device", device};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    const auto options = host::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
        state.SkipWithError(error.c_str());
        return;
    }
    double emulatedSeconds = 0;
    for (auto _ : state) {
        pc::Machine machine(host::MachineConfigFor(*options));
        host::Session session(*options, machine);
        if (!session.Open(error) || session.Run() != 0) {
            state.SkipWithError("the show did not end with return code 0");
            return;
        }
        emulatedSeconds += static_cast<double>(machine.now()) / pc::Second;
    }
    state.counters["emulated_s"] = benchmark::Counter(emulatedSeconds, benchmark::Counter::kAvgIterations);
    state.counters["times_real_time"] = benchmark::Counter(emulatedSeconds, benchmark::Counter::kIsRate);
}

// One show per repetition, timed by the wall clock, five repetitions.
#define WHOLE_SHOW(card)                      \
    BENCHMARK_CAPTURE(WholeShow, card, #card) \
        ->Iterations(1)                       \
        ->Repetitions(5)                      \
        ->ReportAggregatesOnly(true)          \
        ->UseRealTime()                       \
        ->Unit(benchmark::kSecond)
WHOLE_SHOW(none);
WHOLE_SHOW(sb);
WHOLE_SHOW(sbpro);
WHOLE_SHOW(gus);

}  // namespace
