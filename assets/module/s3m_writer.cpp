/*
 * Builds the file in one growing byte vector, front to back, filling in pointers once the
 * positions they name are known. WriteS3m reserves the pointer table after the header and order
 * list, then appends instrument headers, packed patterns and sample data, starting each block with
 * StartParagraph. The instrument headers are first appended as zeros, since each must hold the
 * paragraph of data that is placed later. Positions are kept as offsets, which stay valid when the
 * vector reallocates.
 */
#include "assets/module/s3m_writer.h"

#include <algorithm>
#include <stdexcept>

namespace module_generator {
namespace {

constexpr size_t HeaderSize = 0x60;
constexpr size_t InstrumentHeaderSize = 0x50;
constexpr uint16_t TrackerVersion = 0x1320;  // files as Scream Tracker 3.20 writes them
constexpr uint16_t UnsignedSamples = 2;

// Low byte first. The bytes must already exist in the vector, and bits above the sixteenth are
// dropped.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = value & 0xFF;
    out[at + 1] = (value >> 8) & 0xFF;
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t field) {
    // At most field - 1 characters are copied, so the last byte of the field keeps the zero it was
    // created with and ends the text.
    std::copy_n(text.begin(), std::min(text.size(), field - 1), out.begin() + at);
}

// Pads the file to the next 16-byte boundary and returns that paragraph.
uint16_t StartParagraph(std::vector<uint8_t>& out, uint8_t fill = 0) {
    // A size of 0x65 grows to 0x70 and gives paragraph 7; a size already on a boundary gets no
    // padding.
    out.resize((out.size() + 15) / 16 * 16, fill);
    if (out.size() / 16 > 0xFFFF) throw std::runtime_error("module larger than 1 MiB");
    return static_cast<uint16_t>(out.size() / 16);
}

std::vector<uint8_t> Header(const Module& module) {
    std::vector<uint8_t> out(HeaderSize, 0);
    PutText(out, 0x00, module.title, 28);
    out[0x1C] = 0x1A;
    out[0x1D] = 16;  // type: ST3 module
    Put16(out, 0x20, module.orders.size());
    Put16(out, 0x22, module.samples.size());
    Put16(out, 0x24, module.patterns.size());
    Put16(out, 0x28, TrackerVersion);
    Put16(out, 0x2A, UnsignedSamples);
    std::copy_n("SCRM", 4, out.begin() + 0x2C);
    out[0x30] = module.globalVolume;
    out[0x31] = module.initialSpeed;
    out[0x32] = module.initialTempo;
    out[0x33] = module.masterVolume;
    out[0x34] = 16;  // the GUS click-removal channel count Scream Tracker writes
    std::copy(module.channelSettings.begin(), module.channelSettings.end(), out.begin() + 0x40);
    out.insert(out.end(), module.orders.begin(), module.orders.end());
    return out;
}

void WriteInstrumentHeader(std::vector<uint8_t>& out, size_t at, const Sample& sample, uint16_t dataParagraph) {
    out[at + 0x00] = 1;  // sampled instrument
    PutText(out, at + 0x01, sample.name, 13);
    // Zero is enough, because StartParagraph rejects paragraphs above 0xFFFF.
    out[at + 0x0D] = 0;  // high byte of the data's paragraph pointer
    Put16(out, at + 0x0E, dataParagraph);
    Put32(out, at + 0x10, sample.data.size());
    Put32(out, at + 0x14, sample.looped ? sample.loopStart : 0);
    // The loop end is exclusive, one past the last byte, so it equals the sample length.
    Put32(out, at + 0x18, sample.looped ? sample.data.size() : 0);
    out[at + 0x1C] = sample.volume;
    out[at + 0x1F] = sample.looped ? 1 : 0;
    Put32(out, at + 0x20, sample.c2Speed);
    PutText(out, at + 0x30, sample.name, 28);
    std::copy_n("SCRS", 4, out.begin() + at + 0x4C);
}

}  // namespace

std::vector<uint8_t> PackPattern(const Pattern& pattern) {
    // These two bytes hold the place of the length, which is known only after packing.
    std::vector<uint8_t> out(2, 0);
    for (const auto& row : pattern.rows) {
        for (int channel = 0; channel < MaxChannels; ++channel) {
            const Cell& cell = row[channel];
            if (cell.IsEmpty()) continue;
            // The low five bits hold the channel and the top three tell which fields follow: a
            // note with a volume on channel 3 gives 0x63. Empty cells were skipped, so at least
            // one flag gets set and even channel 0 cannot produce the zero byte that ends a row.
            uint8_t mask = channel;
            if (cell.HasNoteOrInstrument()) mask |= 0x20;
            if (cell.volume >= 0) mask |= 0x40;
            if (cell.command != 0) mask |= 0x80;
            out.push_back(mask);
            if (mask & 0x20) {
                out.push_back(cell.note);
                out.push_back(cell.instrument);
            }
            if (mask & 0x40) out.push_back(static_cast<uint8_t>(cell.volume));
            if (mask & 0x80) {
                // Commands are stored as 1 for 'A', so 'D' becomes 4.
                out.push_back(static_cast<uint8_t>(cell.command - 'A' + 1));
                out.push_back(cell.info);
            }
        }
        out.push_back(0);
    }
    // The length counts its own two bytes: a pattern without cells gives 2 + 64 = 66.
    Put16(out, 0, out.size());
    return out;
}

std::vector<uint8_t> WriteS3m(const Module& module) {
    std::vector<uint8_t> out = Header(module);
    const size_t pointerTable = out.size();
    out.resize(out.size() + 2 * (module.samples.size() + module.patterns.size()), 0);

    std::vector<size_t> instrumentHeaders;
    for (size_t i = 0; i < module.samples.size(); ++i) {
        Put16(out, pointerTable + 2 * i, StartParagraph(out));
        // Taken after StartParagraph has padded the vector, so it is the offset the pointer refers
        // to.
        instrumentHeaders.push_back(out.size());
        out.resize(out.size() + InstrumentHeaderSize, 0);
    }
    for (size_t p = 0; p < module.patterns.size(); ++p) {
        Put16(out, pointerTable + 2 * (module.samples.size() + p), StartParagraph(out));
        const std::vector<uint8_t> packed = PackPattern(module.patterns[p]);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    for (size_t i = 0; i < module.samples.size(); ++i) {
        const Sample& sample = module.samples[i];
        constexpr uint8_t Silence = 0x80;
        // The argument pads the file before the header is written, so the paragraph names the spot
        // where the data is appended next. The padding is silence because it can directly follow
        // the previous sample's bytes.
        WriteInstrumentHeader(out, instrumentHeaders[i], sample, StartParagraph(out, Silence));
        out.insert(out.end(), sample.data.begin(), sample.data.end());
        out.insert(out.end(), sample.overrun.begin(), sample.overrun.end());
    }
    return out;
}

}  // namespace module_generator
