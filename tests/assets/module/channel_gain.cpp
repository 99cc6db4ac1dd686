#include "tests/assets/module/channel_gain.h"

#include <algorithm>

namespace module_check {
namespace {

constexpr int CommandD = 4, CommandG = 7;
constexpr int NoteOff = 0xFE;

struct Channel {
    int volume = 0;
    int instrument = 0;
    int slideParam = 0;  // the D command's memory
};

int Limited(int volume) { return std::clamp(volume, 0, 64); }

// One tick call of D on calls 2..s. Returns false when the slide was a
// once-only (fine) step and stops for the rest of the row.
bool SlideTick(Channel& channel) {
    const int v = channel.slideParam, x = v >> 4, y = v & 0x0F;
    if (v > 0xF0) {
        channel.volume = Limited(channel.volume - y);
        return false;
    }
    if (x && y) {
        channel.volume = Limited(channel.volume + x);
        return false;
    }
    channel.volume = Limited(v < 0x10 ? channel.volume - v : channel.volume + x);
    return true;
}

}  // namespace

std::vector<GainChange> ChannelGainChanges(const S3m& module, const SongWalk& walk) {
    std::vector<GainChange> changes;
    for (int c = 0; c < 32; ++c) {
        Channel channel;
        int heard = 0;  // the volume of the last tick that was played
        for (size_t i = 0; i < walk.rows.size(); ++i) {
            const PlayedRow& played = walk.rows[i];
            const Cell& cell = module.patterns[played.pattern][played.row][c];
            const int row = static_cast<int>(i);
            const int heardInstrument = channel.instrument;
            bool cut = false;
            if (cell.note == NoteOff) {
                cut = true;
            } else if (cell.note >= 0 || cell.instrument > 0) {
                if (cell.instrument > 0 && cell.instrument <= module.instrumentCount) {
                    channel.instrument = cell.instrument;
                    channel.volume = module.instruments[cell.instrument - 1].volume;
                }
                cut = cell.note >= 0 && cell.command != CommandG;
            }
            if (cell.volume >= 0) channel.volume = Limited(cell.volume);
            const bool slides = cell.command == CommandD;
            if (slides) {
                if (cell.info) channel.slideParam = cell.info;
                if (channel.slideParam == 0x0F) channel.volume = Limited(channel.volume - 15);
            }
            // The last tick call of the row before and this row's cells act
            // at the same moment: a cut note never sounds at the former.
            if (cut) {
                if (heard > 0) changes.push_back({c, row, 0, heard, 0, true, heardInstrument});
            } else if (channel.volume != heard) {
                changes.push_back({c, row, 0, heard, channel.volume, false, channel.instrument});
            }
            heard = channel.volume;
            // D acts on tick calls 2..s; the change of call s is heard from
            // the next row's start.
            for (int call = 2; slides && call <= played.speed; ++call) {
                const bool goesOn = SlideTick(channel);
                if (call < played.speed && channel.volume != heard) {
                    changes.push_back({c, row, call, heard, channel.volume, false, channel.instrument});
                    heard = channel.volume;
                }
                if (!goesOn) break;
            }
        }
    }
    return changes;
}

}  // namespace module_check
