// The lateral laws: the VOR/LOC capture and the laws that turn heading
// select, VOR/LOC, LNAV, the roll and heading holds and the go-around track
// into a bank command for the aileron stage; and the turn law the flight
// plan's geometry shares.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "guidance/Autopilot.h"
#include "guidance/LnavCapture.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "module/SystemQueries.h"
#include "nav/FlightPlan.h"

namespace {

constexpr std::int32_t BACK_COURSE_FLAG = 4;

double limitedTo(double value, double limit) { return clampBetween(-limit, limit, value); }

// LNAV banks no more than this with the flaps at or beyond this.
constexpr double LNAV_FLAPS_BANK = 20;  // degrees
constexpr float LNAV_FLAPS_ANGLE = 15;  // degrees
// LNAV's roll command is handed over from a step back where the bank rolls
// faster than the first (degrees a second), wholly from the second, and
// the new command lies behind the bank by up to this (degrees); what is
// handed over is held while the bank rolls on towards it as fast.
constexpr double HAND_OVER_ROLLING_FROM = 0.5, HAND_OVER_ROLLING = 1.5;
constexpr double HAND_OVER_BEHIND = 0.5;
// The bank is still rolling in while it trails its command by more than this, degrees.
constexpr double ROLL_IN_BANK_GAP = 2.5;
// The ground speed over the true airspeed by which a path's turn rate is
// taken for the heading's, within bounds only a bad reading meets.
constexpr double ARC_RATE_RATIO_MIN = 0.5;
constexpr double ARC_RATE_RATIO_MAX = 1.5;
// The arc law's bank on the path's offset (degrees a NM, at most
// ARC_OFFSET_BANK_MAX) and on the track's angle to it (degrees a degree),
// at most ARC_PATH_BANK either way: the turn-rate loop alone corrects too
// slowly to damp its own swing. The offset's share is held below the whole
// so that the track's damps it whatever the offset.
constexpr double ARC_OFFSET_BANK = 20;
constexpr double ARC_OFFSET_BANK_MAX = 3;
constexpr double ARC_TRACK_BANK = 1.4;
constexpr double ARC_PATH_BANK = 5;
// The hold comes in over this many seconds once the bank has rolled into
// the arc (within ROLL_IN_BANK_GAP of the arc's own), wherever the aircraft
// is on it, and goes out as fast while the bank is farther from it than that
// and ARC_PATH_BANK: none while the bank rolls in, and little in a short
// arc's few seconds. Held only near the arc and along it (0.25 NM, 5
// degrees), a turn banked at LNAV's limit in a tailwind drifted 0.55 NM
// outside its arc and then, unheld, closed on it 40 degrees ahead of its
// track, crossed it and was taken by the chords the other way.
constexpr double ARC_PATH_RAMP = 15;
// Nor where the arc's own bank is within this of LNAV's limit (degrees),
// fading out towards it: an arc laid steeper than the limit is flown at the
// limit as before, not eased off by a track ahead of it at its start.
constexpr double ARC_PATH_HEADROOM = 2;
// Until captured, LNAV holds its engage heading farther off its path than this, NM.
constexpr double LNAV_CAPTURE_DISTANCE = 3.0;
// A capture is over once the aircraft is this close to its line (NM) and
// this close to its course (degrees).
constexpr double CAPTURED_OFFSET = 0.3;
constexpr double CAPTURED_TRACK = 10.0;

// The active leg is flown on a straight line now, which LNAV captures with
// a turn onto it: a straight piece of a leg, or an intercept leg's rhumb
// line; not the sides and turns of a hold, nor a DME arc.
bool capturesLine(const FlightPlanLeg& leg) {
    if (leg.isHold() || leg.trmLeg.legType == LEG_AF) return false;
    if (leg.pathMode == PATH_INTERCEPT) return true;
    const int piece = leg.carriedValue;
    return piece >= 0 && piece < int(leg.path.size()) && leg.path[std::size_t(piece)].turnDirection == TURN_NONE;
}

}  // namespace

bool Autopilot::activeLegIsIntercept() const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    const int index = plan ? plan->activeLegIndex : -1;
    return plan && index >= 0 && index < plan->legCount() && plan->legs[index].pathMode == PATH_INTERCEPT;
}

