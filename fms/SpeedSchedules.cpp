// The speed schedules of the three phases, the target speeds that limit them,
// and the speeds the predictions fly in each step.
#include <algorithm>
#include <utility>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

// The economy CAS is taken at the crossover altitude at most; a schedule
// never asks for more than these.
constexpr float ECON_CAS_ALTITUDE = 24800.0f;
// economySpeeds applies these caps after its look-ups.
constexpr float ECON_CAS_CAP = 335.0f;
constexpr float ECON_MACH_CAP = 0.809f;
// Long-range cruise blends cost indexes 10 and 30 over this weight range (lb).
constexpr float LRC_LIGHT = 70000.0f;
// Weight is clamped to this range and normalised. 70000 lb gives k = 0 (all cost index 10), 135000
// lb gives k = 1 (all cost index 30), and 102500 lb blends them half and half.
constexpr float LRC_HEAVY = 135000.0f;
// Near the origin the climb is held to the takeoff speeds.
constexpr float TAKEOFF_CLIMB_HEIGHT = 4000.0f;  // ft
// The takeoff climb limit needs both conditions: less than 4000 ft high and less than 15 NM from
// the origin.
constexpr float TAKEOFF_CLIMB_DISTANCE = 15.0f;  // NM
constexpr float TAKEOFF_CLIMB_CAP = 180.0f;      // kt
constexpr float TAKEOFF_CLIMB_MARGIN = 20.0f;    // kt over V2, or the MCP speed without V2
// Near the destination the descent is held to the approach speed.
constexpr float APPROACH_HEIGHT = 3000.0f;   // ft
// The approach limit needs both conditions, plus a nonzero VREF.
constexpr float APPROACH_DISTANCE = 20.0f;   // NM
// The descent restriction holds from this far above its altitude (ft).
constexpr float DESCENT_RESTRICTION_LEAD = 2000.0f;

// The economy CAS at casAltitude and Mach at machAltitude for the record's
// cost index at a gross weight, within the schedules' caps.
void economySpeeds(const FmsPerf& perf, const PerfData& data, float weight, float casAltitude, float machAltitude,
                   float& cas, float& mach) {
    // This makes two look-ups: the CAS at casAltitude and the Mach at machAltitude, each
    // discarding the other output.
    float unused;
    perf.econSpeeds(data.costIndex, casAltitude, weight, cas, unused);
    perf.econSpeeds(data.costIndex, machAltitude, weight, unused, mach);
    cas = std::min(cas, ECON_CAS_CAP);
    mach = std::min(mach, ECON_MACH_CAP);
}

// The gross weight the cruise and the descent are flown at: the tanks as
// they are now and the record's zero-fuel weight. The climb keeps the weight
// stored at EXEC, the weight it was planned with.
float liveGrossWeight(const PerfData& data) { return fuelOnBoardLb(g_aircraft) + float(data.zeroFuelWeight); }

// A schedule's result: its CAS handed out in whole knots.
void handOut(float c, float m, std::int32_t& cas, float& mach) {
    // The CAS goes through truncateToInt32; the Mach passes unchanged.
    cas = truncateToInt32(c);
    mach = m;
}

}  // namespace

void Fms::climbSpeedSchedule(float altitude, bool useModified, std::int32_t& cas, float& mach) {
    const PerfData& data = perfData(useModified);
    // The clamped altitude matters only to mode 2.
    altitude = clampFloat(0.0f, 37000.0f, altitude);
    const float cruise = float(data.cruiseAltitude);
    float c = 0.0f, m = 0.0f, unused = 0.0f;
    // Mode 0 is economy at the weight stored at EXEC, with the CAS at min(cruise, 24800 ft) and
    // the Mach at cruise altitude. Mode 1 is flaps-up reference + 50 kt with Mach 0.74. Mode 2
    // ramps the CAS from flaps-up + 20 kt at 0 ft to + 50 kt at 37000 ft; for example 18500 ft
    // gives + 35 kt. Mode 3 returns the entered climbTarget. Any other mode gives 0 and 0.
    switch (data.climbSpeedMode) {
        case 0:
            economySpeeds(perf, data, float(data.referenceGrossWeight), std::min(cruise, ECON_CAS_ALTITUDE), cruise, c,
                          m);
            break;
        case 1:
            c = flapsUpReferenceSpeed(g_aircraft) + 50.0f;
            m = 0.74f;
            break;
        case 2:
            c = altitude / 37000.0f * 30.0f + flapsUpReferenceSpeed(g_aircraft) + 20.0f;
            perf.econSpeeds(data.costIndex, cruise, float(data.referenceGrossWeight), unused, m);
            break;
        case 3: return handOut(float(data.climbTarget.cas[0]), float(data.climbTarget.mach[0]), cas, mach);
        default: break;
    }
    handOut(c, m, cas, mach);
}

