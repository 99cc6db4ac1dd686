/*
 * Exercises an emulated PC from the side of a program running on it: the lambda given to Run is
 * the program, and Run returns its exit status. Simulated time passes with bus accesses and
 * idling, and a due interrupt is taken at a port access or when the interrupt flag is set, so many
 * port reads here just give it that chance. Handlers are registered, written to a vector, and
 * either send the end of interrupt themselves or leave it to the BIOS handler. Results leave the
 * program through captured locals, which are checked inside or after the run.
 */
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/program_data.h"

namespace pc {
namespace {

PROGRAM_STATE int LoadTimeValue = 42;

constexpr uint16_t IrqTimerPortTouch = 0x80;  // an unmapped port: a plain bus access

// Programs the PIT for a one-shot of `clocks` as a program would.
void OneShot(Machine& m, uint16_t clocks) {
    // 0x30 selects channel 0, low byte then high byte, mode 0, so the order of the two writes
    // below matters: 700 (0x02BC) goes out as 0xBC, then 0x02. The count runs out once, and a
    // handler that wants another interrupt has to call this again.
    m.PortOut(Pit::ControlPort, 0x30);
    m.PortOut(Pit::Channel0Port, static_cast<uint8_t>(clocks));
    m.PortOut(Pit::Channel0Port, static_cast<uint8_t>(clocks >> 8));
}

TEST(Machine, InterruptsAreTakenBetweenBusAccessesOnlyWithTheFlagSet) {
    Machine m;
    std::vector<int> log;
    m.Run([&] {
        m.WriteVector(0x08, m.RegisterHandler(
                                [&] {
                                    log.push_back(m.interruptFlag() ? 1 : 0);
                                    m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                },
                                &log));
        // Interrupts go off before the timer is armed, so that the request cannot be taken early.
        // It stays pending in the PIC while the loop below runs past the 100 clocks.
        m.SetInterruptFlag(false);
        OneShot(m, 100);
        for (int i = 0; i < 200; ++i) m.PortIn(IrqTimerPortTouch);
        EXPECT_TRUE(log.empty()) << "held off by cli";
        m.SetInterruptFlag(true);
        // No bus access stands between setting the flag and this check: the handler has already
        // run, once, inside SetInterruptFlag.
        EXPECT_EQ(log, std::vector<int>{0}) << "taken at sti, with interrupts disabled inside";
        EXPECT_TRUE(m.interruptFlag()) << "restored as by iret";
    });
}

TEST(Machine, AHandlerThatEnablesInterruptsCanBeInterrupted) {
    Machine m;
    std::vector<char> log;
    static char keyboardKey, timerKey;
    m.Run([&] {
        m.WriteVector(0x09, m.RegisterHandler(
                                [&] {
                                    log.push_back('k');
                                    m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                },
                                &keyboardKey));
        m.WriteVector(0x08, m.RegisterHandler(
                                [&] {
                                    log.push_back('t');
                                    // IRQ 0 outranks IRQ 1, so the timer's end of interrupt has to
                                    // go out first; while IRQ 0 is in service the PIC would hold
                                    // the key back, whatever the flag says.
                                    m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                    m.PressKey(KeyPress{0x1E, 'a'});
                                    m.SetInterruptFlag(true);
                                    m.PortIn(IrqTimerPortTouch);
                                    log.push_back('T');
                                },
                                &timerKey));
        OneShot(m, 10);
        for (int i = 0; i < 50; ++i) m.PortIn(IrqTimerPortTouch);
    });
    // The 'k' between 't' and 'T' shows the keyboard handler running to its end inside the timer
    // handler.
    EXPECT_EQ(log, (std::vector<char>{'t', 'k', 'T'}));
}

// A handler that ends its interrupt, lets interrupts in and has its line
// raised again before it returns nests in itself, as often as `entries`.
TEST(Machine, HandlersNestAsDeepAsARealStackHoldsAndNoDeeper) {
    struct Case {
        int entries;
        bool aborted;
    };
    // The deepest nesting allowed ends normally and one more aborts. The million shows that the
    // abort comes at the limit, not after all the entries.
    for (const Case c : {Case{Machine::DeepestHandlerNesting, false}, Case{Machine::DeepestHandlerNesting + 1, true},
                         Case{1000000, true}}) {
        Machine m;
        int entered = 0, deepest = 0;
        static char key;
        const int status = m.Run([&] {
            m.WriteVector(0x08, m.RegisterHandler(
                                    [&] {
                                        deepest = std::max(deepest, m.handlerDepth());
                                        m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                        // The line is raised before the flag is set, so setting
                                        // the flag enters this handler again from within itself.
                                        // With 3 entries, the first two raise the line, the third
                                        // does not, and the depth reaches 3.
                                        if (++entered < c.entries) m.pic().Raise(0);
                                        m.SetInterruptFlag(true);
                                    },
                                    &key));
            m.pic().Raise(0);
            m.PortIn(IrqTimerPortTouch);
            m.Terminate(0);
        });
        EXPECT_EQ(m.aborted(), c.aborted) << c.entries;
        if (c.aborted) {
            EXPECT_EQ(status, Machine::NestingAbortStatus);
            EXPECT_EQ(m.abortMessage(),
                      "interrupt handlers nested deeper than a real stack holds: an interrupt kept "
                      "coming back before its handler had ended");
        } else {
            EXPECT_EQ(status, 0);
        }
        // An entry past the limit does not get as far as the handler's first line, so the depth
        // recorded stops at the limit.
        EXPECT_EQ(deepest, std::min(c.entries, Machine::DeepestHandlerNesting)) << c.entries;
    }
}

TEST(Machine, ChainingCallsTheHandlerThatWasInTheVector) {
    Machine m;
    m.Run([&] {
        // The old vector has to be read before it is overwritten. The new handler sends no end of
        // interrupt and counts nothing: it relies on the BIOS handler for both, or the ticks would
        // stop after the first.
        const FarAddress bios = m.ReadVector(0x08);
        static char key;
        m.WriteVector(0x08, m.RegisterHandler([&] { m.CallHandler(bios); }, &key));
        const uint32_t before = m.memory().Read32(0x46C);
        for (int i = 0; i < 5; ++i) m.Idle(Second);
        // The expected count follows the simulated clock, not the number of Idle calls. The true
        // rate is about 18.2 a second, so after five seconds 18 a second is one tick short, within
        // the tolerance of 2.
        EXPECT_NEAR(m.memory().Read32(0x46C) - before, 18 * m.now() / Second, 2);
    });
}

TEST(Machine, TheBiosTickRunsAt18HzWithoutAProgramHandler) {
    Machine m;
    m.Run([&] {
        while (m.now() < 10 * Second) m.Idle(Second);
        // The timer's 1193182 Hz divided by 65536 is about 18.2 ticks a second, so ten seconds
        // give 182.
        EXPECT_NEAR(m.memory().Read32(0x46C), 182, 1);
    });
}

TEST(Machine, RunReturnsTheDosReturnCodeAndNeverResumesTheProgram) {
    Machine m;
    bool after = false;
    EXPECT_EQ(m.Run([&] {
        m.Terminate(7);
        after = true;
    }),
              7);
    EXPECT_FALSE(after);
    // The same machine can run again after a Terminate, and a program that simply returns counts
    // as exit code 0.
    EXPECT_EQ(m.Run([] {}), 0);
}

TEST(Machine, EveryRunStartsFromTheProgramsLoadTimeState) {
    Machine m;
    // The 5 is gone by the time the second run reads the variable, because it is marked
    // PROGRAM_STATE. The local `seen` is not, so it carries the value out.
    m.Run([] { LoadTimeValue = 5; });
    int seen = 0;
    m.Run([&] { seen = LoadTimeValue; });
    EXPECT_EQ(seen, 42);
}

TEST(Machine, HostKeysReachTheBiosBufferThroughIrqOne) {
    Machine m;
    m.PressKey(KeyPress{0x02, '1'});
    // A shift press on its own puts nothing in the buffer, so two reads empty it and no third key
    // is available.
    m.PressKey(KeyPress{0x2A, 0, true, 0x02});
    m.PressKey(KeyPress{0x01, 0x1B});
    std::vector<uint8_t> keys;
    m.Run([&] {
        keys.push_back(m.DosReadKey());
        keys.push_back(m.DosReadKey());
        EXPECT_FALSE(m.BiosKeyAvailable());
    });
    EXPECT_EQ(keys, (std::vector<uint8_t>{'1', 0x1B}));
}

// Typed all at once, as --keys does, more keys than the BIOS buffer holds
// reach the program in order: the host waits for room as a typist would.
TEST(Machine, HostKeysBeyondTheBuffersFifteenPlacesAreNotLost) {
    Machine m;
    std::vector<uint8_t> typed;
    for (int i = 0; i < 40; ++i) {
        typed.push_back(static_cast<uint8_t>('a' + i % 26));
        m.PressKey(KeyPress{0x1E, typed.back()});
    }
    std::vector<uint8_t> read;
    const int status = m.Run([&] {
        // Asks for exactly as many keys as were typed: one read more would wait for a key that
        // does not come, and the run would be aborted.
        for (size_t i = 0; i < typed.size(); ++i) read.push_back(m.DosReadKey());
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read, typed);
}

TEST(Machine, AHeadlessWaitForAKeyThatNeverComesIsAborted) {
    Machine m;
    const int status = m.Run([&] { m.DosReadKey(); });
    EXPECT_EQ(status, 2);
    // Tells this apart from a program that ended itself with exit code 2.
    EXPECT_TRUE(m.aborted());
}

TEST(Machine, TheModuleLiesInTheProgramBlockWithItsTail) {
    MachineConfig config;
    config.moduleImage = {1, 2, 3};
    Machine m(config);
    m.Run([&] {
        const uint32_t base = PhysicalMemory::Linear(Machine::ModuleSegment, 0);
        EXPECT_EQ(m.memory().Read8(base + 2), 3);
        // The tail follows the image without a gap: with 3 bytes of image, its 512 bytes lie at
        // offsets 3 to 514, and offset 515 is the first one past it.
        EXPECT_EQ(m.memory().Read8(base + 3), 0x83);
        EXPECT_EQ(m.memory().Read8(base + 3 + 511), 0x80);
        EXPECT_EQ(m.memory().Read8(base + 3 + 512), 0x00);
    });
}

TEST(Machine, TheImageEndsWithTheModulesTail) {
    MachineConfig config;
    config.moduleImage.assign(1000, 0);
    Machine m(config);
    // 1000 + 512 bytes behind the module's paragraph take 95 paragraphs.
    EXPECT_EQ(m.ImageParagraphs(), Machine::ModuleSegment - DosArena::ProgramSegment + 95);
}

TEST(Machine, PortAccessesAreRecordedWithTimeAndDirection) {
    Machine m;
    std::vector<PortAccess> seen;
    m.SetPortObserver([&](const PortAccess& a) { seen.push_back(a); });
    m.Run([&] {
        m.PortOut(0x3C8, 5);
        m.PortIn(0x3DA);
    });
    // The exact count also shows that starting and ending the run add no records of their own. It
    // is an ASSERT because the checks below index the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].write);
    EXPECT_EQ(seen[0].port, 0x3C8);
    EXPECT_EQ(seen[0].value, 5);
    EXPECT_FALSE(seen[1].write);
    EXPECT_LT(seen[0].time, seen[1].time);
}

// A block of video writes, of bytes or of 32-bit words, is the row of
// single writes it stands for: the same cost per write, and a timer
// interrupt falling due within it taken at the same write, with the writes
// before it in video memory. So is a block written while a host key waits
// (every write then takes the whole path).
TEST(Machine, AVideoBlockIsTakenAsItsWritesOneAfterTheOther) {
    struct Seen {
        std::vector<Time> interrupts;
        std::vector<int> written;  // by each interrupt
        Time end = 0;
        // Compares interrupt times, progress at each interrupt and the end time together, so a
        // block that costs slightly more or less than its single writes fails.
        bool operator==(const Seen&) const = default;
    };
    constexpr uint16_t Offset = 0x0100;
    constexpr size_t Count = 3000;
    std::vector<uint8_t> bytes(Count);
    std::vector<uint32_t> words(Count);
    for (size_t i = 0; i < Count; ++i) {
        // Values run from 1 to 250 and then start again at 1. Zero is left out so that memory
        // still clear from the mode set cannot pass for a written byte when the handler counts.
        bytes[i] = static_cast<uint8_t>(i % 250 + 1);
        // Repeats the byte in all four places, 0x02 becoming 0x02020202, so the handler can
        // compare the first byte of each word with bytes[].
        words[i] = 0x01010101u * bytes[i];
    }
    auto run = [&](bool wide, bool block, bool keyWaiting) {
        const int size = wide ? 4 : 1;
        Machine m;
        Seen seen;
        if (keyWaiting) m.PressKey(KeyPress{0x1E, 'a'});
        static char key;
        m.Run([&] {
            m.WriteVector(0x08, m.RegisterHandler(
                                    [&] {
                                        seen.interrupts.push_back(m.now());
                                        int written = 0;
                                        // Counts the writes already in video memory by walking
                                        // from the start to the first place that does not hold its
                                        // value yet.
                                        while (written < static_cast<int>(Count) &&
                                               m.vga().plane(0, static_cast<uint16_t>(Offset + size * written)) ==
                                                   bytes[written]) {
                                            ++written;
                                        }
                                        seen.written.push_back(written);
                                        m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                        // Arms the timer again, so that a long block is
                                        // interrupted several times.
                                        OneShot(m, 700);
                                    },
                                    &key));
            m.BiosSetVideoMode(0x13);
            // Memory mode 0x06 turns off the chaining of mode 0x13, where the low address bits
            // pick the plane. An address is then an offset within a plane, which the handler's
            // look into plane 0 depends on.
            m.PortOut(Vga::SequencerIndexPort, 0x04);
            m.PortOut(Vga::SequencerDataPort, 0x06);
            OneShot(m, 700);
            if (block && wide) m.VideoWriteBlock32(Offset, words.data(), Count);
            if (block && !wide) m.VideoWriteBlock8(Offset, bytes.data(), Count);
            for (size_t i = 0; !block && i < Count; ++i) {
                const auto at = static_cast<uint16_t>(Offset + size * i);
                if (wide) {
                    m.VideoWrite32(at, words[i]);
                } else {
                    m.VideoWrite8(at, bytes[i]);
                }
            }
            seen.end = m.now();
        });
        return seen;
    };
    for (bool wide : {false, true}) {
        for (bool keyWaiting : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (wide ? "words" : "bytes") << (keyWaiting ? ", a key waiting" : ""));
            const Seen single = run(wide, false, keyWaiting);
            // Without an interrupt inside the writes the comparison would prove little. The next
            // two checks make sure that the first one fell after some writes and before the last.
            ASSERT_GE(single.interrupts.size(), wide ? 3u : 1u);
            EXPECT_GT(single.written[0], 0);
            EXPECT_LT(single.written[0], static_cast<int>(Count));
            EXPECT_EQ(run(wide, true, keyWaiting), single);
        }
    }
}

TEST(Machine, UnmappedPortsFloatHigh) {
    Machine m;
    m.Run([&] { EXPECT_EQ(m.PortIn(0x100), 0xFF); });
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

TEST(Machine, IrqNineReachesTheIrqTwoVectorAsOnAnAt) {
    Machine m;
    int calls = 0;
    m.Run([&] {
        static char key;
        m.WriteVector(0x0A, m.RegisterHandler(
                                [&] {
                                    ++calls;
                                    // The handler answers the master controller alone. The slave's
                                    // end of interrupt comes from the BIOS handler for IRQ 9,
                                    // which passes the call on to this vector; without it the
                                    // second Raise would not get through.
                                    m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                },
                                &key));
        m.pic().Raise(9);
        m.PortIn(0x100);
        m.pic().Raise(9);
        m.PortIn(0x100);
    });
    EXPECT_EQ(calls, 2) << "both controllers got their end of interrupt";
}

// As an AT BIOS leaves them: the timer, the keyboard, the cascade and the
// BIOS's own IRQ 9 open, and a sound card's line closed until its driver
// opens it.
TEST(Machine, TheBiosMasksEveryLineWithoutADevice) {
    Machine m;
    int calls = 0;
    m.Run([&] {
        // A clear bit opens a line: 0xF8 leaves bits 0 to 2 clear for IRQ 0, 1 and 2, and 0xFD on
        // the slave leaves bit 1 clear for IRQ 9.
        EXPECT_EQ(m.PortIn(Pic::MasterMaskPort), 0xF8);
        EXPECT_EQ(m.PortIn(Pic::SlaveMaskPort), 0xFD);
        static char key;
        m.WriteVector(0x73, m.RegisterHandler(
                                [&] {
                                    ++calls;
                                    m.PortOut(Pic::SlaveCommandPort, Pic::NonSpecificEoi);
                                    m.PortOut(Pic::MasterCommandPort, Pic::NonSpecificEoi);
                                },
                                &key));
        m.pic().Raise(11);
        m.PortIn(0x100);
        EXPECT_EQ(calls, 0) << "IRQ 11 is masked";
        // 0xF5 clears bit 3 for IRQ 11 and keeps bit 1 clear for IRQ 9. The request raised earlier
        // was held while masked, and this write is itself the bus access at which it is taken.
        m.PortOut(Pic::SlaveMaskPort, 0xF5);
        EXPECT_EQ(calls, 1) << "taken once unmasked";
    });
}

}  // namespace
}  // namespace pc
