// A plan's predictions: where the climb ends and the descent begins, each
// leg's time, fuel and speeds, and the run's summary.
//
// What they keep in a leg: its figures `tfd`, the predicted time `time`, the
// cruise mark `cruiseFlag`, the true airspeed `speed` (the walks in
// fms/ProfileWalks.cpp name the rest); in the plan: the total predicted time
// `timeToGo` and the fuel left at the destination `destinationFuel` (and
// `plannedDestinationFuel` while on the ground).
#include <algorithm>
#include <cmath>

#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"

namespace {

// An unreachable cruise altitude is lowered by these until the climb and the
// descent fit; a bound on the coarse steps keeps a damaged altitude finite work.
constexpr float COARSE_STEP = 1000.0f;  // ft
constexpr float FINE_STEP = 100.0f;     // ft
constexpr float LOWEST_TRIAL = 1000.0f;  // ft
constexpr int MAX_COARSE_TRIALS = 45;
// Prediction runs at most, each on the lengths the last laid its turns for.
constexpr int PREDICTION_RUNS = 3;

// The figures of the first legCount legs; legs already flown count their
// distance only, their time and fuel lying behind the fuel counted from.
TfdRecord sumOfLegs(const FlightPlan& plan, int legCount) {
    TfdRecord sum;
    for (int i = 0; i < legCount; ++i) {
        const TfdRecord& r = plan.legs[i].tfd;
        sum.distance += r.distance;
        if (i < plan.activeLegIndex) continue;
        sum.time += r.time;
        sum.fuelUsed += r.fuelUsed;
    }
    return sum;
}

}  // namespace

bool FmsPerf::isPredictable(const FlightPlan& plan) {
    return plan.org.kind != WAYPOINT_NONE && plan.dest.kind != WAYPOINT_NONE && !plan.legs.empty();
}

float FmsPerf::predictionFuel(bool useModified) const {
    const PerfData& data = perfData(useModified);
    if (fms->inFlight && data.referenceFuel != 0.0) return float(data.referenceFuel);
    return fuelOnBoardLb(g_aircraft);
}

PredictionSummary FmsPerf::updatePredictions(bool useModified, bool relay) {
    PredictionSummary summary;
    if (!fms || !perfData(useModified).isDataComplete()) return summary;
    const float fuel = predictionFuel(useModified);
    const float gross = fuel + float(perfData(useModified).zeroFuelWeight);
    // The run writes the legs' times and predicted altitudes, and reads them as it goes.
    FlightPlan& plan = fms->plan(useModified);
    plan.legsChanged();
    // The turns are laid again for the speeds just predicted, and a leg
    // measured round its turn changes its length with them: predicted again
    // on the lengths the aircraft will fly (a few runs settle them), or the
    // T/D stood on the last run's lengths and moved by miles at the next.
    // A step climb's trial is weighed by its fuel only, and a plan not laid
    // again keeps its lengths: one run.
    const int runs = (!relay || perfData(useModified).stepInPrediction) ? 1 : PREDICTION_RUNS;
    TfdRecord total;
    for (int run = 0; run < runs; ++run) {
        plan.recomputeTotals();
        const double before = plan.totalDistance;
        summary = PredictionSummary();
        total = predictPlan(useModified, summary, relay);
        if (plan.totalDistance == before || !std::isfinite(plan.totalDistance)) break;
    }
    plan.legsChanged();
    summary.tripFuel = total.fuelUsed;
    summary.destinationFuel = fuel - total.fuelUsed;
    summary.landingWeight = gross - total.fuelUsed;
    return summary;
}

void FmsPerf::clearLegPredictions(FlightPlan& plan) {
    plan.legsChanged();
    for (FlightPlanLeg& leg : plan.legs) {
        leg.tfd = TfdRecord();
        leg.cruiseFlag = 0;
        leg.pseudoWaypoints.clear();
        VnavRecord& v = leg.vnav;
        if (!v.speedValid) {
            v.speed = 0;
            v.mach = 0.0f;
            v.speedValue = 0.0;
        }
        if (!v.altitudeValid) {
            v.altitude = 0;
            v.secondAltitude = 0;
            v.altitudeType = ALTITUDE_NONE;
        }
        if (!v.angleEntered) v.pathAngle = 0.0f;
    }
}

TfdRecord FmsPerf::cruiseBeyondLastFix(const FlightPlan& plan, int legCount, float topOfDescent, float altitude,
                                       float& weight, bool useModified) {
    float legsEnd = 0.0f;
    for (int i = 0; i < legCount; ++i) legsEnd += float(plan.legs[i].distance);
    TfdRecord beyond;
    if (!(topOfDescent > legsEnd) || legCount <= 0) return beyond;
    // No leg holds it: the great circle from the last fix towards the
    // destination, in the entered cruise wind (a leg index past the legs).
    const Waypoint& from = plan.legs[legCount - 1].wpt;
    const float course = float(gcCourse(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude));
    beyond = predictCruise(altitude, weight, course, topOfDescent - legsEnd, useModified, plan.legCount());
    weight -= beyond.fuelUsed;
    return beyond;
}