namespace {

// The active leg is flown on a turn of its path now: a curved piece of a
// route's leg, not a hold's turn nor a DME arc.
bool turnsBackToCurve(const FlightPlanLeg& leg) {
    if (leg.isHold() || leg.trmLeg.legType == LEG_AF || leg.pathMode == PATH_INTERCEPT) return false;
    const int piece = leg.carriedValue;
    return piece >= 0 && piece < int(leg.path.size()) && leg.path[std::size_t(piece)].turnDirection != TURN_NONE;
}

}  // namespace

void Autopilot::scheduleHeadingGain(float speed) {
    const auto lock = locked();
    // Equal speeds leave no schedule: the low-speed gain holds. Reversed
    // bounds are put in order before the speed is limited to them.
    if (hdgHiSpd == hdgLoSpd) {
        headingController.kp = hdgLoKp;
        return;
    }
    const double lo = std::min(hdgLoSpd, hdgHiSpd);
    const double hi = std::max(hdgLoSpd, hdgHiSpd);
    const double s = clampBetween(lo, hi, std::isnan(speed) ? lo : double(speed));
    headingController.kp = hdgLoKp + (s - hdgLoSpd) / (hdgHiSpd - hdgLoSpd) * (hdgHiKp - hdgLoKp);
}

double Autopilot::turnRadiusForHeadingChange(double headingChange, double speed, double* anticipation,
                                             double altitudeFeet) {
    const auto lock = locked();
    scheduleHeadingGain(float(speed));
    const double b = headingController.update(frameSeconds, 0, headingChange, 0, 1, 1);
    return turnRadiusForBank(limitedTo(b, maxBank * bankLimitFactor(altitudeFeet)), speed, headingChange,
                             anticipation);
}

double Autopilot::lnavBankLimit(double ias) {
    const auto lock = locked();
    const double clean = ias < lnavMaxBankIas ? std::min(double(maxBank), lnavMaxBank) : double(maxBank);
    // The arc's law as well as the straight's: with the arc's own limit
    // alone, a hold's turn at flaps 15 banked 30 degrees, 10 beyond the 20
    // the track law keeps there.
    return flapAngle(aircraft) >= LNAV_FLAPS_ANGLE ? std::min(clean, LNAV_FLAPS_BANK) : clean;
}

LineCapture Autopilot::lineCaptureFor(const LnavState& l) {
    const auto lock = locked();
    LineCapture c;
    c.crossTrack = l.crossTrack;
    c.trackError = normalize180(gpsTrueTrack(aircraft) - l.desiredTrack);
    c.groundSpeed = irs1GroundSpeed(aircraft);
    c.bankLimit = lnavBankLimit(indicatedAirspeed(aircraft));
    // Laid as the fly-by turns are, with the turn law's bank at the altitude.
    c.turnBank = std::min(c.bankLimit, maxBank * bankLimitFactor(altitude));
    scheduleHeadingGain(float(c.groundSpeed));
    c.headingGain = std::fabs(headingController.kp);
    c.rollRate = std::fabs(rollRateController.maxOutput);
    c.rollLag = rollRateController.kp > 0 ? 1.0 / rollRateController.kp : 0.0;
    c.rollCommand = rollCommandRateLimited;
    c.straightIntercept = std::min(std::fabs(lnavController.kp * l.steering), std::fabs(lnavController.maxOutput));
    return c;
}

void Autopilot::watchCaptureUnderway(const FlightPlanLeg& leg, const LnavState& l) {
    const auto lock = locked();
    if (!lnavCaptured) return;
    if (turnsBackToCurve(leg)) {
        // A turn of the path flown, on its arc or steered back to it on its
        // chords, is a capture of the line it leads onto begun: flown on
        // onto the new line of a route changed in the turn (its fix
        // sequenced at the EXEC), whatever the cross-track reads then. Held
        // only until the arc steering took the aircraft up, a route changed
        // 7 degrees into a turn, its new line 3.06 NM off, left the aircraft
        // in the roll hold, circling.
        lnavCaptureUnderway = true;
        return;
    }
    // A tick that moved to another piece or leg still reads the last one's
    // offset: the new line is judged from the next. Judged at once, a route
    // changed in a turn read the turn's arc as the new line's, ended the
    // capture, and LNAV left a tick later with the line 3 NM off.
    if (!capturesLine(leg) || l.arcSteering || l.segmentChanged) return;
    const double trackError = normalize180(gpsTrueTrack(aircraft) - l.desiredTrack);
    const bool onLine = std::fabs(l.crossTrack) < CAPTURED_OFFSET && std::fabs(trackError) < CAPTURED_TRACK;
    if (onLine) lnavCaptureUnderway = false;
}

