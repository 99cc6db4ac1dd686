// DIGEST.EXE's entry, called by dos/start.asm: the pipeline digests
// (tests/dos/pipeline_digests.h) into DIGESTS.TXT in the current folder.
#include <cstdint>

#include "dos/dos_call.h"
#include "dos/file_output.h"
#include "dos/program_exit.h"
#include "dos/text_output.h"
#include "tests/dos/pipeline_digests.h"

namespace {

uint16_t output;

void WriteLine(const char* line) {
    dos::Write(output, line);
    dos::Write(output, "\r\n");
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    dos::LinearZero = reinterpret_cast<volatile uint8_t*>(uintptr_t{0} - uint32_t{dos::ProgramSegment()} * 16);
    output = dos::CreateFile("DIGESTS.TXT");
    if (output == dos::NoFile) {
        dos::Print("DIGEST: cannot create DIGESTS.TXT\r\n");
        dos::Exit(1);
    }
    dos_test::RunPipelineDigests(WriteLine);
    dos::CloseFile(output);
    dos::Exit(0);
}
