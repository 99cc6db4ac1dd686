/*
 * Checks the pair of interrupt controllers from both sides: devices call Raise, the processor side
 * asks with PendingVector and Acknowledge, and masks and end-of-interrupt commands go over a port
 * bus. PendingVector gives -1 when nothing may be delivered; Acknowledge returns the vector and
 * puts the line in service until an end of interrupt clears it.
 */
#include "pc/pic.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

class PicTest : public ::testing::Test {
protected:
    PicTest() { pic.Attach(bus); }
    void Eoi(uint16_t port = Pic::MasterCommandPort) { bus.Out(port, Pic::NonSpecificEoi); }
    PortBus bus;
    Pic pic;
};

TEST_F(PicTest, AMaskedRequestWaitsForItsUnmask) {
    bus.Out(Pic::MasterMaskPort, 0x01);
    pic.Raise(0);
    EXPECT_EQ(pic.PendingVector(), -1);
    bus.Out(Pic::MasterMaskPort, 0x00);
    EXPECT_EQ(pic.Acknowledge(), 0x08);
}

TEST_F(PicTest, AnEndOfInterruptLetsTheNextRequestIn) {
    pic.Raise(1);
    EXPECT_EQ(pic.Acknowledge(), 0x09);
    pic.Raise(1);
    EXPECT_EQ(pic.PendingVector(), -1) << "the line is in service";
    Eoi();
    EXPECT_EQ(pic.Acknowledge(), 0x09);
}

TEST_F(PicTest, HigherPriorityInterruptsAServiceButLowerWaits) {
    pic.Raise(5);
    EXPECT_EQ(pic.Acknowledge(), 0x0D);
    pic.Raise(7);
    EXPECT_EQ(pic.PendingVector(), -1);
    pic.Raise(0);
    EXPECT_EQ(pic.Acknowledge(), 0x08);
    Eoi();  // clears IRQ 0, the highest in service
    EXPECT_EQ(pic.PendingVector(), -1) << "IRQ 5 still in service";
    Eoi();
    EXPECT_EQ(pic.Acknowledge(), 0x0F);
}

TEST_F(PicTest, SlaveRequestsCascadeThroughIrqTwo) {
    pic.Raise(11);
    EXPECT_EQ(pic.Acknowledge(), 0x73);
    EXPECT_EQ(pic.master().inService, 0x04);
    pic.Raise(11);
    EXPECT_EQ(pic.PendingVector(), -1);
    Eoi(Pic::SlaveCommandPort);
    Eoi();
    EXPECT_EQ(pic.Acknowledge(), 0x73);
    // Bit 3 is IRQ 11. After both ends of interrupt only this mask can hold the new request back.
    bus.Out(Pic::SlaveMaskPort, 0x08);
    pic.Raise(11);
    Eoi(Pic::SlaveCommandPort);
    Eoi();
    EXPECT_EQ(pic.PendingVector(), -1) << "masked on the slave";
}

TEST_F(PicTest, MaskRegistersReadBack) {
    bus.Out(Pic::MasterMaskPort, 0xB8);
    bus.Out(Pic::SlaveMaskPort, 0x7F);
    EXPECT_EQ(bus.In(Pic::MasterMaskPort), 0xB8);
    EXPECT_EQ(bus.In(Pic::SlaveMaskPort), 0x7F);
}

}  // namespace
}  // namespace pc
