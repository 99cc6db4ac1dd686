// The memory that the far block tests run on: each executable links one.
#pragma once
#include <functional>

namespace far_memory {

// Runs `body` where platform/memory.h reaches that memory.
void RunWithMemory(const std::function<void()>& body);

}  // namespace far_memory
