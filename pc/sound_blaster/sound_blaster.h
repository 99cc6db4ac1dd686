// The Sound Blaster (mono) and Sound Blaster Pro at the port, IRQ and DMA
// channel 1 its jumpers give: the DSP's reset, read and write ports, the
// 8-bit DMA output commands and, on the Pro, the mixer's ports. The
// DSP takes a byte from the DMA controller on every tick of its sample clock
// in emulated time and plays it into the card's AudioOutput.
#pragma once
#include <cstdint>
#include <functional>

#include "pc/audio_ring.h"
#include "pc/dma.h"
#include "pc/port_bus.h"
#include "pc/sound_blaster/dac.h"
#include "pc/sound_blaster/mixer.h"
#include "pc/timeline.h"

namespace pc {

struct SoundBlasterJumpers {
    bool present = true;
    uint16_t port = 0x220;
    uint8_t irq = 7;
    bool pro = true;  // a Pro also serves the plain Sound Blaster choice, in mono
};

class SoundBlaster : public PortDevice {
public:
    static constexpr uint16_t MixerIndexOffset = 0x04;
    static constexpr uint16_t MixerDataOffset = 0x05;
    static constexpr uint16_t ResetOffset = 0x06;
    static constexpr uint16_t ReadDataOffset = 0x0A;
    static constexpr uint16_t WriteOffset = 0x0C;
    static constexpr uint16_t ReadStatusOffset = 0x0E;

    // From the reset line's fall to the ready byte. The card's documentation
    // tells programs to allow about 100 us; the DSP's firmware answers well
    // inside that, as programs that poll a hundred times at ISA speed need.
    static constexpr Time ResetDelay = 20 * Microsecond;
    static constexpr uint8_t ReadyByte = 0xAA;

    // raiseIrq gets the PIC line; a card jumpered to IRQ 2 of an AT's bus
    // drives line 9 of the second controller.
    SoundBlaster(const SoundBlasterJumpers& jumpers, Timeline& time, Dma& dma, std::function<void(int line)> raiseIrq);
    void Attach(PortBus& bus);  // maps the card's ports; no card maps nothing
    void Reset();               // power-on

    uint8_t In(uint16_t port) override;
    void Out(uint16_t port, uint8_t value) override;

    AudioOutput& output() { return dac_.output(); }
    bool playing() const { return transfer_.active; }
    uint8_t timeConstant() const { return timeConstant_; }
    bool speaker() const { return dac_.speaker(); }
    bool stereo() const { return dac_.stereo(); }
    // Time from one byte to the next: (256 - time constant) microseconds.
    Time BytePeriod() const { return Time{256u - timeConstant_} * Microsecond; }

private:
    struct Transfer {
        bool active = false;
        bool autoInitialise = false;
        uint32_t bytesLeft = 0;  // of the current block
    };

    void WriteReset(uint8_t value);
    void FinishReset();
    void WriteCommandByte(uint8_t value);
    void RunCommand();
    void StartTransfer(bool autoInitialise);
    void OnSampleClock(Time when);
    void RaiseInterrupt();
    void PushReadByte(uint8_t value);

    SoundBlasterJumpers jumpers_;
    Timeline& time_;
    Dma& dma_;
    std::function<void(int)> raiseIrq_;
    Timeline::Slot sampleClockSlot_;
    Timeline::Slot resetSlot_;
    SoundBlasterDac dac_;
    SoundBlasterMixer mixer_{dac_};

    bool resetLine_ = false;
    bool highSpeed_ = false;  // deaf to commands until the next reset
    bool interruptPending_ = false;
    uint8_t timeConstant_ = 0;
    uint32_t blockSize_ = 0;  // bytes, from 48h or 14h
    Transfer transfer_;

    uint8_t command_ = 0;
    int parametersWanted_ = 0;
    int parametersTaken_ = 0;
    uint8_t parameters_[2] = {};

    // Bytes the DSP has for the host to read at ReadDataOffset.
    uint8_t readQueue_[4] = {};
    int readCount_ = 0;
    uint8_t readLatch_ = 0xFF;
};

}  // namespace pc
