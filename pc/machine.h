// The emulated PC. One host thread runs the program on it; every platform/
// call is a bus access that advances emulated time, fires due device events
// and, with the interrupt flag set, takes pending interrupts. An access that
// no event falls due within, with nothing from the host waiting, only moves
// the clock and touches its device: nothing can have changed the interrupt
// controller since the last access took what it could.
#pragma once
#include <atomic>
#include <cassert>
#include <csetjmp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pc/bus_profile.h"
#include "pc/clock.h"
#include "pc/dma.h"
#include "pc/dos_arena.h"
#include "pc/gf1/gf1.h"
#include "pc/keyboard.h"
#include "pc/physical_memory.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/port_bus.h"
#include "pc/real_time_pacer.h"
#include "pc/sound_blaster/sound_blaster.h"
#include "pc/text_console.h"
#include "pc/timeline.h"
#include "pc/vga.h"

namespace pc {

using FarAddress = uint32_t;  // segment in the high word

struct PortAccess {
    Time time;
    uint16_t port;
    uint8_t value;
    bool write;
};

struct MachineConfig {
    bool realTime = false;
    RealTimePacer::HostClock* hostClock = nullptr;  // real time: the host's clock (none: the steady clock)
    BusProfile profile;
    std::vector<uint8_t> moduleImage;  // placed in the program's block
    SoundBlasterJumpers soundBlaster;
    GusJumpers gus;
};

class Machine {
public:
    static constexpr uint16_t ModuleSegment = 0x0900;
    static constexpr int ModuleTailBytes = 512;
    // A real-mode stack of a few KiB holds about this many interrupt frames,
    // each with the registers its handler saves; an interrupt that would go
    // deeper ends the run (NestingAbortStatus), where a real PC would crash.
    static constexpr int DeepestHandlerNesting = 16;
    static constexpr int NestingAbortStatus = 4;

