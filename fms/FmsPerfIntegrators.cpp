// The integrators the predictions fly: climbs and descents in 500 ft steps,
// cruises in one-minute steps, each on the learned tables and the speed the
// schedules give for the step.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"

namespace {

constexpr float CLIMB_STEP = 500.0f;    // ft
constexpr float DESCENT_STEP = 500.0f;  // ft
constexpr float CRUISE_STEP = 60.0f;    // s
constexpr float FIXED_DESCENT_RATE = 1000.0f;  // ft/min
// Used with FEET_PER_METRE_F to turn a ground speed in knots into feet per minute, and
// METRES_PER_NM to turn a horizontal run into NM.
constexpr float KNOTS_PER_METRE_PER_SECOND = 1.944f;
constexpr float METRES_PER_NM = 1853.0f;
// A path angle the descent can fly when the one given cannot be (degrees).
constexpr float DEFAULT_PATH_ANGLE = 2.75f;

// Any NaN or infinity among the inputs makes the callers return an empty record.
bool allFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The tangent of a path angle; an angle that is not a descent takes the
// VNAV minimum, so that no step divides by 0.
float pathTangent(float angle) {
    // For example 3° gives about 0.0524. An angle of 0 or less, or of 90 or more, uses
    // vnavMinPathAngle when that lies in (0, 90), else 2.75°.
    if (angle > 0.0f && angle < 90.0f) return std::tan(angle * RADIANS_PER_DEGREE_F);
    const float fallback = vnavMinPathAngle > 0.0f && vnavMinPathAngle < 90.0f ? vnavMinPathAngle : DEFAULT_PATH_ANGLE;
    return std::tan(fallback * RADIANS_PER_DEGREE_F);
}

// The climb's wind: the cruise wind, growing from nothing at 0 ft to its
// speed at the cruise altitude.
float climbWindSpeed(float altitude, const PerfData& data) {
    // The wind grows linearly; for example with cruise at 30000 ft and 60 kt of wind, 15000 ft
    // gets 30 kt. At or above cruise, or with a cruise altitude of 0 or less, the full speed
    // applies.
    const float cruise = float(data.cruiseAltitude);
    const float speed = float(data.cruiseWindSpeed);
    if (altitude < cruise && cruise > 0.0f) return altitude <= 0.0f ? 0.0f : speed * (altitude / cruise);
    return speed;
}

}  // namespace

// This dereferences fms, so every caller checks it first.
const PerfData& FmsPerf::perfData(bool useModified) const { return fms->perfData(useModified); }

float FmsPerf::groundSpeed(float cas, float altitude, float course, float windDirection, float windSpeed,
                           const PerfData& data) const {
    // The temperature is ISA at that altitude plus the record's ISA deviation.
    return float(Adc::groundSpeedFromCas(cas, altitude, isaTemperature(altitude) + data.isaDeviation, course,
                                         windDirection, windSpeed));
}

// The altitude is truncated, 500 is added, and the sum is floor-divided by 1000. For example
// 1499.9 gives 1000, 1500 gives 2000, and -600 gives -100, which floors to -1000.
float FmsPerf::nearestThousand(float altitude) {
    const std::int64_t n = truncateToInt32(altitude);
    const std::int64_t shifted = n + 500;
    const std::int64_t k = shifted >= 0 ? shifted / 1000 : -((-shifted + 999) / 1000);
    return float(k * 1000);
}

// Each step holds the scheduled speed s and reads fuel and seconds from the climb tables. The
// distance uses the mean of the ground speeds at both ends; for example 30 s at 400 and 420 kt is
// 410 × 30 / 3600 ≈ 3.42 NM. The weight drops by each step's fuel.
TfdRecord FmsPerf::climbSteps(float fromAltitude, float target, float weight, float course, float distanceLimit,
                              float distanceBefore, float originElevation, bool useModified, int legIndex,
                              float& reachedAltitude) {
    TfdRecord result;
    const PerfData& data = perfData(useModified);
    const float windDirection = float(data.cruiseWindDirection);
    float a = fromAltitude;
    float s = fms->predictedClimbSpeed(a, originElevation, distanceBefore, useModified, legIndex);
    float g0 = groundSpeed(s, a, course, windDirection, climbWindSpeed(a, data), data);
    while (a < target) {
        // The last step is cut to reach the target exactly; for example from 34800 ft to 35000 ft
        // the step is 200 ft.
        const bool last = a + CLIMB_STEP >= target;
        const float step = last ? target - a : CLIMB_STEP;
        float fuel, time;
        climbTimeFuel(weight, s, a, step, fuel, time);
        const float next = last ? target : a + step;
        const float g1 = groundSpeed(s, next, course, windDirection, climbWindSpeed(next, data), data);
        const float d = (g0 + g1) / 2.0f * time / 3600.0f;
        // Where the limit falls inside this step, the step is scaled linearly; for example 2 NM
        // left of a 4 NM step gives f = 0.5 and a reached altitude of a + 250. Otherwise
        // reachedAltitude keeps the caller's preset.
        if (result.distance + d >= distanceLimit) {
            const float f = (distanceLimit - result.distance) / d;
            result.time += f * time;
            result.fuelUsed += f * fuel;
            reachedAltitude = a + f * step;
            result.distance = distanceLimit;
            break;
        }
        result.time += time;
        result.fuelUsed += fuel;
        weight -= fuel;
        a = next;
        result.distance += d;
        // The schedule is given the distance flown so far from the plan's start, not only this
        // run's.
        s = fms->predictedClimbSpeed(a, originElevation, distanceBefore + result.distance, useModified, legIndex);
        g0 = g1;
    }
    return result;
}

