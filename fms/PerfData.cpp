/*
 * Derives takeoff stabiliser trim and the optimum and buffet-limited maximum altitudes from the
 * record's zero fuel weight plus the fuel on board. Both altitudes read one weight-by-margin
 * table, which is built into an interpolator at construction. The maximum takes its margin column
 * from the FMS preference, and the optimum takes the 0 column.
 */
#include "fms/PerfData.h"

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "variant/Variant.h"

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

constexpr double TONNES_PER_LB = 0.453592 * 0.001;
constexpr std::int32_t ALTITUDE_CEILING = 37000;  // ft
constexpr float FAA_MARGIN = 1.2f;                // g
constexpr float JAA_MARGIN = 1.3f;
constexpr float OPTIMUM = 0.0f;

// The trim's weight corrections (units).
constexpr double TRIM_LIGHT_WEIGHT = 100000.0;  // lb, below which the nose needs less
constexpr float TRIM_WEIGHT_STEP = 0.5f;

// The FMS's buffet margin preference; the 1.2 g one without an FMS.
float buffetMargin() {
    const Fms* fms = g_aircraft ? g_aircraft->fms() : nullptr;
    // Without an aircraft or an FMS the 1.2 g column is used; a gMarginFaa of 0 selects 1.3 g.
    return !fms || fms->gMarginFaa ? FAA_MARGIN : JAA_MARGIN;
}

}  // namespace

PerfData::PerfData() : maxAltitudeTable(MAX_ALTITUDE_TABLE, 13, 4) {}

float PerfData::takeoffTrim(float centreOfGravity, float flaps) const {
    return takeoffTrim(centreOfGravity, flaps, fuelOnBoardLb(g_aircraft), currentVariant().takeoff);
}

float PerfData::takeoffTrim(float centreOfGravity, float flaps, double fuel, const TakeoffTables& tables) const {
    // -1 marks a zero fuel weight not yet entered, so no trim is given.
    if (zeroFuelWeight < 0) return -1.0f;
    const VariantTable& t = tables.trim;
    float trim = Interpolator2D(t.cells, t.rows, t.columns).lookup(centreOfGravity, flaps);
    const double grossWeight = zeroFuelWeight + fuel;
    // For example, 80000 lb zero fuel weight plus 15000 lb fuel is 95000 lb, so the trim drops by
    // 0.5. Exactly 100000 lb gets no downward step, and a heavy weight of 0 or less never adds the
    // upward one.
    if (grossWeight < TRIM_LIGHT_WEIGHT)
        trim -= TRIM_WEIGHT_STEP;
    else if (tables.trimHeavyWeight > 0 && grossWeight > tables.trimHeavyWeight)
        trim += TRIM_WEIGHT_STEP;
    return trim;
}

std::int32_t PerfData::altitudeLimit(float margin, double grossWeight) const {
    const float feet = maxAltitudeTable.lookup(margin, toFloatWithin(grossWeight * TONNES_PER_LB));
    // The integer division rounds down to whole hundreds: 36957 becomes 36900. Results of 0 or
    // below give 0, and anything from 37000 up gives the ceiling.
    const std::int32_t h = truncateToInt32(feet) / 100 * 100;
    if (h <= 0) return 0;
    return h > ALTITUDE_CEILING - 1 ? ALTITUDE_CEILING : h;
}

std::int32_t PerfData::maxAltitude() const {
    // This check needs both weights above zero, so a zero entry still yields 0.
    return hasAltitudeEntries() ? maxAltitudeForWeight(zeroFuelWeight + fuelOnBoardLb(g_aircraft)) : 0;
}

std::int32_t PerfData::optimumAltitude() const {
    return hasAltitudeEntries() ? altitudeLimit(OPTIMUM, zeroFuelWeight + fuelOnBoardLb(g_aircraft)) : 0;
}

std::int32_t PerfData::maxAltitudeForWeight(double grossWeight) const {
    return altitudeLimit(buffetMargin(), grossWeight);
}