void FmsPerf::placeTopOfClimbAndDescent(float& topOfClimb, float& topOfDescent, bool useModified,
                                        float& topOfClimbAltitude, float& topOfDescentAltitude) {
    const FlightPlan& plan = fms->plan(useModified);
    auto place = [&](float altitude) {
        topOfClimb = climbDistanceToAltitude(altitude, useModified, topOfClimbAltitude);
        topOfDescent = float(plan.totalDistance) - descentDistanceFromAltitude(altitude, useModified, topOfDescentAltitude);
    };
    float c = float(perfData(useModified).cruiseAltitude);
    place(c);
    if (topOfClimb <= topOfDescent) return;
    // Down by thousands until the two fit, then up again by hundreds from
    // the last altitude that did not.
    for (int trial = 0; trial < MAX_COARSE_TRIALS && c >= LOWEST_TRIAL; ++trial) {
        c -= COARSE_STEP;
        place(c);
        if (topOfDescent >= topOfClimb) break;
    }
    c += COARSE_STEP;
    place(c);
    while (topOfClimb > topOfDescent && c >= LOWEST_TRIAL) {
        c -= FINE_STEP;
        place(c);
    }
}

TfdRecord FmsPerf::predictPlan(bool useModified, PredictionSummary& summary, bool relay) {
    TfdRecord total;
    if (!fms) return total;
    FlightPlan& plan = fms->plan(useModified);
    const PerfData& data = perfData(useModified);
    plan.recomputeTotals();
    const int n = profileLegCount(plan);
    clearLegPredictions(plan);
    // A damaged leg length leaves no distance to place T/C and T/D by.
    if (!isPredictable(plan) || n == 0 || !std::isfinite(plan.totalDistance)) return total;

    const float fuel = predictionFuel(useModified);
    float weight = fuel + float(data.zeroFuelWeight);
    float topOfClimb = 0.0f, topOfDescent = 0.0f;
    placeTopOfClimbAndDescent(topOfClimb, topOfDescent, useModified, summary.topOfClimbAltitude,
                              summary.topOfDescentAltitude);
    const float cruise = float(data.cruiseAltitude);

    predictClimbLegs(cruise, topOfClimb, weight, useModified);
    summary.topOfClimb = sumOfLegs(plan, n);
    summary.topOfClimb.fuelRemaining = fuel - summary.topOfClimb.fuelUsed;
    predictCruiseLegs(cruise, topOfClimb, topOfDescent, weight, useModified, summary.topOfClimbAltitude);
    summary.topOfDescent = sumOfLegs(plan, n);
    summary.topOfDescent.add(cruiseBeyondLastFix(plan, n, topOfDescent, summary.topOfDescentAltitude, weight,
                                                 useModified));
    summary.topOfDescent.fuelRemaining = fuel - summary.topOfDescent.fuelUsed;
    summary.topOfDescent.distance = topOfDescent;
    predictDescentLegs(topOfDescent, weight, useModified, summary.topOfDescentAltitude);

    float end = 0.0f;  // NM at the leg's fix
    for (int i = 0; i < n; ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        VnavRecord& v = leg.vnav;
        if (leg.isHold() && !v.speedValid) {
            // A hold is flown at its own speed (its record's CAS, 230 kt unless
            // entered; `holding.speed` is the geometry's, from the true
            // airspeed), or slower as the leg before it.
            const std::int32_t before = i > 0 ? plan.legs[i - 1].vnav.speed : 0;
            const std::int32_t own = truncateToInt32(leg.holding.secondSpeed);
            v.speed = before != 0 && before < own ? before : own;
            v.mach = 0.0f;
        }
        if (i < plan.activeLegIndex) {
            leg.tfd.time = 0.0f;
            leg.tfd.fuelUsed = 0.0f;
        }
        float shown = v.mach > 0.0f ? float(casFromMach(v.mach, v.predictedAltitude)) : 0.0f;
        if (v.speed > 0) shown = shown > 0.0f ? std::min(shown, float(v.speed)) : float(v.speed);
        if (v.predictedAltitude >= 0 && shown > 0.0f)
            leg.speed = groundSpeed(shown, float(v.predictedAltitude), 0.0f, 0.0f, 0.0f, data);
        total.time += leg.tfd.time;
        total.fuelUsed += leg.tfd.fuelUsed;
        total.distance += leg.tfd.distance;
        leg.tfd.fuelRemaining = fuel - total.fuelUsed;
        leg.time = leg.tfd.time;
        end += float(leg.distance);
        leg.cruiseFlag = end > topOfClimb && end <= topOfDescent;
    }
    total.fuelRemaining = fuel - total.fuelUsed;

    plan.timeToGo = total.time;
    // The plan's own pass puts the default angle into every leg without an
    // entered one; the angles the walks laid are the profile VNAV flies, so
    // they stand.
    if (int(walkAngles.size()) < n) walkAngles.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) walkAngles[i] = plan.legs[i].vnav.pathAngle;
    plan.propagateAltitudeConstraints();
    plan.destinationFuel = fuel - total.fuelUsed;
    if (!fms->inFlight) plan.plannedDestinationFuel = plan.destinationFuel;
    if (relay) plan.recomputeGeometry();
    for (int i = 0; i < n && i < plan.legCount(); ++i) plan.legs[i].vnav.pathAngle = walkAngles[i];
    plan.changed = 0;
    if (!data.cruisePhase && !data.topOfClimbPassed) plan.makePointAtDistance(topOfClimb, "T/C");
    if (!data.descentPhase) plan.makePointAtDistance(fms->descentStartDistance(plan, topOfDescent), "T/D");
    return total;
}
