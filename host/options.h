// The command line of trichrome.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pc/gf1/gf1.h"
#include "pc/sound_blaster/sound_blaster.h"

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
    CardJumpers sb{true, pc::SoundBlasterJumpers{}.port, pc::SoundBlasterJumpers{}.irq};
    CardJumpers gus{true, pc::GusJumpers{}.port, pc::GusJumpers{}.irq};
    std::string keys;               // typed at start
    std::optional<uint32_t> keyAt;  // display frame of a key press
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

// The files a run writes besides its captures, by the option that names
// them: no two may be one file.
struct OutputFile {
    const char* option;
    const std::string* path;
};
std::vector<OutputFile> OutputFiles(const Options& options);

// "WxH", both even (as the video codecs need), 16 to 8192.
bool ParseVideoSize(const std::string& text, int& width, int& height);

// Keys for --keys: printable ASCII, \e (Esc), \r (Enter), \b (backspace),
// \\ (backslash) and ^C (Ctrl-C).
bool DecodeKeyText(const std::string& text, std::string& ascii);

std::string UsageText();
std::string HelpText();

}  // namespace host
