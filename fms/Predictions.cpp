// When the predictions run and what the FMS makes of them: the step climb,
// the cruise-altitude recommendation, the fuel messages, the times along the
// plans and the fuel each leg takes.
//
// Where the values live, all in fields that were there (no saved block grows):
// - leg: true airspeed `speed`, predicted time `time`, ETA `arrivalTime`, actual
//   time over `predictedValue`, fuel used flying it `fuelBurned`, cruise mark
//   `cruiseFlag`, figures `tfd`, wind `windDirection`/`windSpeed`; of `vnav`:
//   the predicted speed and Mach of legs without a speed constraint
//   `speed`/`mach`, the speed-constraint (deceleration) distance `speedValue`,
//   `predictedAltitude`, the phase mark `predictedPhase` (not `altitudePhase`,
//   the builders' constraint source); "has an altitude constraint" is
//   `altitudeValid` (the walks give unconstrained legs kind 1);
// - plan: total predicted time `timeToGo`, fuel at the destination
//   `destinationFuel` and, from the ground, `plannedDestinationFuel`,
//   prediction needed `changed`, flown distance and fuel `flownDistance`,
//   `fuelBurned`;
// - PerfData: `summaries`, `lastPredictionTime`, the step fields, the message
//   flags, `topOfClimbPassed` (the third phase flag), `tripAltitude`, the
//   descent speed constraint in force `vnavSpeedLimit`, the departure fuel
//   `referenceFuel`.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/Elapsed.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

// Without a change the predictions still run once a minute.
constexpr std::uint32_t PREDICTION_PERIOD_MS = 60000;
// A step climb needs this much cruise, and room before T/D (NM).
constexpr double STEP_MARGIN = 100.0;
constexpr double MINUTES_PER_HOUR = 60.0;
// Less fuel than this at the destination is not enough (lb).
constexpr float MINIMUM_DESTINATION_FUEL = 2000.0f;
// T/C and T/D this close (NM) leave no cruise at the altitude.
constexpr float NO_CRUISE = 0.1f;
// A T/C this far below the cruise altitude (ft) means it was lowered.
constexpr float LOWERED_MARGIN = 1.0f;
// The cruise-altitude recommendation: whole thousands, or this far below
// the altitude that fits, never lower than the floor (ft).
constexpr std::int32_t TRIP_ROUNDING = 1000;
constexpr float TRIP_BELOW_FIT = 2000.0f;
constexpr std::int32_t TRIP_FLOOR = 1000;

// (F + a) / (F + b), or 1 where that divides by nothing.
double fuelRatio(double flownFuel, double a, double b) {
    const double without = flownFuel + b;
    const double ratio = (flownFuel + a) / without;
    return without != 0.0 && std::isfinite(ratio) ? ratio : 1.0;
}

}  // namespace

void Fms::addLegFuelBurn() {
    FlightPlan& active = route.actFpl;
    const int i = active.activeLegIndex;
    if (i >= 0 && i < active.legCount()) active.legs[i].fuelBurned += fuelBurnedThisTick(g_aircraft);
}

void Fms::updateFuelAndWeight() {
    const std::int32_t now = g_aircraft ? g_aircraft->getTime() : 0;
    const bool planChanged = route.modFpl.changed || route.actFpl.changed;
    if (elapsedMs(now, modPerf.lastPredictionTime) >= PREDICTION_PERIOD_MS || (planChanged && modPerf.isDataComplete()))
        updatePredictions();
    route.modFpl.changed = 0;
    route.actFpl.changed = 0;
    learnPerformance();
}

void Fms::updatePredictions() {
    modPerf.lastPredictionTime = g_aircraft ? g_aircraft->getTime() : 0;
    route.modFpl.changed = 0;
    route.actFpl.changed = 0;
    if (!FmsPerf::isPredictable(route.modFpl) || !modPerf.isDataComplete()) {
        // Nothing to predict: the fuel conditions and the phases are unknown.
        modPerf.insufficientFuelShown = 0;
        modPerf.usingReserveFuelShown = 0;
        modPerf.descentPhase = 0;
        modPerf.cruisePhase = 0;
        return;
    }
    refreshSpeedTargets();
    modPerf.summaries[0] = perf.updatePredictions(true);
    modPerf.stepPointFound = 0;
    modPerf.stepPoint = 0.0;
    modPerf.stepFuelRatio = 1.0;
    predictStepClimb();
    actPerf.summaries[0] = perf.updatePredictions(false);
    if (modPerf.stepPointFound && modPerf.stepFuelRatio <= 1.0) route.actFpl.makePointAtDistance(modPerf.stepPoint, "S/C");

    const double flownFuel = route.actFpl.fuelBurned;
    if (modPerf.cruiseAltitude != actPerf.cruiseAltitude) {
        const double modified = modPerf.summaries[0].tripFuel, active = actPerf.summaries[0].tripFuel;
        modPerf.cruiseAltitudeChangeFuelRatio =
            modified == 0.0 || active == 0.0 ? 1.0 : fuelRatio(flownFuel, modified, active);
    }
    updateTripAltitude(modPerf);
    updateTripAltitude(actPerf);
    updatePredictionMessages();

    // The fix just passed gets its time over.
    for (FlightPlan* plan : {&route.modFpl, &route.actFpl}) {
        const int passed = plan->activeLegIndex - 1;
        if (passed >= 0 && passed < plan->legCount() && plan->legs[passed].predictedValue < 0.0)
            plan->legs[passed].predictedValue = zuluTimeSeconds(g_aircraft);
    }
    predictFixInfoPlan();
}

