/*
 * Loads the simulator's magnetic variation grid from its file into memory once, at construction,
 * and answers lookups from it by rounding to the nearest whole-degree node.
 */
#include "nav/MagDev.h"

#include <cmath>

#include "platform/os/FileMapping.h"
#include "platform/os/Paths.h"

MagDev::MagDev() {
    std::string path = platform::os::executableDriveAndFolder() + "Scenery\\Base\\Scenery\\magdec.bgl";
    if (!platform::os::fileExists(path)) return;
    platform::os::FileMapping mapping;
    if (!mapping.open(path)) return;
    // A file too short to hold the whole grid is not read at all.
    if (mapping.size() < static_cast<std::size_t>(FILE_SIZE)) return;
    readGrid(mapping.data() + HEADER_SIZE);
}

void MagDev::readGrid(const unsigned char* values) {
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row, values += 2) {
            // Two bytes, low first, as a fraction of a full turn: 65000 gives 357.06 degrees,
            // taken as -2.94.
            unsigned v = values[0] | (unsigned(values[1]) << 8);
            float variation = float(v) * (1.0f / 65536.0f) * 360.0f;
            if (variation > 180.0f) variation -= 360.0f;
            grid[column][row] = variation;
        }
    }
}

float MagDev::variationAt(float latitude, float longitude) const {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return 0.0f;
    if (latitude > 73.0f || latitude < -60.0f) return 0.0f;
    // Latitudes 60 S to 73 N give rows 30 to 163.
    int row = static_cast<int>(std::floor(latitude + 0.5f)) + 90;
    // Positions east of 180 may come with longitudes of 359.5 and more: wrap.
    double column = std::fmod(static_cast<double>(std::floor(longitude + 0.5f)), 360.0);
    if (column < 0) column += 360.0;
    return grid[static_cast<int>(column)][row];
}
