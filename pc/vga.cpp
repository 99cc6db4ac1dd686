#include "pc/vga.h"

#include <cstring>

namespace pc {

namespace {

constexpr int MapMask = 0x02;
constexpr int MemoryMode = 0x04;
constexpr int HorizontalDisplayEnd = 0x01;
constexpr int Overflow = 0x07;
constexpr int MaximumScanLine = 0x09;
constexpr int StartHigh = 0x0C;
constexpr int StartLow = 0x0D;
constexpr int CursorHigh = 0x0E;
constexpr int CursorLow = 0x0F;
constexpr int VerticalDisplayEnd = 0x12;
constexpr int Offset = 0x13;
constexpr int UnderlineLocation = 0x14;
constexpr int ModeControl = 0x17;
constexpr int ReadMapSelect = 0x04;

constexpr uint8_t MemoryModeChain4 = 0x08;
constexpr uint8_t MemoryModeSequential = 0x04;  // odd/even off

}  // namespace

Vga::Vga(Timeline& time, PhysicalMemory& memory) : time_(time), memory_(memory) {
    retraceSlot_ = time_.AddSlot([this](Time) { OnRetraceStart(); });
}

void Vga::Attach(PortBus& bus) {
    for (uint16_t port : {SequencerIndexPort, SequencerDataPort, DacReadIndexPort, DacWriteIndexPort,
                          DacDataPort, GraphicsIndexPort, GraphicsDataPort, CrtcIndexPort, CrtcDataPort,
                          InputStatus1Port}) {
        bus.Map(port, this);
    }
}

void Vga::Reset() {
    origin_ = time_.now();
    nextRetraceFrame_ = 0;
    retraceCount_ = 0;
    latchedStart_ = 0;
    SetMode(0x03);
    ScheduleRetrace(origin_);
}

Time Vga::TimeOfLine(uint64_t frame, int line) const {
    const uint64_t dots = (frame * LinesPerFrame + static_cast<uint64_t>(line)) * DotsPerLine;
    return origin_ + CycleTime(dots, DotClockHz);
}

bool Vga::InVerticalRetrace(Time t) const { return InputStatus1(t) & 0x08; }

// Bit 3: vertical retrace. Bit 0: no display (blanking), as the real card.
uint8_t Vga::InputStatus1(Time t) const {
    const uint64_t dots = CyclesAt(t - origin_, DotClockHz);
    const uint64_t line = dots / DotsPerLine % LinesPerFrame;
    const bool retrace = line >= RetraceFirstLine && line < RetraceFirstLine + RetraceLines;
    const bool blank = line >= 400 || dots % DotsPerLine >= 640;
    return static_cast<uint8_t>((retrace ? 0x08 : 0) | (blank ? 0x01 : 0));
}

void Vga::ScheduleRetrace(Time after) {
    while (TimeOfLine(nextRetraceFrame_, RetraceFirstLine) < after) ++nextRetraceFrame_;
    time_.Schedule(retraceSlot_, TimeOfLine(nextRetraceFrame_, RetraceFirstLine));
}

void Vga::OnRetraceStart() {
    latchedStart_ = static_cast<uint16_t>(crtc_[StartHigh] << 8 | crtc_[StartLow]);
    ++retraceCount_;
    ++nextRetraceFrame_;
    time_.Schedule(retraceSlot_, TimeOfLine(nextRetraceFrame_, RetraceFirstLine));
    if (observer_) observer_(*this);
}

void Vga::LoadDefaultDac() {
    // The 16 text colours, then a grey ramp; the rest a simple colour cube.
    static constexpr uint8_t Text16[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int c = 0; c < 256; ++c) {
        uint8_t r, g, b;
        if (c < 16) {
            r = Text16[c][0], g = Text16[c][1], b = Text16[c][2];
        } else if (c < 32) {
            r = g = b = static_cast<uint8_t>((c - 16) * 63 / 15);
        } else {
            const int k = c - 32;
            r = static_cast<uint8_t>((k % 6) * 63 / 5);
            g = static_cast<uint8_t>((k / 6 % 6) * 63 / 5);
            b = static_cast<uint8_t>((k / 36 % 6) * 63 / 5);
        }
        dac_[c * 3] = r, dac_[c * 3 + 1] = g, dac_[c * 3 + 2] = b;
    }
}

void Vga::SetMode(uint8_t mode) {
    sequencer_.fill(0);
    crtc_.fill(0);
    graphics_.fill(0);
    dacWrite_ = dacRead_ = 0;
    LoadDefaultDac();
    sequencer_[MapMask] = 0x0F;
    // Mode 13h as the BIOS sets it; any other mode shows as 80 x 25 colour text.
    textMode_ = mode != 0x13;
    sequencer_[MemoryMode] = textMode_ ? 0x02 : 0x0E;
    crtc_[HorizontalDisplayEnd] = 0x4F;
    crtc_[Overflow] = 0x1F;
    crtc_[MaximumScanLine] = textMode_ ? 0x4F : 0x41;
    crtc_[VerticalDisplayEnd] = 0x8F;
    crtc_[Offset] = 0x28;
    crtc_[UnderlineLocation] = textMode_ ? 0x1F : 0x40;
    crtc_[ModeControl] = 0xA3;
    if (!textMode_) {
        for (auto& p : planes_) p.fill(0);
        return;
    }
    for (uint32_t i = 0; i < TextScreen::Columns * TextScreen::Rows; ++i) {
        memory_.Write8(TextBufferLinear + 2 * i, ' ');
        memory_.Write8(TextBufferLinear + 2 * i + 1, 0x07);
    }
}

uint8_t Vga::In(uint16_t port) {
    switch (port) {
        case SequencerIndexPort: return sequencerIndex_;
        case SequencerDataPort: return sequencer_[sequencerIndex_ & 7];
        case CrtcIndexPort: return crtcIndex_;
        case CrtcDataPort: return crtc_[crtcIndex_ & 31];
        case GraphicsIndexPort: return graphicsIndex_;
        case GraphicsDataPort: return graphics_[graphicsIndex_ & 15];
        case DacDataPort: {
            const uint8_t value = dac_[dacRead_];
            dacRead_ = (dacRead_ + 1) % 768;
            return value;
        }
        case InputStatus1Port: return InputStatus1(time_.now());
        default: return 0xFF;
    }
}

void Vga::Out(uint16_t port, uint8_t value) {
    switch (port) {
        case SequencerIndexPort: sequencerIndex_ = value; break;
        case SequencerDataPort: sequencer_[sequencerIndex_ & 7] = value; break;
        case CrtcIndexPort: crtcIndex_ = value; break;
        case CrtcDataPort: crtc_[crtcIndex_ & 31] = value; break;
        case GraphicsIndexPort: graphicsIndex_ = value; break;
        case GraphicsDataPort: graphics_[graphicsIndex_ & 15] = value; break;
        case DacWriteIndexPort: dacWrite_ = value * 3; break;
        case DacReadIndexPort: dacRead_ = value * 3; break;
        case DacDataPort:
            dac_[dacWrite_] = value & 0x3F;
            dacWrite_ = (dacWrite_ + 1) % 768;
            break;
        default: break;
    }
}

void Vga::WriteMemory8(uint16_t offset, uint8_t value) {
    const uint8_t mode = sequencer_[MemoryMode];
    const uint8_t mask = sequencer_[MapMask];
    if (mode & MemoryModeChain4) {
        const int p = offset & 3;
        if (mask & (1u << p)) planes_[p][offset & ~3u] = value;
        return;
    }
    uint8_t planes = mask;
    uint16_t address = offset;
    if (!(mode & MemoryModeSequential)) {
        planes &= (offset & 1) ? 0x0A : 0x05;
        address = offset & ~1u;
    }
    for (int p = 0; p < 4; ++p) {
        if (planes & (1u << p)) planes_[p][address] = value;
    }
}

// The unchained mode's common case in one go; anything else byte by byte.
void Vga::WriteMemory32(uint16_t offset, uint32_t value) {
    const uint8_t mode = sequencer_[MemoryMode];
    if ((mode & MemoryModeChain4) || !(mode & MemoryModeSequential) || offset > 0xFFFC) {
        for (int i = 0; i < 4; ++i) WriteMemory8(static_cast<uint16_t>(offset + i), static_cast<uint8_t>(value >> (8 * i)));
        return;
    }
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    for (int p = 0; p < 4; ++p) {
        if (sequencer_[MapMask] & (1u << p)) std::memcpy(&planes_[p][offset], bytes, 4);
    }
}

uint8_t Vga::ReadMemory8(uint16_t offset) const {
    if (sequencer_[MemoryMode] & MemoryModeChain4) return planes_[offset & 3][offset & ~3u];
    return planes_[graphics_[ReadMapSelect] & 3][offset];
}

void Vga::ScanOut(DisplayFrame& frame) const {
    frame.dac = dac_;
    frame.textMode = textMode_;
    frame.retrace = retraceCount_;
    if (textMode_) {
        ScanOutText(frame);
    } else {
        ScanOutGraphics(frame);
    }
}

void Vga::ScanOutGraphics(DisplayFrame& frame) const {
    const int charClocks = crtc_[HorizontalDisplayEnd] + 1;
    const int verticalEnd = crtc_[VerticalDisplayEnd] | (crtc_[Overflow] & 0x02) << 7 |
                            (crtc_[Overflow] & 0x40) << 3;
    const int lines = verticalEnd + 1;
    int repeat = (crtc_[MaximumScanLine] & 0x1F) + 1;
    if (crtc_[MaximumScanLine] & 0x80) repeat *= 2;  // double scan
    int step = 2;  // word mode
    if (crtc_[UnderlineLocation] & 0x40) {
        step = 4;
    } else if (crtc_[ModeControl] & 0x40) {
        step = 1;
    }
    const unsigned rowAdvance = crtc_[Offset] * 2u;

    frame.width = charClocks * 4;
    frame.height = lines;
    frame.lineRepeat = repeat;
    frame.pixels.assign(static_cast<size_t>(frame.width) * lines, 0);
    for (int line = 0; line < lines; ++line) {
        const unsigned rowStart = latchedStart_ + static_cast<unsigned>(line / repeat) * rowAdvance;
        uint8_t* out = &frame.pixels[static_cast<size_t>(line) * frame.width];
        for (int c = 0; c < charClocks; ++c) {
            const auto address = static_cast<uint16_t>((rowStart + c) * step);
            for (int p = 0; p < 4; ++p) *out++ = planes_[p][address];
        }
    }
}

void Vga::ScanOutText(DisplayFrame& frame) const {
    frame.width = frame.height = 0;
    frame.pixels.clear();
    for (size_t i = 0; i < frame.text.cells.size(); ++i) {
        frame.text.cells[i] = memory_.Read8(static_cast<uint32_t>(TextBufferLinear + i));
    }
    const int cursor = crtc_[CursorHigh] << 8 | crtc_[CursorLow];
    frame.text.cursorRow = cursor / TextScreen::Columns;
    frame.text.cursorColumn = cursor % TextScreen::Columns;
}

}  // namespace pc
