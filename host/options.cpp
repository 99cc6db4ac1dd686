/*
 * Turns the command line into Options by way of one table of rules, which also supplies the usage
 * and help texts. For each argument the parser finds the rule, takes the next argument as its
 * value if the rule has one, and lets the rule's apply function check and store it; a refusal ends
 * the parse with the rule's own message. Checks that span several options, on the cards' ports and
 * the output files, come after the loop, since options may stand in any order.
 */
#include "host/options.h"

#include "host/frame_list.h"
#include "host/number_text.h"
#include "host/same_file.h"

namespace host {

namespace {

// The port is already read from hex: "220" arrives as 0x220. 0x215 is in range but fails the step
// test.
bool ValidPort(uint32_t port) { return port >= 0x210 && port <= 0x260 && port % 0x10 == 0; }
bool ValidIrq(uint32_t irq) { return irq == 2 || irq == 3 || irq == 5 || irq == 7 || irq == 11 || irq == 15; }
bool ValidFrame(uint32_t frame) { return frame <= LastFrameNumber; }

// A number written as `parse` reads it that `valid` takes, into `field`.
template <typename T>
bool TakeNumber(const std::string& text, bool (*parse)(std::string_view, uint32_t&), bool (*valid)(uint32_t),
                std::optional<T>& field) {
    uint32_t n;
    if (!parse(text, n) || !valid(n)) return false;
    // The cast loses nothing, because `valid` has bounded n: 0x260 fits the port's 16 bits and 15
    // the IRQ's 8.
    field = static_cast<T>(n);
    return true;
}

// "PORT,IRQ" (port in hex) or "none". The jumpers take the settings a real
// card offers; elsewhere a card would sit on the ports or the interrupt
// line of the machine's own devices.
bool ParseJumpers(const std::string& text, CardJumpers& card) {
    if (text == "none") {
        // Port and irq keep their old values, so they mean nothing unless `present` is checked
        // first.
        card.present = false;
        return true;
    }
    const auto comma = text.find(',');
    uint32_t port, irq;
    // Without a comma both substr calls would take the whole text, so that is tested first. The
    // range checks come last because port and irq have no value until their parse succeeds.
    if (comma == std::string::npos || !ParseHex(std::string_view(text).substr(0, comma), port) ||
        !ParseDecimal(std::string_view(text).substr(comma + 1), irq) || !ValidPort(port) || !ValidIrq(irq)) {
        return false;
    }
    card = CardJumpers{true, static_cast<uint16_t>(port), static_cast<uint8_t>(irq)};
    return true;
}

// A file name an option sets; an empty one would silently write nothing.
bool TakePath(const std::string& value, std::string& path) {
    // Stored even when empty; the refusal then makes ParseOptions drop the whole Options.
    path = value;
    return !value.empty();
}

// "WxH", both even (as the video codecs need), 16 to 8192.
bool TakeVideoSize(const std::string& text, Options& o) { return ParseVideoSize(text, o.videoWidth, o.videoHeight); }

bool TakeView(const std::string& text, View& view) {
    const auto named = ViewFromName(text);
    if (named) view = *named;
    return named.has_value();
}

// One option: its name, what follows it (nullptr for a flag), its lines of
// help, how it is taken into the options, and what is said when `apply`
// refuses its value.
struct OptionRule {
    const char* name;
    // Also decides whether ParseOptions consumes the next argument.
    const char* value;
    // May hold line breaks; HelpText indents the text after each one.
    const char* help;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // their two arguments.
    bool (*apply)(Options& o, const std::string& value);
    const char* refusal;
};

// The order here is the order of the usage and the help. A flag's apply returns the value of its
// assignment, which is true, so it is never refused and its refusal stays empty. A path given
// twice keeps the last one, while the lists of several --capture-frames add up.
const OptionRule Rules[] = {
    {"--headless", nullptr, "no window, no audio device; virtual clock, reproducible",
     [](Options& o, const std::string&) { return o.headless = true; }, ""},
    {"--device", "none|sb|sbpro|gus", "answer the setup menu with this device",
     [](Options& o, const std::string& v) {
         const bool known = v == "none" || v == "sb" || v == "sbpro" || v == "gus";
         if (known) o.device = v;
         return known;
     },
     "--device must be none, sb, sbpro or gus"},
    {"--port", "210..260", "the menu's port answer (hex)",
     [](Options& o, const std::string& v) { return TakeNumber(v, ParseHex, ValidPort, o.port); },
     "--port must be 210..260 (hex digits, in steps of 10)"},
    {"--irq", "2|3|5|7|11|15", "the menu's IRQ answer",
     [](Options& o, const std::string& v) { return TakeNumber(v, ParseDecimal, ValidIrq, o.irq); },
     "--irq must be 2, 3, 5, 7, 11 or 15"},
    {"--sb", "PORT,IRQ|none", "where the Sound Blaster (Pro) sits (default 220,7)",
     [](Options& o, const std::string& v) { return ParseJumpers(v, o.sb); },
     "--sb must be PORT,IRQ (port 210..260 in hex, in steps of 10; IRQ 2, 3, 5, 7, 11 or 15) or none"},
    {"--gus", "PORT,IRQ|none", "where the Gravis UltraSound sits (default 240,5)",
     [](Options& o, const std::string& v) { return ParseJumpers(v, o.gus); },
     "--gus must be PORT,IRQ (port 210..260 in hex, in steps of 10; IRQ 2, 3, 5, 7, 11 or 15) or none"},
    {"--keys", "TEXT", "keys typed at start (\\e Esc, \\r Enter, \\b backspace, \\\\ backslash, ^C Ctrl-C)",
     [](Options& o, const std::string& v) { return DecodeKeyText(v, o.keys); },
     "--keys takes printable characters and \\e, \\r, \\b, \\\\ and ^C"},
    {"--key-at", "N", "a key press at display frame N (or the first shown after it),\nwhich ends the show",
     [](Options& o, const std::string& v) { return TakeNumber(v, ParseDecimal, ValidFrame, o.keyAt); },
     "--key-at needs a display frame 0..65535 (decimal digits)"},
    {"--capture-frames", "LIST", "save the screen at these display frames (e.g. 0-299/50,400)",
     [](Options& o, const std::string& v) { return ParseFrameList(v, o.captureFrames); },
     "--capture-frames needs a list of frames 0..65535 like 0-299/50,400"},
    {"--capture-dir", "DIR",
     "where captures (frame-NNNNNN.png) and the window's screenshots go\n(default captures/; made when missing)",
     [](Options& o, const std::string& v) { return TakePath(v, o.captureDir); }, "--capture-dir needs a folder"},
    {"--capture-view", "scanlines|mixed",
     "captures as the exact indexed scanline picture (the default)\nor as 640x480 RGB pictures of the mixed view",
     [](Options& o, const std::string& v) { return TakeView(v, o.captureView); },
     "--capture-view must be scanlines or mixed"},
    {"--wav", "FILE", "the sound card's output as heard",
     [](Options& o, const std::string& v) { return TakePath(v, o.wavFile); }, "--wav needs a file name"},
    {"--trace", "FILE", "one JSON line per display frame",
     [](Options& o, const std::string& v) { return TakePath(v, o.traceFile); }, "--trace needs a file name"},
    {"--console", "FILE", "every byte the program printed through DOS",
     [](Options& o, const std::string& v) { return TakePath(v, o.consoleFile); }, "--console needs a file name"},
    {"--io-trace", "FILE", "every port access",
     [](Options& o, const std::string& v) { return TakePath(v, o.ioTraceFile); }, "--io-trace needs a file name"},
    {"--view", "scanlines|mixed",
     "the window's and the video's picture: the scanlines as the VGA\nsends them, or each three mixed into one row "
     "(default)",
     [](Options& o, const std::string& v) { return TakeView(v, o.view); }, "--view must be scanlines or mixed"},
    {"--video", "FILE",
     "the show as a video with its sound, at the display's 70.086 Hz:\n.mkv lossless (FFV1, FLAC), .mp4 (H.264, AAC), "
     ".webm (VP9, Opus)",
     [](Options& o, const std::string& v) { return TakePath(v, o.videoFile); }, "--video needs a file name"},
    {"--video-size", "WxH", "the video's size (default 960x720); the picture keeps 4:3",
     [](Options& o, const std::string& v) { return TakeVideoSize(v, o); },
     "--video-size must be WIDTHxHEIGHT, both even, 16 to 8192 (e.g. 960x720)"},
    {"--quiet", nullptr, "no progress line on the terminal during headless work",
     [](Options& o, const std::string&) { return o.quiet = true; }, ""},
    {"--help", nullptr, "this text", [](Options& o, const std::string&) { return o.help = true; }, ""},
};

// As the usage and the help show it: "--port 210..260".
std::string Written(const OptionRule& rule) {
    return std::string(rule.name) + (rule.value ? std::string(" ") + rule.value : "");
}

// Matches whole names only, so "--port=220" finds no rule and is reported as unknown.
const OptionRule* FindRule(const std::string& name) {
    for (const OptionRule& rule : Rules) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

// The outputs that would overwrite one another.
bool OutputsApart(const Options& o, std::string& error) {
    // Holds only the paths that were given, so two unset options don't count as the same file.
    const std::vector<OutputFile> files = OutputFiles(o);
    for (size_t i = 0; i < files.size(); ++i) {
        // Starting past i compares each pair once and no file with itself.
        for (size_t j = i + 1; j < files.size(); ++j) {
            if (!SameOutputFile(*files[i].path, *files[j].path)) continue;
            error = std::string(files[i].option) + " and " + files[j].option + " name the same file " + *files[j].path;
            return false;
        }
    }
    return true;
}

}  // namespace

// The paths are pointers into `o`, so the result may be used only while that Options object
// exists.
std::vector<OutputFile> OutputFiles(const Options& o) {
    const OutputFile all[] = {
        {"--wav", &o.wavFile},          {"--trace", &o.traceFile}, {"--console", &o.consoleFile},
        {"--io-trace", &o.ioTraceFile}, {"--video", &o.videoFile},
    };
    std::vector<OutputFile> named;
    for (const OutputFile& f : all) {
        if (!f.path->empty()) named.push_back(f);
    }
    return named;
}

bool ParseVideoSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    // Each side of the first x must have 1 to 4 characters, which keeps the sums below at 9999 or
    // less. A second x lands in the height and fails the digit test.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 4 || text.size() - x - 1 > 4) return false;
    int sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string digits = i == 0 ? text.substr(0, x) : text.substr(x + 1);
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            sizes[i] = sizes[i] * 10 + (c - '0');
        }
        // 960x720 passes; 961x720 fails as odd and 8x720 as too small.
        if (sizes[i] < 16 || sizes[i] > 8192 || sizes[i] % 2 != 0) return false;
    }
    // Set only once both halves are good, so a refused size leaves the caller's values alone.
    width = sizes[0];
    height = sizes[1];
    return true;
}

