/*
 * Puts a caller's routine on IRQ 0 and sets timer channel 0 to its rate. TimerCallback is filled
 * in before the vector is taken, and the divisor is written last, with the handler already in
 * place.
 */
#include "music/timer_callback.h"

#include "music/driver_state.h"
#include "music/interrupt_slot.h"
#include "platform/pit.h"

namespace music {

namespace {

constexpr uint8_t TimerIrq = 0;
constexpr uint32_t TimerClock = 1193317;
constexpr uint8_t Channel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3, binary
constexpr uint32_t SlowestDivisor = 0x10000;  // written as 0

// Rate 100 gives 11,933; rate 18 would give 66,295 and is held at 65,536.
uint32_t Divisor(uint16_t rate) {
    if (rate == 0) return SlowestDivisor;
    const uint32_t divisor = TimerClock / rate;
    return divisor > SlowestDivisor ? SlowestDivisor : divisor;
}

}  // namespace

void InstallTimerCallback(platform::InterruptHandler routine, uint16_t rate) {
    TimerCallback.routine = platform::HandlerAddress(routine);
    TimerCallback.rate = rate;
    TimerCallback.TimerCallbackInstalled = true;
    InstallInterruptHandler(TimerCallback.slot, IrqVector(TimerIrq), TimerCallback.routine);
    const uint32_t divisor = Divisor(rate);
    platform::PitControl(Channel0SquareWave);
    // Low byte first, as the control byte announces.
    platform::PitWriteChannel0(static_cast<uint8_t>(divisor));
    platform::PitWriteChannel0(static_cast<uint8_t>(divisor >> 8));
}

}  // namespace music
