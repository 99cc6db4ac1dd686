// The stages that run in vector lanes compiled twice: as they are, and for
// processors with AVX2, whose three-operand forms, broadcasts and shifts
// take fewer instructions for the same vector code. The processor is asked
// once; both compilations give the same results (no instruction that fuses
// a multiply and an add is allowed). Where the processor also has AVX-512,
// the faces are set up sixteen at a time (rasteriser_lanes16.h).
#pragma once
#include <cstdint>

#include "processor/processor_features.h"

#define ENGINE_WIDE_INSTRUCTIONS PROCESSOR_MAY_HAVE_AVX2

namespace engine3d {

#if ENGINE_WIDE_INSTRUCTIONS

// The widest instructions taken from then on, whatever the machine has
// beyond them (for tests of the narrower ways).
enum class InstructionLimit { Plain, Avx2, Widest };
void LimitInstructions(InstructionLimit limit);

// Whether the processor has AVX2, BMI1 and BMI2 and the system saves the
// AVX registers, and they are not limited away.
bool MachineHasWideInstructions();

// Whether it has AVX-512 F, BW, DQ and VL too, and they are not limited
// away.
bool MachineHasAvx512();

// Every function defined between the two compiled for those instructions.
#define ENGINE_AVX512_BEGIN \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx512dq,avx512vl,avx2,bmi,bmi2\")")
#define ENGINE_AVX512_END _Pragma("GCC pop_options")

// Every lane, for AVX-512's masked forms: the forms without a mask leave
// lanes undefined in this compiler's headers, which warn.
constexpr uint16_t All16 = 0xFFFF;
constexpr uint8_t All8 = 0xFF;

// body() with everything it calls in its file compiled in for the wider
// instructions; body() as it is.
template <typename Body>
__attribute__((target("avx2,bmi,bmi2"), flatten)) void RunWide(Body body) {
    body();
}

template <typename Body>
void RunPlain(Body body) {
    body();
}

template <typename Body>
void RunOnWidest(Body body) {
    if (MachineHasWideInstructions()) {
        RunWide(body);
    } else {
        RunPlain(body);
    }
}

#else

template <typename Body>
void RunOnWidest(Body body) {
    body();
}

#endif

}  // namespace engine3d
