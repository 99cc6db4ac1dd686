// The Gravis UltraSound's GF1 synthesiser: 1 MiB of DRAM, 32 voices playing
// 8-bit signed samples with logarithmic volume ramps and pan, two timers and
// an interrupt line. It renders its stereo output as emulated time passes,
// up to the moment of every port access before acting on it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/audio_ring.h"
#include "pc/gf1/mixer.h"
#include "pc/gf1/timers.h"
#include "pc/gf1/voice.h"
#include "pc/port_bus.h"
#include "pc/timeline.h"
#include "pc/zeroed_array.h"

namespace pc {

// Where the card sits. With `present` false nothing answers at the port.
struct GusJumpers {
    bool present = true;
    uint16_t port = 0x240;
    uint8_t irq = 5;
};

class Gf1 : public PortDevice {
public:
    // Ports, as offsets from the base port.
    static constexpr uint16_t MixControlPort = 0x000;
    static constexpr uint16_t IrqStatusPort = 0x006;
    static constexpr uint16_t TimerIndexPort = 0x008;
    static constexpr uint16_t TimerDataPort = 0x009;
    static constexpr uint16_t VoiceSelectPort = 0x102;
    static constexpr uint16_t RegisterSelectPort = 0x103;
    static constexpr uint16_t DataLowPort = 0x104;
    static constexpr uint16_t DataHighPort = 0x105;
    static constexpr uint16_t DramDataPort = 0x107;
    static constexpr int VoiceCount = 32;

    // raiseIrq gets the PIC line; a card jumpered to IRQ 2 of an AT's bus
    // drives line 9 of the second controller.
    Gf1(const GusJumpers& jumpers, Timeline& time, std::function<void(int line)> raiseIrq);
    void Attach(PortBus& bus);  // maps the card's ports; no card maps nothing
    void Reset();               // power-on: DRAM clear, synthesiser held in reset

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    AudioOutput& output() { return mixer_.output(); }

private:
    uint16_t SelectedRegisterWord() const;
    void WriteSelectedRegister(uint8_t high);
    uint16_t ReadRegister(uint8_t reg) const;
    void WriteRegister(uint8_t reg, uint16_t value);
    void WriteReset(uint8_t value);
    void ResetSynthesiser();
    void UpdateAudible();
    void UpdateIrqLine();

    GusJumpers jumpers_;
    Timeline& time_;
    std::function<void(int line)> raiseIrq_;
    ZeroedArray<uint8_t> dram_;
    bool dramWritten_ = false;  // since the last reset
    std::array<Gf1Voice, VoiceCount> voices_;
    Gf1Timers timers_;
    Gf1Mixer mixer_;

    uint8_t mixControl_ = 0;
    uint8_t reset_ = 0;
    uint8_t voiceSelect_ = 0;
    uint8_t registerSelect_ = 0;
    uint8_t dataLow_ = 0;  // the low byte of a word, until its high byte commits it
    uint8_t dmaControl_ = 0;
    uint8_t samplingControl_ = 0;
    uint32_t dramAddress_ = 0;
    bool irqLine_ = false;
};

}  // namespace pc
