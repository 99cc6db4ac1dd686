/*
 * Runs a program against emulated devices that share one clock. An access first moves the
 * timeline, whose events may raise interrupt lines, then touches its device, then takes what
 * interrupts it can. Handlers are host functions found through addresses in the emulated vector
 * table, so writing a vector hooks an interrupt. A run begins with a reset and ends by returning
 * or by a long jump back into Run. Keys and stop requests from the host are signalled through one
 * atomic byte that accesses look at.
 */
#include "pc/machine.h"

#include <algorithm>

#include "pc/program_state.h"

namespace pc {

namespace {

constexpr uint32_t BiosTickCount = 0x46C;
constexpr uint16_t ProgramCodeSegment = DosArena::ProgramSegment + 0x10;
constexpr uint16_t BiosSegment = 0xF000;
constexpr uint8_t TimerVector = 0x08;
constexpr uint8_t KeyboardVector = 0x09;
constexpr int KeyboardIrq = 1;

// Keys for the BIOS's own handlers in the handler registry.
char biosTick, biosKeyboard, biosEndOfInterrupt, biosSlaveEndOfInterrupt, biosIrq9, biosIret;

constexpr uint8_t Irq9Vector = 0x71;
constexpr uint8_t Irq2Vector = 0x0A;

// The masks an AT BIOS leaves: only the lines of devices it knows are open.
// First controller: the timer, the keyboard and the cascade (0, 1, 2).
// Second: IRQ 9 only, which the BIOS itself serves by passing the bus's
// IRQ 2 on to interrupt 0Ah. A sound card's line stays masked until its
// driver unmasks it.
constexpr uint8_t BiosMasterMask = 0xF8;
constexpr uint8_t BiosSlaveMask = 0xFD;

}  // namespace

Machine::Machine(MachineConfig config)
    : config_(std::move(config)),
      pit_(timeline_, [this] { pic_.Raise(0); }),
      vga_(timeline_, memory_),
      keyboard_(memory_),
      dma_(memory_),
      soundBlaster_(config_.soundBlaster, timeline_, dma_, [this](int line) { pic_.Raise(line); }),
      gus_(config_.gus, timeline_, [this](int line) { pic_.Raise(line); }),
      console_(memory_, vga_),
      pacer_(config_.hostClock ? RealTimePacer(*config_.hostClock) : RealTimePacer()) {
    pic_.Attach(ports_);
    pit_.Attach(ports_);
    vga_.Attach(ports_);
    dma_.Attach(ports_);
    soundBlaster_.Attach(ports_);
    gus_.Attach(ports_);
    // Handlers are registered once and outlive Reset, which only points the vectors back at them,
    // so their addresses stay the same from run to run.
    InstallBios();
}

Machine::~Machine() {
    if (current_ == this) current_ = nullptr;
}

void Machine::InstallBios() {
    RegisterHandler(
        [this] {
            memory_.Write32(BiosTickCount, memory_.Read32(BiosTickCount) + 1);
            PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
        },
        &biosTick);
    RegisterHandler(
        [this] {
            // One interrupt takes one key, so the line is raised again while others wait behind
            // it.
            if (keyboard_.ServiceInterrupt()) pic_.Raise(KeyboardIrq);
            PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
        },
        &biosKeyboard);
    RegisterHandler([this] { PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi); }, &biosEndOfInterrupt);
    RegisterHandler(
        [this] {
            // An interrupt from the slave is in service on both controllers, so each needs its own
            // EOI.
            PortOut(Pic::SlaveCommandPort, Pic::NonSpecificEoi);
            PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
        },
        &biosSlaveEndOfInterrupt);
    // An AT's IRQ 2 line arrives on the slave as IRQ 9; the BIOS ends it
    // there and passes it on as interrupt 0Ah, where IRQ 2 handlers sit.
    RegisterHandler(
        [this] {
            // Only the slave is ended here. The handler at 0Ah owes the master its EOI, which the
            // default biosEndOfInterrupt sends.
            PortOut(Pic::SlaveCommandPort, Pic::NonSpecificEoi);
            CallHandler(ReadVector(Irq2Vector));
        },
        &biosIrq9);
    RegisterHandler([] {}, &biosIret);
}

