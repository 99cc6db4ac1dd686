// Compares our sequencer's row log of an S3M file with libopenmpt's.
//
//   music_row_log FILE.s3m [--rows N] [--min-rows M] [--print]
//
// Compares up to the row that sets speed 0 (libopenmpt ignores speed 0 and
// plays on), the end of the song (where libopenmpt stops and ours starts
// again), or N rows. Exit status 0 when the logs
// agree (over at least M rows), 1 when they differ, 2 on a usage or file
// error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tests/music/program_reset.h"
#include "tests/music/row_log.h"
#include "tests/music/test_memory.h"

namespace {

constexpr uint16_t ModuleSegment = 0x2000;

void PrintLog(const char* name, const std::vector<music_test::RowLogEntry>& log) {
    for (const music_test::RowLogEntry& entry : log) {
        std::cout << name << ' ' << entry.order << ' ' << entry.pattern << ' ' << entry.row << ' ' << entry.ticksBefore
                  << '\n';
    }
}

int Usage() {
    std::cerr << "usage: music_row_log FILE.s3m [--rows N] [--min-rows M] [--print]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    size_t rows = 100000;
    size_t minimumRows = 0;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            rows = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--min-rows") == 0 && i + 1 < argc) {
            minimumRows = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--print") == 0) {
            print = true;
        } else if (argv[i][0] != '-' && path == nullptr) {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr) return Usage();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path << ": cannot be read\n";
        return 2;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.size() > 0x90000) {
        std::cerr << path << ": not a module that fits conventional memory\n";
        return 2;
    }

    music_test::ResetProgramState();
    music_test::ClearMemory();
    music_test::PlaceModule(bytes, ModuleSegment);
    std::vector<music_test::RowLogEntry> ours = music_test::SequencerRowLog(ModuleSegment, {rows, true});
    std::vector<music_test::RowLogEntry> reference;
    try {
        reference = music_test::ReferenceRowLog(bytes, ours.size());
    } catch (const std::exception& error) {
        std::cerr << path << ": libopenmpt cannot load it: " << error.what() << '\n';
        return 2;
    }
    if (print) {
        PrintLog("ours", ours);
        PrintLog("libopenmpt", reference);
    }
    const long difference = music_test::FirstDifference(ours, reference);
    if (difference >= 0) {
        const auto at = static_cast<size_t>(difference);
        std::cout << "row " << at << " differs:\n  ours:       " << ours[at] << "\n  libopenmpt: " << reference[at]
                  << '\n';
        return 1;
    }
    const size_t agreed = reference.size() < ours.size() ? reference.size() : ours.size();
    // libopenmpt stops at the end of the song; ours starts it again.
    std::cout << "the logs agree for " << agreed << " rows"
              << (reference.size() < ours.size() ? ", to the end of the song" : "") << '\n';
    if (agreed < minimumRows) {
        std::cout << "fewer than the " << minimumRows << " rows expected\n";
        return 1;
    }
    return 0;
}
