// The program's mutable globals, all in one section (platform/program_data.h):
// kept as they were at load time and put back before every run.
#pragma once

namespace pc {

void RestoreProgramLoadState();

}  // namespace pc