float Fms::cruiseScheduleAltitude(float altitude, const PerfData& data) const {
    // The aircraft's own altitude is used only during a cruise step climb or step descent before
    // the descent phase. Otherwise the planned cruise altitude is used.
    const bool stepping = data.cruisePhase && !data.descentPhase && (data.cruiseClimbActive || data.cruiseDescentActive);
    const float a = stepping ? altitude : float(data.cruiseAltitude);
    // The negated test also sends NaN to 0. Values above 36999 ft become 37000 ft, and all others
    // are truncated to whole feet.
    if (!(a >= 1.0f)) return 0.0f;
    if (a > 36999.0f) return 37000.0f;
    return float(truncateToInt32(a));
}

// The unnamed leg-index argument is not used.
void Fms::cruiseSpeedSchedule(float altitude, bool useModified, int, std::int32_t& cas, float& mach) {
    const PerfData& data = perfData(useModified);
    const float a = cruiseScheduleAltitude(altitude, data);
    const float casAltitude = std::min(a, ECON_CAS_ALTITUDE);
    float c = 0.0f, m = 0.0f;
    // Mode 0 is economy at the live weight, mode 1 is the long-range blend, and mode 2 is the
    // entered cruiseTarget.
    switch (data.cruiseSpeedMode) {
        case 0: economySpeeds(perf, data, liveGrossWeight(data), casAltitude, a, c, m); break;
        case 1: {
            const float weight = liveGrossWeight(data);
            const float k = (clampFloat(LRC_LIGHT, LRC_HEAVY, weight) - LRC_LIGHT) / (LRC_HEAVY - LRC_LIGHT);
            float c10, c30, m10, m30, unused;
            perf.econSpeeds(10, casAltitude, weight, c10, unused);
            perf.econSpeeds(30, casAltitude, weight, c30, unused);
            perf.econSpeeds(10, a, weight, unused, m10);
            perf.econSpeeds(30, a, weight, unused, m30);
            c = c10 + (c30 - c10) * k;
            m = m10 + k * (m30 - m10);
            break;
        }
        case 2: return handOut(float(data.cruiseTarget.cas[0]), float(data.cruiseTarget.mach[0]), cas, mach);
        default: break;
    }
    handOut(c, m, cas, mach);
}

void Fms::descentSpeedSchedule(float, bool useModified, std::int32_t& cas, float& mach) {
    const PerfData& data = perfData(useModified);
    // The cost index sets the path between the two preference angles.
    const float share = float(clampInt(0, 200, data.costIndex)) / 200.0f;
    // Each call also rewrites the plan's defaultPathAngle. The cost index is clamped to 0..200, so
    // cost index 100 sets the angle halfway between the minimum and maximum.
    plan(useModified).defaultPathAngle = vnavMinPathAngle + (vnavMaxPathAngle - vnavMinPathAngle) * share;
    float c = 0.0f, m = 0.0f;
    switch (data.descentSpeedMode) {
        case 0:
            // The descent CAS is always looked up at 24800 ft and its Mach at the cruise altitude,
            // whatever altitude is passed in.
            economySpeeds(perf, data, liveGrossWeight(data), ECON_CAS_ALTITUDE, float(data.cruiseAltitude), c, m);
            break;
        case 1: return handOut(float(data.descentTarget.cas[0]), float(data.descentTarget.mach[0]), cas, mach);
        default: break;
    }
    handOut(c, m, cas, mach);
}

// These three wrappers only select the phase for targetSpeed.
std::int32_t Fms::climbTargetSpeed(float altitude, bool useModified, unsigned legIndex, bool store) {
    return targetSpeed(SpeedPhase::Climb, altitude, useModified, legIndex, store);
}

std::int32_t Fms::cruiseTargetSpeed(float altitude, bool useModified, unsigned legIndex, bool store) {
    return targetSpeed(SpeedPhase::Cruise, altitude, useModified, legIndex, store);
}

std::int32_t Fms::descentTargetSpeed(float altitude, bool useModified, unsigned legIndex, bool store) {
    return targetSpeed(SpeedPhase::Descent, altitude, useModified, legIndex, store);
}

