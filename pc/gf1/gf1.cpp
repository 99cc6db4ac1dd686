/*
 * Decodes the card's ports into an indexed register file and hands the values to the voices, the
 * timers and the mixer. In and Out first render sound up to the current time, so a register change
 * affects only what follows it. A register write is built up in steps: voice, register number, low
 * byte, then the high byte, which commits it. Audibility and the interrupt line are derived from
 * the mix control and reset registers, and the line also from the timers, so both are worked out
 * again when either register is written.
 */
#include "pc/gf1/gf1.h"

#include <algorithm>

#include "pc/gf1/registers.h"

namespace pc {

using namespace gf1;

namespace {

// Mix control (P+0).
constexpr uint8_t LineOutOff = 0x02;
constexpr uint8_t LatchesOn = 0x08;          // lets the card's IRQ reach the bus
constexpr uint8_t PowerOnMixControl = 0x03;  // line in and out off, latches off

// Reset register (4Ch).
constexpr uint8_t Run = 0x01;
constexpr uint8_t DacEnable = 0x02;
constexpr uint8_t MasterIrqEnable = 0x04;

constexpr int CascadeIrq = 2;
constexpr int RedirectedCascadeIrq = 9;

constexpr uint16_t NoVoiceIrq = 0xE0;  // 8Fh: no wave or ramp interrupt pending
constexpr uint8_t ActiveVoicesBase = 0xC0;

}  // namespace

// The mixer keeps raw pointers to the voices and DRAM, so both members are declared before it and
// must not move or be resized while it lives.
Gf1::Gf1(const GusJumpers& jumpers, Timeline& time, std::function<void(int line)> raiseIrq)
    : jumpers_(jumpers),
      time_(time),
      raiseIrq_(std::move(raiseIrq)),
      dram_(DramSize),
      timers_(time, [this] { UpdateIrqLine(); }),
      mixer_(time, voices_.data(), dram_.data()) {}

void Gf1::Attach(PortBus& bus) {
    if (!jumpers_.present) return;
    for (uint16_t offset : {MixControlPort, IrqStatusPort, TimerIndexPort, TimerDataPort, VoiceSelectPort,
                            RegisterSelectPort, DataLowPort, DataHighPort, DramDataPort}) {
        bus.Map(static_cast<uint16_t>(jumpers_.port + offset), this);
    }
}

void Gf1::Reset() {
    // Clearing the full megabyte is skipped when nothing was written since the last reset, so any
    // new path that writes DRAM has to set dramWritten_ too.
    if (dramWritten_) std::fill_n(dram_.data(), dram_.size(), 0);
    dramWritten_ = false;
    mixControl_ = PowerOnMixControl;
    reset_ = 0;
    voiceSelect_ = registerSelect_ = dataLow_ = 0;
    dramAddress_ = 0;
    irqLine_ = false;
    ResetSynthesiser();
    mixer_.Reset();
    UpdateAudible();
}

// --- ports

uint8_t Gf1::In(uint16_t port) {
    mixer_.RenderUpTo(time_.now());
    switch (static_cast<uint16_t>(port - jumpers_.port)) {
        case IrqStatusPort: return timers_.status();
        case TimerIndexPort: return timers_.ReadIndexPort();
        case VoiceSelectPort: return voiceSelect_;
        case RegisterSelectPort: return registerSelect_;
        case DataLowPort: return static_cast<uint8_t>(SelectedRegisterWord());
        case DataHighPort: return static_cast<uint8_t>(SelectedRegisterWord() >> 8);
        case DramDataPort: return dram_[dramAddress_];
        default: return 0xFF;  // write-only ports
    }
}

void Gf1::Out(uint16_t port, uint8_t value) {
    mixer_.RenderUpTo(time_.now());
    switch (static_cast<uint16_t>(port - jumpers_.port)) {
        case MixControlPort:
            mixControl_ = value;
            UpdateAudible();
            UpdateIrqLine();
            break;
        case TimerIndexPort: timers_.WriteIndex(value); break;
        case TimerDataPort: timers_.WriteData(value); break;
        // The mask works because the voice count is a power of two: 21h selects voice 1, and the
        // index cannot leave the array.
        case VoiceSelectPort: voiceSelect_ = value & (VoiceCount - 1); break;
        case RegisterSelectPort: registerSelect_ = value; break;
        case DataLowPort: dataLow_ = value; break;
        // Only this port commits a register. The low byte stays latched afterwards, so a word
        // written without a new low byte reuses the previous one.
        case DataHighPort: WriteSelectedRegister(value); break;
        case DramDataPort:
            dram_[dramAddress_] = value;
            dramWritten_ = true;
            break;
        default: break;
    }
}

// The selected register as it sits on the data ports: a register is read
// through its number OR 80h; other numbers read nothing.
uint16_t Gf1::SelectedRegisterWord() const {
    if (!(registerSelect_ & ReadFlag)) return 0;
    const uint8_t reg = registerSelect_ & ~ReadFlag;
    const uint16_t value = ReadRegister(reg);
    // An 8-bit value sits in the upper half: CDh becomes CD00h, which reads as 00h on the low port
    // and CDh on the high one.
    return IsWordRegister(reg) ? value : static_cast<uint16_t>(value << 8);
}

void Gf1::WriteSelectedRegister(uint8_t high) {
    const uint8_t reg = registerSelect_;
    // Numbers with the read flag set are for reading only, so data written while one is selected
    // is dropped.
    if (reg & ReadFlag) return;
    WriteRegister(reg, IsWordRegister(reg) ? static_cast<uint16_t>(high << 8 | dataLow_) : high);
}

// --- registers

uint16_t Gf1::ReadRegister(uint8_t reg) const {
    if (IsVoiceRegister(reg)) return voices_[voiceSelect_].Read(reg);
    switch (reg) {
        // The register holds the count less one under fixed upper bits, so 14 voices read as CDh.
        // Writing CDh back keeps the low five bits, 13, and adds one to give 14 again.
        case ActiveVoices: return static_cast<uint16_t>(ActiveVoicesBase | (mixer_.activeVoices() - 1));
        case VoiceIrqSource: return NoVoiceIrq;
        case DmaControl: return dmaControl_;
        case DramAddressLow: return static_cast<uint16_t>(dramAddress_);
        case DramAddressHigh: return static_cast<uint16_t>(dramAddress_ >> 16);
        case TimerControl: return timers_.enables();
        case Timer1Count: return timers_.count(0);
        case Timer2Count: return timers_.count(1);
        case SamplingControl: return samplingControl_;
        case ResetRegister: return reset_;
        default: return 0;
    }
}

void Gf1::WriteRegister(uint8_t reg, uint16_t value) {
    if (IsVoiceRegister(reg)) {
        voices_[voiceSelect_].Write(reg, value);
        return;
    }
    const uint8_t byte = static_cast<uint8_t>(value);
    switch (reg) {
        case ActiveVoices: mixer_.SetActiveVoices((byte & (VoiceCount - 1)) + 1); break;
        case DmaControl: dmaControl_ = byte; break;
        // Each half replaces only its own bits, and the high half keeps four, so the address stays
        // below DramSize and the data port can index DRAM without a check. Data accesses do not
        // advance it.
        case DramAddressLow: dramAddress_ = (dramAddress_ & 0xF0000) | value; break;
        case DramAddressHigh: dramAddress_ = (dramAddress_ & 0xFFFF) | uint32_t{byte & 0x0Fu} << 16; break;
        case TimerControl: timers_.SetEnables(byte); break;
        case Timer1Count: timers_.SetCount(0, byte); break;
        case Timer2Count: timers_.SetCount(1, byte); break;
        case SamplingControl: samplingControl_ = byte; break;
        case ResetRegister: WriteReset(byte); break;
        default: break;
    }
}

// With bit 0 clear the synthesiser is held in reset: voices and ramps
// stopped, timers stopped and their flags cleared. DRAM keeps its contents.
void Gf1::WriteReset(uint8_t value) {
    // The value is stored first because UpdateAudible and UpdateIrqLine below read reset_.
    reset_ = value;
    if (!(value & Run)) ResetSynthesiser();
    mixer_.SetSynthRunning((value & Run) != 0);
    UpdateAudible();
    UpdateIrqLine();
}

void Gf1::ResetSynthesiser() {
    // The selected voice, the register number and the DRAM address are left as they were; only
    // Reset clears those.
    voices_.fill(Gf1Voice{});
    dmaControl_ = samplingControl_ = 0;
    timers_.Reset();
}

// --- outputs

void Gf1::UpdateAudible() { mixer_.SetAudible((reset_ & DacEnable) && !(mixControl_ & LineOutOff)); }

// The line follows the enabled timer flags; the PIC sees its rising edges.
void Gf1::UpdateIrqLine() {
    const bool level = (mixControl_ & LatchesOn) && (reset_ & MasterIrqEnable) && timers_.interrupting();
    // Only a change from low to high raises the interrupt. While the line stays high, further
    // timer flags raise nothing; it has to drop first, which is why the level is stored on every
    // call.
    if (level && !irqLine_) raiseIrq_(jumpers_.irq == CascadeIrq ? RedirectedCascadeIrq : jumpers_.irq);
    irqLine_ = level;
}

}  // namespace pc
