#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host {

// The simulator's magnetic-variation file, as the simulator ships it (for
// the scenario's `variation` and for tests): a header, then
// the grid column after column (longitude 0 .. 359 east), each column from
// 90 S to 90 N, as 16-bit raw values (degrees * 65536 / 360, west below 0).
// The file goes to Scenery/Base/Scenery/magdec.bgl under root, cut to size
// bytes when size is not negative. False when it cannot be written.
bool writeMagDevFile(const std::string& root, const std::function<std::uint16_t(int column, int row)>& value,
                     long size = -1);

// The raw grid value nearest to a variation in degrees.
std::uint16_t rawVariation(double degrees);

}  // namespace host
