// The VGA: sequencer, CRTC, graphics controller read map, DAC, input status 1,
// four 64 KiB planes, 400-line timing at about 70 Hz, and a scan-out that
// honours the registers. Text mode 03h shows the buffer at B800h.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "pc/display_frame.h"
#include "pc/physical_memory.h"
#include "pc/port_bus.h"
#include "pc/timeline.h"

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
    void OnRetraceStart();
    void ScheduleRetrace(Time after);
    void ScanOutGraphics(DisplayFrame& frame) const;
    void ScanOutText(DisplayFrame& frame) const;
    void LoadDefaultDac();

    Timeline& time_;
    PhysicalMemory& memory_;
    Timeline::Slot retraceSlot_;
    RetraceObserver observer_;

    Time origin_ = 0;
    uint64_t nextRetraceFrame_ = 0;
    uint64_t retraceCount_ = 0;

    bool textMode_ = true;
    std::array<std::array<uint8_t, 65536>, 4> planes_{};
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

}  // namespace pc
