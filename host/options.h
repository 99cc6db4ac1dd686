// The command line of trichrome.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "host/view/screen_view.h"

namespace host {

struct CardJumpers {
    bool present = true;
    uint16_t port = 0;
    uint8_t irq = 0;
};

struct Options {
    bool headless = false;
    std::string device;            // none, sb, sbpro, gus; empty: ask in the menu
    std::optional<uint16_t> port;  // answers to the menu
    std::optional<uint8_t> irq;
    CardJumpers sb{true, 0x220, 7};
    CardJumpers gus{true, 0x240, 5};
    std::string keys;              // typed at start
    std::optional<uint32_t> keyAt; // display frame of a key press
    std::set<uint32_t> captureFrames;
    std::string captureDir = "captures";  // also where the window's screenshots go
    std::string wavFile;
    std::string traceFile;
    std::string consoleFile;
    std::string ioTraceFile;
    bool help = false;

    // How the screen is shown and kept: the window's view, the captures'
    // view, the video, the progress line.
    View view = View::Mixed;
    View captureView = View::Scanlines;  // the exact indexed PNGs
    std::string videoFile;
    int videoWidth = 960;
    int videoHeight = 720;
    bool quiet = false;
};

// Parses argv; on a bad command line returns nullopt with `error` set.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// "WxH", both even (as the video codecs need), 16 to 8192.
bool ParseVideoSize(const std::string& text, int& width, int& height);

// "A-B/STEP" ranges and single numbers, comma-separated.
bool ParseFrameList(const std::string& text, std::set<uint32_t>& frames);

// Keys for --keys: plain characters, \e (Esc), \r (Enter), \b (backspace),
// \\ (backslash) and ^C (Ctrl-C).
bool DecodeKeyText(const std::string& text, std::string& ascii);

const char* UsageLine();
const char* HelpText();

}  // namespace host
