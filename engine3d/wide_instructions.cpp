#include "engine3d/wide_instructions.h"

#if ENGINE_WIDE_INSTRUCTIONS

#include "platform/program_data.h"
#include "processor/processor_features.h"

namespace engine3d {

namespace {

PROGRAM_STATE bool KeepToPlain;

}  // namespace

bool MachineHasWideInstructions() { return !KeepToPlain && processor::HasAvx2AndBmi(); }

void KeepToPlainInstructions(bool plain) { KeepToPlain = plain; }

}  // namespace engine3d

#endif
