#include "fms/ThrustLimits.h"

#include <algorithm>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/ThrustRatingData.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "variant/Variant.h"

namespace {

// What the bleed and anti-ice state adds to a limit (% N1).
struct BleedCorrections {
    float bleedsOff;
    float packsHigh;
    float engineAntiIce;
    float wingAntiIce;

    float sum(const ThrustInputs& in) const {
        float total = 0.0f;
        if (in.bleedsOff) total += bleedsOff;
        if (in.packsHigh) total += packsHigh;
        if (in.engineAntiIce) total += engineAntiIce;
        if (in.wingAntiIce) total += wingAntiIce;
        return total;
    }
};

constexpr BleedCorrections TAKEOFF_CORRECTIONS{1.0f, 0.0f, 0.0f, 0.0f};
constexpr BleedCorrections CLIMB_CORRECTIONS{0.7f, -0.3f, -0.9f, -1.5f};
constexpr BleedCorrections CONTINUOUS_CORRECTIONS{0.0f, 0.0f, -0.9f, -2.0f};
constexpr BleedCorrections CRUISE_CORRECTIONS{1.0f, -0.5f, -1.0f, -1.0f};
constexpr BleedCorrections GO_AROUND_CORRECTIONS{0.9f, -0.4f, 0.0f, -1.4f};

// Each climb derate takes this much off, blended out between the altitudes.
constexpr float CLIMB_DERATE_STEP = 3.0f;
struct ClimbBlend {
    double from;  // ft, full reduction at or below
    double to;    // ft, none at or above
};
constexpr ClimbBlend CLIMB_BLEND[3] = {{0.0, 0.0}, {10000.0, 15000.0}, {5000.0, 15000.0}};
constexpr double CLIMB_DERATE_END = 15000.0;  // ft, where the FMS drops a climb derate

// An assumed temperature this far above the takeoff temperature takes the
// whole reduction off.
constexpr double ASSUMED_RANGE = 110.0;
constexpr float ASSUMED_REDUCTION = 15.0f;
constexpr float REDUCED_GO_AROUND = 6.0f;

constexpr double TAKEOFF_GROUND_SPEED = 80.0;   // kt, below which the ground is takeoff again
constexpr float TAKEOFF_RADIO_ALTITUDE = 400.0f;  // ft
constexpr float GO_AROUND_RADIO_ALTITUDE = 2000.0f;
constexpr float DESCENDING = -500.0f;     // ft/min
constexpr float NOT_DESCENDING = -300.0f;  // ft/min

bool isAltHold(std::int32_t p) { return p == PITCH_ALT_HOLD || p == PITCH_ALT_HOLD_CAPTURED; }

void bind(Interpolator2D& view, const VariantTable& table) { view.attach(table.cells, table.rows, table.columns); }

float lookup(const Interpolator2D& table, double x, double y) {
    return table.lookup(toFloatWithin(x), toFloatWithin(y));
}

// The neighbours' values the thrust model reads, under the absent rule.
ThrustInputs readThrustInputs(Aircraft* aircraft) {
    ThrustInputs in;
    in.altitude = baroAltitude(aircraft);
    in.staticAirTemperature = staticAirTemperature(aircraft);
    in.outsideTemperature = outsideAirTemperature(aircraft);
    const bool bleedOn = isEngineBleedOn(aircraft, 1) || isEngineBleedOn(aircraft, 2);
    in.bleedsOff = !bleedOn;
    in.packsHigh = bleedOn && packFlow(aircraft, 1) == 2 && packFlow(aircraft, 2) == 2;
    in.engineAntiIce = engineAntiIceLight(aircraft, 1) != 0 || engineAntiIceLight(aircraft, 2) != 0;
    in.wingAntiIce = isWingAntiIceOn(aircraft) && isWingAntiIceValveOpen(aircraft);
    in.onGround = isOnGround(aircraft);
    in.sinceLiftOffMs = elapsedMs(aircraft ? aircraft->getTime() : 0, liftOffTime(aircraft));
    in.pitchMode = autopilotPitchMode(aircraft);
    in.goAroundClimb = autopilotFliesGoAround(aircraft);
    in.engineOut = !in.onGround && (!isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2));
    in.groundSpeed = gpsGroundSpeed(aircraft);
    in.radioAltitude = radioAltitude(aircraft);
    in.radioAltimeterPowered = isEitherRadioAltimeterPowered(aircraft);
    in.mcpAltitude = autopilotMcpAltitude(aircraft);
    // The FMS's IRS: the right one only when the transfer switch gives both sides the right.
    in.verticalSpeed = irsVerticalSpeed(aircraft, irsTransferSwitch(aircraft) == 2 ? 2 : 1);
    in.gearUp = isGearUp(aircraft);
    in.thrustReductionAltitude = takeoffData.thrustReductionAltitude;
    return in;
}

}  // namespace

ThrustLimits::ThrustLimits() { bind(maxAssumedTemperatureTable, MAX_ASSUMED_TEMPERATURE_TABLE); }