std::int32_t Fms::targetSpeed(SpeedPhase phase, float altitude, bool useModified, unsigned legIndex, bool store) {
    PerfData& data = perfData(useModified);
    const FlightPlan& route = plan(useModified);
    SpeedSchedule& target = phase == SpeedPhase::Climb    ? data.climbTarget
                            : phase == SpeedPhase::Cruise ? data.cruiseTarget
                                                          : data.descentTarget;
    SpeedSchedule& limited = phase == SpeedPhase::Climb    ? data.climbLimitedTarget
                             : phase == SpeedPhase::Cruise ? data.cruiseLimitedTarget
                                                           : data.descentLimitedTarget;
    // Cruise uses the schedule altitude for the envelope and restriction tests.
    // cruiseSpeedSchedule receives the raw altitude because it derives the same value itself.
    const float a = phase == SpeedPhase::Cruise ? cruiseScheduleAltitude(altitude, data) : altitude;

    std::int32_t scheduled = 0;
    float mach = 0.0f;
    switch (phase) {
        case SpeedPhase::Climb: climbSpeedSchedule(a, useModified, scheduled, mach); break;
        case SpeedPhase::Cruise: cruiseSpeedSchedule(altitude, useModified, int(legIndex), scheduled, mach); break;
        case SpeedPhase::Descent: descentSpeedSchedule(a, useModified, scheduled, mach); break;
    }
    float cas = float(scheduled);
    if (store) {
        target.cas[0] = scheduled;
        target.mach[0] = mach;
        // CAS controls when only a CAS is scheduled, or when the Mach's CAS equivalent at this
        // altitude is above the scheduled CAS, making the CAS the lower speed.
        const bool casControls =
            (cas > 0.0f && mach == 0.0f) || ((cas != 0.0f || !(mach > 0.0f)) && casFromMach(mach, a) > cas);
        target.casControls = casControls;
        target.machControls = !casControls;
        if (phase == SpeedPhase::Cruise) {
            // The record's stored altitudes, beside the look-ups of the same name.
            PerfDataRecord& stored = data;
            stored.maxAltitude = data.maxAltitude();
            stored.optimumOrMaxAltitude = std::min(data.optimumAltitude(), stored.maxAltitude);
        }
    }

    // The envelope of the present weight; without air data there is none.
    const float weight = grossWeight(g_aircraft);
    float lowCas = lowSpeedBuffet(g_aircraft, weight, a);
    float highCas = highSpeedBuffet(g_aircraft, weight, a);
    // The buffet pair is swapped if it comes out reversed. An envelope exists only when its high
    // limit is positive.
    if (lowCas > highCas) std::swap(lowCas, highCas);
    const bool envelope = highCas > 0.0f;
    // The climb's Mach limits are converted at cruise altitude, where the climb Mach is planned.
    const float machAltitude = phase == SpeedPhase::Climb ? float(data.cruiseAltitude) : a;
    const float lowMach = float(Adc::machFromCasAt(lowCas, machAltitude));
    const float highMach = float(Adc::machFromCasAt(highCas, machAltitude));

    // The descent restriction and the leg's constraint hold the CAS.
    const float restrictionSpeed = float(data.descentRestrictionSpeed);
    const float restrictionAltitude = float(data.descentRestrictionAltitude);
    bool held = false;
    if (phase == SpeedPhase::Cruise)
        held = restrictionSpeed != 0.0f && a <= restrictionAltitude && restrictionSpeed < cas;
    else if (phase == SpeedPhase::Descent)
        held = restrictionSpeed != 0.0f && a <= restrictionAltitude + DESCENT_RESTRICTION_LEAD && restrictionSpeed < cas;
    if (held) cas = restrictionSpeed;
    // An out-of-range leg index skips the leg constraint, including a negative activeLegIndex cast
    // to unsigned. A valid constraint replaces the CAS outright and may raise it.
    if (legIndex < unsigned(route.legCount())) {
        const VnavRecord& constraint = route.legs[legIndex].vnav;
        bool applies = constraint.speedValid && constraint.speed > 0;
        // In the descent only a constraint whose slow-down has begun.
        if (phase == SpeedPhase::Descent) applies = applies && constraint.speedValue > lnavState.distanceToGo;
        if (applies) {
            cas = float(constraint.speed);
            held = true;
        }
    }
    // A held speed makes CAS the controlling value for now.
    if (held) {
        target.casControls = 1;
        target.machControls = 0;
    }

    // Only nonzero speeds are clamped, so a schedule without Mach stays without one.
    if (envelope && cas > 0.0f) cas = clampFloat(lowCas, highCas, cas);
    if (envelope && mach > 0.0f) mach = clampFloat(lowMach, highMach, mach);

    if (store) {
        limited.cas[0] = truncateToInt32(cas);
        limited.mach[0] = mach;
        const bool casControls =
            cas != 0.0f && (mach == 0.0f || casFromMach(target.mach[0], a) >= double(target.cas[0]));
        limited.casControls = casControls;
        limited.machControls = !casControls;
        // For cruise and descent this result replaces the target's flags, including those forced
        // by a held speed. The climb keeps the flags set above.
        if (phase != SpeedPhase::Climb) {
            target.casControls = casControls;
            target.machControls = !casControls;
        }
    }

    const float machCas = float(casFromMach(mach, a));
    // The result is the lower of the CAS and the Mach's CAS equivalent, or whichever of them is
    // nonzero.
    const float speed = mach == 0.0f ? cas : cas == 0.0f ? machCas : std::min(cas, machCas);
    return truncateToInt32(speed);
}

