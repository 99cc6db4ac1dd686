#include "pc/sound_blaster/sound_blaster.h"

namespace pc {

namespace {

constexpr uint8_t SingleCycleOutput = 0x14;
constexpr uint8_t SetTimeConstant = 0x40;
constexpr uint8_t SetBlockSize = 0x48;
constexpr uint8_t HighSpeedAutoInitialiseOutput = 0x90;
constexpr uint8_t SpeakerOn = 0xD1;
constexpr uint8_t SpeakerOff = 0xD3;
constexpr uint8_t GetVersion = 0xE1;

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

SoundBlaster::SoundBlaster(const SoundBlasterJumpers& jumpers, Timeline& time, Dma& dma,
                           std::function<void(int line)> raiseIrq)
    : jumpers_(jumpers), time_(time), dma_(dma), raiseIrq_(std::move(raiseIrq)) {
    sampleClockSlot_ = time_.AddSlot([this](Time when) { OnSampleClock(when); });
    resetSlot_ = time_.AddSlot([this](Time) { FinishReset(); });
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

void SoundBlaster::Reset() {
    time_.Cancel(sampleClockSlot_);
    time_.Cancel(resetSlot_);
    resetLine_ = highSpeed_ = interruptPending_ = false;
    timeConstant_ = PowerOnTimeConstant;
    blockSize_ = PowerOnBlockSize;
    transfer_ = Transfer{};
    parametersWanted_ = parametersTaken_ = 0;
    readCount_ = 0;
    readLatch_ = FloatingBus;
    mixer_.Reset();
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
        case MixerDataOffset: return mixer_.ReadData();
        default: return FloatingBus;  // write-only ports
    }
}

void SoundBlaster::Out(uint16_t port, uint8_t value) {
    switch (static_cast<uint16_t>(port - jumpers_.port)) {
        case ResetOffset: WriteReset(value); break;
        case WriteOffset: WriteCommandByte(value); break;
        case MixerIndexOffset: mixer_.WriteIndex(value); break;
        case MixerDataOffset: mixer_.WriteData(value); break;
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
        time_.Cancel(sampleClockSlot_);
        time_.Cancel(resetSlot_);
        transfer_ = Transfer{};
        highSpeed_ = interruptPending_ = false;
        parametersWanted_ = parametersTaken_ = 0;
        readCount_ = 0;
        readLatch_ = FloatingBus;
        dac_.SetSpeaker(false);
    } else {
        time_.Schedule(resetSlot_, time_.now() + ResetDelay);
    }
}

void SoundBlaster::FinishReset() { PushReadByte(ReadyByte); }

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
    time_.Schedule(sampleClockSlot_, time_.now());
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
    time_.Schedule(sampleClockSlot_, when + BytePeriod());
}

// The request line stays up until the DSP is acknowledged, so an
// unacknowledged interrupt gives the edge-triggered PIC no second edge.
void SoundBlaster::RaiseInterrupt() {
    if (interruptPending_) return;
    interruptPending_ = true;
    raiseIrq_(jumpers_.irq == CascadeIrq ? RedirectedCascadeIrq : jumpers_.irq);
}

}  // namespace pc
