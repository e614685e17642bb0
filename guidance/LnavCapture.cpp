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
// Kept from wings level, not while LNAV rolls towards an intercept of its
// own: the keeping fades in over these degrees of intercept and of bank.
constexpr double KEPT_INTERCEPT = 15.0;
constexpr double KEPT_FADE = 5.0;
constexpr double RIGHT_ANGLE = 90.0;
// Short of the capture circle the track error towards it counts this many
// times the heading gain: the turn begins near where the circle does, not
// easing in over its last ten degrees and falling behind it.
constexpr double OUTSIDE_GAIN = 3.0;
// Near the line the capture's turns are gentle: no more than this bank
// (degrees; the roll settles a degree or two beyond it, within 20) up to
// the first offset (NM), the turn law's bank from the second, between them
// in proportion.
constexpr double GENTLE_BANK = 18.0;
constexpr double GENTLE_OFFSET = 0.5;
constexpr double TURN_BANK_OFFSET = 1.0;
// Opening from the line by more than this (degrees) near it, the aircraft
// is turning back to it, not tracking it: the straight steering's bank is
// no more than its heading gain times this there, so the capture takes
// over within every bank limit.
constexpr double STRAIGHT_OPENING = 5.0;
// Turning back to a line already passed (a capture begun inside its lead),
// LNAV banks to its limit once its track opens this far from the line,
// degrees; from the turn's own bank when parallel to it.
constexpr double OPENING_AT_LIMIT = 20.0;

// Banked onto the line less than this (degrees), the aircraft tracks it
// rather than turns onto it.
constexpr double TURNING_ON_LEAST = 2.0;
// Banked onto the line (degrees) from the first, wholly from the second, a
// turn onto it is under way: not one a small capture begins at a few
// degrees of bank.
constexpr double UNDER_WAY_FROM = 3.0, UNDER_WAY_WHOLE = 8.0;

double acosDegrees(double x) { return std::acos(std::clamp(x, -1.0, 1.0)) / RADIANS_PER_DEGREE; }

// The aircraft against the line and the capture turn laid from it.
struct Geometry {
    double offset = 0;   // NM off the line
    double side = 1;     // +1 right of it, -1 left
    double closing = 0;  // degrees the track closes on the line (negative: opens)
    double bank = 0;     // degrees, of the capture turn
    double radius = 0;   // NM, of the capture turn
    // Degrees: the closing angle of the capture circle through the present
    // position, at its tangent there (up to 180 farther off than the turn's
    // diameter).
    double circle = 0;
    double rollOut = 0;  // degrees turned while the turn's bank rolls off
};

// Degrees turned rolling out of a bank (degrees): the roll out is centred
// on the turn's end, as the roll into a turn on its start: half the roll of
// the bank at the roll rate, and the roll loop's lag.
double rollOutOf(double bank, const LineCapture& c) {
    if (!(c.rollRate > 0) || !(bank > 0)) return 0;
    const double rate =
        c.groundSpeed / SECONDS_PER_HOUR / turnRadiusForBank(bank, c.groundSpeed, 0, nullptr) / RADIANS_PER_DEGREE;
    return rate * (bank / c.rollRate / 2 + c.rollLag);
}

