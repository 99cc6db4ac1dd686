/*
 * Unpacks a row of cells into ChannelState. ParseRow reads mask bytes until a 0, and ReadCell uses
 * the mask's upper bits to decide which bytes follow: note and instrument, then volume, then
 * command. All take their bytes from one PatternReader, so a byte left unread would shift
 * everything after it. PortamentoCell and InstrumentGiven in PlayerFlags pass facts between the
 * steps of one cell.
 */
#include "music/module/row_parser.h"

#include "music/channel_state.h"
#include "music/effects/commands.h"
#include "music/module/module_layout.h"
#include "music/pitch.h"
#include "music/player_state.h"
#include "music/volume.h"
#include "platform/memory.h"

namespace music {

namespace {

// The mask byte of a cell.
constexpr uint8_t ChannelBits = 0x1F;
constexpr uint8_t NoteFollows = 0x20;  // note and instrument
constexpr uint8_t VolumeFollows = 0x40;
constexpr uint8_t CommandFollows = 0x80;

struct PatternReader {
    uint16_t pattern;
    uint16_t offset;

    uint8_t Next() { return platform::ReadFar8({pattern, offset++}); }
    uint8_t Peek(uint16_t ahead) const { return platform::ReadFar8({pattern, static_cast<uint16_t>(offset + ahead)}); }
};

// The command byte lies past the note, the instrument and any volume.
bool CommandIsPortamento(const PatternReader& reader, uint8_t mask) {
    if (!(mask & CommandFollows)) return false;
    // Counted from the note byte, so this must run before the note is read: note at 0, instrument
    // at 1, then the command at 2, or at 3 behind a volume.
    const uint16_t commandAt = (mask & VolumeFollows) ? 3 : 2;
    return reader.Peek(commandAt) == Command::TonePortamento;
}

// A number beyond the module's instruments is taken as none.
bool InstrumentExists(uint8_t number) { return number != 0 && number <= UsableInstrumentCount(); }

void LoadInstrumentFields(int channel) {
    const uint8_t instrument = ChannelState.Instrument[channel];
    if (instrument >= UsableInstrumentCount()) return;  // a module without instruments
    const uint16_t header = InstrumentHeader(instrument);
    ChannelState.SampleData[channel] =
        static_cast<uint16_t>(ModuleBase + platform::ReadFar16({header, SampleParagraphOffset}));
    ChannelState.SampleLength[channel] = platform::ReadFar16({header, SampleLengthOffset});
    ChannelState.LoopStart[channel] = platform::ReadFar16({header, LoopStartOffset});
    ChannelState.LoopEnd[channel] = platform::ReadFar16({header, LoopEndOffset});
    // Without a valid instrument number in the cell the channel keeps its volume. A volume byte in
    // the same cell is read later and replaces this default.
    if (PlayerFlags & InstrumentGiven) {
        ChannelState.Volume[channel] = LimitedVolume(platform::ReadFar8({header, DefaultVolumeOffset}));
    }
}

void ReadNoteAndInstrument(PatternReader& reader, int channel, uint8_t mask) {
    if (CommandIsPortamento(reader, mask)) PlayerFlags |= PortamentoCell;
    const uint8_t note = reader.Next();
    if (note == NoteOff) {
        ChannelState.Playing[channel] = 0;
        ChannelState.VoiceFlags[channel] |= StopVoice;
        reader.Next();  // the instrument byte is not looked at
        return;
    }
    const uint8_t instrument = reader.Next();
    if (InstrumentExists(instrument)) {
        // Numbers in the pattern start at 1, the channel's at 0; a number that does not exist
        // leaves the previous instrument in place.
        ChannelState.Instrument[channel] = static_cast<uint8_t>(instrument - 1);
        PlayerFlags |= InstrumentGiven;
    }
    ChannelState.Playing[channel] = 1;
    // A semitone beyond B names no note: the cell acts as one without a note.
    const bool newNote = note != NoNote && IsPlayableNote(note);
    // With a tone portamento the sample plays on from its present position; the note reaches
    // NoteToPeriod but restarts nothing.
    if (newNote && !(PlayerFlags & PortamentoCell)) {
        ChannelState.VoiceFlags[channel] |= RestartVoice;
        ChannelState.Position[channel] = 0;
        ChannelState.PositionFraction[channel] = 0;
    }
    ChannelState.VoiceFlags[channel] |= VolumeChanged;
    if (newNote) NoteToPeriod(channel, note);
    LoadInstrumentFields(channel);
}

void ReadVolume(PatternReader& reader, int channel) {
    ChannelState.Volume[channel] = LimitedVolume(reader.Next());
    ChannelState.VoiceFlags[channel] |= VolumeChanged;
}

void ReadCommand(PatternReader& reader, int channel) {
    const uint8_t command = reader.Next();
    const uint8_t info = reader.Next();
    ChannelState.Effect[channel] = command;
    // An info byte of 0 keeps the stored parameter, so 0x04 followed by 0x00 leaves 0x04, while
    // RunCommandTickZero still receives the raw 0.
    if (info != 0) ChannelState.EffectParam[channel] = info;
    RunCommandTickZero(channel, command, info);
}

void ReadCell(PatternReader& reader, uint8_t mask) {
    // Mask 0xE3 is channel 3 with five bytes to come; 0x43 brings a volume alone.
    const int channel = mask & ChannelBits;
    // Cleared for each cell, or one channel's portamento or instrument would carry over to the
    // next.
    PlayerFlags &= ~(PortamentoCell | InstrumentGiven);
    if (mask & NoteFollows) ReadNoteAndInstrument(reader, channel, mask);
    if (mask & VolumeFollows) ReadVolume(reader, channel);
    if (mask & CommandFollows) {
        ReadCommand(reader, channel);
    } else {
        ChannelState.Effect[channel] = 0;
    }
}

}  // namespace

uint16_t ParseRow(uint16_t pattern, uint16_t offset) {
    for (uint8_t& flags : ChannelState.VibratoFlags) flags &= ~VibratoThisRow;
    PatternReader reader{pattern, offset};
    for (int cells = 0; cells < MaxCellsPerRow; ++cells) {
        const uint8_t mask = reader.Next();
        if (mask == 0) break;
        ReadCell(reader, mask);
    }
    return reader.offset;
}

}  // namespace music