void Machine::Reset() {
    timeline_.Reset();
    interruptFlag_ = true;
    handlerDepth_ = 0;
    aborted_ = false;
    abortMessage_.clear();
    // Drops a stop left from before this run but keeps KeysWaiting, so keys pressed ahead of Run
    // still reach the program.
    hostRequests_.fetch_and(static_cast<uint8_t>(~StopRequested));
    // Memory is cleared before the keyboard's buffer pointers and the vectors are written into it;
    // clearing it later would wipe them.
    memory_.Clear();
    pic_.Reset();
    pit_.Reset();
    vga_.Reset();
    keyboard_.Reset();
    dma_.Reset();
    soundBlaster_.Reset();
    gus_.Reset();
    arena_.Reset();
    console_.Home();
    // From general to special, each step overwriting the one before: vector 71h gets biosIret,
    // then biosSlaveEndOfInterrupt, then biosIrq9.
    for (int v = 0; v < 256; ++v) WriteVector(static_cast<uint8_t>(v), AddressOf(&biosIret));
    for (int v = 0x0A; v <= 0x0F; ++v) WriteVector(static_cast<uint8_t>(v), AddressOf(&biosEndOfInterrupt));
    for (int v = 0x70; v <= 0x77; ++v) WriteVector(static_cast<uint8_t>(v), AddressOf(&biosSlaveEndOfInterrupt));
    WriteVector(Irq9Vector, AddressOf(&biosIrq9));
    WriteVector(TimerVector, AddressOf(&biosTick));
    WriteVector(KeyboardVector, AddressOf(&biosKeyboard));
    // Written straight to the controller and not through PortOut, so no time passes and the port
    // observer sees nothing.
    pic_.Out(Pic::MasterMaskPort, BiosMasterMask);
    pic_.Out(Pic::SlaveMaskPort, BiosSlaveMask);
    LoadProgramImage();
    RestoreProgramLoadState();
    if (config_.realTime) StartPacing();
}

void Machine::StartPacing() {
    pacer_.Start(now());
    // Quiet accesses must end before this time. In virtual time it stays at Never and pacing is
    // never entered.
    paceCheck_ = pacer_.nextCheck();
}

// The module lies at a paragraph boundary in the program's block, followed by
// a tail that reads as silence to a mixer running past a sample's end.
void Machine::LoadProgramImage() {
    const uint32_t base = PhysicalMemory::Linear(ModuleSegment, 0);
    const auto& image = config_.moduleImage;
    memory_.Load(base, image.data(), image.size());
    const uint32_t tail = base + static_cast<uint32_t>(image.size());
    memory_.Fill(tail, 0x80, ModuleTailBytes);
    memory_.Write8(tail, 0x83);
}

int Machine::Run(const std::function<void()>& entry) {
    assert(!running_);
    Reset();
    current_ = this;
    running_ = true;
    // setjmp gives 0 on the direct call and 1 when Terminate or Abort jumps back, with returnCode_
    // already stored. The jump skips the frames in between, so code under entry must not count on
    // destructors to clean up.
    if (setjmp(exitPoint_) == 0) {
        entry();
        returnCode_ = 0;  // a program that returns ends as with return code 0
    }
    running_ = false;
    current_ = nullptr;
    return returnCode_;
}

void Machine::Terminate(int returnCode) {
    returnCode_ = returnCode;
    std::longjmp(exitPoint_, 1);
}

void Machine::Abort(int status, const char* message) {
    // This flag, not the return code, tells an abort from a normal end: a stop by the host also
    // returns 0.
    aborted_ = true;
    abortMessage_ = message;
    returnCode_ = status;
    std::longjmp(exitPoint_, 1);
}

// --- the bus

void Machine::AccessThroughEvents(Time until) {
    if (config_.realTime && until >= pacer_.nextCheck()) {
        // The host's audio thread hears only what the cards have rendered.
        soundBlasterOutput().CatchUp();
        gusOutput().CatchUp();
        // Pace may hand back another time, which the advance below then uses. Renewing the cached
        // check lets later accesses be quiet again.
        until = pacer_.Pace(until);
        paceCheck_ = pacer_.nextCheck();
    }
    // Relaxed order is enough for the flag, as the keys themselves are read under the mutex.
    if (hostRequests_.load(std::memory_order_relaxed) & KeysWaiting) DeliverHostKeys();
    if (hostRequests_.load(std::memory_order_relaxed) & StopRequested) Abort(0, "stopped by the host");
    timeline_.AdvanceTo(until);
}

size_t Machine::QuietAccesses(Time cost, size_t count) const {
    // A waiting key or stop needs the full path, so no access counts as quiet.
    if (hostRequests_.load(std::memory_order_relaxed) != 0) return 0;
    const Time limit = std::min(timeline_.NextDue(), paceCheck_);
    if (limit <= now()) return 0;
    if (cost == 0) return count;
    // The minus 1 keeps the last access short of the limit. With now 70, limit 100 and cost 10, 29
    // / 10 gives 2 accesses, ending at 90; a third would land on the limit itself.
    return static_cast<size_t>(std::min<Time>(count, (limit - now() - 1) / cost));
}

void Machine::VideoWrite8ThroughEvents(uint16_t offset, uint8_t value) {
    // The clock moves before the write, so events due by then see display memory without it, while
    // a handler taken afterwards sees it.
    AccessThroughEvents(now() + config_.profile.videoWrite8);
    vga_.WriteMemory8(offset, value);
    TakeInterrupts();
}

