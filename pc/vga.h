// The VGA: sequencer, CRTC, graphics controller read map, DAC, input status 1,
// four 64 KiB planes, 400-line timing at about 70 Hz, and a scan-out that
// honours the registers. Text mode 03h shows the buffer at B800h.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "pc/display_frame.h"
#include "pc/physical_memory.h"
#include "pc/port_bus.h"
#include "pc/timeline.h"
#include "pc/zeroed_array.h"

namespace pc {

class Vga : public PortDevice {
public:
    static constexpr uint16_t SequencerIndexPort = 0x3C4;
    static constexpr uint16_t SequencerDataPort = 0x3C5;
    static constexpr uint16_t DacReadIndexPort = 0x3C7;
    static constexpr uint16_t DacWriteIndexPort = 0x3C8;
    static constexpr uint16_t DacDataPort = 0x3C9;
    static constexpr uint16_t GraphicsIndexPort = 0x3CE;
    static constexpr uint16_t GraphicsDataPort = 0x3CF;
    static constexpr uint16_t CrtcIndexPort = 0x3D4;
    static constexpr uint16_t CrtcDataPort = 0x3D5;
    static constexpr uint16_t InputStatus1Port = 0x3DA;

    static constexpr uint64_t DotClockHz = 25175000;
    static constexpr int DotsPerLine = 800;
    static constexpr int DisplayedDots = 640;
    static constexpr int LinesPerFrame = 449;
    static constexpr int RetraceFirstLine = 412;
    static constexpr int RetraceLines = 2;
    static constexpr uint32_t TextBufferLinear = 0xB8000;

    using RetraceObserver = std::function<void(Vga&)>;

    Vga(Timeline& time, PhysicalMemory& memory);
    void Attach(PortBus& bus);
    void Reset();  // power-on: text mode 03h

    void SetMode(uint8_t mode);  // the video BIOS's mode set
    bool textMode() const { return textMode_; }

    void SetRetraceObserver(RetraceObserver observer) { observer_ = std::move(observer); }

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    void WriteMemory8(uint16_t offset, uint8_t value);
    void WriteMemory32(uint16_t offset, uint32_t value);  // four bytes from `offset` up
    // `count` writes from `offset` up, as WriteMemory8 (WriteMemory32) makes them.
    void WriteMemoryBlock8(uint16_t offset, const uint8_t* bytes, size_t count);
    void WriteMemoryBlock32(uint16_t offset, const uint32_t* words, size_t count);
    uint8_t ReadMemory8(uint16_t offset) const;

    // The picture as the registers lay it out from the latched start address.
    void ScanOut(DisplayFrame& frame) const;

    Time TimeOfLine(uint64_t frame, int line) const;
    bool InVerticalRetrace(Time t) const;
    uint8_t InputStatus1(Time t) const;

    uint8_t sequencer(int index) const { return sequencer_[index & 7]; }
    uint8_t crtc(int index) const { return crtc_[index & 31]; }
    uint16_t latchedStart() const { return latchedStart_; }
    uint8_t plane(int p, uint16_t offset) const { return planes_[p & 3][offset]; }
    const std::array<uint8_t, 768>& dac() const { return dac_; }
    uint64_t retraceCount() const { return retraceCount_; }

private:
    static constexpr int MapMaskIndex = 0x02;
    static constexpr int MemoryModeIndex = 0x04;
    static constexpr uint8_t MemoryModeChain4 = 0x08;
    static constexpr uint8_t MemoryModeSequential = 0x04;  // odd/even off

    // Unchained, without odd/even: each byte at its own offset in every
    // plane of the map mask, the mode the show draws in.
    bool PlanarMode() const {
        const uint8_t mode = sequencer_[MemoryModeIndex];
        return !(mode & MemoryModeChain4) && (mode & MemoryModeSequential);
    }
    void WriteMemory8Slowly(uint16_t offset, uint8_t value);
    void OnRetraceStart();
    void ScheduleRetrace(Time after);
    void ScanOutGraphics(DisplayFrame& frame) const;
    void ScanOutBytes(uint16_t start, int charClocks, uint8_t* out) const;
    void ScanOutText(DisplayFrame& frame) const;
    void LoadDefaultDac();

    Timeline& time_;
    PhysicalMemory& memory_;
    Timeline::Slot retraceSlot_;
    RetraceObserver observer_;

    Time origin_ = 0;
    // Input status 1 as last read, and the times between which it holds.
    struct HeldStatus {
        Time from = 0, until = 0;
        uint8_t value = 0;
    };
    mutable HeldStatus status_;
    uint64_t nextRetraceFrame_ = 0;
    uint64_t retraceCount_ = 0;

    bool textMode_ = true;
    ZeroedArray<std::array<uint8_t, 65536>> planes_{4};
    std::array<uint8_t, 8> sequencer_{};
    uint8_t sequencerIndex_ = 0;
    std::array<uint8_t, 32> crtc_{};
    uint8_t crtcIndex_ = 0;
    std::array<uint8_t, 16> graphics_{};
    uint8_t graphicsIndex_ = 0;
    uint16_t latchedStart_ = 0;

    std::array<uint8_t, 768> dac_{};
    int dacWrite_ = 0;  // component position, colour x 3 + component
    int dacRead_ = 0;
};

inline void Vga::WriteMemory8(uint16_t offset, uint8_t value) {
    if (!PlanarMode()) {
        WriteMemory8Slowly(offset, value);
        return;
    }
    for (unsigned mask = sequencer_[MapMaskIndex] & 0x0Fu; mask != 0; mask &= mask - 1) {
        planes_[std::countr_zero(mask)][offset] = value;
    }
}

// The planar mode's common case in one go; anything else byte by byte.
inline void Vga::WriteMemory32(uint16_t offset, uint32_t value) {
    if (!PlanarMode() || offset > 0xFFFC) {
        for (int i = 0; i < 4; ++i) {
            WriteMemory8(static_cast<uint16_t>(offset + i), static_cast<uint8_t>(value >> (8 * i)));
        }
        return;
    }
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    for (unsigned mask = sequencer_[MapMaskIndex] & 0x0Fu; mask != 0; mask &= mask - 1) {
        std::memcpy(&planes_[std::countr_zero(mask)][offset], bytes, 4);
    }
}

}  // namespace pc
