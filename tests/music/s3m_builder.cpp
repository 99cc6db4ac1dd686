/*
 * Turns a module plan into the bytes of an S3M file. The header and order list come first,
 * followed by pointer tables that are reserved as zeros and filled in as each instrument header
 * and pattern is placed. Samples go last, and their positions are patched into the instrument
 * headers written earlier. Every block starts on a 16-byte boundary because the file's pointers
 * count paragraphs.
 */
#include "tests/music/s3m_builder.h"

#include <cstring>

namespace music_test {

namespace {

// Ends with the 32 channel settings that start at 0x40.
constexpr size_t HeaderBytes = 0x60;
constexpr size_t InstrumentHeaderBytes = 0x50;

// Little-endian, keeping the low 16 bits of the value. The bytes must already exist, as nothing
// here grows the vector.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

// Copies no terminating zero; the rest of the field keeps the zeros from the resize.
void PutText(std::vector<uint8_t>& out, size_t at, const char* text) { std::memcpy(&out[at], text, std::strlen(text)); }

size_t AlignToParagraph(std::vector<uint8_t>& out) {
    // A size of 97 becomes 112, and a size already divisible by 16 stays as it is.
    out.resize((out.size() + 15) & ~size_t{15}, 0);
    return out.size();
}

void WriteHeader(std::vector<uint8_t>& out, const ModulePlan& plan) {
    PutText(out, 0, "test module");
    out[0x1C] = 0x1A;
    out[0x1D] = 16;  // type: S3M module
    Put16(out, 0x20, static_cast<uint32_t>(plan.orders.size()));
    Put16(out, 0x22, static_cast<uint32_t>(plan.instruments.size()));
    Put16(out, 0x24, static_cast<uint32_t>(plan.patterns.size()));
    Put16(out, 0x28, 0x1320);  // tracker version
    Put16(out, 0x2A, 2);       // unsigned samples
    PutText(out, 0x2C, "SCRM");
    out[0x30] = 64;  // global volume
    out[0x31] = plan.speed;
    out[0x32] = plan.tempo;
    out[0x33] = 0xB0;  // stereo, master volume 48
    for (size_t slot = 0; slot < 32; ++slot) {
        // 0xFF marks a channel slot as unused.
        out[0x40 + slot] = slot < plan.channelSettings.size() ? plan.channelSettings[slot] : 0xFF;
    }
}

void WriteInstrumentHeader(std::vector<uint8_t>& out, size_t at, const Instrument& instrument) {
    // Type 0 is an empty slot and type 1 a sample. The sample's position stays zero here, since it
    // is known only once BuildS3m has placed the data.
    out[at] = instrument.sample.empty() ? 0 : 1;
    Put32(out, at + 0x10, static_cast<uint32_t>(instrument.sample.size()));
    Put32(out, at + 0x14, instrument.loopStart);
    Put32(out, at + 0x18, instrument.loopEnd);
    out[at + 0x1C] = instrument.volume;
    out[at + 0x1F] = instrument.looped ? 1 : 0;
    Put32(out, at + 0x20, instrument.c2Speed);
    PutText(out, at + 0x4C, "SCRS");
}

void AppendCell(std::vector<uint8_t>& out, const Cell& cell) {
    // The mask tells a reader which bytes follow: channel 0 with a note and a command gives 0xA0,
    // then note, instrument, command and info. A channel 0 cell needs at least one part, because a
    // mask of 0 means the end of the row.
    uint8_t mask = cell.channel & 0x1F;
    if (cell.hasNote) mask |= 0x20;
    if (cell.hasVolume) mask |= 0x40;
    if (cell.hasCommand) mask |= 0x80;
    out.push_back(mask);
    if (cell.hasNote) {
        out.push_back(cell.note);
        out.push_back(cell.instrument);
    }
    if (cell.hasVolume) out.push_back(cell.volume);
    if (cell.hasCommand) {
        out.push_back(cell.command);
        out.push_back(cell.info);
    }
}

void AppendPattern(std::vector<uint8_t>& out, const Pattern& pattern) {
    const size_t start = out.size();
    out.resize(start + 2);
    for (const std::vector<Cell>& row : pattern.rows) {
        for (const Cell& cell : row) AppendCell(out, cell);
        out.push_back(0);
    }
    // The length counts its own two bytes, and is known only after the rows are written. An empty
    // row still takes its one zero byte.
    Put16(out, start, static_cast<uint32_t>(out.size() - start));
}

}  // namespace

Cell& Cell::Note(uint8_t noteByte, uint8_t instrumentNumber) {
    hasNote = true;
    note = noteByte;
    instrument = instrumentNumber;
    return *this;
}

Cell& Cell::Volume(uint8_t value) {
    hasVolume = true;
    volume = value;
    return *this;
}

Cell& Cell::Command(char letter, uint8_t infoByte) {
    // Numbers start at 1, so 'A' is 1 and 'Z' is 26.
    return CommandNumber(static_cast<uint8_t>(letter - 'A' + 1), infoByte);
}

Cell& Cell::CommandNumber(uint8_t number, uint8_t infoByte) {
    hasCommand = true;
    command = number;
    info = infoByte;
    return *this;
}

Cell On(int channel) {
    Cell cell;
    cell.channel = static_cast<uint8_t>(channel);
    return cell;
}

Pattern& Pattern::At(int row, const Cell& cell) {
    // Cells are written in the order in which they were added, so the parser meets them in that
    // order too. A row out of range throws.
    rows.at(static_cast<size_t>(row)).push_back(cell);
    return *this;
}

S3mImage BuildS3m(const ModulePlan& plan) {
    S3mImage image;
    std::vector<uint8_t>& out = image.bytes;
    out.resize(HeaderBytes, 0);
    WriteHeader(out, plan);
    out.insert(out.end(), plan.orders.begin(), plan.orders.end());
    // Kept as an offset, not a pointer, because the vector may move its storage whenever it grows.
    const size_t instrumentPointers = out.size();
    const size_t patternPointers = instrumentPointers + 2 * plan.instruments.size();
    out.resize(patternPointers + 2 * plan.patterns.size(), 0);

    for (size_t i = 0; i < plan.instruments.size(); ++i) {
        const size_t at = AlignToParagraph(out);
        out.resize(at + InstrumentHeaderBytes, 0);
        WriteInstrumentHeader(out, at, plan.instruments[i]);
        Put16(out, instrumentPointers + 2 * i, static_cast<uint32_t>(at / 16));
        image.instrumentHeaders.push_back(static_cast<uint32_t>(at));
    }
    for (size_t p = 0; p < plan.patterns.size(); ++p) {
        const size_t at = AlignToParagraph(out);
        AppendPattern(out, plan.patterns[p]);
        Put16(out, patternPointers + 2 * p, static_cast<uint32_t>(at / 16));
        image.patterns.push_back(static_cast<uint32_t>(at));
    }
    for (size_t i = 0; i < plan.instruments.size(); ++i) {
        const size_t at = AlignToParagraph(out);
        const std::vector<uint8_t>& sample = plan.instruments[i].sample;
        out.insert(out.end(), sample.begin(), sample.end());
        const auto paragraph = static_cast<uint32_t>(at / 16);
        const size_t header = image.instrumentHeaders[i];
        // The paragraph has 24 bits, stored high byte first and then as a little-endian word:
        // 0x12345 puts 0x01 at 0x0D and 0x2345 at 0x0E.
        out[header + 0x0D] = static_cast<uint8_t>(paragraph >> 16);
        Put16(out, header + 0x0E, paragraph & 0xFFFF);
        image.samples.push_back(static_cast<uint32_t>(at));
    }
    AlignToParagraph(out);
    return image;
}

std::vector<uint8_t> SquareWave(int length, int period) {
    std::vector<uint8_t> sample(static_cast<size_t>(length));
    // Unsigned samples rest at 0x80, so the wave swings 64 either way. A period of 16 gives 8 high
    // bytes and 8 low ones; an odd period has one more low byte. The period must not be 0.
    for (int i = 0; i < length; ++i) sample[static_cast<size_t>(i)] = (i % period) < period / 2 ? 0xC0 : 0x40;
    return sample;
}

}  // namespace music_test
