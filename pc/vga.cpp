/*
 * Models the card as register arrays, four planes and a DAC, with timing derived from dots counted
 * since the last reset. Memory writes follow the sequencer registers at once, while the display
 * start is latched at each vertical retrace, just before the observer is called. ScanOut combines
 * that latched start with the other registers as they stand at the call. Reset must run after the
 * timeline's own reset, which would otherwise drop the pending retrace.
 */
#include "pc/vga.h"

#include <cstring>

namespace pc {

namespace {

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

}  // namespace

Vga::Vga(Timeline& time, PhysicalMemory& memory) : time_(time), memory_(memory) {
    retraceSlot_ = time_.AddSlot([this](Time) { OnRetraceStart(); });
}

void Vga::Attach(PortBus& bus) {
    for (uint16_t port : {SequencerIndexPort, SequencerDataPort, DacReadIndexPort, DacWriteIndexPort, DacDataPort,
                          GraphicsIndexPort, GraphicsDataPort, CrtcIndexPort, CrtcDataPort, InputStatus1Port}) {
        bus.Map(port, this);
    }
}

void Vga::Reset() {
    // Frame 0 begins here. A status kept from before was measured from the old origin, so it is
    // dropped as well.
    origin_ = time_.now();
    status_ = {};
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
// A program polls it in a loop, so the answer is kept for as long as it
// holds: to the end of the line's displayed part, or of the line.
uint8_t Vga::InputStatus1(Time t) const {
    if (t >= status_.from && t < status_.until) return status_.value;
    const uint64_t dots = CyclesAt(t - origin_, DotClockHz);
    const uint64_t line = dots / DotsPerLine % LinesPerFrame;
    const uint64_t lineStart = dots - dots % DotsPerLine;
    const bool displayed = dots - lineStart < DisplayedDots;
    const bool retrace = line >= RetraceFirstLine && line < RetraceFirstLine + RetraceLines;
    const bool blank = line >= 400 || !displayed;
    status_.value = static_cast<uint8_t>((retrace ? 0x08 : 0) | (blank ? 0x01 : 0));
    // Retrace changes only at a line's start, and blanking also at the end of the displayed part,
    // so neither bit can change between these two limits.
    status_.from = origin_ + CycleTime(displayed ? lineStart : lineStart + DisplayedDots, DotClockHz);
    status_.until = origin_ + CycleTime(displayed ? lineStart + DisplayedDots : lineStart + DotsPerLine, DotClockHz);
    return status_.value;
}

void Vga::ScheduleRetrace(Time after) {
    while (TimeOfLine(nextRetraceFrame_, RetraceFirstLine) < after) ++nextRetraceFrame_;
    time_.Schedule(retraceSlot_, TimeOfLine(nextRetraceFrame_, RetraceFirstLine));
}

void Vga::OnRetraceStart() {
    // Start registers written during a frame take effect at the next retrace; 0x40 high and 0x80
    // low latch as 0x4080.
    latchedStart_ = static_cast<uint16_t>(crtc_[StartHigh] << 8 | crtc_[StartLow]);
    ++retraceCount_;
    ++nextRetraceFrame_;
    time_.Schedule(retraceSlot_, TimeOfLine(nextRetraceFrame_, RetraceFirstLine));
    // Called last, so the observer sees the new start address and count, with the next retrace
    // already scheduled.
    if (observer_) observer_(*this);
}

void Vga::LoadDefaultDac() {
    // The 16 text colours, then a grey ramp; the rest a simple colour cube.
    static constexpr uint8_t Text16[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int c = 0; c < 256; ++c) {
        uint8_t r, g, b;
        if (c < 16) {
            r = Text16[c][0], g = Text16[c][1], b = Text16[c][2];
        } else if (c < 32) {
            r = g = b = static_cast<uint8_t>((c - 16) * 63 / 15);
        } else {
            // Red changes fastest, then green, then blue, with six levels each: 0, 12, 25, 37, 50,
            // 63. The cube has 216 colours for 224 entries, so entries 248 to 255 repeat its first
            // eight.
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
    sequencer_[MapMaskIndex] = 0x0F;
    // Mode 13h as the BIOS sets it; any other mode shows as 80 x 25 colour text.
    textMode_ = mode != 0x13;
    // 0x0E turns chain-4 on, so mode 13h's linear bytes are dealt out over the four planes.
    sequencer_[MemoryModeIndex] = textMode_ ? 0x02 : 0x0E;
    // Both modes get 80 character clocks by 400 lines; mode 13h shows each row twice, so 200
    // different rows are seen.
    crtc_[HorizontalDisplayEnd] = 0x4F;
    crtc_[Overflow] = 0x1F;
    crtc_[MaximumScanLine] = textMode_ ? 0x4F : 0x41;
    crtc_[VerticalDisplayEnd] = 0x8F;
    crtc_[Offset] = 0x28;
    crtc_[UnderlineLocation] = textMode_ ? 0x1F : 0x40;
    crtc_[ModeControl] = 0xA3;
    if (!textMode_) {
        // Only the memory the new mode shows is cleared: the planes here, the text buffer with
        // grey-on-black spaces below.
        for (int p = 0; p < 4; ++p) planes_[p].fill(0);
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
        // Positions count components, so entry 16 starts at 48. Writing and reading keep separate
        // positions.
        case DacWriteIndexPort: dacWrite_ = value * 3; break;
        case DacReadIndexPort: dacRead_ = value * 3; break;
        case DacDataPort:
            dac_[dacWrite_] = value & 0x3F;
            dacWrite_ = (dacWrite_ + 1) % 768;
            break;
        default: break;
    }
}

// Chain-4 and odd/even addressing.
void Vga::WriteMemory8Slowly(uint16_t offset, uint8_t value) {
    const uint8_t mode = sequencer_[MemoryModeIndex];
    const uint8_t mask = sequencer_[MapMaskIndex];
    if (mode & MemoryModeChain4) {
        // The low two address bits choose the plane and are cleared in the address: offset 5 goes
        // to plane 1 at address 4, if the mask allows it.
        const int p = offset & 3;
        if (mask & (1u << p)) planes_[p][offset & ~3u] = value;
        return;
    }
    uint8_t planes = mask;
    uint16_t address = offset;
    if (!(mode & MemoryModeSequential)) {
        // Odd offsets reach planes 1 and 3, even ones 0 and 2: with a full mask, offset 7 writes
        // planes 1 and 3 at address 6.
        planes &= (offset & 1) ? 0x0A : 0x05;
        address = offset & ~1u;
    }
    for (int p = 0; p < 4; ++p) {
        if (planes & (1u << p)) planes_[p][address] = value;
    }
}

void Vga::WriteMemoryBlock8(uint16_t offset, const uint8_t* bytes, size_t count) {
    // A straight copy needs every byte to go to the same planes and no wrap past 64 KiB; otherwise
    // the bytes go singly and the offset wraps to 0.
    if (!PlanarMode() || offset + count > 0x10000) {
        for (size_t i = 0; i < count; ++i) WriteMemory8(static_cast<uint16_t>(offset + i), bytes[i]);
        return;
    }
    // Each turn takes the lowest set bit and then clears it: mask 0x0A copies to plane 1, then to
    // plane 3.
    for (unsigned mask = sequencer_[MapMaskIndex] & 0x0Fu; mask != 0; mask &= mask - 1) {
        std::memcpy(&planes_[std::countr_zero(mask)][offset], bytes, count);
    }
}

void Vga::WriteMemoryBlock32(uint16_t offset, const uint32_t* words, size_t count) {
    // Little-endian words lie in memory as the four bytes they write.
    if (std::endian::native != std::endian::little || !PlanarMode() || offset + 4 * count > 0x10000) {
        for (size_t i = 0; i < count; ++i) WriteMemory32(static_cast<uint16_t>(offset + 4 * i), words[i]);
        return;
    }
    for (unsigned mask = sequencer_[MapMaskIndex] & 0x0Fu; mask != 0; mask &= mask - 1) {
        std::memcpy(&planes_[std::countr_zero(mask)][offset], words, 4 * count);
    }
}

uint8_t Vga::ReadMemory8(uint16_t offset) const {
    if (sequencer_[MemoryModeIndex] & MemoryModeChain4) return planes_[offset & 3][offset & ~3u];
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
    // Bits 8 and 9 of the last line lie in overflow bits 1 and 6: 0x8F with overflow 0x1F makes
    // 0x18F = 399.
    const int verticalEnd = crtc_[VerticalDisplayEnd] | (crtc_[Overflow] & 0x02) << 7 | (crtc_[Overflow] & 0x40) << 3;
    const int lines = verticalEnd + 1;
    int repeat = (crtc_[MaximumScanLine] & 0x1F) + 1;
    if (crtc_[MaximumScanLine] & 0x80) repeat *= 2;  // double scan
    // The address step per character clock: 4 in doubleword mode, 1 in byte mode. Mode 13h's step
    // of 4 matches where chain-4 writes put their bytes.
    int step = 2;                                    // word mode
    if (crtc_[UnderlineLocation] & 0x40) {
        step = 4;
    } else if (crtc_[ModeControl] & 0x40) {
        step = 1;
    }
    const unsigned rowAdvance = crtc_[Offset] * 2u;

    frame.width = charClocks * 4;
    frame.height = lines;
    frame.lineRepeat = repeat;
    // Every pixel is written below; a window scans out 70 frames a second.
    frame.pixels.resize(static_cast<size_t>(frame.width) * lines);
    for (int line = 0; line < lines; ++line) {
        uint8_t* out = &frame.pixels[static_cast<size_t>(line) * frame.width];
        if (line % repeat != 0) {
            std::memcpy(out, out - frame.width, static_cast<size_t>(frame.width));
            continue;
        }
        const unsigned rowStart = latchedStart_ + static_cast<unsigned>(line / repeat) * rowAdvance;
        // The row may end exactly at 64 KiB; one that crosses it takes the slower loop, where each
        // address wraps.
        if (step == 1 && (rowStart & 0xFFFF) + static_cast<unsigned>(charClocks) <= 0x10000) {
            ScanOutBytes(static_cast<uint16_t>(rowStart), charClocks, out);
            continue;
        }
        for (int c = 0; c < charClocks; ++c) {
            const auto address = static_cast<uint16_t>((rowStart + c) * step);
            for (int p = 0; p < 4; ++p) *out++ = planes_[p][address];
        }
    }
}

// A row in byte mode that does not wrap: the four planes' bytes in turn, in
// a loop the compiler gives vector lanes.
void Vga::ScanOutBytes(uint16_t start, int charClocks, uint8_t* out) const {
    const uint8_t* p0 = &planes_[0][start];
    const uint8_t* p1 = &planes_[1][start];
    const uint8_t* p2 = &planes_[2][start];
    const uint8_t* p3 = &planes_[3][start];
    for (int c = 0; c < charClocks; ++c) {
        const uint32_t pixels = p0[c] | p1[c] << 8 | p2[c] << 16 | static_cast<uint32_t>(p3[c]) << 24;
        std::memcpy(out + 4 * c, &pixels, 4);
    }
}

void Vga::ScanOutText(DisplayFrame& frame) const {
    frame.width = frame.height = 0;
    frame.pixels.clear();
    for (size_t i = 0; i < frame.text.cells.size(); ++i) {
        frame.text.cells[i] = memory_.Read8(static_cast<uint32_t>(TextBufferLinear + i));
    }
    // The registers hold a cell number counted from the top left: 245 is row 3, column 5.
    const int cursor = crtc_[CursorHigh] << 8 | crtc_[CursorLow];
    frame.text.cursorRow = cursor / TextScreen::Columns;
    frame.text.cursorColumn = cursor % TextScreen::Columns;
}

}  // namespace pc