void Fms::predictStepClimb() {
    PerfData& data = modPerf;
    const std::int32_t step = data.stepAltitude;
    if (step < 0 || step == data.cruiseAltitude) return;
    const PredictionSummary& plain = data.summaries[0];
    const double flown = route.actFpl.flownDistance + lnavState.legAlongTrack;
    const double topOfClimb = plain.topOfClimb.distance, topOfDescent = plain.topOfDescent.distance;
    const double room = std::max(0.0, topOfDescent - flown);
    const double cruiseLength = topOfDescent - topOfClimb;
    if (!(room > STEP_MARGIN && cruiseLength > STEP_MARGIN)) return;

    double point = 0.0;
    bool found;
    if (data.cruisePhase) {
        const PerfDataRecord& stored = data;  // the maximum altitude the schedules keep
        point = flown;
        found = stored.maxAltitude >= step ||
                findStepPoint(fuelOnBoardLb(g_aircraft) + data.zeroFuelWeight, flown, room, point);
    } else {
        found = findStepPoint(plain.topOfClimb.fuelRemaining + data.zeroFuelWeight, topOfClimb, cruiseLength, point);
    }
    if (!found) return;

    data.stepPointFound = 1;
    data.stepPoint = point;
    // The trial with the step runs on the plan, which its own turns' lengths
    // then measured: the plain run after it, on those lengths, took a second
    // pass to lay them back. The plan is kept aside and put back for it.
    const FlightPlan withoutStep = route.modFpl;
    data.stepInPrediction = 1;
    route.modFpl.scratch = true;
    data.summaries[1] = perf.updatePredictions(true);
    data.stepInPrediction = 0;
    route.modFpl = withoutStep;
    data.summaries[0] = perf.updatePredictions(true);
    const double flownFuel = route.actFpl.fuelBurned;
    data.stepFuelRatio = fuelRatio(flownFuel, data.summaries[1].tripFuel, data.summaries[0].tripFuel);
}

bool Fms::findStepPoint(double weight, double start, double room, double& point) const {
    const PerfData& data = modPerf;
    const double cruise = data.cruiseAltitude;
    const SpeedSchedule& target = data.cruiseLimitedTarget;
    const double cas = target.casControls ? double(target.cas[0]) : casFromMach(target.mach[0], cruise);
    const double temperature = adc ? double(adc->isaTemperatureHere) + adc->isaDeviation : isaTemperature(cruise);
    const double tas = Adc::groundSpeedFromCas(cas, cruise, temperature, 0.0, 0.0, 0.0);
    // Without a speed the search would never move on.
    if (!(tas > 0.0) || !std::isfinite(tas)) return false;
    for (double t = 0.0;;) {
        if (data.maxAltitudeForWeight(weight) >= data.stepAltitude) {
            point = start + t;
            return true;
        }
        weight -= perf.cruiseFuelFlow(float(weight), float(cas), float(cruise));
        t += tas / MINUTES_PER_HOUR;
        if (room - t <= STEP_MARGIN) return false;
    }
}

void Fms::updateTripAltitude(PerfData& data) const {
    const PredictionSummary& summary = data.summaries[0];
    const float fits = std::min(summary.topOfClimbAltitude, summary.topOfDescentAltitude);
    const std::int32_t best = static_cast<const PerfDataRecord&>(data).optimumOrMaxAltitude;
    const float cruiseLength = summary.topOfDescent.distance - summary.topOfClimb.distance;
    std::int32_t trip;
    if (float(best) >= fits || cruiseLength > float(STEP_MARGIN))
        trip = std::int32_t(std::floor(best / double(TRIP_ROUNDING)) * TRIP_ROUNDING);
    else
        trip = truncateToInt32(fits - TRIP_BELOW_FIT);
    data.tripAltitude = std::max(trip, TRIP_FLOOR);
}