void ThrustLimits::selectEngineRating(std::int32_t engineType) {
    selectEngineRating(engineType, currentVariant().thrustRatings);
}

void ThrustLimits::selectEngineRating(std::int32_t engineType, const ThrustRatingRun& run) {
    ratingRun = run;
    // The type is the index of the engine's own rating in the build's list.
    const std::int32_t type = std::clamp(engineType, 0, std::max(run.count - 1, 0));
    ratingCount = std::max(run.count - type, 0);
    for (int i = 0; i < 3; ++i)
        ratingNames[i] = i < ratingCount ? THRUST_RATINGS[run.first + type + i].name : "";
    baseRating = type;
    if (ratingCount > 0) {
        const ThrustRatingData& own = THRUST_RATINGS[run.first + type];
        bind(takeoffTable, own.takeoff);
        bind(climbTable, own.climb);
        bind(goAroundTable, own.goAround);
        bind(continuousTable, own.continuous);
        bind(cruiseTable, own.cruise);
    }
    selectTakeoffRating(takeoffDerate);
    selectClimbRating(climbDerate);
}

void ThrustLimits::selectTakeoffRating(std::int32_t derate) {
    if (ratingRun.count <= 0) {
        takeoffDerate = std::clamp(derate, 0, 2);
        return;
    }
    // Never above the engine's own rating; beyond the last, the last.
    const std::int32_t last = ratingRun.count - 1;
    const std::int32_t base = std::clamp(baseRating, 0, last);
    const std::int32_t index = std::clamp(base + std::clamp(derate, 0, 2), base, last);
    bind(takeoffDerateTable, THRUST_RATINGS[ratingRun.first + index].takeoff);
    takeoffDerate = index - base;
}

void ThrustLimits::selectClimbRating(std::int32_t derate) { climbDerate = std::clamp(derate, 0, 2); }

N1Limits ThrustLimits::takeoffN1(const ThrustInputs& in) const {
    const double temperature = oatEntered ? oat : in.outsideTemperature;
    const float bleed = TAKEOFF_CORRECTIONS.sum(in);
    N1Limits n1;
    n1.full = lookup(takeoffTable, in.altitude, temperature) + bleed;
    // The derate's rating (the engine's own without one); an assumed
    // temperature reduces from it. Reduced from the full rating instead, TO-2
    // with an assumed temperature gave more thrust than TO-2 alone.
    n1.selected = std::min(lookup(takeoffDerateTable, in.altitude, temperature) + bleed, n1.full);
    if (assumedTemperatureEntered) {
        const double above = clampBetween(0.0, ASSUMED_RANGE, assumedTemperature - temperature);
        n1.selected -= float(ASSUMED_REDUCTION * above / ASSUMED_RANGE);
    }
    return n1;
}

N1Limits ThrustLimits::climbN1(const ThrustInputs& in) const {
    const float climb = lookup(climbTable, in.altitude, in.staticAirTemperature);
    const std::int32_t derate = std::clamp(climbDerate, 0, 2);
    // The derate's reduction fades out with altitude.
    const ClimbBlend& blend = CLIMB_BLEND[derate];
    const double kept =
        derate == 0 ? 0.0 : 1.0 - clampBetween(0.0, 1.0, (in.altitude - blend.from) / (blend.to - blend.from));
    const float correction = CLIMB_CORRECTIONS.sum(in);
    return {climb + correction, climb - float(CLIMB_DERATE_STEP * derate * kept) + correction};
}

N1Limits ThrustLimits::continuousN1(const ThrustInputs& in) const {
    const float continuous = std::max(lookup(continuousTable, in.staticAirTemperature, in.altitude), climbN1(in).full);
    const float n1 = continuous + CONTINUOUS_CORRECTIONS.sum(in);
    return {n1, n1};
}

N1Limits ThrustLimits::cruiseN1(const ThrustInputs& in) const {
    const float n1 = lookup(cruiseTable, in.staticAirTemperature, in.altitude) + CRUISE_CORRECTIONS.sum(in);
    return {n1, n1};
}

N1Limits ThrustLimits::goAroundN1(const ThrustInputs& in) const {
    const float goAround = lookup(goAroundTable, in.altitude, in.outsideTemperature) + GO_AROUND_CORRECTIONS.sum(in);
    // The reduction sizes a two-engine climb: on one engine it left less
    // than the climb limit, and the go-around sank at its speed with the MCP
    // altitude below.
    const bool reduced = goAroundReduced && !in.engineOut;
    return {std::max(goAround, continuousN1(in).full), reduced ? goAround - REDUCED_GO_AROUND : goAround};
}

