#include "pc/sound_blaster.h"

namespace pc {

namespace {

constexpr uint8_t SingleCycleOutput = 0x14;
constexpr uint8_t SetTimeConstant = 0x40;
constexpr uint8_t SetBlockSize = 0x48;
constexpr uint8_t HighSpeedAutoInitialiseOutput = 0x90;
constexpr uint8_t SpeakerOn = 0xD1;
constexpr uint8_t SpeakerOff = 0xD3;
constexpr uint8_t GetVersion = 0xE1;

constexpr uint8_t MixerReset = 0x00;
constexpr uint8_t PowerOnTimeConstant = 0xA6;  // about 11 kHz
constexpr uint32_t PowerOnBlockSize = 0x800;
constexpr uint8_t ReadyStatus = 0x7F;  // bit 7 clear
constexpr uint8_t DataWaitingStatus = 0xFF;
constexpr uint8_t FloatingBus = 0xFF;
constexpr int CascadeIrq = 2;
constexpr int RedirectedCascadeIrq = 9;

int ParameterCount(uint8_t command) {
    switch (command) {
        case SingleCycleOutput:
        case SetBlockSize: return 2;
        case SetTimeConstant: return 1;
        default: return 0;  // the commands this DSP knows, and any other it ignores
    }
}

}  // namespace

SoundBlaster::SoundBlaster(const SoundBlasterJumpers& jumpers, EventQueue& events, Dma& dma,
                           std::function<Time()> now, std::function<void(int line)> raiseIrq)
    : jumpers_(jumpers), events_(events), dma_(dma), now_(std::move(now)), raiseIrq_(std::move(raiseIrq)) {
    sampleClockSlot_ = events_.AddSlot([this](Time when) { OnSampleClock(when); });
    resetSlot_ = events_.AddSlot([this](Time when) { FinishReset(when); });
}

void SoundBlaster::Attach(PortBus& bus) {
    if (!jumpers_.present) return;
    for (uint16_t offset : {ResetOffset, ReadDataOffset, WriteOffset, ReadStatusOffset}) {
        bus.Map(static_cast<uint16_t>(jumpers_.port + offset), this);
    }
    if (!jumpers_.pro) return;
    for (uint16_t offset : {MixerIndexOffset, MixerDataOffset}) {
        bus.Map(static_cast<uint16_t>(jumpers_.port + offset), this);
    }
}

void SoundBlaster::Reset(Time) {
    events_.Cancel(sampleClockSlot_);
    events_.Cancel(resetSlot_);
    resetLine_ = highSpeed_ = interruptPending_ = false;
    timeConstant_ = PowerOnTimeConstant;
    blockSize_ = PowerOnBlockSize;
    transfer_ = Transfer{};
    parametersWanted_ = parametersTaken_ = 0;
    readCount_ = 0;
    readLatch_ = FloatingBus;
    mixerIndex_ = 0;
    for (uint8_t& r : mixer_) r = 0;
    dac_.Reset(timeConstant_);
}

uint8_t SoundBlaster::In(uint16_t port) {
    switch (static_cast<uint16_t>(port - jumpers_.port)) {
        case ReadDataOffset:
            if (readCount_ > 0) {
                readLatch_ = readQueue_[0];
                for (int i = 1; i < readCount_; ++i) readQueue_[i - 1] = readQueue_[i];
                --readCount_;
            }
            return readLatch_;
        case WriteOffset: return ReadyStatus;  // this DSP takes every byte at once
        case ReadStatusOffset:
            interruptPending_ = false;  // the read acknowledges the DSP's interrupt
            return readCount_ > 0 ? DataWaitingStatus : ReadyStatus;
        case MixerDataOffset: return mixer_[mixerIndex_];
        default: return FloatingBus;  // write-only ports
    }
}

void SoundBlaster::Out(uint16_t port, uint8_t value) {
    switch (static_cast<uint16_t>(port - jumpers_.port)) {
        case ResetOffset: WriteReset(value); break;
        case WriteOffset: WriteCommandByte(value); break;
        case MixerIndexOffset: mixerIndex_ = value; break;
        case MixerDataOffset: WriteMixer(value); break;
    }
}

// --- reset

// 1 holds the DSP in reset: it stops playing and forgets its commands. The
// falling edge starts its start-up, which ends with the ready byte.
void SoundBlaster::WriteReset(uint8_t value) {
    const bool line = value & 1;
    if (line == resetLine_) return;
    resetLine_ = line;
    if (line) {
        events_.Cancel(sampleClockSlot_);
        events_.Cancel(resetSlot_);
        transfer_ = Transfer{};
        highSpeed_ = interruptPending_ = false;
        parametersWanted_ = parametersTaken_ = 0;
        readCount_ = 0;
        readLatch_ = FloatingBus;
        dac_.SetSpeaker(false);
    } else {
        events_.Schedule(resetSlot_, now_() + ResetDelay);
    }
}

void SoundBlaster::FinishReset(Time) { PushReadByte(ReadyByte); }

void SoundBlaster::PushReadByte(uint8_t value) {
    if (readCount_ < static_cast<int>(sizeof readQueue_)) readQueue_[readCount_++] = value;
}

// --- commands

void SoundBlaster::WriteCommandByte(uint8_t value) {
    if (resetLine_ || highSpeed_) return;
    if (parametersTaken_ < parametersWanted_) {
        parameters_[parametersTaken_++] = value;
        if (parametersTaken_ == parametersWanted_) RunCommand();
        return;
    }
    command_ = value;
    parametersWanted_ = ParameterCount(value);
    parametersTaken_ = 0;
    if (parametersWanted_ == 0) RunCommand();
}

void SoundBlaster::RunCommand() {
    parametersWanted_ = parametersTaken_ = 0;
    const uint32_t length = (uint32_t{parameters_[0]} | uint32_t{parameters_[1]} << 8) + 1;
    switch (command_) {
        case SetTimeConstant:
            timeConstant_ = parameters_[0];
            dac_.SetTimeConstant(timeConstant_);
            break;
        case SingleCycleOutput:
            blockSize_ = length;
            StartTransfer(false);
            break;
        case SetBlockSize: blockSize_ = length; break;
        case HighSpeedAutoInitialiseOutput:
            highSpeed_ = true;
            StartTransfer(true);
            break;
        case SpeakerOn: dac_.SetSpeaker(true); break;
        case SpeakerOff: dac_.SetSpeaker(false); break;
        case GetVersion:  // 2.01 has the high-speed mode; the Pro's DSP is 3.02
            PushReadByte(jumpers_.pro ? 3 : 2);
            PushReadByte(jumpers_.pro ? 2 : 1);
            break;
    }
}

// --- playback

// A new transfer replaces the one running; its first byte is taken at once.
void SoundBlaster::StartTransfer(bool autoInitialise) {
    transfer_ = Transfer{true, autoInitialise, blockSize_};
    events_.Schedule(sampleClockSlot_, now_());
}

// One tick of the sample clock: the block that has played out ends with the
// interrupt; otherwise the next byte comes through DMA. A masked channel
// leaves the DSP waiting for its byte until a later tick.
void SoundBlaster::OnSampleClock(Time when) {
    if (transfer_.bytesLeft == 0) {
        RaiseInterrupt();
        if (!transfer_.autoInitialise) {
            transfer_.active = false;
            return;
        }
        transfer_.bytesLeft = blockSize_;
    }
    uint8_t byte;
    if (dma_.TakeByte(byte)) {
        dac_.Play(byte, when);
        --transfer_.bytesLeft;
    }
    events_.Schedule(sampleClockSlot_, when + BytePeriod());
}

// The request line stays up until the DSP is acknowledged, so an
// unacknowledged interrupt gives the edge-triggered PIC no second edge.
void SoundBlaster::RaiseInterrupt() {
    if (interruptPending_) return;
    interruptPending_ = true;
    raiseIrq_(jumpers_.irq == CascadeIrq ? RedirectedCascadeIrq : jumpers_.irq);
}

// --- the Pro's mixer

void SoundBlaster::WriteMixer(uint8_t value) {
    if (mixerIndex_ == MixerReset) {
        for (uint8_t& r : mixer_) r = 0;
        dac_.SetStereo(false);
        return;
    }
    mixer_[mixerIndex_] = value;
    if (mixerIndex_ == OutputControlRegister) dac_.SetStereo(value & StereoBit);
}

}  // namespace pc
