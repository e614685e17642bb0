#include "guidance/LnavCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "module/DefaultTurnLaw.h"
#include "nav/PathGeometry.h"

namespace {

// A crew's intercept from this up to a right angle is kept until the capture
// turn, degrees; a shallower one would take too long, and LNAV flies its own.
constexpr double KEPT_INTERCEPT = 15.0;
constexpr double RIGHT_ANGLE = 90.0;
// Short of the capture circle the track error towards it counts this many
// times the heading gain: the turn begins near where the circle does, not
// easing in over its last ten degrees and falling behind it.
constexpr double OUTSIDE_GAIN = 3.0;

// The aircraft against the line and the capture turn laid from it.
struct Geometry {
    double offset = 0;   // NM off the line
    double side = 1;     // +1 right of it, -1 left
    double closing = 0;  // degrees the track closes on the line (negative: opens)
    double radius = 0;   // NM, of the capture turn
    // Degrees: the closing angle of the capture circle through the present
    // position, at its tangent there (up to 180 farther off than the turn's
    // diameter).
    double circle = 0;
    double rollOut = 0;  // degrees turned while the turn's bank rolls off
};

double acosDegrees(double x) { return std::acos(std::clamp(x, -1.0, 1.0)) / RADIANS_PER_DEGREE; }

Geometry geometryOf(const LineCapture& c) {
    Geometry g;
    g.offset = std::fabs(c.crossTrack);
    g.side = c.crossTrack >= 0 ? 1 : -1;
    const double error = normalize180(c.trackError);
    g.closing = c.crossTrack >= 0 ? -error : error;
    g.radius = turnRadiusForBank(c.turnBank, c.groundSpeed, 0, nullptr);
    if (!(g.radius > 0)) return g;
    // The turn is begun the roll-in's distance early, as a leg's start turn
    // is, so that its roll is centred on the circle's start: half the roll
    // and the bank's two seconds behind its command from wings level, less
    // as far as the roll command has gone that way.
    const double bank = std::fabs(c.turnBank);
    const double rolled = std::max(0.0, -g.side * c.rollCommand);
    const double lag = std::max(c.rollLag, START_TURN_ROLL_LAG);
    const double rollSeconds = c.rollRate > 0 ? (bank / 2 - rolled) / c.rollRate + lag : 0;
    const double rollIn = c.groundSpeed / SECONDS_PER_HOUR * std::max(0.0, rollSeconds);
    const double lead =
        g.closing > 0 ? rollIn * std::sin(std::min(g.closing, RIGHT_ANGLE) * RADIANS_PER_DEGREE) : 0.0;
    g.circle = acosDegrees(1 - std::max(0.0, g.offset - lead) / g.radius);
    // The roll out is centred on the turn's end, as the roll into a turn on
    // its start: half the roll of the bank flown at the roll rate, and the
    // roll loop's lag.
    const double flown = std::max(bank, std::fabs(c.rollCommand));
    const double rate =
        c.groundSpeed / SECONDS_PER_HOUR / turnRadiusForBank(flown, c.groundSpeed, 0, nullptr) / RADIANS_PER_DEGREE;
    g.rollOut = c.rollRate > 0 ? rate * (flown / c.rollRate / 2 + c.rollLag) : 0;
    return g;
}

// Bank away from the line (towards its course) the capture circle asks:
// its own turn's bank for the present closing angle, plus the track error
// from its tangent. Not closing, none.
double circleBank(const Geometry& g, const LineCapture& c) {
    if (!(g.closing > 0)) return -std::numeric_limits<double>::infinity();
    const double tangentSine = std::sin(std::min(g.circle, RIGHT_ANGLE) * RADIANS_PER_DEGREE);
    // The circle's tangent turns as the aircraft closes on the line: by the
    // circle's own rate when the aircraft is on it.
    const double closingSine = std::sin(g.closing * RADIANS_PER_DEGREE);
    const double turn = std::tan(std::fabs(c.turnBank) * RADIANS_PER_DEGREE) * closingSine /
                        std::max(tangentSine, closingSine * 1e-3);
    const double error = g.closing - g.circle;
    return std::atan(turn) / RADIANS_PER_DEGREE + c.headingGain * (error < 0 ? OUTSIDE_GAIN : 1.0) * error;
}

// The aircraft closes on the line at an intercept kept until the capture turn.
bool keptIntercept(const Geometry& g) { return g.closing >= KEPT_INTERCEPT && g.closing <= RIGHT_ANGLE; }

// Bank away from the line that brings the track to the intercept flown
// until the capture turn: a crew's steep enough one kept, else LNAV's own,
// no steeper than the turn onto it and back fits in the offset.
double interceptBank(const Geometry& g, const LineCapture& c) {
    double target = g.closing;
    if (!keptIntercept(g)) target = std::min(OWN_INTERCEPT, acosDegrees(1 - g.offset / (2 * g.radius)));
    // A turn like the capture's, at its bank.
    const double bank = std::fabs(c.turnBank);
    return std::clamp(c.headingGain * (g.closing - target), -bank, bank);
}

// Every value the law goes by is a number, and the aircraft moves.
bool usable(const LineCapture& c) {
    return std::isfinite(c.crossTrack) && std::isfinite(c.trackError) && std::isfinite(c.turnBank) &&
           std::isfinite(c.bankLimit) && std::isfinite(c.headingGain) && std::isfinite(c.rollRate) &&
           std::isfinite(c.rollLag) && std::isfinite(c.rollCommand) && c.groundSpeed > 0 &&
           std::isfinite(c.groundSpeed);
}

}  // namespace

bool captureTurnDue(const LineCapture& c) {
    if (!usable(c)) return false;
    const Geometry g = geometryOf(c);
    return g.radius > 0 && circleBank(g, c) >= 0;
}

bool lineCaptureBank(const LineCapture& c, double& bank) {
    if (!usable(c)) return false;
    const Geometry g = geometryOf(c);
    if (!(g.radius > 0)) return false;
    // What is left of the turn is its roll out: the straight steering's.
    if (g.closing > 0 && g.circle <= g.rollOut) return false;
    // Near the line the straight steering flies, unless a capture turn is
    // under way or due from a crew's intercept.
    const double onCircle = circleBank(g, c);
    if (g.offset < FINE_TRACKING_OFFSET && !(onCircle >= 0) && !keptIntercept(g)) return false;
    const double away = std::max(onCircle, interceptBank(g, c));
    // Bank beyond the turn's own takes up a lag in the turn, not its last
    // degrees, where it would only be rolled off again at once.
    const double spare = std::max(0.0, std::fabs(c.bankLimit) - std::fabs(c.turnBank));
    const bool turning = g.closing > 0 && g.rollOut > 0;
    const double ending = turning ? std::clamp((g.circle - g.rollOut) / g.rollOut, 0.0, 1.0) : 1.0;
    const double limit = std::fabs(c.turnBank) + spare * ending;
    // Away from the line on its right is a right turn: a negative roll command.
    bank = -g.side * std::clamp(away, -limit, limit);
    return true;
}