// All three phases are stored, first for the modified plan and then for the active plan, at the
// current barometric altitude. Until the descent phase begins, the descent is evaluated at cruise
// altitude.
void Fms::refreshSpeedTargets() {
    const float altitude = float(baroAltitude(g_aircraft));
    for (bool useModified : {true, false}) {
        const unsigned leg = unsigned(plan(useModified).activeLegIndex);
        const PerfData& data = perfData(useModified);
        climbTargetSpeed(altitude, useModified, leg, true);
        cruiseTargetSpeed(altitude, useModified, leg, true);
        descentTargetSpeed(data.descentPhase ? altitude : float(data.cruiseAltitude), useModified, leg, true);
    }
}

float Fms::takeoffClimbSpeed() const {
    const float reference = takeoffData.selectedV2 != 0 ? float(takeoffData.selectedV2) : mcpSpeed(g_aircraft);
    // This is V2 + 20 kt, or the MCP speed + 20 kt when no V2 is selected. For example, V2 145 kt
    // gives 165 kt.
    return float(truncateToInt32(reference + TAKEOFF_CLIMB_MARGIN));
}

float Fms::predictedClimbSpeed(float altitude, float originElevation, float distanceFromOrigin, bool useModified,
                               int legIndex) {
    // With store false, the predictions leave the stored targets unchanged.
    float s = float(climbTargetSpeed(altitude, useModified, unsigned(legIndex), false));
    // Height is the larger of the altitude above the origin and the radio altitude.
    const float height = std::max(altitude - originElevation, radioAltitude(g_aircraft));
    if (height < TAKEOFF_CLIMB_HEIGHT && distanceFromOrigin < TAKEOFF_CLIMB_DISTANCE)
        s = std::min({s, takeoffClimbSpeed(), TAKEOFF_CLIMB_CAP});
    const PerfData& data = perfData(useModified);
    // The climb restriction holds only strictly below its altitude. The descent restriction below
    // holds at its altitude too.
    if (data.climbRestrictionSpeed != 0 && altitude < float(data.climbRestrictionAltitude))
        s = std::min(s, float(data.climbRestrictionSpeed));
    return s;
}

float Fms::predictedCruiseSpeed(float altitude, bool useModified, int legIndex) {
    float s = float(cruiseTargetSpeed(altitude, useModified, unsigned(legIndex), false));
    const PerfData& data = perfData(useModified);
    // The descent restriction is applied again here, at the altitude as given rather than the
    // schedule altitude used in targetSpeed.
    if (data.descentRestrictionSpeed != 0 && altitude <= float(data.descentRestrictionAltitude))
        s = std::min(s, float(data.descentRestrictionSpeed));
    return s;
}

float Fms::predictedDescentSpeed(float altitude, float distanceToDestination, bool useModified, int legIndex) {
    // Height is the larger of the altitude above the destination's elevation and the radio
    // altitude.
    const float height = std::max(altitude - float(plan(useModified).dest.elevation), radioAltitude(g_aircraft));
    float s = float(descentTargetSpeed(altitude, useModified, unsigned(legIndex), false));
    const PerfData& data = perfData(useModified);
    if (data.descentRestrictionSpeed != 0 && altitude <= float(data.descentRestrictionAltitude))
        s = std::min(s, float(data.descentRestrictionSpeed));
    // Within 3000 ft and 20 NM of the destination the speed is held to VREF, but only once VREF is
    // set.
    if (height < APPROACH_HEIGHT && distanceToDestination < APPROACH_DISTANCE && approachRef.vref != 0)
        s = std::min(s, float(approachRef.vref));
    return s;
}
