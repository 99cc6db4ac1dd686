// DIGEST.EXE's entry, called by dos/start.asm: the pipeline digests
// (tests/dos/pipeline_digests.h) into DIGESTS.TXT in the current folder.
#include <cstdint>

#include "dos/dos_call.h"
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
    static const char Name[] = "DIGESTS.TXT";
    dos::Registers r;
    r.ax = 0x3C00;  // function 3Ch: create a file
    r.ds = dos::SegmentOf(Name);
    r.dx = dos::OffsetOf(Name);
    r = dos::Call<0x21>(r);
    if (r.carry) {
        dos::Print("DIGEST: cannot create DIGESTS.TXT\r\n");
        dos::Exit(1);
    }
    output = static_cast<uint16_t>(r.ax);
    dos_test::RunPipelineDigests(WriteLine);
    r = dos::Registers{};
    r.ax = 0x3E00;  // function 3Eh: close
    r.bx = output;
    dos::Call<0x21>(r);
    dos::Exit(0);
}
