/*
 * Follows a song row by row and records when each row starts, in output samples. Every row's
 * commands are applied before the row is recorded and its length added, so a new speed or tempo
 * already counts for the row that sets it.
 */
#include "tests/assets/module/song_walk.h"

namespace module_check {
namespace {

constexpr int CommandA = 1, CommandB = 2, CommandC = 3, CommandS = 19, CommandT = 20;

long long SamplesPerTick(int tempo, int mixRate) {
    // Both divisions drop the remainder: tempo 120 gives 48 ticks a second and, at 20000 Hz, 416
    // samples a tick. Tempos below 3 give no ticks, hence the guard.
    const int ticksPerSecond = tempo * 50 / 125;
    return ticksPerSecond > 0 ? mixRate / ticksPerSecond : 0;
}

// The next order entry at or after `order` that names a pattern, or -1.
int NextPatternOrder(const S3m& module, int order) {
    // The step limit ends the search in a list that holds nothing but 0xFE and 0xFF, which would
    // otherwise go round forever.
    for (int steps = 0; steps <= module.orderCount; ++steps, ++order) {
        if (order >= module.orderCount) return -1;
        const int entry = module.orders[order];
        if (entry == 0xFF) order = -1;  // back to the start (the loop adds one)
        else if (entry != 0xFE) return order;
    }
    return -1;
}

}  // namespace

SongWalk WalkSong(const S3m& module, int mixRate, int rowLimit) {
    SongWalk walk;
    int speed = module.initialSpeed, tempo = module.initialTempo;
    int order = NextPatternOrder(module, 0);
    int row = 0;
    long long samples = 0;
    // A song that returns to its start has no end of its own, so the row limit stops it.
    while (order >= 0 && static_cast<int>(walk.rows.size()) < rowLimit) {
        const int pattern = module.orders[order];
        if (pattern >= module.patternCount) break;
        bool breakPending = false, speedZero = false;
        int jumpOrder = -1;
        // Channels are read from left to right, so of two equal commands on a row the later one
        // counts.
        for (const Cell& cell : module.patterns[pattern][row]) {
            if (cell.command == CommandA) {
                speed = cell.info;
                speedZero = cell.info == 0;
            }
            if (cell.command == CommandT) tempo = cell.info;
            if (cell.command == CommandC) breakPending = true;
            if (cell.command == CommandB) jumpOrder = cell.info;
            if (cell.command == CommandS && ((cell.info >> 4) == 0xB || (cell.info >> 4) == 0xE)) {
                walk.usesLoopsOrDelays = true;
            }
        }
        const PlayedRow played{order, pattern, row, speed, tempo, samples};
        if (speedZero) {
            walk.reachedSpeedZero = true;
            walk.speedZeroRow = played;
            break;
        }
        walk.rows.push_back(played);
        samples += speed * SamplesPerTick(tempo, mixRate);
        // A jump decides the order even beside a break, and either one goes on at row 0; a break's
        // own parameter is not used.
        if (++row == 64 || breakPending || jumpOrder >= 0) {
            row = 0;
            order = NextPatternOrder(module, jumpOrder >= 0 ? jumpOrder : order + 1);
        }
    }
    return walk;
}

}  // namespace module_check
