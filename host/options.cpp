#include "host/options.h"

#include <cstdlib>
#include <functional>
#include <sstream>

namespace host {

namespace {

bool ParseUnsigned(const std::string& text, int base, uint32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, base);
    if (*end != '\0' || v > 0xFFFFFFFFul) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool ValidPort(uint32_t port) { return port >= 0x210 && port <= 0x260 && port % 0x10 == 0; }
bool ValidIrq(uint32_t irq) { return irq == 2 || irq == 3 || irq == 5 || irq == 7 || irq == 11 || irq == 15; }

// "PORT,IRQ" (port in hex) or "none". The jumpers take the settings a real
// card offers; elsewhere a card would sit on the ports or the interrupt
// line of the machine's own devices.
bool ParseJumpers(const std::string& text, CardJumpers& card) {
    if (text == "none") {
        card.present = false;
        return true;
    }
    const auto comma = text.find(',');
    uint32_t port, irq;
    if (comma == std::string::npos || !ParseUnsigned(text.substr(0, comma), 16, port) ||
        !ParseUnsigned(text.substr(comma + 1), 10, irq) || !ValidPort(port) || !ValidIrq(irq)) {
        return false;
    }
    card = CardJumpers{true, static_cast<uint16_t>(port), static_cast<uint8_t>(irq)};
    return true;
}

// The options of how the screen is shown and kept. Returns nullopt for an
// option that is not one of them, else whether it parsed.
std::optional<bool> ParseViewingOption(const std::string& arg, const std::function<bool(std::string&)>& value,
                                       Options& o, std::string& error) {
    std::string v;
    if (arg == "--view" || arg == "--capture-view") {
        if (!value(v)) return false;
        const auto view = ViewFromName(v);
        if (!view) error = arg + " must be scanlines or mixed";
        (arg == "--view" ? o.view : o.captureView) = view.value_or(View::Scanlines);
        return view.has_value();
    }
    if (arg == "--video") return value(o.videoFile);
    if (arg == "--video-size") {
        if (!value(v)) return false;
        if (!ParseVideoSize(v, o.videoWidth, o.videoHeight)) {
            error = "--video-size must be WIDTHxHEIGHT, both even, 16 to 8192 (e.g. 960x720)";
            return false;
        }
        return true;
    }
    if (arg == "--quiet") {
        o.quiet = true;
        return true;
    }
    return std::nullopt;
}

}  // namespace

bool ParseVideoSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 4 || text.size() - x - 1 > 4) return false;
    int sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string digits = i == 0 ? text.substr(0, x) : text.substr(x + 1);
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            sizes[i] = sizes[i] * 10 + (c - '0');
        }
        if (sizes[i] < 16 || sizes[i] > 8192 || sizes[i] % 2 != 0) return false;
    }
    width = sizes[0];
    height = sizes[1];
    return true;
}

bool ParseFrameList(const std::string& text, std::set<uint32_t>& frames) {
    std::stringstream items(text);
    std::string item;
    bool any = false;
    while (std::getline(items, item, ',')) {
        uint32_t first, last, step = 1;
        std::string range = item;
        const auto slash = item.find('/');
        if (slash != std::string::npos) {
            if (!ParseUnsigned(item.substr(slash + 1), 10, step) || step == 0) return false;
            range = item.substr(0, slash);
        }
        const auto dash = range.find('-');
        if (dash == std::string::npos) {
            if (!ParseUnsigned(range, 10, first)) return false;
            last = first;
        } else if (!ParseUnsigned(range.substr(0, dash), 10, first) ||
                   !ParseUnsigned(range.substr(dash + 1), 10, last) || last < first) {
            return false;
        }
        if (last > 65535) return false;  // FrameCounter is 16 bits
        for (uint32_t f = first;; f += step) {
            frames.insert(f);
            if (last - f < step) break;  // the next step would pass the end (or wrap)
        }
        any = true;
    }
    return any;
}

