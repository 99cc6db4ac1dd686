/*
 * Turns raised interrupt lines into vectors for the CPU. A raise sets a request bit, the pending
 * query filters requests by mask and in-service bits, and acknowledging moves the winning bit from
 * request to in-service. There it blocks its own line and all lower priorities until an
 * end-of-interrupt command clears it. Port writes change only masks and in-service bits; the
 * vector bases stay as the reset sets them.
 */
#include "pc/pic.h"

namespace pc {

namespace {
constexpr int CascadeIrq = 2;
}

void Pic::Attach(PortBus& bus) {
    for (uint16_t port : {MasterCommandPort, MasterMaskPort, SlaveCommandPort, SlaveMaskPort}) { bus.Map(port, this); }
}

void Pic::Reset() {
    master_ = Controller{0, 0, 0, 0x08};
    slave_ = Controller{0, 0, 0, 0x70};
}

void Pic::Raise(int irq) {
    // A second raise before the acknowledge merges into the same bit, so the handler runs once for
    // both.
    if (irq >= 8) {
        slave_.request |= static_cast<uint8_t>(1u << (irq - 8));
    } else {
        master_.request |= static_cast<uint8_t>(1u << irq);
    }
}

int Pic::Deliverable(uint8_t requests, uint8_t inService) {
    for (int line = 0; line < 8; ++line) {
        if (inService & (1u << line)) return -1;
        if (requests & (1u << line)) return line;
    }
    return -1;
}

uint8_t Pic::MasterRequests() const {
    uint8_t requests = master_.request & ~master_.mask;
    if (Deliverable(slave_.request & ~slave_.mask, slave_.inService) >= 0) { requests |= 1u << CascadeIrq; }
    return requests;
}

int Pic::PendingVector() const {
    const int line = Deliverable(MasterRequests(), master_.inService);
    if (line < 0) return -1;
    if (line == CascadeIrq && !(master_.request & ~master_.mask & (1u << CascadeIrq))) {
        return slave_.vectorBase + Deliverable(slave_.request & ~slave_.mask, slave_.inService);
    }
    return master_.vectorBase + line;
}

int Pic::Acknowledge() {
    const int vector = PendingVector();
    if (vector < 0) return -1;
    if (vector >= slave_.vectorBase && vector < slave_.vectorBase + 8) {
        const int line = vector - slave_.vectorBase;
        slave_.request &= static_cast<uint8_t>(~(1u << line));
        slave_.inService |= static_cast<uint8_t>(1u << line);
        master_.inService |= 1u << CascadeIrq;
    } else {
        const int line = vector - master_.vectorBase;
        master_.request &= static_cast<uint8_t>(~(1u << line));
        master_.inService |= static_cast<uint8_t>(1u << line);
    }
    return vector;
}

void Pic::EndOfInterrupt(Controller& c) {
    // The lowest set bit is the highest priority in service, hence the handler entered last; with
    // none set nothing changes.
    for (int line = 0; line < 8; ++line) {
        if (c.inService & (1u << line)) {
            c.inService &= static_cast<uint8_t>(~(1u << line));
            return;
        }
    }
}

uint8_t Pic::In(uint16_t port) {
    switch (port) {
        case MasterMaskPort: return master_.mask;
        case SlaveMaskPort: return slave_.mask;
        case MasterCommandPort: return master_.request;  // IRR, the power-on read
        default: return slave_.request;
    }
}

void Pic::Out(uint16_t port, uint8_t value) {
    switch (port) {
        case MasterMaskPort: master_.mask = value; break;
        case SlaveMaskPort: slave_.mask = value; break;
        case MasterCommandPort:
            if (value == NonSpecificEoi) EndOfInterrupt(master_);
            break;
        case SlaveCommandPort:
            if (value == NonSpecificEoi) EndOfInterrupt(slave_);
            break;
    }
}

}  // namespace pc
