// The far block tests on the music tests' stand-in for conventional memory.
#include "tests/music/sb/far_memory_backend.h"
#include "tests/music/test_memory.h"

namespace far_memory {

void RunWithMemory(const std::function<void()>& body) {
    music_test::ClearMemory();
    body();
}

}  // namespace far_memory