bool DecodeKeyText(const std::string& text, std::string& ascii) {
    // Filled as the text is read: after a false return it holds what was decoded before the bad
    // character.
    ascii.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Before anything but C or c a caret falls through to the printable case and is typed as
        // itself.
        if (c == '^' && i + 1 < text.size() && (text[i + 1] == 'C' || text[i + 1] == 'c')) {
            ascii += '\x03';
            ++i;
        } else if (c == '\\') {
            // Steps onto the character after the backslash; one that ends the text has none and is
            // refused.
            if (++i == text.size()) return false;
            switch (text[i]) {
                case 'e': ascii += '\x1B'; break;
                case 'r': ascii += '\r'; break;
                case 'b': ascii += '\b'; break;
                case '\\': ascii += '\\'; break;
                default: return false;
            }
        } else if (c >= ' ' && c <= '~') {
            ascii += c;
        } else {
            return false;  // no key of the keyboard types it
        }
    }
    return true;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // -h has no rule of its own, so it appears in neither the usage nor the help.
        const OptionRule* rule = FindRule(arg == "-h" ? "--help" : arg);
        if (!rule) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        std::string value;
        if (rule->value) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return std::nullopt;
            }
            // Taken whatever it looks like: in "--wav --quiet" the file is named --quiet. The
            // increment keeps the loop from reading the value as an option.
            value = argv[++i];
        }
        // --help only sets its flag here, so a bad option after it still fails the parse.
        if (!rule->apply(o, value)) {
            error = rule->refusal;
            return std::nullopt;
        }
    }
    // A card left at its default counts too: with the defaults the help gives, "--sb 240,7" alone
    // clashes with the Gravis UltraSound at 240, and "--gus none" settles it.
    if (o.sb.present && o.gus.present && o.sb.port == o.gus.port) {
        error = "--sb and --gus cannot sit at the same port";
        return std::nullopt;
    }
    if (!OutputsApart(o, error)) return std::nullopt;
    return o;
}

