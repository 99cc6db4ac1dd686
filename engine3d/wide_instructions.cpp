#include "engine3d/wide_instructions.h"

#if ENGINE_WIDE_INSTRUCTIONS

#include <cpuid.h>

#include <cstdint>

#include "platform/program_data.h"

namespace engine3d {

namespace {

enum Known : uint8_t { NotAsked, Without, With };
PROGRAM_STATE uint8_t WideKnown;

constexpr unsigned SavesAvxState = 0x6;  // XCR0: the SSE and AVX registers

bool AskMachine() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & SavesAvxState) != SavesAvxState) return false;
    constexpr unsigned Needed = bit_AVX2 | bit_BMI | bit_BMI2;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & Needed) == Needed;
}

}  // namespace

bool MachineHasWideInstructions() {
    if (WideKnown == NotAsked) WideKnown = AskMachine() ? With : Without;
    return WideKnown == With;
}

void KeepToPlainInstructions(bool plain) { WideKnown = plain ? Without : NotAsked; }

}  // namespace engine3d

#endif