double Autopilot::lnavHandedOver(double command) {
    const auto lock = locked();
    if (!lnavSteered || !std::isfinite(lnavHandOver)) lnavHandOver = 0;
    lnavSteered = true;
    // What is left of an earlier step fades out once the bank has stopped
    // rolling on towards it: at the roll rate, its last degrees as the roll
    // loop closes on a command, gently, not stopping a ramp at once with the
    // bank rolling on behind it.
    const double dt = std::max(0.0, double(frameSeconds));
    const double pace = std::fabs(rollRateController.maxOutput) * dt;
    const double lag = rollRateController.kp > 0 ? 1.0 / rollRateController.kp : 0.0;
    const double rate = dt > 0 ? (double(bank) - double(previousBank)) / dt : 0.0;
    const double onTowards = (lnavHandOver >= 0 ? 1 : -1) * rate;
    const double fade = (lag > 0 ? std::clamp(std::fabs(lnavHandOver) * dt / lag, pace / 50, pace) : pace) *
                        (1 - smoothStep(onTowards, HAND_OVER_ROLLING_FROM, HAND_OVER_ROLLING));
    double h = std::fabs(lnavHandOver) > fade ? lnavHandOver - std::copysign(fade, lnavHandOver) : 0.0;
    // A step beyond that pace back against a roll under way (the new command
    // behind the bank as it rolls) is taken up into what is to fade. A step
    // from a steady bank (a turn's roll out) the roll loop takes as it is:
    // the turns are laid for it.
    const double step = command + h - double(rollCommand);
    const double excess = step - clampBetween(-pace, pace, step);
    const double way = rate >= 0 ? 1 : -1;
    const double behind = way * (double(bank) - command);
    const double taken = excess * smoothStep(std::fabs(rate), HAND_OVER_ROLLING_FROM, HAND_OVER_ROLLING) *
                         smoothStep(behind, 0, HAND_OVER_BEHIND);
    if (taken != 0) {
        h -= taken;
        // No farther on than twice the lead of the roll loop's command over
        // the bank at this roll rate: a last command the bank was hardly
        // following (a law's brief call the other way from a steady bank)
        // is not handed over.
        const double rolling = double(bank) + 2 * rate * lag;
        if (way * (command + h - rolling) > 0) h = rolling - command;
    }
    lnavHandOver = h;
    return command + h;
}

void Autopilot::updateRollCommandRateLimited(float target) {
    const auto lock = locked();
    const double step = rollRateController.maxOutput * frameSeconds;
    if (std::fabs(target - rollCommandRateLimited) > step)
        rollCommandRateLimited += float(target > rollCommandRateLimited ? step : -step);
    else
        rollCommandRateLimited = target;
}

void Autopilot::checkVorLocCapture() {
    const auto lock = locked();
    if (armedRollMode != ARMED_VOR_LOC) return;
    const NavReceiverReading r = navReceiver(aircraft, showsFdCommand1() ? 1 : 2);
    if (!r.navSignal) return;

    double dots;
    double angle;
    if (r.localizer) {
        dots = r.courseDeviation / 127.0 * 2.5;
        angle = r.localizerCourse - irsSensedTrueHeading(aircraft, 1);
    } else {
        dots = r.courseDeviation / 127.0 * 2;
        angle = r.selectedCourse - irsHeading(aircraft, 1);
    }
    const double a = std::min(std::fabs(normalize180(std::fmod(angle, 360.0))), 60.0);
    const double t = a * 100 / 60;
    const bool capture = r.localizer ? std::fabs(dots) <= 1.9
                                     : std::fabs(dots) <= 0.7 || t >= std::fabs(r.courseDeviation);
    if (!capture) return;

    const NavReceiverReading r1 = navReceiver(aircraft, 1);
    const NavReceiverReading r2 = navReceiver(aircraft, 2);
    nav1FrequencyAtCapture = std::int32_t(r1.navActive);
    nav2FrequencyAtCapture = std::int32_t(r2.navActive);
    nav1SignalValid = r1.navSignal;
    nav2SignalValid = r2.navSignal;
    if (guidanceAvailable()) {
        const std::int32_t old = rollMode;
        rollMode = ROLL_VOR_LOC;
        headingController.integral = 0;
        vorController.integral = 0;
        locController.integral = 0;
        if (rollMode != old) rollModeChangeTime = now();
    }
    armedRollMode = ARMED_ROLL_NONE;
}