std::string UsageText() {
    constexpr size_t Width = 100;
    const std::string lead = "usage: trichrome";
    // `text` is the whole result; `line` copies just the current row, to measure it.
    std::string text = lead, line = lead;
    for (const OptionRule& rule : Rules) {
        const std::string item = " [" + Written(rule) + "]";
        // An item is never split but moves whole to a new row. Its leading space stays, so the
        // brackets of later rows line up under the first one.
        if (line.size() + item.size() > Width) {
            text += "\n" + std::string(lead.size(), ' ');
            line = std::string(lead.size(), ' ');
        }
        text += item;
        line += item;
    }
    return text + "\n";
}

std::string HelpText() {
    constexpr size_t Column = 25;
    std::string text = "Plays the trichrome show on an emulated DOS PC.\n\n";
    for (const OptionRule& rule : Rules) {
        std::string left = "  " + Written(rule);
        // "  --port 210..260" has 17 characters and gets 8 spaces. A left part of 25 or more has
        // no room for a gap, so its help starts on the next line, at the same column.
        left += left.size() < Column ? std::string(Column - left.size(), ' ') : "\n" + std::string(Column, ' ');
        for (const char* c = rule.help; *c; ++c) {
            left += *c;
            if (*c == '\n') left += std::string(Column, ' ');
        }
        text += left + "\n";
    }
    // The keys and statuses are plain text here and must be kept in step by hand, the statuses
    // with host/exit_status.h: 130 and 143 are SignalStatus of SIGINT (2) and SIGTERM (15).
    return text +
           "\n"
           "In the window: F11 switches between the mixed and the scanline view; F12 or Ctrl+F5\n"
           "saves a screenshot into the capture folder (an indexed PNG like the captures and a\n"
           "mixed RGB PNG beside it, numbered, never overwriting); Alt+Enter toggles full screen.\n"
           "\n"
           "The exit status is the program's DOS return code (0); 1 when an output file could not\n"
           "be written in full; 2 for a bad command line, or a headless run that would wait for ever\n"
           "(for a key no option types, or for music from a card that never answers); 3 when no\n"
           "window can be opened; 4 when interrupt handlers nested deeper than a real PC's stack\n"
           "holds; 130 or 143 when SIGINT or SIGTERM ended a headless run.\n";
}

}  // namespace host
