#include "fms/PerfData.h"

namespace {

// Gross weight in tonnes down the first column; the first row holds the
// column axis (the corner is not read): optimum, then the 1.2 g and 1.3 g
// buffet margins.
const float MAX_ALTITUDE_TABLE[13 * 4] = {
    0.0f,  0.0f,     1.2f,     1.3f,
    46.0f, 37000.0f, 37000.0f, 37000.0f,
    48.0f, 36900.0f, 37000.0f, 37000.0f,
    50.0f, 36100.0f, 37000.0f, 37000.0f,
    52.0f, 35200.0f, 37000.0f, 36700.0f,
    54.0f, 34400.0f, 37000.0f, 35900.0f,
    56.0f, 33700.0f, 36900.0f, 35200.0f,
    58.0f, 32900.0f, 36100.0f, 34400.0f,
    60.0f, 32200.0f, 35400.0f, 33700.0f,
    62.0f, 31500.0f, 34700.0f, 33000.0f,
    64.0f, 30800.0f, 34100.0f, 32300.0f,
    66.0f, 30100.0f, 33400.0f, 31700.0f,
    68.0f, 29500.0f, 32800.0f, 31000.0f,
};

}  // namespace

PerfData::PerfData() : maxAltitudeTable(MAX_ALTITUDE_TABLE, 13, 4) {}