Geometry geometryOf(const LineCapture& c) {
    Geometry g;
    g.offset = std::fabs(c.crossTrack);
    g.side = c.crossTrack >= 0 ? 1 : -1;
    const double error = normalize180(c.trackError);
    g.closing = c.crossTrack >= 0 ? -error : error;
    // Laid with the turn law's bank, gentler near the line.
    const double turnBank = std::fabs(c.turnBank);
    const double gentle = std::min(turnBank, GENTLE_BANK);
    g.bank = gentle + (turnBank - gentle) * smoothStep(g.offset, GENTLE_OFFSET, TURN_BANK_OFFSET);
    g.radius = turnRadiusForBank(g.bank, c.groundSpeed, 0, nullptr);
    if (!(g.radius > 0)) return g;
    // The turn is begun the roll-in's distance early, as a leg's start turn
    // is, so that its roll is centred on the circle's start: half the roll
    // and the bank's two seconds behind its command from wings level, less
    // as far as the roll command has gone that way.
    const double rolled = std::max(0.0, -g.side * c.rollCommand);
    const double lag = std::max(c.rollLag, START_TURN_ROLL_LAG);
    const double rollSeconds = c.rollRate > 0 ? (g.bank / 2 - rolled) / c.rollRate + lag : 0;
    const double rollIn = c.groundSpeed / SECONDS_PER_HOUR * std::max(0.0, rollSeconds);
    const double lead =
        g.closing > 0 ? rollIn * std::sin(std::min(g.closing, RIGHT_ANGLE) * RADIANS_PER_DEGREE) : 0.0;
    g.circle = acosDegrees(1 - std::max(0.0, g.offset - lead) / g.radius);
    g.rollOut = rollOutOf(std::max(g.bank, std::fabs(c.rollCommand)), c);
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
    const double turn =
        std::tan(g.bank * RADIANS_PER_DEGREE) * closingSine / std::max(tangentSine, closingSine * 1e-3);
    const double error = g.closing - g.circle;
    return std::atan(turn) / RADIANS_PER_DEGREE + c.headingGain * (error < 0 ? OUTSIDE_GAIN : 1.0) * error;
}

// The intercept LNAV flies of its own: no steeper than the turn onto it and
// back fits in the offset, growing out of the straight steering's near the
// line. A track closing more shallowly is steepened only towards what is
// left of that intercept where a roll to it, the turn and the roll back
// would end: fading near the line faster than the aircraft closes, it
// would be rolled towards and at once away again (a 10 degree intercept
// 0.3 NM off at 250 kt banked 6 degrees towards the line for four seconds,
// then away). Between the two the track is held; a steepening already
// rolled into (from 5 degrees of bank, wholly from 10) is flown on.
double ownIntercept(const Geometry& g, const LineCapture& c) {
    const double own = std::min(OWN_INTERCEPT, acosDegrees(1 - g.offset / (2 * g.radius)));
    const double straight = std::fabs(c.straightIntercept);
    const double now = straight + (own - straight) * smoothStep(g.offset, FINE_TRACKING_OFFSET, OWN_INTERCEPT_WHOLE);
    const double rollSeconds = c.rollRate > 0 ? 2 * (g.bank / c.rollRate + c.rollLag) : 0;
    // And the turn to it between the rolls, at the capture's bank: at M.78
    // under a degree a second (at 250 kt, 1.25), and left out, a 10 degree
    // intercept 0.3 NM off, 6 degrees closing in the wind, was banked 9
    // degrees towards the line for five seconds, then level and onto it.
    const double rate = c.groundSpeed / SECONDS_PER_HOUR / g.radius / RADIANS_PER_DEGREE;
    const double turnSeconds = rate > 0 ? std::max(0.0, now - g.closing) / rate : 0;
    const double closed = c.groundSpeed / SECONDS_PER_HOUR * (rollSeconds + turnSeconds) *
                          std::sin(std::clamp(g.closing, 0.0, RIGHT_ANGLE) * RADIANS_PER_DEGREE);
    const double ahead =
        straight + (own - straight) * smoothStep(g.offset - closed, FINE_TRACKING_OFFSET, OWN_INTERCEPT_WHOLE);
    const double towards = std::max(0.0, g.side * c.rollCommand);
    const double least =
        std::min(ahead, now) + std::max(0.0, now - ahead) * smoothStep(towards, KEPT_FADE, 2 * KEPT_FADE);
    return std::clamp(g.closing, least, now);
}