TfdRecord FmsPerf::predictClimb(float fromAltitude, float toAltitude, float weight, float course,
                                float distanceBefore, float originElevation, bool useModified, int legIndex) {
    if (!fms || !allFinite({fromAltitude, toAltitude, weight, course, distanceBefore, originElevation})) return {};
    // The target is capped at the record's cruise altitude, and the infinite limit lets the loop
    // run to it.
    const float target = std::min(toAltitude, float(perfData(useModified).cruiseAltitude));
    if (fromAltitude >= target) return {};
    float reached = target;
    return climbSteps(fromAltitude, target, weight, course, INFINITY, distanceBefore, originElevation, useModified,
                      legIndex, reached);
}

TfdRecord FmsPerf::predictClimbOverDistance(float fromAltitude, float& reachedAltitude, float weight, float course,
                                            float distanceLimit, float distanceBefore, float originElevation,
                                            bool useModified, int legIndex) {
    if (!fms) return {};
    const float target = float(perfData(useModified).cruiseAltitude);
    // The preset stands when the climb ends at the target; with no positive distance (NaN
    // included) it stays at the start altitude. Non-finite inputs, or a start at or above cruise,
    // return empty with the cruise altitude as the preset.
    reachedAltitude = target;
    if (!(distanceLimit > 0.0f)) {
        reachedAltitude = fromAltitude;
        return {};
    }
    if (!allFinite({fromAltitude, weight, course, distanceBefore, originElevation}) || fromAltitude >= target)
        return {};
    return climbSteps(fromAltitude, target, weight, course, distanceLimit, distanceBefore, originElevation,
                      useModified, legIndex, reachedAltitude);
}

FmsPerf::DescentStep FmsPerf::descentStep(float altitude, float step, float speed, float groundSpeedStart,
                                          float tangent, float course, bool fixedRate, const PerfData& data) const {
    DescentStep figures;
    const float lower = altitude - step;
    const ForecastWind wind = data.forecastWindAt(lower);
    // Table values are per 1000 ft at the speed and at the nearest thousand of the step's top; for
    // example 40 over a 500 ft step is 20 lb.
    figures.fuel = descentFuelTable.lookup(speed, nearestThousand(altitude)) * step / 1000.0f;
    figures.groundSpeedEnd = groundSpeed(speed, lower, course, float(wind.direction), float(wind.speed), data);
    float verticalSpeed = FIXED_DESCENT_RATE;
    if (!fixedRate)
        verticalSpeed = (groundSpeedStart + figures.groundSpeedEnd) / 2.0f / KNOTS_PER_METRE_PER_SECOND *
                        FEET_PER_METRE_F * 60.0f * tangent;
    // Without a rate of descent the step is flown at the fixed rate.
    if (!(verticalSpeed > 0.0f) || !std::isfinite(verticalSpeed)) verticalSpeed = FIXED_DESCENT_RATE;
    // For example a mean of 300 kt at tan 0.0524 gives about 1592 ft/min, which is about 37.7 s
    // per 1000 ft, so 18.8 s for 500 ft; the fixed rate gives 30 s for 500 ft.
    figures.time = 60000.0f / verticalSpeed * step / 1000.0f;
    // The distance follows from the geometry alone, even at the fixed rate; for example 500 ft at
    // tan 0.0524 is about 9542 ft, 2908 m, or 1.57 NM.
    figures.distance = step / tangent / FEET_PER_METRE_F / METRES_PER_NM;
    return figures;
}

TfdRecord FmsPerf::descentSteps(float fromAltitude, float bottom, float pathAngle, float course, float distanceLimit,
                                float distanceToDestination, bool useModified, int legIndex, bool fixedRate,
                                float& reachedAltitude) {
    TfdRecord result;
    const PerfData& data = perfData(useModified);
    const float tangent = pathTangent(pathAngle);
    float a = fromAltitude;
    // The first ground speed uses the wind forecast at the start altitude; after that each step's
    // end ground speed becomes the next step's start.
    float s = fms->predictedDescentSpeed(a, distanceToDestination, useModified, legIndex);
    const ForecastWind wind = data.forecastWindAt(a);
    float g0 = groundSpeed(s, a, course, float(wind.direction), float(wind.speed), data);
    while (a > bottom) {
        // A bottom within 500 ft makes the last step short; for example from 1300 ft to 1000 ft
        // the step is 300 ft.
        const bool last = bottom >= a - DESCENT_STEP;
        const float step = last ? a - bottom : DESCENT_STEP;
        const DescentStep figures = descentStep(a, step, s, g0, tangent, course, fixedRate, data);
        if (result.distance + figures.distance >= distanceLimit) {
            const float f = (distanceLimit - result.distance) / figures.distance;
            reachedAltitude = a - f * step;
            result.time += f * figures.time;
            result.fuelUsed += f * figures.fuel;
            result.distance = distanceLimit;
            break;
        }
        result.time += figures.time;
        result.fuelUsed += figures.fuel;
        result.distance += figures.distance;
        a = last ? bottom : a - step;
        // The schedule is given the distance still to the destination, which shrinks as the
        // descent runs.
        s = fms->predictedDescentSpeed(a, distanceToDestination - result.distance, useModified, legIndex);
        g0 = figures.groundSpeedEnd;
    }
    return result;
}

