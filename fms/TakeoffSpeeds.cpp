/*
 * Computes the FMC's takeoff V-speeds and the speed tape's reference bugs.
 * Fms::computeTakeoffSpeeds clears the three computed speeds and returns early unless the FMS
 * position is valid, the performance entries are set, the origin is a runway and no lift-off is
 * recorded; otherwise it gathers the weight, air data and TAKEOFF REF entries into
 * TakeoffConditions for takeoffSpeeds. That function picks the flap's row block, clamps the weight
 * to its tonnes range, finds a region from altitude and temperature, and interpolates the table
 * speeds. It then applies the minimums and the wind, slope and wet corrections. computeSpeedBugs
 * orders and spaces five bugs, and deleteTakeoffSpeeds clears chosen and computed speeds together.
 */
#include "fms/TakeoffSpeeds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Interpolator2D.h"
#include "core/MathUtil.h"
#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "variant/Variant.h"

namespace {

// Below this radio altitude (ft) the crew is told the speeds went.
constexpr float SPEEDS_DELETED_BELOW = 20.0f;

// One row per 1000 ft, so 5400 ft is row 5, anything from 9000 ft up is row 9, and negative
// altitudes use row 0.
constexpr int ALTITUDE_INDEX_LAST = 9;      // the region table's last row, 9000 ft and up
// Temperature columns are 20 °F wide, rounded half up in regionOf.
constexpr int TEMPERATURE_BAND = 20;        // °F a temperature index
// computeTakeoffSpeeds treats a lift-off time below this as none, so speeds are computed only on
// the ground or before a recorded lift-off.
constexpr int LIFT_OFF_RECORDED_MS = 10000;  // a lift-off time stamp from here on counts as a lift-off

// The reference bugs.
constexpr float BUG_LOWEST = 60.0f;
constexpr float BUG_TAKEOFF_ROLL = 80.0f;
constexpr float BUG_SPACING = 3.0f;
constexpr float VREF_BAND = 1.5f;  // the approach bugs either side of VREF
// Added to VREF in the air and to the V2 bug on the ground.
constexpr float V2_MARGIN = 15.0f;
struct FlapUpBug {
    double below;  // lb of gross weight
    float speed;   // kt
};
// Must stay in ascending weight order, since the first entry heavier than the gross weight wins:
// 120000 lb gives 220 kt, while 140000 lb falls through to 230 kt.
constexpr FlapUpBug FLAP_UP_BUGS[] = {{117000.0, 210.0f}, {138500.0, 220.0f}};
constexpr float FLAP_UP_HEAVY = 230.0f;

// Builds a view over the table's cells on each call and narrows both arguments with toFloatWithin.
double lookup(const VariantTable& table, double x, double y) {
    const Interpolator2D view(table.cells, table.rows, table.columns);
    return view.lookup(toFloatWithin(x), toFloatWithin(y));
}

// The speed table's row of the flap setting and weight index.
const std::int32_t* speedRow(const TakeoffTables& tables, int flapIndex, int weightIndex) {
    // Rows are grouped by flap, TAKEOFF_WEIGHT_ROWS per flap; in a row, [1] is the weight in
    // tonnes, and from [2] each region holds four values: V1, VR, V2 and the outside-temperature
    // flag.
    return tables.speedRows + (flapIndex * TAKEOFF_WEIGHT_ROWS + weightIndex) * tables.speedRowLength();
}

// A flap setting missing from the table falls back to the first entry with no error.
int flapIndexOf(const TakeoffTables& tables, std::int32_t flaps) {
    for (int i = 0; i < tables.flapCount; ++i)
        if (tables.flaps[i] == flaps) return i;
    return 0;
}

// The region of the altitude and temperature; the temperature index stops at
// the table's last column however hot it is.
int regionOf(const TakeoffTables& tables, double altitude, double temperature) {
    const int altitudeIndex = std::clamp(truncateToInt32(altitude) / 1000, 0, ALTITUDE_INDEX_LAST);
    // Example with a temperatureOffset of 50: 30 °C is 86 °F, so k is 36; 36 / 20 is 1 with 16
    // left, at least half a band, giving column 2. A temperature below the offset gives column 0.
    const std::int32_t fahrenheit = truncateToInt32(temperature * 1.8 + 32.0);
    const std::int32_t k = std::max(fahrenheit - tables.temperatureOffset, 0);
    const int band = k / TEMPERATURE_BAND + (k % TEMPERATURE_BAND >= TEMPERATURE_BAND / 2 ? 1 : 0);
    const int column = std::min(band, tables.regionColumns - 1);
    // The region is capped at the last one the speed table holds.
    return std::min<int>(tables.regions[altitudeIndex * tables.regionColumns + column], tables.regionCount - 1);
}

struct TableSpeeds {
    std::int32_t v1 = 0, vr = 0, v2 = 0;
    bool useOat = false;
};

// The speeds at the weight, interpolated between the rows either side of it.
TableSpeeds tableSpeeds(const TakeoffTables& tables, int flapIndex, int region, std::int32_t tonnes) {
    // Returns zeros if no pair of rows brackets the weight; takeoffSpeeds clamps the weight to the
    // first and last rows, which prevents this when the rows ascend.
    TableSpeeds speeds;
    for (int i = 0; i + 1 < TAKEOFF_WEIGHT_ROWS; ++i) {
        const std::int32_t* low = speedRow(tables, flapIndex, i);
        const std::int32_t* high = speedRow(tables, flapIndex, i + 1);
        if (low[1] > tonnes || tonnes > high[1]) continue;
        const double f = double(tonnes - low[1]) / double(high[1] - low[1]);
        const int at = 2 + 4 * region;
        // Interpolated, then truncated: 130 and 140 kt at f = 0.25 give 132.5, stored as 132.
        auto between = [&](int k) { return truncateToInt32(low[at + k] + f * (high[at + k] - low[at + k])); };
        speeds.v1 = between(0);
        speeds.vr = between(1);
        speeds.v2 = between(2);
        // The flag is not interpolated; it comes from whichever row is nearer the weight.
        speeds.useOat = (f < 0.5 ? low : high)[at + 3] != 0;
        return speeds;
    }
    return speeds;
}

}  // namespace

