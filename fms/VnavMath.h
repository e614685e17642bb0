#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "nav/FlightPlan.h"
#include "nav/VnavRecord.h"

// The small rules of the VNAV computation, shared by its steps.

inline constexpr double VNAV_DEGREES_PER_RADIAN = 57.29577951308232;
inline constexpr double VNAV_FEET_PER_NM = 1852.0 * 3.28084;

// To 10 ft: a remainder of 5 or more goes up; negative values are cut towards zero.
inline std::int32_t roundVnavFeet(std::int32_t feet) {
    const std::int32_t remainder = feet % 10;
    return feet / 10 * 10 + (remainder >= 5 ? 10 : 0);
}

// Whether the phase no longer fits the target: a new target while at it, or
// the aircraft on the other side of it.
inline bool vnavPhaseNeedsEvaluation(std::int32_t phase, std::int32_t target, std::int32_t previousTarget,
                                     double altitude, std::initializer_list<std::int32_t> abovePhases) {
    if (phase == 3 || phase == 4) return target != previousTarget;
    if (phase == 1) return !(altitude <= target);
    for (std::int32_t above : abovePhases)
        if (phase == above) return !(altitude > target);
    return true;
}

// 1 below, 3 within 500 ft under the target (or at it), the step's phase above.
inline std::int32_t vnavEvaluatePhase(double altitude, std::int32_t target, std::int32_t abovePhase) {
    if (altitude > target) return abovePhase;
    return altitude > target - 500.0 ? 3 : 1;
}

// How far above a descent constraint the predictions arrive; an at-or-above
// constraint leaves the value as it was.
inline void descentConstraintExcessFrom(std::int32_t& excess, const VnavRecord& v) {
    if (v.altitudeType == ALTITUDE_AT_OR_ABOVE) return;
    const std::int32_t limit = v.altitudeType == ALTITUDE_WINDOW ? v.secondAltitude : v.altitude;
    excess = roundVnavFeet(std::max(0, v.predictedAltitude - limit));
}

// Where the searches for the next descent constraint begin: at the top of
// descent, or at the active leg while a hold at a constrained fix is entered
// or flown. A hold has no length, so a top of descent placed at its fix ends
// the entry leg and the hold together and a search from there would skip
// both; the hold's altitude governs until the hold is left.
inline double vnavDescentSearchStart(const FlightPlan& plan, double topOfDescent) {
    const int a = plan.activeLegIndex;
    if (a < 0 || a >= plan.legCount()) return topOfDescent;
    const bool holdAhead = a + 1 < plan.legCount() && plan.legs[a + 1].isHold();
    const FlightPlanLeg* fix = plan.legs[a].isHold() ? &plan.legs[a] : holdAhead ? &plan.legs[a + 1] : nullptr;
    if (!fix || !fix->vnav.altitudeValid) return topOfDescent;
    // Legs before the active one never count, so any start before it will do.
    return std::min(topOfDescent, -1.0);
}

// The point where the path enters the restriction's zone on a leg (a pseudo
// waypoint with no name), or none.
inline const PilotPoint* vnavZoneTopPoint(const FlightPlanLeg& leg) {
    for (const PilotPoint& point : leg.pseudoWaypoints)
        if (point.ident.empty()) return &point;
    return nullptr;
}