// How far a crew's intercept is kept, 0 to 1: one of 15 degrees up to a
// right angle, flown wings level; not one LNAV is rolling towards. LNAV
// rolls towards the line only up to its own intercept: a roll towards it
// beyond that is a turn the path had under way when it changed (the old
// turn rolling in as the crew's EXEC lands), rolled out where it leaves
// the track, not turned back against.
double keptShare(const Geometry& g, const LineCapture& c) {
    if (!(g.closing <= RIGHT_ANGLE)) return 0;
    const double towards = std::max(0.0, g.side * c.rollCommand) *
                           (1 - smoothStep(g.closing, OWN_INTERCEPT, OWN_INTERCEPT + KEPT_FADE));
    return smoothStep(g.closing, KEPT_INTERCEPT - KEPT_FADE, KEPT_INTERCEPT) *
           (1 - smoothStep(towards, 0, KEPT_FADE));
}

// Bank away from the line that brings the track to the intercept flown
// until the capture turn: a crew's steep enough one kept, else LNAV's own;
// towards the line no more than the capture turn's bank, or, turning back
// to a line passed, LNAV's limit.
double interceptBank(const Geometry& g, const LineCapture& c) {
    const double own = ownIntercept(g, c);
    const double target = own + keptShare(g, c) * (g.closing - own);
    const double limit = std::max(std::fabs(c.bankLimit), g.bank);
    double towards = g.bank + (limit - g.bank) * smoothStep(-g.closing, 0, OPENING_AT_LIMIT);
    // The turn back already banked that way is not eased until the track
    // closes on the line again.
    const double banked = std::min(limit, std::max(0.0, g.side * c.rollCommand));
    towards = std::max(towards, banked * (1 - smoothStep(g.closing, 0, KEPT_FADE)));
    return std::clamp(c.headingGain * (g.closing - target), -towards, g.bank);
}

// Bank away from the line of the circle through the present position that
// ends on the line: the turn already under way onto it (banked that way)
// flown on at the bank it needs, not rolled out to wait for the capture
// circle and rolled in again. Wings level, none.
double turningCircleBank(const Geometry& g, const LineCapture& c) {
    if (!(g.closing > 0) || !(g.offset > 0)) return -std::numeric_limits<double>::infinity();
    const double radius = g.offset / (1 - std::cos(std::min(g.closing, 180.0) * RADIANS_PER_DEGREE));
    return bankForTurn(c.groundSpeed, radius);
}
// How far the aircraft is banked onto the line, 0 to 1: whole from 5
// degrees, or from the circle's own bank where that is less (a wide circle
// rolled out onto from a steeper turn is still the turn onto the line).
double turningOnShare(const LineCapture& c, const Geometry& g) {
    const double whole = std::clamp(turningCircleBank(g, c), TURNING_ON_LEAST, KEPT_FADE);
    return smoothStep(std::max(0.0, -g.side * c.rollCommand), 0, whole);
}
double turningOnBank(const Geometry& g, const LineCapture& c) {
    // Rolling in, it takes over from nothing: a floor for the law's other
    // commands, below any of them until the bank is 5 degrees that way.
    return turningCircleBank(g, c) - (1 - turningOnShare(c, g)) * 2 * RIGHT_ANGLE;
}

