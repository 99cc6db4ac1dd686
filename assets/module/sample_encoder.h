// Turns a synthesised waveform into a module sample: 8-bit unsigned bytes
// scaled to a chosen peak, tuned so that note C-4 plays middle C.
#pragma once
#include <cstddef>
#include <string>

#include "assets/module/s3m_module.h"
#include "assets/module/synth.h"

namespace module_generator {

constexpr double MiddleC = 261.6255653;  // Hz of C-4

// `peak` is the largest magnitude in 0..1 of full scale; `overrunBytes`
// bytes follow the sample for players that read past its end. Throws
// std::runtime_error for a sample of 64 KiB or more or an unplayable rate.
Sample EncodeSample(const std::string& name, const Waveform& wave, double peak, int volume, size_t overrunBytes);

}  // namespace module_generator
