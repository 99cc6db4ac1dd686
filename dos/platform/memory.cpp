// platform/memory.h in the real-mode build: the module is part of the image,
// which DOS loaded at the PSP's segment.
#include "platform/memory.h"

#include "assets/module/show_module.h"
#include "dos/dos_call.h"

namespace dos {

volatile uint8_t* LinearZero;

}  // namespace dos

namespace platform {

uint16_t EmbeddedModuleSegment() { return dos::SegmentOf(assets::ShowModule); }

}  // namespace platform