// Every value the law goes by is a number, and the aircraft moves.
bool usable(const LineCapture& c) {
    return std::isfinite(c.crossTrack) && std::isfinite(c.trackError) && std::isfinite(c.turnBank) &&
           std::isfinite(c.bankLimit) && std::isfinite(c.headingGain) && std::isfinite(c.rollRate) &&
           std::isfinite(c.rollLag) && std::isfinite(c.rollCommand) && std::isfinite(c.straightIntercept) &&
           c.groundSpeed > 0 && std::isfinite(c.groundSpeed);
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
    // A turn onto the line under way, on a circle wider than the capture's
    // (a turn laid again smaller while flown), is flown on to the roll out
    // of its own bank: handed over sooner, near the line, the straight
    // steering took the degrees left of it at once, rolling in again.
    double turningOn = turningOnBank(g, c);
    // Near the line, the bank a turn onto it is under way at is held until
    // the closing left is that bank's roll out. The bank trails its command
    // rolling out, so the aircraft turns inside each circle read: read
    // again each frame, the circle widened and the command slid (26 to 11
    // degrees at FL220 0.05 NM off, a line's end reached still banked). Not
    // the few degrees the straight steering rolls in near the line.
    const double towards = std::max(0.0, -g.side * c.rollCommand);
    const double held = towards * smoothStep(towards, UNDER_WAY_FROM, UNDER_WAY_WHOLE);
    if (held > 0 && g.closing > 0 && g.offset < FINE_TRACKING_OFFSET && g.closing > rollOutOf(held, c))
        turningOn = std::max(turningOn, held);
    const bool turnLeft = turningOn >= 0 && g.closing > rollOutOf(turningOn, c);
    // What is left of the turn is its roll out: the straight steering's.
    if (g.closing > 0 && g.circle <= g.rollOut && !turnLeft) return false;
    // Near the line and along it the straight steering flies, unless a
    // capture turn is due or under way or a crew's intercept is kept; a
    // turn back to a line just passed stays the capture's.
    const double onCircle = circleBank(g, c);
    if (g.offset < FINE_TRACKING_OFFSET && !(onCircle >= 0) && !(keptShare(g, c) > 0) &&
        g.closing > -STRAIGHT_OPENING && !turnLeft)
        return false;
    // Nor is a turn under way onto the line steepened towards LNAV's own
    // intercept near the line: it would roll out short of the line and in
    // again. A capture's own shallow turn is left to it.
    double intercept = interceptBank(g, c);
    const double circle = turningCircleBank(g, c);
    const double underWay = smoothStep(std::max(0.0, -g.side * c.rollCommand), UNDER_WAY_FROM, UNDER_WAY_WHOLE);
    if (std::isfinite(circle) && intercept > circle) intercept -= underWay * (intercept - circle);
    // Near the line a turn kept on is not steepened to the capture circle:
    // its roll-in lead leaves it no room there, and from the few degrees of
    // bank the straight steering rolls in to correct, it would swing the
    // aircraft through the line and back. It fades in from twice that.
    double captureCircle = onCircle;
    if (turnLeft && onCircle > turningOn)
        captureCircle = turningOn + smoothStep(g.offset, FINE_TRACKING_OFFSET / 2, FINE_TRACKING_OFFSET) * (onCircle - turningOn);
    const double away = std::max({captureCircle, intercept, turningOn});
    // Bank beyond the turn's own takes up a lag in the turn, not its last
    // degrees, where it would only be rolled off again at once.
    const double spare = std::max(0.0, std::fabs(c.bankLimit) - g.bank);
    const bool turning = g.closing > 0 && g.rollOut > 0;
    // The turn's last degrees: what is left of it to turn, the closing angle
    // (on the circle its own angle; begun inside it, more).
    const double ending = turning ? std::clamp((g.closing - g.rollOut) / g.rollOut, 0.0, 1.0) : 1.0;
    // Only a turn onto the course ends there: a turn back to a line passed,
    // banked towards it as its track comes round to closing, is at its
    // start (cut to the capture's own bank the frame the track began to
    // close, a turn back at M.78 began to roll out over the fix, and the
    // next leg's capture, asking the limit again, rolled 0.6 degrees past it).
    const double limit = g.bank + spare * ending;
    // Away from the line on its right is a right turn: a negative roll command.
    bank = -g.side * std::clamp(away, -(g.bank + spare), limit);
    return true;
}

