#include "music/sb/sb_output.h"

#include "music/driver_state.h"
#include "music/interrupt_slot.h"
#include "music/player_state.h"
#include "music/sb/dma_channel.h"
#include "music/sb/dsp.h"
#include "music/sb/mix_step.h"
#include "music/sb/mixer_tables.h"
#include "music/sb/output_buffer.h"
#include "music/sb/rate_table.h"

namespace music {

namespace {

constexpr uint8_t OutputModeRegister = 0x0E;
constexpr uint8_t ProStereo = 0x22;
constexpr uint8_t ProMono = 0x20;

constexpr uint8_t SingleCycleOutput = 0x14;  // 8-bit DMA output, length - 1 follows
constexpr uint8_t HighSpeedAutoInit = 0x90;  // 8-bit auto-initialise output at the last length
constexpr uint16_t TransferLength = DmaBufferBytes - 1;

void DspStartTransfer(uint16_t lengthLessOne) {
    DspWrite(SingleCycleOutput);
    DspWrite(static_cast<uint8_t>(lengthLessOne));
    DspWrite(static_cast<uint8_t>(lengthLessOne >> 8));
}

// The Sound Blaster: once per 4096 bytes played the single-cycle transfer
// has ended and is started again; the DMA controller has reloaded itself.
void SoundBlasterInterrupt() {
    DspAcknowledge();
    DspStartTransfer(TransferLength);
    MasterEndOfInterrupt();
}

// The Pro: its auto-initialise transfer runs on by itself.
void SoundBlasterProInterrupt() { MasterEndOfInterrupt(); }

bool PrepareBuffers() {
    if (!AllocateOutputBuffers()) return false;
    FillDmaBufferWithSilence();
    SbBuildTables();
    return true;
}

}  // namespace

bool SbInitialise() {
    const RateEntry& rate = RateFor(RateIndex);
    MixRate = rate.rate;
    if (DeviceKind == SoundBlasterProKind) ProMixerWrite(OutputModeRegister, StereoOutput ? ProStereo : ProMono);
    if (StereoOutput) MixRate = static_cast<uint16_t>(MixRate / 2);
    const bool buffersFailed = !PrepareBuffers();
    const bool dspFailed = !DspResetForPlayback(rate.timeConstant);
    return buffersFailed || dspFailed;
}

bool SbBuffersReady() { return OutputBuffersReady(); }

void SbStartOutput() {
    FillPosition = 0;  // the transfer starts at the buffer's beginning, also after a stop
    MixStep(0, DmaBufferBytes);
    const bool pro = DeviceKind == SoundBlasterProKind;
    const platform::InterruptHandler handler = pro ? SoundBlasterProInterrupt : SoundBlasterInterrupt;
    InstallInterruptHandler(DeviceVectorSlot, IrqVector(DeviceIrq), platform::HandlerAddress(handler));
    if (!pro) {
        ProgramDmaChannel();
        DspStartTransfer(TransferLength);
        return;
    }
    // One byte single-cycle before the channel is set up; then the full
    // length becomes the block size of the high-speed auto-initialise output.
    DspStartTransfer(0);
    ProgramDmaChannel();
    DspStartTransfer(TransferLength);
    DspWrite(HighSpeedAutoInit);
}

void SbStopOutput() {
    ReleaseDmaChannel();
    DspResetForPlayback(RateFor(RateIndex).timeConstant);
}

void SbBuildTables() {
    if (!OutputBuffersReady()) return;
    BuildVolumeTables();
    BuildClipTable();
}

}  // namespace music
