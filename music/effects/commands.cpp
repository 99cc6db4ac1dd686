/*
 * Routes each effect command to its handler, in two phases. RunCommandTickZero is handed the
 * command and the raw info byte, while RunCommandTick looks up the command remembered in
 * ChannelState.Effect. Handlers that are done for the row set Effect to 0, which sends later ticks
 * to the default case.
 */
#include "music/effects/commands.h"

#include "music/channel_state.h"
#include "music/effects/channel_effects.h"
#include "music/effects/sequencing_commands.h"

namespace music {

void RunCommandTickZero(int channel, uint8_t command, uint8_t info) {
    switch (command) {
        case Command::SetSpeed: SetSpeedTickZero(channel, info); break;
        case Command::JumpToOrder: JumpToOrderTickZero(channel, info); break;
        case Command::PatternBreak: PatternBreakTickZero(channel); break;
        // K and L carry a volume-slide parameter in their info byte, so nothing here changes the
        // remembered vibrato or portamento settings.
        case Command::VolumeSlide:
        case Command::VibratoVolumeSlide:
        case Command::PortamentoVolumeSlide: VolumeSlideTickZero(channel, info); break;
        case Command::TonePortamento: PortamentoTickZero(channel, info); break;
        case Command::Vibrato: VibratoTickZero(channel, info); break;
        case Command::SampleOffset: SampleOffsetTickZero(channel, info); break;
        case Command::Retrigger: RetriggerTickZero(channel, info); break;
        case Command::Special: SpecialTickZero(channel, info); break;
        case Command::SetTempo: SetTempoTickZero(info); break;
        default: break;  // no work when the cell is read, or no command at all
    }
}

void RunCommandTick(int channel) {
    switch (ChannelState.Effect[channel]) {
        // VolumeSlideTick itself goes on to VibratoTick for K and PortamentoTick for L; calling
        // those here as well would move the pitch twice in one tick.
        case Command::VolumeSlide:
        case Command::VibratoVolumeSlide:
        case Command::PortamentoVolumeSlide: VolumeSlideTick(channel); break;
        case Command::SlideDown: SlideDownTick(channel); break;
        case Command::SlideUp: SlideUpTick(channel); break;
        case Command::TonePortamento: PortamentoTick(channel); break;
        case Command::Vibrato: VibratoTick(channel); break;
        case Command::Arpeggio: ArpeggioTick(channel); break;
        case Command::Retrigger: RetriggerTick(channel); break;
        case Command::Special: SpecialTick(channel); break;
        default: break;  // no per-tick work, or a command number beyond Z
    }
}

}  // namespace music
