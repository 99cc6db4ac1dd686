/*
 * Turns the bytes of an S3M file into plain structures. One bounds-checked view of the data serves
 * the header, instrument and pattern readers alike, so a pointer that leads past the end throws
 * wherever it is followed. The outermost function catches that and hands back the message, along
 * with whatever had been read until then, so callers must look at the error before the module.
 */
#include "tests/assets/module/s3m_reader.h"

#include <stdexcept>

namespace module_check {
namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t At(size_t offset) const {
        if (offset >= size_) throw std::out_of_range("read past the end at " + std::to_string(offset));
        return data_[offset];
    }
    uint16_t Word(size_t offset) const { return At(offset) | At(offset + 1) << 8; }
    uint32_t Long(size_t offset) const { return Word(offset) | uint32_t(Word(offset + 2)) << 16; }

private:
    const uint8_t* data_;
    size_t size_;
};

Instrument ReadInstrument(const Bytes& bytes, size_t at) {
    Instrument instrument;
    instrument.type = bytes.At(at);
    // The sample's position counts 16-byte paragraphs in 24 bits, the high byte stored ahead of
    // the low word: 0x01 and 0x0002 give 0x10002 * 16 = 0x100020.
    instrument.dataOffset = (uint32_t(bytes.At(at + 0x0D)) << 16 | bytes.Word(at + 0x0E)) * 16;
    instrument.length = bytes.Long(at + 0x10);
    instrument.loopStart = bytes.Long(at + 0x14);
    instrument.loopEnd = bytes.Long(at + 0x18);
    instrument.volume = bytes.At(at + 0x1C);
    instrument.flags = bytes.At(at + 0x1F);
    instrument.c2Speed = bytes.Long(at + 0x20);
    return instrument;
}

std::array<std::array<Cell, 32>, 64> ReadPattern(const Bytes& bytes, size_t at) {
    std::array<std::array<Cell, 32>, 64> rows{};
    // Skips the packed length, since the rows are found by their zero end bytes alone.
    size_t p = at + 2;
    for (auto& row : rows) {
        // A zero byte ends the row. The bytes 21 40 01 00 put note 0x40 with instrument 1 on
        // channel 1 and leave the row's other cells at their defaults.
        for (uint8_t mask = bytes.At(p++); mask != 0; mask = bytes.At(p++)) {
            Cell& cell = row[mask & 0x1F];
            if (mask & 0x20) {
                cell.note = bytes.At(p++);
                cell.instrument = bytes.At(p++);
                if (cell.note == 0xFF) cell.note = -1;
            }
            if (mask & 0x40) cell.volume = bytes.At(p++);
            if (mask & 0x80) {
                cell.command = bytes.At(p++);
                cell.info = bytes.At(p++);
            }
        }
    }
    return rows;
}

}  // namespace

S3m ReadS3m(const uint8_t* data, size_t size, std::string& error) {
    S3m module;
    try {
        const Bytes bytes(data, size);
        if (bytes.Long(0x2C) != 0x4D524353) throw std::runtime_error("no SCRM signature");
        module.orderCount = bytes.Word(0x20);
        module.instrumentCount = bytes.Word(0x22);
        module.patternCount = bytes.Word(0x24);
        module.sampleFormat = bytes.Word(0x2A);
        module.initialSpeed = bytes.At(0x31);
        module.initialTempo = bytes.At(0x32);
        for (int i = 0; i < 32; ++i) module.channelSettings[i] = bytes.At(0x40 + i);
        for (int i = 0; i < module.orderCount; ++i) module.orders.push_back(bytes.At(0x60 + i));
        // The instrument pointers follow the orders, and the pattern pointers follow those: with 3
        // orders and 2 instruments they start at 0x63 and 0x67.
        const size_t pointers = 0x60 + module.orderCount;
        for (int i = 0; i < module.instrumentCount; ++i) {
            module.instruments.push_back(ReadInstrument(bytes, bytes.Word(pointers + 2 * i) * 16u));
        }
        for (int p = 0; p < module.patternCount; ++p) {
            const uint32_t offset = bytes.Word(pointers + 2 * (module.instrumentCount + p)) * 16u;
            module.patternOffsets.push_back(offset);
            module.patterns.push_back(ReadPattern(bytes, offset));
        }
        for (const Instrument& instrument : module.instruments) {
            // Read only for its bounds check; an empty sample has no last byte.
            if (instrument.length > 0) bytes.At(instrument.dataOffset + instrument.length - 1);
        }
    } catch (const std::exception& failure) { error = failure.what(); }
    return module;
}

}  // namespace module_check
