#pragma once

#include <string>
#include <vector>

namespace host {

// The lines of the module's log as they stand: every ".log" file in the
// aircraft folder (Kovrant/B737) of the simulator folder, in name order.
std::vector<std::string> moduleLogLines(const std::string& root);

}  // namespace host