VSpeeds takeoffSpeeds(const TakeoffTables& tables, const TakeoffConditions& c) {
    const int flapIndex = flapIndexOf(tables, c.flaps);
    const std::int32_t lightest = speedRow(tables, flapIndex, 0)[1];
    const std::int32_t heaviest = speedRow(tables, flapIndex, TAKEOFF_WEIGHT_ROWS - 1)[1];
    // Pounds become kilograms, are truncated to whole tonnes, and are then held inside this flap's
    // weight range.
    const std::int32_t tonnes = std::clamp(truncateToInt32(c.grossWeight * KG_PER_LB) / 1000, lightest, heaviest);
    const TableSpeeds table = tableSpeeds(tables, flapIndex, regionOf(tables, c.altitude, c.temperature), tonnes);

    // The minimum V1; on the light rows with the flag, at the real outside temperature.
    double minimumV1 = lookup(tables.minimumV1, c.altitude, table.useOat ? c.outsideTemperature : c.temperature);
    // The packs-off increment raises the floor, not the table V1.
    if (c.packsOff) minimumV1 += tables.packsOffMinimumV1;

    double correction = 0.0;
    // A wind needs both its direction and its speed.
    if (c.windDirection >= 0 && c.windSpeed >= 0) {
        // The angle is the wind relative to the runway plus 180°, so -cos makes a headwind
        // positive: a wind straight down the runway heading gives 180°, cos -1, and +windSpeed
        // into the wind table.
        const double angle = normalize360(c.windDirection - c.runwayHeading + 180.0) * std::numbers::pi / 180.0;
        correction += lookup(tables.wind, -std::cos(angle) * c.windSpeed, tonnes);
    }
    if (c.runwaySlope != 0.0) correction += lookup(tables.slope, c.runwaySlope, tonnes);
    if (c.wetRunway) correction += lookup(tables.wet, c.runwayLength, tonnes);

    VSpeeds v;
    // Only V1 receives the corrections; VR and V2 are built from it below.
    const std::int32_t v1 = truncateToInt32(table.v1 + correction);
    v.v1 = truncateToInt32(std::max(minimumV1, double(v1)));
    v.vr = std::max(table.vr, v.v1);
    if (tables.minimumVr.cells)
        v.vr = truncateToInt32(std::max(double(v.vr), lookup(tables.minimumVr, c.altitude, c.temperature)));
    // V2 keeps the table's V2-V1 gap above the higher of the final and table V1. Example: table
    // 130/135/142 with V1 raised to 138 gives VR 138 and V2 150; V2 is then held at VR or above.
    v.v2 = std::max(v.v1, table.v1) + (table.v2 - table.v1);
    if (v.v2 <= v.vr) v.v2 = v.vr;
    return v;
}

