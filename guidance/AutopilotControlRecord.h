#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "core/PiController.h"
#include "core/PidController.h"
#include "core/TrendPredictor.h"

// What the autopilot's laws carry from tick to tick outside its record: the
// running part of every controller, trend predictor and filter (never their
// gains or limits, which the constructor and the preferences set), saved as
// the key "controls" of section "737.Autopilot" beside the six blocks. A
// flight resumed without it takes hold with every loop at rest and dips: the
// pitch loop's output is the elevator that trims the aircraft. A flight saved
// before the key existed, or with a block of another size, loads with the
// loops at rest as before. The block is a file format: its members keep
// their places, and a new one goes at the end; a block saved before the end
// grew loads what it holds, the rest at rest.

struct PiRunning {
    double feedForward = 0;
    double integral = 0;
    double processValue = 0;
    double setPoint = 0;
    double output = 0;
    bool operator==(const PiRunning&) const = default;
};

struct PidRunning {
    double processValue = 0;
    double setPoint = 0;
    double output = 0;
    double previousError = 0;
    double d1 = 0;
    double d2 = 0;
    double previousOutput = 0;
    bool operator==(const PidRunning&) const = default;
};

struct TrendRunning {
    double lastInput = 0;
    double smoothedRate = 0;
    double input = 0;
    double output = 0;
    bool operator==(const TrendRunning&) const = default;
};

// A damaged flight's loop, with a value no flight reaches, stays at rest:
// restored, such a value could run a filter to infinity or NaN. The largest
// a flight's own reaches is a predictor's mark of no sample (1e9). (Outputs
// are not limited: a loop reset to the attitude runs outside its limits.)
constexpr double RUNNING_LIMIT = 1e10;
inline bool plausible(double value) { return std::fabs(value) <= RUNNING_LIMIT; }
inline bool plausible(std::initializer_list<double> values) {
    for (double v : values)
        if (!plausible(v)) return false;
    return true;
}

// Each loop's running values beside their places in the record, the one list
// of them: f(the loop's, the record's) for each, the loop const on a save,
// the record const on a restore.
template <class Loop, class Running, class F>
    requires std::same_as<std::remove_const_t<Loop>, PiController>
void eachRunning(Loop& c, Running& r, F&& f) {
    f(c.feedForward, r.feedForward);
    f(c.integral, r.integral);
    f(c.processValue, r.processValue);
    f(c.setPoint, r.setPoint);
    f(c.output, r.output);
}
template <class Loop, class Running, class F>
    requires std::same_as<std::remove_const_t<Loop>, PidController>
void eachRunning(Loop& c, Running& r, F&& f) {
    f(c.processValue, r.processValue);
    f(c.setPoint, r.setPoint);
    f(c.output, r.output);
    f(c.previousError, r.previousError);
    f(c.d1, r.d1);
    f(c.d2, r.d2);
    f(c.previousOutput, r.previousOutput);
}
template <class Loop, class Running, class F>
    requires std::same_as<std::remove_const_t<Loop>, TrendPredictor>
void eachRunning(Loop& p, Running& r, F&& f) {
    f(p.lastInput, r.lastInput);
    f(p.smoothedRate, r.smoothedRate);
    f(p.input, r.input);
    f(p.output, r.output);
}

template <class Loop, class Running>
void saveRunning(const Loop& loop, Running& saved) {
    eachRunning(loop, saved, [](const double& value, double& place) { place = value; });
}
// A loop with a value that is not plausible stays as it was, whole.
template <class Loop, class Running>
void restoreRunning(Loop& loop, const Running& saved) {
    bool whole = true;
    eachRunning(loop, saved, [&whole](const double&, const double& place) { whole = whole && plausible(place); });
    if (whole) eachRunning(loop, saved, [](double& value, const double& place) { value = place; });
}

struct AutopilotControlRecord {
    static constexpr std::size_t PI_COUNT = 14;
    static constexpr std::size_t PID_COUNT = 9;
    static constexpr std::size_t TREND_COUNT = 6;

    // In the order of Autopilot::PI_CONTROLLERS, PID_CONTROLLERS and
    // TREND_PREDICTORS.
    PiRunning pi[PI_COUNT];
    PidRunning pid[PID_COUNT];
    TrendRunning trend[TREND_COUNT];
    // The turn-rate filter (a first-order lag over a window of one): its
    // last input and output, and the rate the lateral laws read.
    double turnRateFilterInput = 0;
    double turnRateFilterOutput = 0;
    double filteredTurnRate = 0;
    std::int32_t vnavLastTargetAltitude = 0;  // ft
    std::int32_t airspeedJumpTime = 0;        // module ms
    std::uint8_t airspeedJumpFlag = 0;
    std::uint8_t padding[7] = {};
    // A go-around's capture: the vertical speed its pitch-up is heading for,
    // and its climb's hand-over to a capture (the MCP altitude, the
    // go-around's speed and the A/T's limit). Saved in the go-around's first
    // seconds, a flight resumed without them captured and levelled as no
    // go-around flies.
    TrendRunning goAroundVs;
    float goAroundCaptureAltitude = 0;  // ft; 0 when none
    float goAroundCaptureSpeed = 0;     // kt
    float goAroundCaptureLimit = 0;     // kt; 0 none
    std::uint8_t goAroundPadding[4] = {};
    bool operator==(const AutopilotControlRecord&) const = default;
};

static_assert(sizeof(PiRunning) == 40 && sizeof(PidRunning) == 56 && sizeof(TrendRunning) == 32);
static_assert(offsetof(AutopilotControlRecord, pid) == 560);
static_assert(offsetof(AutopilotControlRecord, trend) == 1064);
static_assert(offsetof(AutopilotControlRecord, turnRateFilterInput) == 1256);
static_assert(offsetof(AutopilotControlRecord, vnavLastTargetAltitude) == 1280);
static_assert(offsetof(AutopilotControlRecord, airspeedJumpFlag) == 1288);
static_assert(offsetof(AutopilotControlRecord, goAroundVs) == 1296);
static_assert(offsetof(AutopilotControlRecord, goAroundCaptureAltitude) == 1328);
static_assert(sizeof(AutopilotControlRecord) == 1344);
// What flights saved before the go-around's capture was carried hold: the
// record up to it.
constexpr std::size_t CONTROL_RECORD_BEFORE_GO_AROUND = offsetof(AutopilotControlRecord, goAroundVs);
