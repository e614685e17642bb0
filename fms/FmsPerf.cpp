#include "fms/FmsPerf.h"

#include <cmath>
#include <cstdint>

#include "core/MathUtil.h"
#include "fms/EconSpeedTable.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"

float perfTables[PERF_TABLE_COUNT][PERF_TABLE_CELLS];

namespace {

constexpr float LEARN_CEILING = 37000.0f;  // ft; the top of the altitude axis

void writeAxes() {
    for (float* table : perfTables) {
        table[0] = 0.0f;
        for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) table[c] = float(100 + 10 * (c - 1));
        for (int r = 1; r < PERF_TABLE_ROWS; ++r) table[r * PERF_TABLE_COLUMNS] = float(1000 * r);
    }
}

// The speed column a measurement goes to: the nearest 10 kt, halves upwards.
float speedNode(float speed) {
    const std::int32_t s = truncateToInt32(clampFloat(-1000.0f, 1000.0f, speed));
    const std::int32_t r = s % 10;
    return float(s - r + (r >= 5 ? 10 : 0));
}

// The square root of the weight over the reference weight; a weight that is
// not a positive number counts as none.
float weightFactor(float weight, float reference) {
    return weight > 0.0f && std::isfinite(weight) ? std::sqrt(weight / reference) : 0.0f;
}

// A learned value must be a number the file can carry back.
bool learnable(float value) { return std::isfinite(value) && value >= 0.0f; }

// A node that holds a value moves half way to the new one; an empty one takes it.
void storeAveraged(Interpolator2D& table, float speed, float altitude, float value) {
    const float old = table.lookup(speed, altitude);
    table.store(speed, altitude, old != 0.0f ? 0.5f * old + 0.5f * value : value);
}

}  // namespace

void clearPerfTables() {
    for (float* table : perfTables)
        for (int i = 0; i < PERF_TABLE_CELLS; ++i) table[i] = 0.0f;
    writeAxes();
}

FmsPerf::FmsPerf(Fms* owner) : econRowCount(ECON_SPEED_ROWS), fms(owner) {
    std::int32_t previous = -1;
    for (std::int32_t row = 0; row < econRowCount; ++row) {
        if (EconSpeedTable[row].costIndex != previous) econIndex.emplace(EconSpeedTable[row].costIndex, row);
        previous = EconSpeedTable[row].costIndex;
    }
    writeAxes();
    // Bound from the start, so that no lookup ever reads an unbound view;
    // loading binds the climb pair to the engine's rating.
    climbFuelTable.attach(perfTables[PERF_CLIMB_FUEL_23_5K], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
    climbTimeTable.attach(perfTables[PERF_CLIMB_TIME_23_5K], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
    cruiseFuelFlowTable.attach(perfTables[PERF_CRUISE_FUEL_FLOW], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
    descentFuelTable.attach(perfTables[PERF_DESCENT_FUEL], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
}

FmsPerf::~FmsPerf() = default;

void FmsPerf::learnClimb(float weight, float speed, float altitude, float fuel, float time) {
    if (!(altitude <= LEARN_CEILING) || !(weight > 0.0f)) return;
    const float k = weightFactor(weight, referenceWeight);
    const float node = speedNode(speed);
    const float fuelNormal = fuel / k;
    const float timeNormal = time / k;
    if (!learnable(fuelNormal) || !learnable(timeNormal)) return;
    storeAveraged(climbFuelTable, node, altitude, fuelNormal);
    storeAveraged(climbTimeTable, node, altitude, timeNormal);
    // The first band has no measurement of its own: it takes the second's.
    // (Divided by the weight factor once more, as the tables have always been.)
    if (altitude == 2000.0f && learnable(fuelNormal / k) && learnable(timeNormal / k)) {
        storeAveraged(climbFuelTable, node, 1000.0f, fuelNormal / k);
        storeAveraged(climbTimeTable, node, 1000.0f, timeNormal / k);
    }
}

void FmsPerf::learnCruiseFuelFlow(float weight, float speed, float altitude, float fuel) {
    if (!(altitude <= LEARN_CEILING) || !(weight > 0.0f)) return;
    const float flow = fuel / weightFactor(weight, referenceWeight);
    if (!learnable(flow)) return;
    storeAveraged(cruiseFuelFlowTable, speedNode(speed), altitude, flow);
}

void FmsPerf::learnDescent(float weight, float speed, float altitude, float fuel) {
    if (!(altitude <= LEARN_CEILING) || !(weight > 0.0f) || !learnable(fuel)) return;
    const float node = speedNode(speed);
    storeAveraged(descentFuelTable, node, altitude, fuel);
    if (altitude == 2000.0f) storeAveraged(descentFuelTable, node, 1000.0f, fuel);
}

void FmsPerf::climbTimeFuel(float weight, float speed, float altitude, float altitudeChange, float& fuel,
                            float& time) const {
    const float node = nearestThousand(altitude + altitudeChange);
    float scale = altitudeChange / 1000.0f * weightFactor(weight, referenceWeight);
    if (!std::isfinite(scale)) scale = 0.0f;
    fuel = climbFuelTable.lookup(speed, node) * scale;
    time = climbTimeTable.lookup(speed, node) * scale;
}

float FmsPerf::cruiseFuelFlow(float weight, float speed, float altitude) const {
    return cruiseFuelFlowTable.lookup(speed, altitude) * std::sqrt(weightFactor(weight, referenceWeight));
}

void FmsPerf::log(const std::string& line) const {
    if (fms) fms->log(line);
}