bool DecodeKeyText(const std::string& text, std::string& ascii) {
    ascii.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '^' && i + 1 < text.size() && (text[i + 1] == 'C' || text[i + 1] == 'c')) {
            ascii += '\x03';
            ++i;
        } else if (c == '\\') {
            if (++i == text.size()) return false;
            switch (text[i]) {
                case 'e': ascii += '\x1B'; break;
                case 'r': ascii += '\r'; break;
                case 'b': ascii += '\b'; break;
                case '\\': ascii += '\\'; break;
                default: return false;
            }
        } else {
            ascii += c;
        }
    }
    return true;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        uint32_t n;
        if (const auto parsed = ParseViewingOption(arg, value, o, error)) {
            if (!*parsed) return std::nullopt;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--device") {
            if (!value(v)) return std::nullopt;
            if (v != "none" && v != "sb" && v != "sbpro" && v != "gus") {
                error = "--device must be none, sb, sbpro or gus";
                return std::nullopt;
            }
            o.device = v;
        } else if (arg == "--port") {
            if (!value(v)) return std::nullopt;
            if (!ParseUnsigned(v, 16, n) || !ValidPort(n)) {
                error = "--port must be 210..260 (hex, in steps of 10)";
                return std::nullopt;
            }
            o.port = static_cast<uint16_t>(n);
        } else if (arg == "--irq") {
            if (!value(v)) return std::nullopt;
            if (!ParseUnsigned(v, 10, n) || !ValidIrq(n)) {
                error = "--irq must be 2, 3, 5, 7, 11 or 15";
                return std::nullopt;
            }
            o.irq = static_cast<uint8_t>(n);
        } else if (arg == "--sb" || arg == "--gus") {
            if (!value(v)) return std::nullopt;
            if (!ParseJumpers(v, arg == "--sb" ? o.sb : o.gus)) {
                error = arg + " must be PORT,IRQ (port 210..260 in hex, in steps of 10; IRQ 2, 3, 5, 7, 11 or 15) or none";
                return std::nullopt;
            }
        } else if (arg == "--keys") {
            if (!value(v)) return std::nullopt;
            if (!DecodeKeyText(v, o.keys)) {
                error = "--keys: unknown escape in " + v;
                return std::nullopt;
            }
        } else if (arg == "--key-at") {
            if (!value(v)) return std::nullopt;
            if (!ParseUnsigned(v, 10, n) || n > 65535) {
                error = "--key-at needs a display frame 0..65535";
                return std::nullopt;
            }
            o.keyAt = n;
        } else if (arg == "--capture-frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseFrameList(v, o.captureFrames)) {
                error = "--capture-frames needs a list like 0-299/50,400";
                return std::nullopt;
            }
        } else if (arg == "--capture-dir") {
            if (!value(o.captureDir)) return std::nullopt;
        } else if (arg == "--wav") {
            if (!value(o.wavFile)) return std::nullopt;
        } else if (arg == "--trace") {
            if (!value(o.traceFile)) return std::nullopt;
        } else if (arg == "--console") {
            if (!value(o.consoleFile)) return std::nullopt;
        } else if (arg == "--io-trace") {
            if (!value(o.ioTraceFile)) return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (o.sb.present && o.gus.present && o.sb.port == o.gus.port) {
        error = "--sb and --gus cannot sit at the same port";
        return std::nullopt;
    }
    return o;
}

const char* UsageLine() {
    return "usage: trichrome [--headless] [--device none|sb|sbpro|gus] [--port 210..260] [--irq N]\n"
           "                 [--sb PORT,IRQ|none] [--gus PORT,IRQ|none] [--keys TEXT] [--key-at N]\n"
           "                 [--capture-frames LIST] [--capture-dir DIR] [--wav FILE] [--trace FILE]\n"
           "                 [--console FILE] [--io-trace FILE] [--view scanlines|mixed]\n"
           "                 [--capture-view scanlines|mixed] [--video FILE] [--video-size WxH] [--quiet]\n";
}

const char* HelpText() {
    return "Plays the trichrome show on an emulated DOS PC.\n"
           "\n"
           "  --headless             no window, no audio device; virtual clock, reproducible\n"
           "  --device none|sb|sbpro|gus   answer the setup menu with this device\n"
           "  --port 210..260        the menu's port answer (hex)\n"
           "  --irq 2|3|5|7|11|15    the menu's IRQ answer\n"
           "  --sb PORT,IRQ|none     where the Sound Blaster (Pro) sits (default 220,7)\n"
           "  --gus PORT,IRQ|none    where the Gravis UltraSound sits (default 240,5)\n"
           "  --keys TEXT            keys typed at start (\\e Esc, \\r Enter, \\b backspace, ^C Ctrl-C)\n"
           "  --key-at N             a key press at display frame N (or the first shown after it),\n"
           "                         which ends the show\n"
           "  --capture-frames LIST  save the screen at these display frames (e.g. 0-299/50,400)\n"
           "  --capture-dir DIR      where captures (frame-NNNNNN.png) and the window's screenshots\n"
           "                         go (default captures/)\n"
           "  --capture-view scanlines|mixed   captures as the exact indexed scanline picture\n"
           "                         (the default) or as 640x480 RGB pictures of the mixed view\n"
           "  --wav FILE             the sound card's output as heard\n"
           "  --trace FILE           one JSON line per display frame\n"
           "  --console FILE         every byte the program printed through DOS\n"
           "  --io-trace FILE        every port access\n"
           "  --view scanlines|mixed the window's and the video's picture: the scanlines as the\n"
           "                         VGA sends them, or each three mixed into one row (default)\n"
           "  --video FILE           the show as a video with its sound, at the display's 70.086 Hz:\n"
           "                         .mkv lossless (FFV1, FLAC), .mp4 (H.264, AAC), .webm (VP9, Opus)\n"
           "  --video-size WxH       the video's size (default 960x720); the picture keeps 4:3\n"
           "  --quiet                no progress line on the terminal during headless work\n"
           "\n"
           "In the window: F11 switches between the mixed and the scanline view; F12 or Ctrl+F5\n"
           "saves a screenshot into the capture folder (an indexed PNG like the captures and a\n"
           "mixed RGB PNG beside it, numbered, never overwriting); Alt+Enter toggles full screen.\n"
           "\n"
           "The exit status is the program's DOS return code; 1 when an output file could not\n"
           "be written in full; 2 for a bad command line or a headless run that would wait for\n"
           "a key no option types; 3 when no window can be opened.\n";
}

}  // namespace host
