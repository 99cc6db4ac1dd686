// What an overlay costs on the bus: the Map Mask values it sets and its
// video memory writes, told apart by their emulated time.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"
#include "platform/cpu.h"

namespace display {

struct BusWork {
    std::vector<uint8_t> mapMasks;  // values written to sequencer register 02h, in order
    pc::Time elapsed = 0;           // with interrupts off: port accesses and memory writes only
};

inline BusWork MeasureBusWork(pc::Machine& machine, const std::function<void()>& draw) {
    BusWork work;
    bool mapMaskSelected = false;
    machine.SetPortObserver([&](const pc::PortAccess& a) {
        if (!a.write) return;
        if (a.port == 0x3C4) mapMaskSelected = a.value == 0x02;
        if (a.port == 0x3C5 && mapMaskSelected) work.mapMasks.push_back(a.value);
    });
    platform::DisableInterrupts();
    const pc::Time start = machine.now();
    draw();
    work.elapsed = machine.now() - start;
    platform::EnableInterrupts();
    machine.SetPortObserver(nullptr);
    return work;
}

// Four Map Mask changes, two port writes each, plus `writes` byte writes.
inline pc::Time CostOfPlaneWrites(const pc::Machine& machine, int writes) {
    return 4 * 2 * machine.profile().portAccess + writes * machine.profile().videoWrite8;
}

}  // namespace display
