// The program's command tail, as DOS left it in the PSP.
#pragma once

namespace dos {

// Whether `word` appears in the tail as a word of its own, in any case.
bool CommandLineHas(const char* word);

}  // namespace dos
