/*
 * Turns the arguments into play options, or into a message and an exit status. They are read from
 * left to right, and the first wrong one ends the parse through Failure. What needs the whole
 * line, that a module was given and that its files differ, is checked after the loop. A result
 * without options tells the caller to print and exit, which is also how --help ends, with status
 * 0.
 */
#include "host/play/play_options.h"

#include <cstdlib>

#include "host/number_text.h"
#include "host/same_file.h"

namespace play {

namespace {

constexpr const char* Usage =
    "usage: trichrome-play FILE.s3m [--device sb|sbpro|gus] [--seconds N] [--wav FILE] [--rows FILE]\n";

constexpr const char* Help =
    "Plays an S3M module through trichrome's music system on the emulated PC.\n"
    "\n"
    "  --device sb|sbpro|gus\n"
    "                     the card: Sound Blaster (mono, default), Sound Blaster Pro (stereo)\n"
    "                     or Gravis UltraSound (stereo)\n"
    "  --seconds N        play N seconds of sound (decimal, such as 90 or 2.5); without it the\n"
    "                     song plays until it comes round again or a speed of 0 holds it\n"
    "  --wav FILE         the card's output as heard: 8-bit at 20,000 bytes a second from the\n"
    "                     Sound Blasters, 16-bit stereo at 617,400 / 16 frames a second from the GUS\n"
    "  --rows FILE        one line per row started: time_s order pattern row, the time in seconds\n"
    "                     of the sound at which the row begins\n"
    "  --help             this text\n"
    "\n"
    "A file outside the player's data model is refused with one line naming what is wrong (status 2).\n"
    "The exit status is 0 when the module played; 1 when an output file could not be written in\n"
    "full or the card stopped playing; 2 for a bad command line or a refused module; 4 when the\n"
    "card's interrupt handlers nested deeper than a real PC's stack holds.\n";

ParsedCommandLine Failure(const std::string& why) { return {std::nullopt, why + "\n" + Usage, 2}; }

// Decimal digits with an optional fraction: no sign, space, exponent, hex
// or words such as inf that the C library would also take.
std::optional<double> Seconds(const std::string& text) {
    // Without a point, find gives npos and the first substr takes the whole text. With 1.2.3 the
    // fraction would be 2.3, which is not digits alone.
    const auto point = text.find('.');
    // Only receives what ParseDecimal stores: those calls check the form, and strtod makes the
    // value.
    uint32_t digits;
    if (!host::ParseDecimal(std::string_view(text).substr(0, point), digits)) return std::nullopt;
    if (point != std::string::npos && !host::ParseDecimal(std::string_view(text).substr(point + 1), digits)) {
        return std::nullopt;
    }
    const double value = std::strtod(text.c_str(), nullptr);
    // Written as a negation so that a NaN would fail as well as 0. The limit is a day: 86,400 is
    // taken, 86,401 is not.
    if (!(value > 0) || value > 24 * 3600) return std::nullopt;
    return value;
}

// The module is read before the outputs are opened, and each output is
// written from its start: no two may be one file.
std::optional<std::string> FilesApart(const PlayOptions& options) {
    const std::pair<const char*, const std::string*> files[] = {
        {"the module", &options.module}, {"--wav", &options.wavPath}, {"--rows", &options.rowsPath}};
    for (size_t i = 0; i < std::size(files); ++i) {
        // Starting at i + 1 compares each pair once: module with --wav, module with --rows, --wav
        // with --rows.
        for (size_t j = i + 1; j < std::size(files); ++j) {
            // An empty path is an output that was not asked for, so it clashes with nothing.
            if (files[i].second->empty() || files[j].second->empty()) continue;
            if (host::SameOutputFile(*files[i].second, *files[j].second)) {
                return std::string(files[i].first) + " and " + files[j].first + " name the same file " +
                       *files[j].second;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    PlayOptions options;
    bool moduleGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Takes effect only when the loop reaches it: a wrong argument before it fails first, and
        // after --wav it is taken as the file's name.
        if (argument == "--help") return {std::nullopt, std::string(Usage) + "\n" + Help, 0};
        if (argument == "--device" || argument == "--seconds" || argument == "--wav" || argument == "--rows") {
            if (!hasValue) return Failure(argument + " needs a value");
            // Moving i on consumes the value, so one that begins with a dash is not read as an
            // option. When an option is repeated, the last value stands.
            const std::string& value = arguments[++i];
            if (argument == "--device") {
                if (value == "sb") {
                    options.device = Device::SoundBlaster;
                } else if (value == "sbpro") {
                    options.device = Device::SoundBlasterPro;
                } else if (value == "gus") {
                    options.device = Device::Gus;
                } else {
                    return Failure("--device takes sb, sbpro or gus, not " + value);
                }
            } else if (argument == "--seconds") {
                options.seconds = Seconds(value);
                if (!options.seconds) return Failure("--seconds takes a number of seconds above 0, not " + value);
            } else {
                if (value.empty()) return Failure(argument + " needs a file name");
                (argument == "--wav" ? options.wavPath : options.rowsPath) = value;
            }
        } else if (!argument.empty() && argument[0] == '-') {
            return Failure("unknown option " + argument);
        } else if (moduleGiven) {
            return Failure("one module at a time");
        } else {
            options.module = argument;
            moduleGiven = true;
        }
    }
    if (!moduleGiven) return Failure("no module given");
    // Waits until the loop is done because the module and the outputs may come in any order.
    if (const auto clash = FilesApart(options)) return Failure(*clash);
    return {options, "", 0};
}

}  // namespace play
