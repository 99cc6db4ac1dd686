/*
 * Records the machine's port accesses and turns them into short texts such as "w16 01 00DC" that
 * tests can compare. The constructor installs an observer that stores each access with the
 * interrupt flag of that moment. Operations runs the whole record through a new Decoder, and
 * Texts, Matching and OnVoice filter what comes out. Ports of the interrupt controllers appear
 * with their own number, the others as an offset from the card's base.
 */
#include "tests/music/gus/gf1_log.h"

#include <cstdio>

namespace gus_test {

namespace {

constexpr uint16_t VoiceSelect = 0x102;
constexpr uint16_t RegisterSelect = 0x103;
constexpr uint16_t DataLow = 0x104;
constexpr uint16_t DataHigh = 0x105;
constexpr uint16_t DramData = 0x107;
constexpr int DelayReads = 7;

// Formats with one conversion ignore b, as printf does with surplus arguments.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

bool IsPic(uint16_t port) { return port == 0x20 || port == 0x21 || port == 0xA0 || port == 0xA1; }

// Turns the accesses into operations, one access at a time. A register
// operation spans its select and data accesses; a delay its seven reads.
class Decoder {
public:
    explicit Decoder(uint16_t base) : base_(base) {}

    // After a select or a high data write the next access must be a read of the DRAM port, which
    // is swallowed; otherwise "unsettled" is logged and the access is then decoded as usual. Eight
    // such reads after a select thus give one settling read and one delay.
    void Take(const pc::PortAccess& access, bool interruptsEnabled) {
        const auto offset = static_cast<uint16_t>(access.port - base_);
        const bool delayRead = offset == DramData && !access.write;
        if (settlePending_) {
            settlePending_ = false;
            if (delayRead) return;
            Push("unsettled", access.time);
        }
        // Has to come before the interrupt state is taken: pushing the leftover reads closes their
        // operation, so this access opens a new one with its own state.
        if (!delayRead) EndShortDelay();
        if (!open_) startEnabled_ = interruptsEnabled;
        open_ = true;
        if (IsPic(access.port)) {
            Push(Format(access.write ? "out %02X %02X" : "in %02X", access.port, access.value), access.time);
        } else if (delayRead) {
            TakeDelayRead(access.time);
        } else if (access.write) {
            TakeWrite(offset, access.value, access.time);
        } else {
            TakeRead(offset, access.time);
        }
    }

    std::vector<Gf1Operation> Finish() {
        EndShortDelay();
        // Moves the operations out, so a Decoder can be finished only once.
        return std::move(operations_);
    }

private:
    // A high byte completes the write, as w16 if a low byte came before it and as w8 if not. The
    // register select gives no text of its own and stays in force for later data accesses.
    void TakeWrite(uint16_t offset, uint8_t value, pc::Time time) {
        settlePending_ = offset == VoiceSelect || offset == RegisterSelect || offset == DataHigh;
        switch (offset) {
            case VoiceSelect: Push(Format("sel %u", value), time); break;
            case RegisterSelect: selected_ = value; break;
            case DataLow: low_ = value, lowWritten_ = true; break;
            case DataHigh:
                if (lowWritten_) {
                    Push(Format("w16 %02X %04X", selected_, static_cast<unsigned>(value << 8 | low_)), time);
                } else {
                    Push(Format("w8 %02X %02X", selected_, value), time);
                }
                break;
            default: Push(Format("out P+%03X %02X", offset, value), time); break;
        }
    }

    void TakeRead(uint16_t offset, pc::Time time) {
        switch (offset) {
            case DataLow: lowRead_ = true; break;
            case DataHigh: Push(Format(lowRead_ ? "r16 %02X" : "r8 %02X", selected_), time); break;
            default: Push(Format("in P+%03X", offset), time); break;
        }
    }

    // The seventh read gives one "delay" with its own time, but with the interrupt state of the
    // first read.
    void TakeDelayRead(pc::Time time) {
        delayTime_ = time;
        if (++delayReads_ < DelayReads) return;
        delayReads_ = 0;
        Push("delay", time);
    }

    // Fewer than seven reads in a row are reads of their own.
    void EndShortDelay() {
        for (; delayReads_ > 0; --delayReads_) Push("in P+107", delayTime_);
    }

    // Ends the operation: a low byte seen before it no longer counts for the next one.
    void Push(const std::string& text, pc::Time time) {
        operations_.push_back({text, time, startEnabled_});
        open_ = lowWritten_ = lowRead_ = false;
    }

    uint16_t base_;
    std::vector<Gf1Operation> operations_;
    uint8_t selected_ = 0;
    uint8_t low_ = 0;
    bool lowWritten_ = false;
    bool lowRead_ = false;
    bool open_ = false;
    // The interrupt flag at the operation's first access, not at the one that completes it.
    bool startEnabled_ = true;
    bool settlePending_ = false;
    int delayReads_ = 0;
    pc::Time delayTime_ = 0;
};

}  // namespace

// The observer keeps this and a reference to the machine, so the log must stay in place for as
// long as the machine can call it.
Gf1Log::Gf1Log(pc::Machine& machine, uint16_t basePort) : base_(basePort) {
    machine.SetPortObserver([this, &machine](const pc::PortAccess& access) {
        accesses_.push_back({access, machine.interruptFlag()});
    });
}

std::vector<Gf1Operation> Gf1Log::Operations() const {
    Decoder decoder(base_);
    for (const Access& access : accesses_) decoder.Take(access.port, access.interruptsEnabled);
    return decoder.Finish();
}

std::vector<std::string> Gf1Log::Texts() const {
    std::vector<std::string> texts;
    for (const Gf1Operation& operation : Operations()) texts.push_back(operation.text);
    return texts;
}

std::vector<std::string> Gf1Log::Matching(const std::string& prefix) const {
    std::vector<std::string> texts;
    for (const std::string& text : Texts()) {
        if (text.rfind(prefix, 0) == 0) texts.push_back(text);
    }
    return texts;
}

// Follows the "sel" texts and keeps register accesses made while the voice is selected; those
// before the first select belong to no voice. Texts such as "out P+107" or "delay" do not fit the
// scan pattern. Masking bit 7 lets register 8D count as 0D, while 46 is above the limit and left
// out.
std::vector<std::string> Gf1Log::OnVoice(int voice) const {
    std::vector<std::string> texts;
    int selected = -1;
    for (const std::string& text : Texts()) {
        unsigned reg = 0;
        if (std::sscanf(text.c_str(), "sel %u", &reg) == 1) {
            selected = static_cast<int>(reg);
        } else if (selected == voice && std::sscanf(text.c_str(), "%*[wr0-9] %x", &reg) == 1 && (reg & 0x7F) <= 0x0D) {
            texts.push_back(text);
        }
    }
    return texts;
}

}  // namespace gus_test
