/*
 * Checks an S3M file from its header inward and returns the first problem found. The order of the
 * checks carries the bounds: the header check shows that the fixed fields can be read, and the
 * tables check fills the layout and shows that the order list and instrument pointers lie in the
 * file. The order, instrument and pattern checks build on that layout. ModuleReader's reads test
 * nothing themselves, so a new read needs a Holds or an earlier check that covers it.
 */
#include "host/play/module_check.h"

#include <cstdio>

#include "music/module/module_layout.h"
#include "music/module/row_parser.h"
#include "music/player_state.h"

namespace play {

namespace {

constexpr size_t HeaderBytes = 0x60;
constexpr size_t PatternCountOffset = 0x24;
constexpr size_t SignatureOffset = 0x2C;
constexpr size_t InstrumentHeaderBytes = 0x50;
constexpr size_t SegmentBytes = 0x10000;
constexpr int ChannelSettings = 32;
constexpr uint8_t SampleType = 1;
constexpr uint8_t SampleHighParagraphOffset = 0x0D;
constexpr uint8_t LowestTempo = 3;  // below it a tick has no length

// Takes up to three values, each printed with %ld since the parameters widen them to long. Text
// past 159 characters is cut off.
std::string Format(const char* format, long a = 0, long b = 0, long c = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

class ModuleReader {
public:
    explicit ModuleReader(const std::vector<uint8_t>& file) : file_(file) {}

    size_t size() const { return file_.size(); }
    // Subtracts rather than adds, so that a huge offset or length cannot wrap round. In a file of
    // 100 bytes, 10 bytes at offset 90 fit and 11 do not.
    bool Holds(size_t offset, size_t bytes) const { return offset <= file_.size() && bytes <= file_.size() - offset; }
    uint8_t Byte(size_t offset) const { return file_[offset]; }
    // Low byte first: the bytes 34 12 read as 0x1234. Long puts two such words together, the low
    // one first.
    uint32_t Word(size_t offset) const { return file_[offset] | file_[offset + 1] << 8; }
    uint32_t Long(size_t offset) const { return Word(offset) | Word(offset + 2) << 16; }

private:
    // A reference, not a copy: the file's bytes must outlive the reader.
    const std::vector<uint8_t>& file_;
};

struct Layout {
    uint32_t orderCount;
    uint32_t instrumentCount;
    uint32_t patternCount;
    size_t instrumentPointers;
    size_t patternPointers;
};

std::optional<std::string> HeaderProblem(const ModuleReader& module) {
    if (module.size() < HeaderBytes) return "too short for an S3M header";
    if (module.Byte(SignatureOffset) != 'S' || module.Byte(SignatureOffset + 1) != 'C' ||
        module.Byte(SignatureOffset + 2) != 'R' || module.Byte(SignatureOffset + 3) != 'M') {
        return "not an S3M module: no SCRM signature";
    }
    if (module.size() > LargestModuleBytes) {
        return Format("%ld bytes: larger than the %ld that conventional memory has room for",
                      static_cast<long>(module.size()), static_cast<long>(LargestModuleBytes));
    }
    const uint8_t tempo = module.Byte(music::InitialTempoOffset);
    if (tempo < LowestTempo) return Format("initial tempo %ld: below 3 there are no ticks", tempo);
    return std::nullopt;
}

// Used settings must come first: the per-tick work covers channels
// 0 .. ChannelCount - 1.
std::optional<std::string> ChannelSettingsProblem(const ModuleReader& module) {
    int firstUnused = -1;
    // Counting from 0, slots set, set, unused, set are refused at slot 3 with slot 2 as the gap.
    // Unused slots up to the end of the table are no gap.
    for (int slot = 0; slot < ChannelSettings; ++slot) {
        const bool unused = module.Byte(music::ChannelSettingsOffset + slot) == music::UnusedChannel;
        if (unused && firstUnused < 0) firstUnused = slot;
        if (!unused && firstUnused >= 0) {
            return Format("a gap in the channel settings: channel %ld is unused but channel %ld is set", firstUnused,
                          slot);
        }
    }
    return std::nullopt;
}

std::optional<std::string> OrderListProblem(const ModuleReader& module, const Layout& layout) {
    bool endFound = false;
    bool patternBeforeEnd = false;
    // Entries after the first end entry do not count here, and skip entries are no pattern: a list
    // of skips followed by the end is refused.
    for (uint32_t i = 0; i < layout.orderCount; ++i) {
        const uint8_t entry = module.Byte(music::OrderListOffset + i);
        if (entry == music::EndOfSong) {
            endFound = true;
            break;
        }
        if (entry != music::SkipEntry) patternBeforeEnd = true;
    }
    if (!endFound) return std::string("the order list has no end entry 0xFF");
    if (!patternBeforeEnd) return std::string("the order list names no pattern before its end");
    return std::nullopt;
}

std::optional<std::string> TablesProblem(const ModuleReader& module, Layout& layout) {
    layout.orderCount = module.Word(music::OrderCountOffset);
    layout.instrumentCount = module.Word(music::InstrumentCountOffset);
    layout.patternCount = module.Word(PatternCountOffset);
    if (layout.instrumentCount > music::MaxInstruments) {
        return Format("%ld instruments: more than 99", layout.instrumentCount);
    }
    // The tables follow one another without padding. With the order list at 0x60, 10 orders and 4
    // instruments, the instrument pointers begin at 106 and the pattern pointers at 106 + 8 = 114.
    layout.instrumentPointers = music::OrderListOffset + layout.orderCount;
    layout.patternPointers = layout.instrumentPointers + 2 * layout.instrumentCount;
    if (!module.Holds(music::OrderListOffset, layout.orderCount)) {
        return Format("the order list of %ld entries runs past the end of the file", layout.orderCount);
    }
    // The pattern pointers are only held to the 64 KiB limit here. Whether one lies in the file is
    // checked in PatternProblem, when an order names it.
    if (!module.Holds(layout.instrumentPointers, 2 * layout.instrumentCount)) {
        return std::string("the instrument pointers run past the end of the file");
    }
    // The player reads the header's tables at 16-bit offsets.
    if (layout.patternPointers > SegmentBytes) return std::string("the header's pointer tables pass its first 64 KiB");
    return std::nullopt;
}

std::optional<std::string> InstrumentProblem(const ModuleReader& module, const Layout& layout, uint32_t i) {
    // Pointers count paragraphs of 16 bytes: 0x0123 means file offset 0x1230.
    const size_t header = 16 * size_t{module.Word(layout.instrumentPointers + 2 * i)};
    const long number = static_cast<long>(i) + 1;
    if (!module.Holds(header, InstrumentHeaderBytes))
        return Format("instrument %ld: its header lies outside the file", number);
    // Other instrument types have no sample; the player reads their fields
    // all the same, within conventional memory.
    if (module.Byte(header) != SampleType) return std::nullopt;
    // The sample's paragraph number has 24 bits, the high byte stored apart from the low word.
    // High byte 0x01 and word 0x2345 give paragraph 0x12345, file offset 0x123450.
    const size_t sample = 16 * (size_t{module.Byte(header + SampleHighParagraphOffset)} << 16 |
                                module.Word(header + music::SampleParagraphOffset));
    const uint32_t length = module.Long(header + music::SampleLengthOffset);
    if (length >= SegmentBytes)
        return Format("instrument %ld: a sample of %ld bytes, longer than 65,535", number, length);
    if (!module.Holds(sample, length)) return Format("instrument %ld: its sample lies outside the file", number);
    if (!(module.Byte(header + music::InstrumentFlagsOffset) & music::LoopedFlag)) return std::nullopt;
    const uint32_t loopStart = module.Long(header + music::LoopStartOffset);
    const uint32_t loopEnd = module.Long(header + music::LoopEndOffset);
    // The end may equal the sample's length, as it is the offset just past the loop. Together with
    // the next check this keeps start <= end <= length.
    if (loopEnd > length) return Format("instrument %ld: its loop ends at %ld, past the sample's end", number, loopEnd);
    if (loopStart > loopEnd) return Format("instrument %ld: its loop starts at %ld, after its end", number, loopStart);
    return std::nullopt;
}

// The mask byte itself, then two bytes for note and instrument, one for volume, two for an effect
// and its parameter. Mask 0xA3 gives 1 + 2 + 2 = 5; the low five bits, the channel, add nothing.
size_t CellBytes(uint8_t mask) {
    return 1 + ((mask & 0x20) ? 2 : 0) + ((mask & 0x40) ? 1 : 0) + ((mask & 0x80) ? 2 : 0);
}

// Reads the pattern's 64 rows as the sequencer does and says whether they
// stay in the file and within the pattern's segment.
bool PatternFits(const ModuleReader& module, size_t start) {
    size_t offset = music::FirstRowOffset;
    for (int row = 0; row < music::RowsPerPattern; ++row) {
        // A row ends at a zero byte or after MaxCellsPerRow cells. In the second case no zero is
        // consumed, and the next row begins at the very next byte.
        for (int cells = 0; cells < music::MaxCellsPerRow; ++cells) {
            // Only the mask is checked here. The rest of a cell is covered by the check on the
            // next mask, or after the last row by the one below the loops.
            if (offset >= SegmentBytes || !module.Holds(start + offset, 1)) return false;
            const uint8_t mask = module.Byte(start + offset);
            if (mask == 0) {
                ++offset;
                break;
            }
            offset += CellBytes(mask);
        }
    }
    // The offset is now one past the last byte read, so it may equal the segment's size.
    return offset <= SegmentBytes && module.Holds(start, offset);
}

std::optional<std::string> PatternProblem(const ModuleReader& module, const Layout& layout, uint8_t pattern) {
    const size_t pointerAt = layout.patternPointers + 2 * size_t{pattern};
    // A pattern number below the pattern count can still have its pointer past the file or the
    // first 64 KiB. A pointer whose last byte is at 0xFFFF still passes.
    if (pointerAt + 2 > SegmentBytes || !module.Holds(pointerAt, 2)) {
        return Format("pattern %ld: its pointer lies outside the file", pattern);
    }
    const size_t start = 16 * size_t{module.Word(pointerAt)};
    if (start == 0) return Format("pattern %ld has no data (pointer 0)", pattern);
    if (!PatternFits(module, start)) return Format("pattern %ld: its rows run past the end of the file", pattern);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ModuleProblem(const std::vector<uint8_t>& file) {
    const ModuleReader module(file);
    if (auto problem = HeaderProblem(module)) return problem;
    if (auto problem = ChannelSettingsProblem(module)) return problem;
    Layout layout{};
    if (auto problem = TablesProblem(module, layout)) return problem;
    if (auto problem = OrderListProblem(module, layout)) return problem;
    for (uint32_t i = 0; i < layout.instrumentCount; ++i) {
        if (auto problem = InstrumentProblem(module, layout, i)) return problem;
    }
    // Only patterns that an order names are checked; damage in the others does not refuse the
    // module.
    for (uint32_t i = 0; i < layout.orderCount; ++i) {
        const uint8_t entry = module.Byte(music::OrderListOffset + i);
        // An end entry is passed over, not stopped at, so patterns named after the first end must
        // be sound too.
        if (entry == music::SkipEntry || entry == music::EndOfSong) continue;
        if (entry >= layout.patternCount) {
            return Format("order entry %ld names pattern %ld, but the module has %ld patterns", i, entry,
                          layout.patternCount);
        }
        if (auto problem = PatternProblem(module, layout, entry)) return problem;
    }
    return std::nullopt;
}

}  // namespace play
