/*
 * Writes a run's rows as text, turning frame counts into seconds.
 */
#include "host/play/row_log_file.h"

#include <cstdio>

namespace play {

bool WriteRowLog(const std::string& path, const PlayResult& result, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    for (const RowStart& row : result.rows) {
        // Frame 22050 at 44100 frames a second prints as 0.500000.
        std::fprintf(file, "%.6f %d %d %d\n", static_cast<double>(row.frame) / result.frameRate, row.order, row.pattern,
                     row.row);
    }
    // Buffered text may be written only here, so a full disk can first show now.
    if (std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace play
