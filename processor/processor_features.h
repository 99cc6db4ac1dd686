// What the processor the program runs on has beyond the instructions it was
// compiled for, asked once: the vector ways compiled a second time for AVX2
// or for AVX-512 are taken where it is there. Only an x86 compiled for SSE2
// can have them; the real-mode build and the web's have nothing more.
#pragma once

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define PROCESSOR_MAY_HAVE_AVX2 1
#define PROCESSOR_MAY_HAVE_AVX512 1
#else
#define PROCESSOR_MAY_HAVE_AVX2 0
#define PROCESSOR_MAY_HAVE_AVX512 0
#endif

namespace processor {

// AVX2, with the system saving the AVX registers.
bool HasAvx2();
// That, and BMI1 and BMI2.
bool HasAvx2AndBmi();
// AVX-512 F, BW, DQ and VL, with the system saving the mask and 512-bit
// registers; and those with the byte permutes (VBMI).
bool HasAvx512();
bool HasAvx512BytePermutes();

}  // namespace processor