void Autopilot::updateLateral() {
    const auto lock = locked();
    checkVorLocCapture();
    if (cwsEngaged()) {
        rollHoldLaw();
        return;
    }
    switch (rollMode) {
        case ROLL_NONE: rollHoldLaw(); break;
        case ROLL_HDG_SEL: headingLaw(mcpHeading, false, true); break;
        case ROLL_VOR_LOC: vorLocLaw(); break;
        case ROLL_LNAV: lnavLaw(); break;
        case ROLL_NO_LAW: updateRollCommandRateLimited(0); break;
        case ROLL_TRACK_HOLD: trackLaw(goAroundTrack); break;
        default: break;
    }
}

void Autopilot::headingLaw(float target, bool useTrueHeading, bool useBankLimit) {
    const auto lock = locked();
    const double present = useTrueHeading ? irsTrueHeading(aircraft, 1) : irsReferenceHeading(aircraft, 1);
    const double e = normalize180(normalize180(target) - normalize180(present));
    scheduleHeadingGain(irs1GroundSpeed(aircraft));
    double b = headingController.update(frameSeconds, 0, clampBetween(-90.0, 90.0, e), 0, 1, 1);
    if (useBankLimit) b = limitedTo(b, bankLimit);
    rollCommand = float(limitedTo(b, maxBank));
    driveAilerons(!onGround && (cmdEngaged() || (!cwsRollActive && (cwsEngaged() || rollMode == ROLL_NONE))));
    updateRollCommandRateLimited(rollCommand);
}

void Autopilot::trackLaw(float target) {
    const auto lock = locked();
    const double e = normalize180(normalize180(target) - normalize180(gpsTrueTrack(aircraft)));
    scheduleHeadingGain(irs1GroundSpeed(aircraft));
    double b = headingController.update(frameSeconds, 0, clampBetween(-90.0, 90.0, e), 0, 1, 1);
    // LNAV's limit whatever its law: the arc law's below its speed too, not
    // only with the flaps at 15 (a turn's last part or a leg's start turn
    // flown on chords banked to 30 degrees at 180 kt).
    if (rollMode == ROLL_LNAV) {
        const double limit = lnavBankLimit(indicatedAirspeed(aircraft));
        b = limitedTo(lnavHandedOver(limitedTo(b, limit)), limit);
    }
    rollCommand = float(limitedTo(b, maxBank));
    driveAilerons(cmdEngaged() && !onGround);
    updateRollCommandRateLimited(rollCommand);
}

void Autopilot::rollHoldLaw() {
    const auto lock = locked();
    if (cwsRollActive) {
        holdBank = presentBankLimited();
        resetBankControllerToAilerons();
        return;
    }
    if (onGround) holdHeading = irsReferenceHeading(aircraft, 1);
    if (bankHoldMode)
        driveAilerons((apA != CHANNEL_OFF || apB != CHANNEL_OFF) && !onGround);
    else
        headingLaw(holdHeading, false, false);
}

void Autopilot::vorLocLaw() {
    const auto lock = locked();
    const std::int32_t t = now();
    const NavReceiverReading r1 = navReceiver(aircraft, 1);
    const NavReceiverReading r2 = navReceiver(aircraft, 2);
    if (nav1SignalValid && !r1.navSignal) nav1SignalLostTime = t;
    if (nav2SignalValid && !r2.navSignal) nav2SignalLostTime = t;
    nav1SignalValid = r1.navSignal;
    nav2SignalValid = r2.navSignal;
    // Each master side watches its own receiver; with both channels in CMD
    // and both directors on, both sides are master. With no master side the
    // law flies receiver 2, so that one is watched.
    const bool side1 = showsFdCommand1();
    const bool side2 = showsFdCommand2() || !side1;
    if ((side1 && !nav1SignalValid && elapsedMs(t, nav1SignalLostTime) > 5000) ||
        (side2 && !nav2SignalValid && elapsedMs(t, nav2SignalLostTime) > 5000)) {
        setRollMode(ROLL_NONE);
        return;
    }

    const NavReceiverReading& r = side1 ? r1 : r2;
    if (!r.localizer) {
        const double dots = r.courseDeviation / 127.0 * 2;
        const double out = vorController.update(frameSeconds, 0, dots, 0, 1, 1);
        const double target = normalize360(out + (r.selectedCourse - smoothedDriftAngle(aircraft)) +
                                           normalize360(-r.stationVariation));
        headingLaw(float(target), true, true);
    } else {
        const double dots = r.courseDeviation / 127.0 * 2.5;
        double course = r.localizerCourse - driftAngle(aircraft);
        if (r.backCourse) course += 180;
        const double out = locController.update(frameSeconds, 0, dots, 0, 1, 1);
        headingLaw(float(normalize360(out + course)), true, false);
    }
}

