/*
 * Gates the processor's features by a stored limit, read at each query, so a change counts from
 * the next one.
 */
#include "engine3d/wide_instructions.h"

#if ENGINE_WIDE_INSTRUCTIONS

#include "platform/program_data.h"
#include "processor/processor_features.h"

namespace engine3d {

namespace {

PROGRAM_STATE InstructionLimit Limit = InstructionLimit::Widest;

}  // namespace

void LimitInstructions(InstructionLimit limit) { Limit = limit; }

bool MachineHasWideInstructions() { return Limit != InstructionLimit::Plain && processor::HasAvx2AndBmi(); }

bool MachineHasAvx512() {
    // AVX2 and BMI are needed too, as ENGINE_AVX512_BEGIN also compiles for them.
    return Limit == InstructionLimit::Widest && processor::HasAvx2AndBmi() && processor::HasAvx512();
}

}  // namespace engine3d

#endif
