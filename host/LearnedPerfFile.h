#pragma once

#include <string>

namespace host {

// The FMS's learned performance file as an installation that has flown a
// while holds it ("Kovrant/PerfDB/737.perf" under the simulator folder): ten
// tables of 38 x 26 little-endian floats, the axes in row 0 and column 0, the
// figures ours, near what this simulator's engines burn. False, with the
// reason, when it cannot be written.
bool writeLearnedPerfFile(const std::string& simulatorRoot, std::string& error);

}  // namespace host
