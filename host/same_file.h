// Whether two paths given for outputs would write one file, so that each
// would write over the other.
#pragma once
#include <string>

namespace host {

// The same once made absolute and free of links, or one existing file
// under two names. A device or a pipe (/dev/null) may take any number.
bool SameOutputFile(const std::string& a, const std::string& b);

}  // namespace host
