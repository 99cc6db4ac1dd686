/*
 * Asks CPUID on the first query and keeps the answer as bits in one byte. Asked is set even when
 * nothing is found, so zero can only mean that the question is still open.
 */
#include "processor/processor_features.h"

#if PROCESSOR_MAY_HAVE_AVX2
#include <cpuid.h>
#endif

#include <cstdint>

#include "platform/program_data.h"

namespace processor {

namespace {

enum Feature : uint8_t { Asked = 1, Avx2 = 2, Bmi = 4, Avx512 = 8, BytePermutes = 16 };
PROGRAM_STATE uint8_t Features;

uint8_t Ask() {
    uint8_t found = Asked;
#if PROCESSOR_MAY_HAVE_AVX2
    constexpr unsigned SavesAvxState = 0x6;      // XCR0: the SSE and AVX registers
    constexpr unsigned SavesAvx512State = 0xE6;  // and the mask and 512-bit registers
    constexpr unsigned Avx512Sets = bit_AVX512F | bit_AVX512BW | bit_AVX512DQ | bit_AVX512VL;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The order matters: xgetbv is an invalid instruction unless the system has set OSXSAVE, so
    // that bit is tested first.
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return found;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & SavesAvxState) != SavesAvxState || __get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return found;
    if (b & bit_AVX2) found |= Avx2;
    if ((b & (bit_BMI | bit_BMI2)) == (bit_BMI | bit_BMI2)) found |= Bmi;
    if ((low & SavesAvx512State) == SavesAvx512State && (b & Avx512Sets) == Avx512Sets) found |= Avx512;
    // Here c comes from leaf 7, no longer leaf 1. This bit is set without regard to the saved
    // registers, so HasAvx512BytePermutes must ask for Avx512 too.
    if (c & bit_AVX512VBMI) found |= BytePermutes;
#endif
    return found;
}

bool Has(uint8_t wanted) {
    if (!Features) Features = Ask();
    return (Features & wanted) == wanted;
}

}  // namespace

bool HasAvx2() { return Has(Avx2); }
bool HasAvx2AndBmi() { return Has(Avx2 | Bmi); }
bool HasAvx512() { return Has(Avx512); }
bool HasAvx512BytePermutes() { return Has(Avx512 | BytePermutes); }

}  // namespace processor
