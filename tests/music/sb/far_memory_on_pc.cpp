// The far block tests on the emulated PC, inside a run of the program.
#include "pc/machine.h"
#include "tests/music/sb/far_memory_backend.h"

namespace far_memory {

void RunWithMemory(const std::function<void()>& body) {
    pc::Machine machine;
    machine.Run(body);
}

}  // namespace far_memory