TfdRecord FmsPerf::predictDescent(float fromAltitude, float toAltitude, float pathAngle, float course,
                                  float distanceToDestination, bool useModified, int legIndex, bool fixedRate) {
    if (!fms || !allFinite({fromAltitude, toAltitude, course, distanceToDestination})) return {};
    if (fromAltitude <= toAltitude) return {};
    float reached = toAltitude;
    return descentSteps(fromAltitude, toAltitude, pathAngle, course, INFINITY, distanceToDestination, useModified,
                        legIndex, fixedRate, reached);
}

TfdRecord FmsPerf::predictDescentOverDistance(float fromAltitude, float& reachedAltitude, float pathAngle,
                                              float course, float distanceLimit, float distanceToDestination,
                                              bool useModified, int legIndex, bool fixedRate) {
    // The run stops where the distance limit is used up; if the limit is never reached it ends at
    // -2000 ft, and reachedAltitude keeps that preset.
    constexpr float BOTTOM = -2000.0f;  // ft, the lowest the walk goes
    reachedAltitude = BOTTOM;
    if (!fms) return {};
    // No distance to fly: the altitude stays where it is.
    if (!(distanceLimit > 0.0f)) {
        reachedAltitude = fromAltitude;
        return {};
    }
    // Non-finite inputs return empty with reachedAltitude left at -2000.
    if (!allFinite({fromAltitude, course, distanceToDestination})) return {};
    return descentSteps(fromAltitude, BOTTOM, pathAngle, course, distanceLimit, distanceToDestination, useModified,
                        legIndex, fixedRate, reachedAltitude);
}

TfdRecord FmsPerf::predictCruise(float altitude, float weight, float course, float distance, bool useModified,
                                 int legIndex) {
    TfdRecord result;
    if (!fms || !allFinite({altitude, weight, course, distance}) || distance <= 0.0f) return result;
    const PerfData& data = perfData(useModified);
    const FlightPlan& route = fms->plan(useModified);
    // One speed serves the whole cruise, so the ground speed is constant and each one-minute step
    // covers g / 60 NM; for example 450 kt gives 7.5 NM.
    const float s = fms->predictedCruiseSpeed(altitude, useModified, legIndex);

    // The leg's own wind where it has one, else the cruise wind.
    float windDirection = float(data.cruiseWindDirection);
    float windSpeed = float(data.cruiseWindSpeed);
    if (legIndex >= 0 && legIndex < route.legCount()) {
        const FlightPlanLeg& leg = route.legs[legIndex];
        // The leg's wind applies when either part is 0 or more, and a negative part counts as 0;
        // for example 270 with -1 becomes 270° at 0 kt.
        if (leg.windDirection >= 0 || leg.windSpeed >= 0) {
            windDirection = float(std::max(leg.windDirection, 0));
            windSpeed = float(std::max(leg.windSpeed, 0));
        }
    }
    const float g = groundSpeed(s, altitude, course, windDirection, windSpeed, data);
    // Standing still (or worse) the cruise would never end.
    if (!(g > 0.0f) || !std::isfinite(g)) return result;

    float flowPrevious = cruiseFuelFlow(weight, s, altitude);
    const float stepDistance = g * CRUISE_STEP / 3600.0f;
    while (result.distance < distance) {
        // The flow at the step's end is estimated at the weight less one minute at the starting
        // flow, in lb/min.
        const float flowEnd = cruiseFuelFlow(weight - flowPrevious, s, altitude);
        if (result.distance + stepDistance >= distance) {
            const float f = (distance - result.distance) / stepDistance;
            result.time += CRUISE_STEP * f;
            // A partial step of f minutes burns the flow weighted toward its end; for example f =
            // 0.5 with 50 and 48 lb/min gives 30 s × 49 / 60 = 24.5 lb.
            result.fuelUsed += CRUISE_STEP * f * (flowPrevious * (1.0f - f) + flowEnd * f) / 60.0f;
            result.distance = distance;
            break;
        }
        // A step too short to move the sum on would never reach the end.
        if (result.distance + stepDistance == result.distance) break;
        // A full 60 s step burns the mean of the two flows for one minute, in lb.
        result.fuelUsed += (flowPrevious + flowEnd) / 2.0f;
        result.time += CRUISE_STEP;
        result.distance += stepDistance;
        weight -= (flowPrevious + flowEnd) / 2.0f;
        flowPrevious = flowEnd;
    }
    return result;
}