void Fms::updatePredictionMessages() {
    PerfData& data = modPerf;
    // A condition's message goes up once when it starts, and away when it ends.
    auto follow = [this](bool post, bool drop, std::uint8_t& shown, const char* text, std::int32_t kind) {
        if (post && !shown) {
            postMessage(text, kind);
            shown = 1;
        } else if (drop && shown) {
            shown = 0;
            dropMessage(text);
        }
    };
    const PredictionSummary& summary = data.summaries[0];
    const float fuel = summary.destinationFuel;
    follow(fuel < MINIMUM_DESTINATION_FUEL, fuel >= MINIMUM_DESTINATION_FUEL, data.insufficientFuelShown,
           "INSUFFICIENT FUEL", MESSAGE_ALERT);
    const float reserves = float(data.reserves);
    follow(fuel < reserves && !data.insufficientFuelShown, fuel >= reserves, data.usingReserveFuelShown,
           "USING RSV FUEL", MESSAGE_ADVISORY);
    // No cruise at the altitude: T/C and T/D together, or the altitude
    // lowered to fit them, since 100 ft steps can leave them apart by more
    // than the margin on a steep climb or descent.
    const float apart = std::fabs(summary.topOfClimb.distance - summary.topOfDescent.distance);
    const bool lowered = summary.topOfClimbAltitude < float(data.cruiseAltitude) - LOWERED_MARGIN;
    const bool unable = apart < NO_CRUISE || lowered;
    follow(!data.cruisePhase && unable, !unable, data.unableCruiseAltitudeShown, "UNABLE CRZ ALT", MESSAGE_ADVISORY);
}

void Fms::predictFixInfoPlan() {
    const PredictionSummary kept = actPerf.summaries[0];
    refreshFixInfo();
    std::swap(route.actFpl, fixInfo.plan);
    // The copy keeps the active plan's way, its points splitting its legs.
    perf.updatePredictions(false, false);
    std::swap(route.actFpl, fixInfo.plan);
    actPerf.summaries[0] = kept;
    timeFixInfoPlan();
}

void Fms::timeFixInfoPlan() { accumulateLegTimes(fixInfo.plan, fixInfoActiveFixLeg()); }

int Fms::fixInfoActiveFixLeg() const {
    const FlightPlan& active = route.actFpl;
    const FlightPlan& plan = fixInfo.plan;
    const int first = plan.activeLegIndex;
    if (active.activeLegIndex < 0 || active.activeLegIndex >= active.legCount()) return first;
    // A crossing on the active leg splits it: the active fix follows the
    // points placed before it, at most the four lines of each entry.
    constexpr int MOST_CROSSINGS = 8;
    const FlightPlanLeg& fix = active.legs[active.activeLegIndex];
    for (int i = std::max(first, 0); i < plan.legCount() && i <= first + MOST_CROSSINGS; ++i)
        if (plan.legs[i].matchesFix(fix)) return i;
    return first;
}

void Fms::accumulateLegTimes(FlightPlan& plan) { accumulateLegTimes(plan, plan.activeLegIndex); }

void Fms::accumulateLegTimes(FlightPlan& plan, int anchor) {
    const bool predicted = modPerf.isDataComplete();
    if (!plan.arrivals.lay(plan, anchor, predicted)) return;
    // Unknown (-1) until LNAV has a time to the active fix.
    const double atAnchor = lnavState.timeToGo < 0.0 ? -1.0 : zuluTimeSeconds(g_aircraft) + lnavState.timeToGo;
    const double groundSpeed = gpsGroundSpeed(g_aircraft);
    plan.arrivals.setAnchorTime(atAnchor, groundSpeed);
#ifdef LOGIC_CHECK_PLAN_CACHES
    checkArrivalTimes(plan, anchor, predicted, atAnchor, groundSpeed);
#endif
}

#ifdef LOGIC_CHECK_PLAN_CACHES
// The times as a walk over the legs from the anchor gives them, against those laid.
void Fms::checkArrivalTimes(const FlightPlan& plan, int anchor, bool predicted, double atAnchor,
                            double groundSpeed) const {
    const int first = plan.activeLegIndex;
    anchor = std::clamp(anchor, first, plan.legCount() - 1);
    auto legTime = [&](const FlightPlanLeg& leg) {
        if (predicted) return leg.time;
        return groundSpeed > 0.0 ? leg.distance / groundSpeed * 3600.0 : -1.0;
    };
    auto check = [&](int i, double walked) {
        const double laid = plan.arrivalTime(i);
        const bool same = walked < 0.0 ? laid < 0.0 : std::fabs(laid - walked) <= 1e-6 * std::max(1.0, walked);
        if (!same) legsChangedUnannounced("arrival time", laid, walked);
    };
    double eta = atAnchor;
    for (int i = anchor; i < plan.legCount(); ++i) {
        if (i > anchor && eta >= 0.0) {
            const double time = legTime(plan.legs[i]);
            eta = time < 0.0 ? -1.0 : eta + time;
        }
        if (!std::isfinite(eta)) eta = -1.0;
        check(i, eta);
    }
    eta = atAnchor;
    for (int i = anchor - 1; i >= first; --i) {
        if (eta >= 0.0) {
            const double time = legTime(plan.legs[i + 1]);
            eta = time < 0.0 ? -1.0 : eta - time;
        }
        if (!std::isfinite(eta)) eta = -1.0;
        check(i, eta);
    }
}
#endif