void Machine::VideoWrite32ThroughEvents(uint16_t offset, uint32_t value) {
    AccessThroughEvents(now() + config_.profile.videoWrite32);
    vga_.WriteMemory32(offset, value);
    TakeInterrupts();
}

uint8_t Machine::VideoRead8ThroughEvents(uint16_t offset) {
    AccessThroughEvents(now() + config_.profile.videoRead8);
    const uint8_t value = vga_.ReadMemory8(offset);
    TakeInterrupts();
    return value;
}

// Alternates a quiet stretch with one item on the full path. Handlers may run during that item and
// change what is due, so the quiet count is worked out afresh each round. A count of 0 still uses
// up one item, so the loop ends.
template <typename Item, typename Quiet, typename Single>
void Machine::VideoWriteBlock(Time cost, uint16_t offset, const Item* items, size_t count, Quiet quiet, Single single) {
    while (count > 0) {
        const size_t n = QuietAccesses(cost, count);
        if (n > 0) {
            // The result needs no check, because QuietAccesses chose n to end before the next
            // event.
            timeline_.AdvanceQuietly(now() + n * cost);
            quiet(offset, items, n);
            // The offset wraps within 64 KiB: two 32-bit items from FFFCh leave it at 0004h.
            offset = static_cast<uint16_t>(offset + sizeof(Item) * n);
            items += n;
            count -= n;
            if (count == 0) return;
        }
        single(offset, *items);
        offset = static_cast<uint16_t>(offset + sizeof(Item));
        ++items;
        --count;
    }
}

void Machine::VideoWriteBlock8(uint16_t offset, const uint8_t* bytes, size_t count) {
    VideoWriteBlock(
        config_.profile.videoWrite8, offset, bytes, count,
        [this](uint16_t at, const uint8_t* from, size_t n) { vga_.WriteMemoryBlock8(at, from, n); },
        [this](uint16_t at, uint8_t byte) { VideoWrite8(at, byte); });
}

void Machine::VideoWriteBlock32(uint16_t offset, const uint32_t* words, size_t count) {
    VideoWriteBlock(
        config_.profile.videoWrite32, offset, words, count,
        [this](uint16_t at, const uint32_t* from, size_t n) { vga_.WriteMemoryBlock32(at, from, n); },
        [this](uint16_t at, uint32_t word) { VideoWrite32(at, word); });
}

void Machine::Idle(Time limit) {
    const Time until = std::min(timeline_.NextDue(), now() + limit);
    // An event due now or earlier gives a cost of 0, so the subtraction cannot go below zero.
    Access(until > now() ? until - now() : 0);
    TakeInterrupts();
}

void Machine::TakeInterrupts() {
    while (interruptFlag_ && pic_.AnyRequest()) {
        const int vector = pic_.Acknowledge();
        // A request can be present with nothing to deliver; without this return the loop would
        // spin on it.
        if (vector < 0) return;
        if (handlerDepth_ == DeepestHandlerNesting) {
            Abort(NestingAbortStatus,
                  "interrupt handlers nested deeper than a real stack holds: an interrupt "
                  "kept coming back before its handler had ended");
        }
        // Entered with interrupts disabled; the iret restores the flag.
        interruptFlag_ = false;
        // A handler that sets the interrupt flag lets this method run inside itself, one level
        // deeper. A jump out of the handler skips the decrement, so Reset puts the depth back to
        // 0.
        ++handlerDepth_;
        CallHandler(ReadVector(static_cast<uint8_t>(vector)));
        --handlerDepth_;
        interruptFlag_ = true;
    }
}

// --- interrupts

FarAddress Machine::RegisterHandler(std::function<void()> handler, void* key) {
    // Address 0 means an unknown key. Registering a known key again returns its address and keeps
    // the first handler, discarding the new one.
    const FarAddress known = AddressOf(key);
    if (known) return known;
    const bool bios = key == &biosTick || key == &biosKeyboard || key == &biosEndOfInterrupt ||
                      key == &biosSlaveEndOfInterrupt || key == &biosIrq9 || key == &biosIret;
    FarAddress address;
    if (bios) {
        // Addresses lie 16 bytes apart by position in the registry: the first is F000:E000, the
        // second F000:E010.
        address = FarAddress{BiosSegment} << 16 | (0xE000u + 16u * static_cast<uint32_t>(handlers_.size()));
    } else {
        // A separate counter numbers the program's handlers from offset 0100h, so the BIOS entries
        // do not shift them.
        address = FarAddress{ProgramCodeSegment} << 16 | (0x0100u + 16u * nextProgramHandlerOffset_++);
    }
    handlers_.push_back(Handler{address, key, std::move(handler)});
    return address;
}