double captureRunAlong(LineCapture c, const StraightSteering& straight, double within, const LineWind& wind) {
    if (!usable(c) || !(c.rollRate > 0) || !std::isfinite(within) || !std::isfinite(straight.perNm) ||
        !std::isfinite(straight.most) || !std::isfinite(wind.along) || !std::isfinite(wind.across))
        return std::numeric_limits<double>::quiet_NaN();
    // Flown through the air at the true airspeed on a heading, the wind
    // added: the law reads the track and the ground speed that give.
    const double track = c.trackError * RADIANS_PER_DEGREE;
    const double airAlong = c.groundSpeed * std::cos(track) - wind.along;
    const double airAcross = c.groundSpeed * std::sin(track) - wind.across;
    const double airspeed = std::hypot(airAlong, airAcross);
    if (!(airspeed > 0)) return std::numeric_limits<double>::quiet_NaN();
    double heading = std::atan2(airAcross, airAlong) / RADIANS_PER_DEGREE;
    // A step a fraction of the roll's lag, and no longer than a second; an
    // hour flown at most.
    const double step = std::clamp(c.rollLag / 2, 0.05, 1.0);
    const double limit = std::fabs(c.bankLimit);
    // Degrees a second the heading turns at a bank (left wing down
    // positive: a right turn, positive here, is a negative bank).
    const auto turnRate = [airspeed](double bank) {
        const double radius = radiusForBank(airspeed, std::fabs(bank));
        return radius > 0 ? -std::copysign(airspeed / SECONDS_PER_HOUR / radius, bank) / RADIANS_PER_DEGREE : 0.0;
    };
    // The bank rolls at the rate the roll loop asks, its command's gap over
    // its lag within the roll rate; asked the whole rate at once (a roll
    // reversed), the aileron stage drops its step and builds the rate on its
    // integral, taking two seconds: rolled through level from 30 degrees at
    // FL220, the bank trailed its ramping command by 11 degrees and turned
    // the aircraft 7 degrees farther the wrong way than a half-second lag.
    double along = 0, bank = c.rollCommand, rate = 0;
    for (double flown = 0; flown < SECONDS_PER_HOUR && along <= within; flown += step) {
        const double straightIntercept = std::min(straight.perNm * std::fabs(c.crossTrack), straight.most);
        c.straightIntercept = straightIntercept;
        double command = 0;
        if (!lineCaptureBank(c, command)) {
            // The straight steering's: a track towards the line at its own
            // intercept, at its heading gain within LNAV's limit.
            const double target = c.crossTrack > 0 ? -straightIntercept : straightIntercept;
            const double left = normalize180(target - c.trackError);
            command = -std::clamp(c.headingGain * left, -limit, limit);
            // Near the line on its course but for what rolling the bank
            // out still turns: the capture is over, once rolled out.
            const double rollOutSeconds = std::fabs(bank) / c.rollRate / 2 + c.rollLag;
            if (std::fabs(c.crossTrack) < FINE_TRACKING_OFFSET &&
                std::fabs(left) <= std::fabs(turnRate(bank)) * rollOutSeconds + straight.perNm * FINE_TRACKING_OFFSET)
                return along + c.groundSpeed / SECONDS_PER_HOUR * rollOutSeconds;
        }
        const double roll = c.rollRate * step;
        c.rollCommand += std::clamp(command - c.rollCommand, -roll, roll);
        const double gap = command - bank;
        const double asked = c.rollLag > 0 ? gap / c.rollLag : gap / step;
        if (std::fabs(asked) < c.rollRate) {
            rate = std::fabs(asked * step) < std::fabs(gap) ? asked : gap / step;
            bank += rate * step;
        } else {
            const double whole = std::copysign(c.rollRate, asked);
            const double left = (whole - rate) * std::exp(-step / START_TURN_ROLL_LAG);
            bank += whole * step - (whole - rate - left) * START_TURN_ROLL_LAG;
            rate = whole - left;
        }
        heading += turnRate(bank) * step;
        const double overAlong = airspeed * std::cos(heading * RADIANS_PER_DEGREE) + wind.along;
        const double overAcross = airspeed * std::sin(heading * RADIANS_PER_DEGREE) + wind.across;
        c.groundSpeed = std::hypot(overAlong, overAcross);
        if (!(c.groundSpeed > 0)) break;
        c.trackError = std::atan2(overAcross, overAlong) / RADIANS_PER_DEGREE;
        along += overAlong * step / SECONDS_PER_HOUR;
        c.crossTrack += overAcross * step / SECONDS_PER_HOUR;
    }
    return std::numeric_limits<double>::infinity();
}
