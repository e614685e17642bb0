// Learning the performance tables in flight: one window of time and fuel,
// restarted at each measurement and at least once a minute, measured as the
// aircraft climbs or descends through a band of 1000 ft or cruises level.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"

namespace {

// Measurements start this long after the module started (s).
constexpr float SETTLE_TIME = 10.0f;
// The FMS's weight must agree with the air data's this well (lb).
constexpr float WEIGHT_AGREEMENT = 1000.0f;
// A cruise measurement spans at least a minute of steady flight.
constexpr float CRUISE_WINDOW = 60.0f;  // s
constexpr float CRUISE_SPEED_STEADY = 3.0f;   // kt
constexpr float CRUISE_LEVEL = 50.0f;         // ft/min
constexpr float DESCENT_RATE_MIN = -100.0f;   // ft/min

bool isOneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

}  // namespace

void Fms::learnPerformance() {
    Aircraft* a = g_aircraft;
    const float t = float((a ? a->getTime() : 0) * 0.001);
    const float h = std::max(float(baroAltitude(a)), 0.0f);
    const float ias = indicatedAirspeed(a);

    if (t < SETTLE_TIME || isOnGround(a)) {
        learnLastAltitude = h;
        learnWindowStart = learnCurrentTime = learnWindowFuel = learnWindowDuration = 0.0f;
        learnStartSpeed = learnEndSpeed = ias;
        return;
    }
    auto restartWindow = [&] {
        learnWindowStart = learnCurrentTime;
        learnWindowFuel = 0.0f;
        learnStartSpeed = learnEndSpeed;
    };
    if (learnWindowStart == 0.0f) {
        learnWindowStart = t;
        learnWindowFuel = 0.0f;
        learnWindowDuration = 0.0f;
        learnStartSpeed = ias;
    }
    learnWindowFuel += fuelBurnedThisTick(a);
    if (!modPerf.isDataComplete()) return;

    const float weight = fuelOnBoardLb(g_aircraft) + float(modPerf.zeroFuelWeight);
    if (std::fabs(weight - grossWeight(a)) > WEIGHT_AGREEMENT || !isEngineRunning(a, 1) || !isEngineRunning(a, 2))
        return;

    const int pitch = autopilotPitchMode(a);
    const int autothrottle = autothrottleMode(a);
    const float verticalSpeed = irsVerticalSpeed(a, irsTransferSwitch(a) == 2 ? 2 : 1);
    const int vnavPhase = actVnav.phase;
    const float lastBand = std::fmod(learnLastAltitude, 1000.0f);
    const float band = std::fmod(h, 1000.0f);
    // The top of the band just flown through.
    const float bandTop = std::trunc(h / 1000.0f) * 1000.0f + 1000.0f;

    const bool climbing = isOneOf(pitch, {4, 5, 10}) || (pitch == 6 && isOneOf(vnavPhase, {1, 3}));
    if (lastBand <= 950.0f && band > 950.0f && climbing && isOneOf(autothrottle, {2, 3, 4, 6, 7})) {
        learnCurrentTime = t;
        learnWindowDuration = t - learnWindowStart;
        learnEndSpeed = ias;
        if (pitch == 6) learnStartSpeed = learnEndSpeed;
        perf.learnClimb(weight, (learnStartSpeed + learnEndSpeed) / 2.0f, bandTop, learnWindowFuel,
                        learnWindowDuration);
        restartWindow();
    }

    learnCurrentTime = t;
    learnWindowDuration = t - learnWindowStart;
    if (learnWindowDuration >= CRUISE_WINDOW) {
        learnEndSpeed = ias;
        const bool level = pitch == 3 || (pitch == 6 && vnavPhase == 4);
        if (level && std::fabs(learnEndSpeed - learnStartSpeed) < CRUISE_SPEED_STEADY &&
            std::fabs(verticalSpeed) < CRUISE_LEVEL && isOneOf(autothrottle, {6, 7})) {
            const float node = (std::trunc(h / 1000.0f) + (band > 800.0f ? 1.0f : 0.0f)) * 1000.0f;
            perf.learnCruiseFuelFlow(weight, (ias + learnStartSpeed) / 2.0f, node, learnWindowFuel);
        }
        restartWindow();
    }

    const bool descending = pitch == 5 || (pitch == 6 && isOneOf(vnavPhase, {6, 2}));
    if (lastBand >= 50.0f && band < 50.0f && verticalSpeed < DESCENT_RATE_MIN && descending &&
        isOneOf(autothrottle, {1, 5, 6, 7})) {
        learnEndSpeed = ias;
        learnCurrentTime = t;
        learnWindowDuration = t - learnWindowStart;
        perf.learnDescent(weight, (learnEndSpeed + learnStartSpeed) / 2.0f, bandTop, learnWindowFuel);
        restartWindow();
    }

    // The stored speed targets follow the altitude in steps of 250 ft.
    const float lastQuarter = std::fmod(learnLastAltitude, 250.0f);
    const float quarter = std::fmod(h, 250.0f);
    if ((lastQuarter <= 200.0f && quarter > 200.0f) || (lastQuarter >= 50.0f && quarter < 50.0f))
        refreshSpeedTargets();
    learnLastAltitude = h;
}
