/*
 * Converts between the text of a frame list and a set of frame numbers. Parsing cuts the text at
 * commas and expands each item into a scratch set, which is merged into the caller's only when
 * every item was good. Formatting walks the sorted set and folds equal steps back into ranges.
 * Because sets are used, duplicates and overlaps vanish.
 */
#include "host/frame_list.h"

#include <string_view>
#include <vector>

#include "host/number_text.h"

namespace host {

namespace {

bool ParseFrame(std::string_view text, uint32_t& frame) {
    return ParseDecimal(text, frame) && frame <= LastFrameNumber;
}

// One item: "A", "A-B" or "A-B/STEP".
bool ParseItem(std::string_view item, std::set<uint32_t>& frames) {
    uint32_t first, last, step = 1;
    const auto slash = item.find('/');
    if (slash != std::string_view::npos) {
        if (!ParseDecimal(item.substr(slash + 1), step) || step == 0) return false;
        item = item.substr(0, slash);
    }
    const auto dash = item.find('-');
    if (dash == std::string_view::npos) {
        if (slash != std::string_view::npos || !ParseFrame(item, first)) return false;  // a step needs a range
        last = first;
    } else if (!ParseFrame(item.substr(0, dash), first) || !ParseFrame(item.substr(dash + 1), last) || last < first) {
        return false;
    }
    // 0-299/50 inserts 0, 50, 100, 150, 200 and 250, then stops because 299 - 250 = 49 is less
    // than 50.
    for (uint32_t f = first;; f += step) {
        frames.insert(f);
        if (last - f < step) break;  // the next step would pass the end (or wrap)
    }
    return true;
}

}  // namespace

bool ParseFrameList(const std::string& text, std::set<uint32_t>& frames) {
    std::set<uint32_t> parsed;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // For the last item comma is npos, and substr cuts the huge count this gives to the rest
        // of the text.
        const std::string_view item = std::string_view(text).substr(start, comma - start);
        if (!ParseItem(item, parsed)) return false;  // an empty item too: "1,", ",1", "1,,2"
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    frames.insert(parsed.begin(), parsed.end());
    return true;
}

std::string FormatFrameList(const std::set<uint32_t>& frames) {
    const std::vector<uint32_t> f(frames.begin(), frames.end());
    std::string text;
    auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ",") + item; };
    for (size_t i = 0; i < f.size();) {
        size_t end = i + 1;  // one past the run's last frame
        if (i + 2 < f.size()) {
            const uint32_t step = f[i + 1] - f[i];
            while (end < f.size() && f[end] - f[end - 1] == step) ++end;
            // Two frames are no run: 3,7,20 gives step 4 and a run of 2, so 3 is written alone and
            // the search starts again at 7.
            if (end - i < 3) end = i + 1;
        }
        if (end - i == 1) {
            add(std::to_string(f[i]));
        } else {
            const uint32_t step = f[i + 1] - f[i];
            const std::string range = std::to_string(f[i]) + "-" + std::to_string(f[end - 1]);
            add(step == 1 ? range : range + "/" + std::to_string(step));
        }
        i = end;
    }
    return text;
}

}  // namespace host
