#include "fms/PerfData.h"

#include <algorithm>
#include <utility>

#include "module/Aircraft.h"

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

namespace {

bool windEntered(const ForecastWind& wind) { return wind.direction >= 0 || wind.speed >= 0; }

}  // namespace

ForecastWind PerfData::forecastWindAt(float altitude) const {
    int lowest = -1;
    int highest = -1;
    std::int32_t lowestAltitude = 100000;
    std::int32_t highestAltitude = -1;
    for (int i = 0; i < 3; ++i) {
        if (forecastAltitudes[i] < 0 || !windEntered(forecastWinds[i])) continue;
        if (forecastAltitudes[i] < lowestAltitude) {
            lowest = i;
            lowestAltitude = forecastAltitudes[i];
        } else if (forecastAltitudes[i] > highestAltitude) {
            highest = i;
            highestAltitude = forecastAltitudes[i];
        }
    }
    // The lowest line decides, as sorted lines give, whatever order they stand in.
    const int line = lowest >= 0 ? lowest : highest;
    if (line < 0) return {0, 0};
    const ForecastWind& wind = forecastWinds[line];
    ForecastWind result{std::max(wind.direction, 0), std::max(wind.speed, 0)};
    if (line == lowest && lowestAltitude > 0)
        result.speed = truncateToInt32(double(result.speed) * std::max(altitude, 0.0f) / lowestAltitude);
    return result;
}

void PerfData::sortForecastWinds() {
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 2; ++i) {
            const bool lower = forecastAltitudes[i] < forecastAltitudes[i + 1];
            const bool enteredBelow = forecastAltitudes[i] == forecastAltitudes[i + 1] &&
                                      windEntered(forecastWinds[i + 1]) && !windEntered(forecastWinds[i]);
            if (!lower && !enteredBelow) continue;
            std::swap(forecastAltitudes[i], forecastAltitudes[i + 1]);
            std::swap(forecastWinds[i], forecastWinds[i + 1]);
        }
    }
}

std::int32_t PerfData::altitudeLimit(double grossWeight, float margin) const {
    const double tonnes = grossWeight * 0.453592 * 0.001;
    std::int32_t h = truncateToInt32(maxAltitudeTable.lookup(margin, float(tonnes)));
    h = h / 100 * 100;
    if (h <= 0) return 0;
    return h > 36999 ? 37000 : h;
}

std::int32_t PerfData::maxAltitudeForWeight(double grossWeight, bool gMarginFaa) const {
    return altitudeLimit(grossWeight, gMarginFaa ? 1.2f : 1.3f);
}

std::int32_t PerfData::maximumAltitude(double fuelOnBoard, bool gMarginFaa) const {
    return hasWeightsForLimits() ? maxAltitudeForWeight(fuelOnBoard + zeroFuelWeight, gMarginFaa) : 0;
}

std::int32_t PerfData::optimumAltitude(double fuelOnBoard) const {
    return hasWeightsForLimits() ? altitudeLimit(fuelOnBoard + zeroFuelWeight, 0.0f) : 0;
}