    explicit Machine(MachineConfig config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine that platform/ calls reach: the one running a program.
    static Machine& Current() {
        assert(current_ && "a platform call outside Machine::Run");
        return *current_;
    }

    // Resets the devices, puts the program into its load-time state, runs
    // `entry` until it ends through DOS and returns its return code.
    int Run(const std::function<void()>& entry);
    // The module that the next runs find in the program's image.
    void SetModuleImage(std::vector<uint8_t> image) { config_.moduleImage = std::move(image); }

    // Host-side ends of a run: the DOS exit (never returns), or the host
    // giving up on a run (status, message) that could never finish.
    [[noreturn]] void Terminate(int returnCode);
    [[noreturn]] void Abort(int status, const char* message);
    bool aborted() const { return aborted_; }
    const std::string& abortMessage() const { return abortMessage_; }

    // --- the bus
    // Moves the clock on by an access of `cost`, firing what falls due. True
    // when that was all: nothing fell due and no host key or stop waited.
    bool Access(Time cost) {
        if (QuietAccess(cost)) return true;
        AccessThroughEvents(now() + cost);
        return false;
    }
    uint8_t PortIn(uint16_t port) {
        Access(config_.profile.portAccess);
        const uint8_t value = ports_.In(port);
        if (portObserver_) portObserver_(PortAccess{now(), port, value, false});
        TakeAnyInterrupts();
        return value;
    }
    void PortOut(uint16_t port, uint8_t value) {
        Access(config_.profile.portAccess);
        if (portObserver_) portObserver_(PortAccess{now(), port, value, true});
        ports_.Out(port, value);
        TakeAnyInterrupts();
    }
    void VideoWrite8(uint16_t offset, uint8_t value) {
        if (!QuietAccess(config_.profile.videoWrite8)) return VideoWrite8ThroughEvents(offset, value);
        vga_.WriteMemory8(offset, value);
    }
    void VideoWrite32(uint16_t offset, uint32_t value) {
        if (!QuietAccess(config_.profile.videoWrite32)) return VideoWrite32ThroughEvents(offset, value);
        vga_.WriteMemory32(offset, value);
    }
    // `count` writes of `bytes` (32-bit `words`) from `offset` up, as a
    // string write makes them: each at the cost of one, with interrupts
    // taken between them. The block goes to the VGA in one piece up to the
    // write within which an event falls due.
    void VideoWriteBlock8(uint16_t offset, const uint8_t* bytes, size_t count);
    void VideoWriteBlock32(uint16_t offset, const uint32_t* words, size_t count);
    uint8_t VideoRead8(uint16_t offset) {
        if (!QuietAccess(config_.profile.videoRead8)) return VideoRead8ThroughEvents(offset);
        return vga_.ReadMemory8(offset);
    }
    void SetInterruptFlag(bool enabled) {
        const bool quiet = Access(config_.profile.interruptFlag);
        interruptFlag_ = enabled;
        if (!quiet || enabled) TakeInterrupts();
    }
    bool interruptFlag() const { return interruptFlag_; }
    // Advances to the next device event (or by `limit`) with nothing to do,
    // as a CPU waiting in a loop would.
    void Idle(Time limit);

    // --- interrupts
    FarAddress RegisterHandler(std::function<void()> handler, void* key);
    void CallHandler(FarAddress address);
    FarAddress ReadVector(uint8_t vector) const;
    void WriteVector(uint8_t vector, FarAddress address);

    // --- services
    void BiosSetVideoMode(uint8_t mode);
    bool BiosKeyAvailable();
    void DosPrint(uint8_t c);
    uint8_t DosReadKey();
    uint16_t DosAllocate(uint16_t paragraphs);
    bool DosResize(uint16_t paragraphs);
    // The program's image in emulated memory: from the PSP to the end of the
    // module's tail. A query, not a bus access.
    uint16_t ImageParagraphs() const;

    // --- the host's side
    void PressKey(const KeyPress& key);  // any thread
    void SetRetraceObserver(Vga::RetraceObserver observer) { vga_.SetRetraceObserver(std::move(observer)); }
    void SetConsoleObserver(std::function<void(uint8_t)> observer) { consoleObserver_ = std::move(observer); }
    void SetPortObserver(std::function<void(const PortAccess&)> observer) { portObserver_ = std::move(observer); }
    // Called at each bus access in real time only when keys arrive; and by
    // the CPU thread to let the host stop the run (window closed).
    void RequestStop() { hostRequests_.fetch_or(StopRequested); }
    // Real time: after the host held the CPU thread (a pause), time goes on
    // from here instead of jumping ahead to catch up. CPU thread only.
    void ResumeRealTime() {
        if (config_.realTime) StartPacing();
    }

    Time now() const { return timeline_.now(); }
    const BusProfile& profile() const { return config_.profile; }
    PhysicalMemory& memory() { return memory_; }
    PortBus& ports() { return ports_; }
    Vga& vga() { return vga_; }
    Pic& pic() { return pic_; }
    Pit& pit() { return pit_; }
    Keyboard& keyboard() { return keyboard_; }
    Dma& dma() { return dma_; }
    const DosArena& arena() const { return arena_; }
    SoundBlaster& soundBlaster() { return soundBlaster_; }
    AudioOutput& soundBlasterOutput() { return soundBlaster_.output(); }
    AudioOutput& gusOutput() { return gus_.output(); }
    // How many interrupt handlers are running, one inside another.
    int handlerDepth() const { return handlerDepth_; }

private:
    static inline Machine* current_ = nullptr;

    // True, with the clock moved on, when an access of `cost` only moves it.
    bool QuietAccess(Time cost) {
        const Time until = now() + cost;
        return until < paceCheck_ && hostRequests_.load(std::memory_order_relaxed) == 0 &&
               timeline_.AdvanceQuietly(until);
    }
    void AccessThroughEvents(Time until);
    // The video accesses' whole paths, apart from their quiet case inline,
    // so that the quiet one stays small.
    void VideoWrite8ThroughEvents(uint16_t offset, uint8_t value);
    void VideoWrite32ThroughEvents(uint16_t offset, uint32_t value);
    uint8_t VideoRead8ThroughEvents(uint16_t offset);
    // How many more accesses of `cost`, up to `count`, only move the clock.
    size_t QuietAccesses(Time cost, size_t count) const;
    // A string write of `count` items: `quiet(offset, from, n)` writes n of
    // them that only move the clock, `single(offset, item)` one through the
    // whole path.
    template <typename Item, typename Quiet, typename Single>
    void VideoWriteBlock(Time cost, uint16_t offset, const Item* items, size_t count, Quiet quiet, Single single);
    void StartPacing();
    void Reset();
    void LoadProgramImage();
    void InstallBios();
    void TakeInterrupts();
    // A device may have raised a line: the common case, none, inline.
    void TakeAnyInterrupts() {
        if (interruptFlag_ && pic_.AnyRequest()) TakeInterrupts();
    }
    void DeliverHostKeys();
    FarAddress AddressOf(void* key) const;

    MachineConfig config_;
    PhysicalMemory memory_;
    Timeline timeline_;
    PortBus ports_;
    Pic pic_;
    Pit pit_;
    Vga vga_;
    Keyboard keyboard_;
    Dma dma_;
    SoundBlaster soundBlaster_;
    Gf1 gus_;
    TextConsole console_;
    DosArena arena_;
    RealTimePacer pacer_;
    // The next time the pacer must look at the host clock (never in virtual time).
    Time paceCheck_ = Timeline::Never;

    bool interruptFlag_ = true;
    int handlerDepth_ = 0;

    struct Handler {
        FarAddress address;
        void* key;
        std::function<void()> call;
    };
    std::vector<Handler> handlers_;
    uint16_t nextProgramHandlerOffset_ = 0;

    std::function<void(uint8_t)> consoleObserver_;
    std::function<void(const PortAccess&)> portObserver_;

    std::mutex hostKeysMutex_;
    std::vector<KeyPress> hostKeys_;
    // What the host has left for the CPU thread, one bit each.
    enum : uint8_t { KeysWaiting = 1, StopRequested = 2 };
    std::atomic<uint8_t> hostRequests_{0};

    std::jmp_buf exitPoint_;
    int returnCode_ = 0;
    bool aborted_ = false;
    std::string abortMessage_;
    bool running_ = false;
};

}  // namespace pc