void computeSpeedBugs(const SpeedBugInputs& in, float bugs[5]) {
    bugs[0] = BUG_TAKEOFF_ROLL;
    // The approach VREF replaces the takeoff speeds only in the air; on the ground, or with VREF
    // 0, the stored takeoff bugs are used.
    if (in.inAir && in.vref > 0) {
        bugs[1] = std::max(float(in.vref) - VREF_BAND, BUG_LOWEST);
        bugs[2] = std::max(float(in.vref) + VREF_BAND, BUG_LOWEST);
        bugs[3] = std::max(float(in.vref) + V2_MARGIN, BUG_LOWEST);
    } else {
        bugs[1] = std::max(float(in.bugV1), BUG_LOWEST);
        // The VR bug is never below the V1 bug.
        bugs[2] = std::max(bugs[1], std::max(float(in.bugVr), BUG_LOWEST));
        bugs[3] = std::max(float(in.bugV2) + V2_MARGIN, BUG_LOWEST);
    }
    bugs[4] = FLAP_UP_HEAVY;
    for (const FlapUpBug& bug : FLAP_UP_BUGS) {
        if (in.grossWeight < bug.below) {
            bugs[4] = bug.speed;
            break;
        }
    }
    // Neighbours closer than the spacing: the upper one moves up, one pair at a time.
    std::sort(bugs, bugs + 5);
    // Restarting after each push lets a raised bug settle conflicts further up; values only grow,
    // so the loop ends. Example, on the ground with no speeds and a light aircraft: 60, 60, 60,
    // 80, 210 becomes 60, 63, 66, 80, 210.
    for (int i = 0; i + 1 < 5;) {
        if (bugs[i + 1] - bugs[i] < BUG_SPACING) {
            bugs[i + 1] = bugs[i] + BUG_SPACING;
            std::sort(bugs, bugs + 5);
            i = 0;
        } else {
            ++i;
        }
    }
}

void Fms::computeTakeoffSpeeds() {
    // Cleared first, so any failed check below leaves 0, the record's value for not available.
    takeoffData.computedV1 = takeoffData.computedVr = takeoffData.computedV2 = 0;
    const FlightPlan& plan = route.modFpl;
    const bool noLiftOff = isOnGround(g_aircraft) || liftOffTime(g_aircraft) < LIFT_OFF_RECORDED_MS;
    // A zero or negative zero fuel weight or reserves, a negative cost index or cruise altitude,
    // an origin that is not a runway, or a recorded lift-off leaves the speeds unset.
    if (!fmsPosition.valid || modPerf.zeroFuelWeight <= 0 || modPerf.reserves <= 0 || modPerf.costIndex < 0 ||
        modPerf.cruiseAltitude < 0 || plan.org.kind != WAYPOINT_RUNWAY || !noLiftOff)
        return;

    TakeoffConditions c;
    c.grossWeight = modPerf.zeroFuelWeight + fuelOnBoardLb(g_aircraft);
    c.altitude = baroAltitude(g_aircraft);
    c.outsideTemperature = outsideAirTemperature(g_aircraft);
    // The outside temperature is kept separately for table rows flagged to use it.
    c.temperature = thrustLimits.assumedTemperatureEntered ? thrustLimits.assumedTemperature : c.outsideTemperature;
    c.packsOff = packFlow(g_aircraft, 1) == 0 && packFlow(g_aircraft, 2) == 0;
    c.flaps = takeoffData.flaps;
    c.windDirection = takeoffData.windDirection;
    c.windSpeed = takeoffData.windSpeed;
    // The runway wind is given magnetic, as the tower gives it.
    c.runwayHeading = plan.orgRwy.rwData.magneticHeading;
    c.runwaySlope = takeoffData.runwaySlope;
    c.wetRunway = takeoffData.wetRunway != 0;
    c.runwayLength = plan.orgRwy.rwData.length;

    const VSpeeds v = takeoffSpeeds(currentVariant().takeoff, c);
    takeoffData.computedV1 = v.v1;
    takeoffData.computedVr = v.vr;
    takeoffData.computedV2 = v.v2;
}

void Fms::updateSpeedBugs() {
    SpeedBugInputs in;
    in.inAir = !isOnGround(g_aircraft);
    in.vref = approachRef.vref;
    in.bugV1 = takeoffData.bugV1;
    in.bugVr = takeoffData.bugVr;
    in.bugV2 = takeoffData.bugV2;
    // The same gross weight as page one's GW line: zero fuel weight plus fuel on board, in lb.
    in.grossWeight = modPerf.zeroFuelWeight + fuelOnBoardLb(g_aircraft);
    computeSpeedBugs(in, speedBugs);
}

void Fms::deleteTakeoffSpeeds() {
    TakeoffData& t = takeoffData;
    // With no chosen speed set, nothing is cleared, the computed speeds included, and no message
    // is posted.
    if (t.selectedV1 == 0 && t.selectedVr == 0 && t.selectedV2 == 0) return;
    t.selectedV1 = t.selectedVr = t.selectedV2 = 0;
    t.computedV1 = t.computedVr = t.computedV2 = 0;
    // The alert is posted only away from TAKEOFF REF and below 20 ft radio altitude.
    if (page != PAGE_TAKEOFF_REF && radioAltitude(g_aircraft) < SPEEDS_DELETED_BELOW)
        postMessage("TAKEOFF SPEEDS DELETED", MESSAGE_ALERT);
}
