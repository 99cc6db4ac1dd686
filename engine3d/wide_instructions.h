// The stages that run in vector lanes compiled twice: as they are, and for
// processors with AVX2, whose three-operand forms, broadcasts and shifts
// take fewer instructions for the same vector code. The processor is asked
// once; both compilations give the same results (no instruction that fuses
// a multiply and an add is allowed).
#pragma once

#include "processor/processor_features.h"

#define ENGINE_WIDE_INSTRUCTIONS PROCESSOR_MAY_HAVE_AVX2

namespace engine3d {

#if ENGINE_WIDE_INSTRUCTIONS

// Whether the processor has AVX2, BMI1 and BMI2 and the system saves the
// AVX registers.
bool MachineHasWideInstructions();

// With true, the plain compilation from then on whatever the machine has
// (for tests of it); with false, the widest again.
void KeepToPlainInstructions(bool plain);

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