double Autopilot::arcHeadingRate(double trackRate) const {
    // The path's turn rate is its track's; the aircraft's own, which it is
    // compared with, its heading's: in a headwind slower by the ground speed
    // over the true airspeed. Compared as they were, the standing error was
    // held off only by an error off the arc, 0.17 NM inside a 150 degree
    // fly-by at M.78 into 30 kt.
    const double gs = irs1GroundSpeed(aircraft);
    if (!(trueAirspeed > 0) || !(gs > 0)) return trackRate;
    return trackRate * std::clamp(gs / trueAirspeed, ARC_RATE_RATIO_MIN, ARC_RATE_RATIO_MAX);
}

double Autopilot::arcPathBank(const LnavState& l, double arcBank) {
    // Right of the path or tracking right of it, bank left (positive): a
    // proportional and damped hold of the arc. Through the long arc of a
    // 150 degree fly-by at 400 kt the turn-rate loop swung the aircraft from
    // 0.2 NM outside to 0.12 NM inside with the track 3 degrees ahead, and
    // the roll out ended 0.17-0.22 NM off the next line.
    const double trackError = normalize180(gpsTrueTrack(aircraft) - l.desiredTrack);
    const double gap = std::fabs(bank - arcBank);
    const double towards = gap <= ROLL_IN_BANK_GAP ? 1 : gap > ROLL_IN_BANK_GAP + ARC_PATH_BANK ? -1 : 0;
    arcPathWeight = clampBetween(0.0, 1.0, arcPathWeight + towards * frameSeconds / ARC_PATH_RAMP);
    const double wanted =
        limitedTo(ARC_OFFSET_BANK * l.crossTrack, ARC_OFFSET_BANK_MAX) + ARC_TRACK_BANK * trackError;
    const double headroom = lnavBankLimit(indicatedAirspeed(aircraft)) - std::fabs(arcBank);
    return arcPathWeight * clampBetween(0.0, 1.0, headroom / ARC_PATH_HEADROOM) * limitedTo(wanted, ARC_PATH_BANK);
}

