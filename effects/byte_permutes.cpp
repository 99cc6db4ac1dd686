/*
 * Decides whether the byte-permute ways are taken: the processor must have them and KeptFrom must
 * be false.
 */
#include "effects/byte_permutes.h"

#if PROCESSOR_MAY_HAVE_AVX512

#include "platform/program_data.h"

namespace effects {

namespace {

PROGRAM_STATE bool KeptFrom;

}  // namespace

bool MachineHasBytePermutes() { return !KeptFrom && processor::HasAvx512BytePermutes(); }

void KeepFromBytePermutes(bool keep) { KeptFrom = keep; }

}  // namespace effects

#endif  // PROCESSOR_MAY_HAVE_AVX512