FarAddress Machine::AddressOf(void* key) const {
    for (const auto& h : handlers_) {
        if (h.key == key) return h.address;
    }
    return 0;
}

void Machine::CallHandler(FarAddress address) {
    for (const auto& h : handlers_) {
        if (h.address == address) {
            h.call();
            return;
        }
    }
    // No code there: as an iret.
}

FarAddress Machine::ReadVector(uint8_t vector) const {
    // Each vector takes four bytes, offset first and segment after it: vector 08h has them at 20h
    // and 22h.
    const uint16_t offset = memory_.Read16(4u * vector);
    const uint16_t segment = memory_.Read16(4u * vector + 2);
    return FarAddress{segment} << 16 | offset;
}

void Machine::WriteVector(uint8_t vector, FarAddress address) {
    memory_.Write16(4u * vector, static_cast<uint16_t>(address));
    memory_.Write16(4u * vector + 2, static_cast<uint16_t>(address >> 16));
}

// --- services

void Machine::BiosSetVideoMode(uint8_t mode) {
    Access(config_.profile.serviceCall);
    vga_.SetMode(mode);
    if (vga_.textMode()) console_.Home();
    TakeInterrupts();
}

bool Machine::BiosKeyAvailable() {
    Access(config_.profile.serviceCall);
    // Sampled before interrupts are taken, so a key that arrives in TakeInterrupts shows only at
    // the next call.
    const bool waiting = keyboard_.KeyWaiting();
    TakeInterrupts();
    return waiting;
}

void Machine::DosPrint(uint8_t c) {
    Access(config_.profile.serviceCall);
    console_.Put(c);
    if (consoleObserver_) consoleObserver_(c);
    TakeInterrupts();
}

uint8_t Machine::DosReadKey() {
    Access(config_.profile.serviceCall);
    // DOS waits with interrupts enabled, so that the keyboard's IRQ comes in.
    const bool flag = interruptFlag_;
    interruptFlag_ = true;
    TakeInterrupts();
    uint16_t key = 0;
    while (!keyboard_.TakeKey(key)) {
        const bool coming = keyboard_.HasPendingKey() || (hostRequests_.load() & KeysWaiting);
        // In virtual time nobody can type later, so with no key on its way the wait would never
        // end. In real time it goes on.
        if (!coming && !config_.realTime) { Abort(2, "the program waits for a key that no option will type"); }
        Idle(Millisecond);
    }
    interruptFlag_ = flag;
    // The low byte is the ASCII code and the scan code above it is dropped: 1E61h returns 61h.
    return static_cast<uint8_t>(key);
}

uint16_t Machine::DosAllocate(uint16_t paragraphs) {
    Access(config_.profile.serviceCall);
    const uint16_t segment = arena_.Allocate(paragraphs);
    TakeInterrupts();
    return segment;
}

bool Machine::DosResize(uint16_t paragraphs) {
    Access(config_.profile.serviceCall);
    const bool done = arena_.Resize(DosArena::ProgramSegment, paragraphs);
    TakeInterrupts();
    return done;
}

uint16_t Machine::ImageParagraphs() const {
    const size_t imageBytes = config_.moduleImage.size() + ModuleTailBytes;
    // Rounds up to whole paragraphs: a 1000-byte module with its 512-byte tail is 1512 bytes, and
    // 1527 / 16 gives 95.
    return static_cast<uint16_t>(ModuleSegment - DosArena::ProgramSegment + (imageBytes + 15) / 16);
}

// --- the host's side

void Machine::PressKey(const KeyPress& key) {
    std::lock_guard<std::mutex> lock(hostKeysMutex_);
    hostKeys_.push_back(key);
    // The flag changes under the same lock as the list, so the two agree whenever the lock is
    // free.
    hostRequests_.fetch_or(KeysWaiting);
}

// The host types as a person would: the next key once the keyboard has sent
// the last and the BIOS buffer has room for it. Keys typed all at once
// (--keys) would otherwise overflow the buffer's 15 places and be lost.
void Machine::DeliverHostKeys() {
    // KeysWaiting stays set on this return, so later accesses take the full path and try again
    // until there is room.
    if (keyboard_.HasPendingKey() || keyboard_.BufferFull()) return;
    KeyPress key;
    {
        std::lock_guard<std::mutex> lock(hostKeysMutex_);
        if (hostKeys_.empty()) {
            hostRequests_.fetch_and(static_cast<uint8_t>(~KeysWaiting));
            return;
        }
        key = hostKeys_.front();
        hostKeys_.erase(hostKeys_.begin());
        if (hostKeys_.empty()) hostRequests_.fetch_and(static_cast<uint8_t>(~KeysWaiting));
    }
    // The key is queued before the line is raised, because ServiceInterrupt does nothing when it
    // finds the queue empty.
    keyboard_.Press(key);
    pic_.Raise(KeyboardIrq);
}

}  // namespace pc