void Autopilot::lnavLaw() {
    const auto lock = locked();
    const LnavState l = fmsLnav(aircraft);
    // An intercept leg LNAV flies is a capture begun from its engagement:
    // the heading held until the capture turn, the engagement test passed,
    // is LNAV's own. Tested again as the wind carried the aircraft on, at
    // FL370 in 60 kt it failed just before the turn was due, and LNAV left.
    if (!lnavCaptured && activeLegIsIntercept()) lnavCaptureUnderway = true;
    // A capture under way is flown to its end, onto its line or, where its
    // fix is passed first, onto the next leg's: its turn may carry the
    // aircraft beyond 3 NM with a heading that no longer meets the line.
    if (!l.captureAllowed && !lnavCaptureUnderway) {
        setRollMode(ROLL_NONE);
        // On an intercept leg too: the heading held (a crosswind carrying the
        // track parallel to the line) no longer meets the line before its fix,
        // and the crew is told why LNAV has gone.
        if (l.interceptWarn || activeLegIsIntercept()) postFmsMessage(aircraft, "NOT ON INTERCEPT HEADING", 0);
        return;
    }

    const FlightPlan* plan = fmsActivePlan(aircraft);
    const int index = plan ? plan->activeLegIndex : 0;
    if (!plan || index < 0 || index >= plan->legCount()) {
        rollCommand = presentBankLimited();
        setRollMode(ROLL_NONE);
        armedRollMode = ARMED_ROLL_NONE;
        return;
    }
    const FlightPlanLeg& leg = plan->legs[index];
    if (leg.path.empty() || leg.carriedValue >= std::int32_t(leg.path.size())) return;

    if (!lnavCaptured) {
        arcPathWeight = 0;
        // The heading is held until the path is near, or, onto a line, until
        // the capture turn onto it is due, which a fast aircraft's turn
        // needs farther off than that.
        const bool line = capturesLine(leg) && !l.arcSteering;
        if (std::fabs(l.crossTrack) > LNAV_CAPTURE_DISTANCE && !(line && captureTurnDue(lineCaptureFor(l)))) {
            lnavSteered = false;
            headingLaw(lnavEngageHeading, false, false);
            return;
        }
        lnavCaptured = true;
        lnavCaptureUnderway = line;
    }
    watchCaptureUnderway(leg, l);
    if (!l.arcSteering) {
        turnRateController.reset(0);
        arcPathWeight = 0;
    }
    if (l.segmentChanged) {
        clearFmsLnavSkipFlag(aircraft);
        return;
    }

    if (leg.isManualTermination()) {
        if (leg.isHeadingLeg()) {
            lnavSteered = false;
            headingLaw(float(leg.magneticCourse()), false, false);
        } else {
            trackLaw(float(leg.course));
        }
        return;
    }

    if (l.arcSteering) {
        // Toward the arc whichever way the turn goes: the cross-track error
        // is positive right of the path in both.
        const double c = crossTrackController.update(frameSeconds, 0, clampBetween(-1.0, 1.0, l.crossTrack), 0, 1, 1);
        const double correction = turnRateController.output;
        turnRateController.update(frameSeconds, c + arcHeadingRate(l.turnRate) - filteredTurnRate, 0, 1, 1);
        // Rolling into a turn from wings level (a fly-by turn from the
        // straight before it; the turn a leg starts with after a direct-to,
        // a fly-over fix or a climb) the turn rate lags by the roll, not by
        // any error of the path: wound up meanwhile, the correction carried a
        // direct leg's long turns at altitude 0.3 NM inside their arc, and
        // held a fly-by's arc a degree tight long after the roll. It holds
        // until the bank has caught up.
        if (leg.turnAfterStraight(leg.carriedValue) && std::fabs(bank - rollCommand) > ROLL_IN_BANK_GAP)
            turnRateController.output = turnRateController.previousOutput = correction;
        double b = turnRateController.output + l.bankAngle;
        b += arcPathBank(l, b);
        if ((l.bankAngle < 0 && b > 0) || (l.bankAngle > 0 && b < 0)) b = l.bankAngle / 2;
        const double limit = lnavBankLimit(indicatedAirspeed(aircraft));
        // Nor does the loop gather a step that carries the command farther
        // past LNAV's bank limit: an arc laid steeper than the limit is flown
        // at the limit, and the 3 degrees the loop wound up meanwhile (a 240
        // degree turn at M.78 in a tailwind) held the rest of the turn 0.6 NM
        // inside its arc, rolled out onto the next line with a swing each way.
        const double step = turnRateController.output - correction;
        if (std::fabs(b) > limit && step * b > 0) {
            b -= step;
            turnRateController.output = turnRateController.previousOutput = correction;
        }
        rollCommand = float(limitedTo(lnavHandedOver(limitedTo(b, limit)), limit));
        driveAilerons(cmdEngaged() && !onGround);
        updateRollCommandRateLimited(rollCommand);
        return;
    }

    if (l.legCourse != 0 && l.desiredTrack == 0) {
        clearFmsLnavSkipFlag(aircraft);
        return;
    }
    if (capturesLine(leg)) {
        double b = 0;
        if (lineCaptureBank(lineCaptureFor(l), b)) {
            // Off the line, a turn onto it has begun.
            if (std::fabs(l.crossTrack) >= CAPTURED_OFFSET) lnavCaptureUnderway = true;
            rollCommand = float(limitedTo(lnavHandedOver(b), maxBank));
            driveAilerons(cmdEngaged() && !onGround);
            updateRollCommandRateLimited(rollCommand);
            return;
        }
    }
    const double out = lnavController.update(frameSeconds, 0, l.steering, 0, 1, 1);
    trackLaw(float(normalize360(out + l.desiredTrack)));
}
