// The feedback blend of the BackgroundBuffer into the RgbBuffer.
#pragma once

namespace effects {

// Each component keeps 35/64 of its old value and takes 29/64 of the new
// colour, so moving things leave trails that fade within a few frames.
// The RgbBuffer's components must lie in 0..63, the BlendTable's rows.
void BlendBackground();

}  // namespace effects
