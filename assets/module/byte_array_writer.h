// Writes the module bytes as the C++ source of assets::ShowModule.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace module_generator {

std::string ShowModuleSource(const std::vector<uint8_t>& module);

}  // namespace module_generator