bool ThrustLimits::updateMode(const ThrustInputs& in) {
    const std::int32_t p = in.pitchMode;
    if (mode == THRUST_MODE_CLB && climbDerate != 0 && in.altitude >= CLIMB_DERATE_END) climbDerate = 0;
    if (!autoMode) return false;

    if (mode != THRUST_MODE_TO) {
        if ((in.onGround && in.groundSpeed < TAKEOFF_GROUND_SPEED) ||
            (p == PITCH_TOGA && in.radioAltitude < TAKEOFF_RADIO_ALTITUDE)) {
            mode = THRUST_MODE_TO;
            return false;
        }
    }
    if (mode != THRUST_MODE_GA && p >= PITCH_GO_AROUND_CMD && p <= PITCH_GO_AROUND_ENGINE_OUT) {
        mode = THRUST_MODE_GA;
        goAroundReduced = true;
        return false;
    }
    // A go-around keeps its thrust while it climbs, whatever the MCP
    // altitude: on one engine its level change went to CLB only with the
    // MCP above the aircraft.
    const bool goingAround = mode == THRUST_MODE_GA && in.goAroundClimb;
    if ((mode == THRUST_MODE_TO || mode == THRUST_MODE_GA || mode == THRUST_MODE_CRZ) && !goingAround) {
        const bool climbing = p == PITCH_VS || p == PITCH_ALT_ACQ || p == PITCH_LVL_CHG || p == PITCH_VNAV;
        if (in.altitude < in.mcpAltitude && in.verticalSpeed > NOT_DESCENDING && climbing && in.airborneFor(30)) {
            const bool fromTakeoff = mode == THRUST_MODE_TO;
            mode = THRUST_MODE_CLB;
            return fromTakeoff;
        }
    }
    if (mode != THRUST_MODE_GA) {
        // In cruise a level-off mode means a go-around only while descending
        // fast; otherwise a glide slope or a fast descent does.
        const bool applies = mode == THRUST_MODE_CRZ ? !isAltHold(p) || in.verticalSpeed < DESCENDING
                                                     : p == PITCH_GS || in.verticalSpeed < DESCENDING;
        if (applies && in.radioAltitude < GO_AROUND_RADIO_ALTITUDE && !in.gearUp) {
            mode = THRUST_MODE_GA;
            goAroundReduced = true;
            return false;
        }
    }
    if (mode != THRUST_MODE_CRZ && isAltHold(p) && in.airborneFor(10)) mode = THRUST_MODE_CRZ;
    return false;
}

void ThrustLimits::updateLimits(const ThrustInputs& in) {
    N1Limits n1;
    switch (mode) {
        case THRUST_MODE_TO: {
            n1 = takeoffN1(in);
            n1Limit2 = n1.full;
            n1Limit1 = n1.selected;
            // A reduced takeoff brings a reduced climb that does not exceed it.
            float climb = climbN1(in).selected;
            const std::int32_t steps = 2 - climbDerate;
            for (std::int32_t i = 0; i < steps; ++i) {
                if (climb > n1Limit1 && in.onGround) {
                    climb -= CLIMB_DERATE_STEP;
                    selectClimbRating(climbDerate + 1);
                }
            }
            if (in.radioAltimeterPowered && in.radioAltitude >= float(in.thrustReductionAltitude))
                mode = THRUST_MODE_CLB;
            return;
        }
        case THRUST_MODE_CLB: n1 = climbN1(in); break;
        case THRUST_MODE_CRZ: n1 = cruiseN1(in); break;
        case THRUST_MODE_GA: n1 = goAroundN1(in); break;
        case THRUST_MODE_CON: n1 = continuousN1(in); break;
        default: return;  // no mode: the limits keep their values
    }
    n1Limit2 = n1.full;
    n1Limit1 = n1.selected;
}

const char* ThrustLimits::modeLabel() const {
    switch (mode) {
        case THRUST_MODE_TO: return takeoffDerate != 0 ? "R-TO " : "  TO ";
        case THRUST_MODE_CLB: return climbDerate != 0 ? "R-CLB" : " CLB ";
        case THRUST_MODE_CRZ: return " CRZ ";
        case THRUST_MODE_GA: return " G/A ";
        case THRUST_MODE_CON: return " CON ";
        default: return " --- ";
    }
}

void Fms::updateThrustMode() {
    if (thrustLimits.updateMode(readThrustInputs(g_aircraft))) showPage(PAGE_CLB, 1);
}

void Fms::updateN1Limit() { thrustLimits.updateLimits(readThrustInputs(g_aircraft)); }

namespace {

void write(const N1Limits& n1, float& full, float& selected) {
    full = n1.full;
    selected = n1.selected;
}

}  // namespace

void Fms::computeTakeoffN1(float& full, float& selected) {
    write(thrustLimits.takeoffN1(readThrustInputs(g_aircraft)), full, selected);
}
void Fms::computeClimbN1(float& full, float& selected) {
    write(thrustLimits.climbN1(readThrustInputs(g_aircraft)), full, selected);
}
void Fms::computeContinuousN1(float& full, float& selected) {
    write(thrustLimits.continuousN1(readThrustInputs(g_aircraft)), full, selected);
}
void Fms::computeCruiseN1(float& full, float& selected) {
    write(thrustLimits.cruiseN1(readThrustInputs(g_aircraft)), full, selected);
}
void Fms::computeGoAroundN1(float& full, float& selected) {
    write(thrustLimits.goAroundN1(readThrustInputs(g_aircraft)), full, selected);
}
