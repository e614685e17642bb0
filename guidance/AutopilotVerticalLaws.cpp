// The vertical laws: the vertical-speed loop every law ends in, altitude hold
// and capture, the glide slope, the flare, the attitude hold, the flight
// director's pitch bar and the speed protection after the law.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/Units.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesPfd.h"

namespace {

// After a go-around with both channels in CMD the altitude capture waits this long.
constexpr std::int32_t GO_AROUND_CAPTURE_HOLD_MS = 15000;
// With an engine out a climbing capture eases off over this much airspeed
// below the MCP's, kt.
constexpr double CAPTURE_SPEED_BAND_KT = 3;
// A climbing capture asks for no more than the present climb above this, fpm.
constexpr double CAPTURE_LEAST_CLIMB_FPM = 1000;
// How fast a climbing capture eases its climb at most, fpm a minute: some
// 80 fpm a second, what the vertical speed law follows from 3000 fpm.
constexpr double CAPTURE_EASING_FPM_PER_MIN = 4800;

// The height a climb of this rate (fpm) takes to ease off to level, ft.
double easingHeight(double fpm) { return fpm * fpm / (2 * CAPTURE_EASING_FPM_PER_MIN); }

}  // namespace

bool Autopilot::holdsAltitude() const {
    return pitchMode == PITCH_ALT_HOLD || pitchMode == PITCH_ALT_HOLD_CAPTURED ||
           (pitchMode == PITCH_VNAV && fmsVnavPhase(aircraft) == VNAV_LEVEL);
}

int Autopilot::glideSlopeReceiver() { return showsFdCommand1() ? 1 : 2; }

void Autopilot::updateVerticalModes() {
    const auto lock = locked();
    checkAltitudeCapture();
    checkGlideSlopeCapture();

    if (cwsEngaged() || pitchMode == PITCH_NONE) {
        holdPitchAttitude();
    } else {
        switch (pitchMode) {
            case PITCH_VS: flyVerticalSpeed(mcpVerticalSpeed); break;
            case PITCH_ALT_HOLD: flyAltitudeHold(targetAltitude, true); break;
            case PITCH_ALT_HOLD_CAPTURED: flyAltitudeHold(targetAltitude, false); break;
            case PITCH_ALT_ACQ: flyAltitudeAcquire(targetAltitude); break;
            case PITCH_LVL_CHG: flyLevelChange(); break;
            case PITCH_VNAV: flyVnav(); break;
            case PITCH_GS: flyGlideSlope(); break;
            case PITCH_FLARE: flyFlare(); break;
            case PITCH_TOGA: flyTakeoffToga(); break;
            case PITCH_GO_AROUND_CMD:
            case PITCH_GO_AROUND: flyGoAround(); break;
            case PITCH_GO_AROUND_ENGINE_OUT: flyGoAroundEngineOut(); break;
            default: break;
        }
    }
    updateGoAroundCapture();

    autoTrim();
    speedProtection();
}

void Autopilot::speedProtection() {
    if (onGround) return;
    const float v = indicatedAirspeed(aircraft);
    const float m = minManoeuvreSpeed(aircraft);
    // V/S gives way as the speed, 5 s ahead on its trend, reaches level
    // change's own floor: at the minimum manoeuvre speed, one engine climbing
    // at +1500 fpm with the flaps at 5 had lost 25 to 40 kt below V2.
    if (pitchMode == PITCH_VS && v + airData(aircraft).speedTrend / 2 <= speedOnPitchFloor(climbing()))
        setPitchMode(PITCH_LVL_CHG);
    if (!atArmed) {
        if (v <= m && (pitchMode == PITCH_ALT_HOLD || pitchMode == PITCH_ALT_HOLD_CAPTURED ||
                       pitchMode == PITCH_ALT_ACQ || pitchMode == PITCH_GS))
            return;
        if (v >= maxOperatingSpeed(aircraft) && pitchMode != PITCH_LVL_CHG && pitchMode != PITCH_VNAV)
            setPitchMode(PITCH_LVL_CHG);
        return;
    }
    if (atMode == AT_MCP_SPD || atMode == AT_FMC_SPD) return;
    if (pitchMode == PITCH_LVL_CHG || pitchMode == PITCH_VNAV || pitchMode == PITCH_TOGA || isGoAroundMode()) return;
    if (v >= currentMaxSpeed(aircraft) || v <= m) setAtMode(AT_MCP_SPD);
}

void Autopilot::updatePitchCommandRateLimited(float command) {
    const auto lock = locked();
    const bool takeoffOrGoAround = pitchMode >= PITCH_TOGA && pitchMode <= PITCH_GO_AROUND_ENGINE_OUT;
    double step = pitchRateController.maxOutput * frameSeconds;
    if (onGround)
        step *= 2;
    else if (takeoffOrGoAround)
        step /= 2;
    double bar = pitchCommandRateLimited;
    if (std::fabs(command - bar) > step)
        bar += command > bar ? step : -step;
    else
        bar = command;
    bar = clampBetween(pitch - 20.0, pitch + 20.0, bar);
    bar = std::max(bar, double(std::max(pitchUpLimit, pitch - angleOfAttackMargin(aircraft) - 2)));
    if (!onGround && takeoffOrGoAround) bar = std::max(bar, -20.0);
    pitchCommandRateLimited = float(bar);
}

void Autopilot::flyVerticalSpeed(float target) {
    const auto lock = locked();
    const double s = irs1VerticalSpeed(aircraft);
    const double p = vsPredictor.update(frameSeconds, s);

    // The scheduled gain, shaped for this step only: scheduleGains sets it anew.
    if (pitchMode == PITCH_FLARE) {
        vsController.kp *= 1.2;
    } else if (pitchMode == PITCH_GS) {
        vsController.kp *= GS_VS_GAIN_SHARE;
    } else if (holdsAltitude()) {
        vsController.kp *= std::fabs(bank) < 5 && std::fabs(s) < 150 ? 0.6 : 0.8;
    } else if (target <= -1000 && s <= -500) {
        const bool capturing =
            pitchMode == PITCH_ALT_ACQ || (pitchMode == PITCH_VNAV && fmsVnavPhase(aircraft) == VNAV_CAPTURE);
        vsController.kp *= capturing ? 0.7 : VS_DESCENT_GAIN_SHARE;
    }

    const double correction = vsRateController.update(frameSeconds, p, target, 0, 1, 1);
    vsController.update(frameSeconds, p - s, correction, 1, 1);
    pitchCommand = float(clampBetween(pitchUpLimit, pitchDownLimit, vsController.output + speedBrakePitch()));
    driveElevator(cmdEngaged() && elevatorFlown());
    updatePitchCommandRateLimited(pitchCommand);

    if (pitchMode == PITCH_VS && ((mcpAltitude > altitude + 300 && mcpVerticalSpeed < 0) ||
                                  (mcpAltitude < altitude - 300 && mcpVerticalSpeed > 0)))
        cancelVerticalSpeed();
}

// The V/S law asks for a change of rate in proportion to what is left
// (vsRateController) and turns the rate's shortfall into pitch at its
// integral gain; the aircraft answers a degree of pitch with a degree of its
// true airspeed's climb. Together a first-order lag of (1 + a L) / (a k): a
// the pitch law's gain on the rate times the climb a degree gives, k the
// rate law's gain, L the predictor's lead.
double Autopilot::verticalSpeedLagSeconds() const {
    if (!(vsController.ti > 0) || !(vsRateController.kp > 0)) return 0;
    const double perDegree = knotsToFeetPerMinute(trueAirspeed) * RADIANS_PER_DEGREE;
    const double a = std::fabs(vsController.kp / vsController.ti) * perDegree;
    if (!(a > 0)) return 0;
    return (1 + a * vsPredictor.leadTime) / (a * vsRateController.kp);
}

void Autopilot::cancelVerticalSpeed() {
    const auto lock = locked();
    setPitchCommandLimited(pitch);
    setPitchMode(PITCH_NONE);
    armedPitchMode = ARMED_PITCH_NONE;
}

void Autopilot::flyAltitudeHold(float target, bool heldByButton) {
    const auto lock = locked();
    const double present = heldByButton ? baroSensedAltitude(aircraft) : altitude;
    flyVerticalSpeed(float(altController.update(frameSeconds, present, target, 0, 1, 1)));
}

void Autopilot::flyAltitudeAcquire(float target) {
    const auto lock = locked();
    const double s = irs1VerticalSpeed(aircraft);
    if (std::fabs(altitude - target) < 40 && std::fabs(s) <= 100) {
        if (pitchMode == PITCH_VNAV)
            setFmsVnavPhase(aircraft, VNAV_LEVEL);
        else
            setPitchMode(PITCH_ALT_HOLD_CAPTURED);
        return;
    }
    double rate = altAcqController.update(frameSeconds, altitude, target, 0, 1, 1);
    // A climbing capture eases the climb, never steepens it, and no faster
    // than the vertical speed law follows (CAPTURE_EASING_FPM_PER_MIN):
    // taken from a light go-around's pitch-up, the climb went on from 2400
    // to 2800 fpm, and the capture's own easing, in proportion to the
    // altitude left, outran the pitch; the aircraft passed the altitude by
    // 170 ft.
    if (rate > 0) {
        rate = std::min(rate, std::max(s, CAPTURE_LEAST_CLIMB_FPM));
        rate = std::min(rate, std::sqrt(2 * CAPTURE_EASING_FPM_PER_MIN * std::max(target - altitude, 0.0f)));
    }
    // A capture climbs no faster than the speed allows: where the thrust has
    // no more to give, the climb is paid for with the speed. Captured at
    // 1400 fpm from a go-around on one engine, the speed fell 19 kt below
    // the MCP's before the climb had eased; on two, a heavy go-around's
    // capture held 2,400 fpm at the climb limit's N1 and the speed sagged
    // 4 kt. None with the speed, 10 s ahead on its trend,
    // CAPTURE_SPEED_BAND_KT below the speed the A/T holds (a go-around's
    // capture holds the speed it was handed, under the MCP's).
    if (rate > 0) {
        const double ahead = indicatedAirspeed(aircraft) + airData(aircraft).speedTrend;  // 10 s on
        rate *= std::clamp((ahead - goAroundSpeedCap(mcpIas)) / CAPTURE_SPEED_BAND_KT + 1, 0.0, 1.0);
    }
    flyVerticalSpeed(float(rate));
}

void Autopilot::checkAltitudeCapture() {
    const auto lock = locked();
    if (onGround || elapsedMs(now(), liftOffTime(aircraft)) < 5000) return;
    const double d = mcpAltitude - altitude;
    const double s = irs1VerticalSpeed(aircraft);
    double ks = altAcqGain * s;
    // After a go-around on both channels (or its level change on one engine)
    // the capture waits, so that the go-around's pitch-up is not taken for a
    // capture of an altitude it sinks or levels through; an altitude it
    // climbs up to is captured as in any climb, by the vertical speed the
    // pitch-up is heading for: from 1000 ft above the field the missed
    // approach's is seconds away, and waiting took the aircraft 250 to 450 ft
    // through it.
    // One engine's level change climbs too slowly for the pitch-up's
    // heading to count: after a touch of the runway it read a capture 800 ft
    // below the altitude, which the climb could not then hold.
    if (goAroundPitchUp()) {
        const double heading = goAroundVsPredictor.update(frameSeconds, s);
        if (!(d > 0 && s > 0)) return;
        const double climb = pitchMode == PITCH_GO_AROUND_CMD ? std::max(s, heading) : s;
        ks = std::max(altAcqGain * climb, easingHeight(climb));
    } else {
        goAroundVsPredictor.lastInput = s;
        goAroundVsPredictor.smoothedRate = 0;
        // A fast climb is captured where it can ease off (flyAltitudeAcquire).
        if (s > 0) ks = std::max(ks, easingHeight(s));
    }
    const bool reaching = (d > 0 && ks >= d) || (d < 0 && ks <= d);
    const bool capturable = pitchMode == PITCH_NONE || pitchMode == PITCH_VS || pitchMode == PITCH_LVL_CHG ||
                            isGoAroundMode();
    if (reaching && capturable) setPitchMode(PITCH_ALT_ACQ);
}

// The first seconds of a go-around on both channels, or of the level change
// an engine-out go-around becomes with CMD (togaFlag3): its pitch-up.
bool Autopilot::goAroundPitchUp() {
    const bool pitchUp = (bothCmd() && pitchMode == PITCH_GO_AROUND_CMD) ||
                         (cmdEngaged() && pitchMode == PITCH_GO_AROUND_ENGINE_OUT) ||
                         (togaFlag3 && pitchMode == PITCH_LVL_CHG);
    return pitchUp && elapsedMs(now(), pitchModeChangeTime) <= GO_AROUND_CAPTURE_HOLD_MS;
}

bool Autopilot::isAltitudeWithinCapture(float target) {
    const auto lock = locked();
    if (onGround || radioAltitude(aircraft) < 100) return false;
    const double d = target - altitude;
    const double ks = altAcqGain * irs1VerticalSpeed(aircraft);
    if (d > 0) return d <= std::max(150.0, ks);
    if (d < 0) return d >= std::min(-150.0, ks);
    return false;
}

void Autopilot::checkGlideSlopeCapture() {
    const auto lock = locked();
    if (rollMode != ROLL_VOR_LOC || (armedPitchMode != ARMED_GS && armedPitchMode != ARMED_GS_AND_VS)) return;
    const NavReceiverReading r = navReceiver(aircraft, glideSlopeReceiver());
    if (r.glideslope && std::fabs(glideSlopeDots(r)) <= 0.4) setPitchMode(PITCH_GS);
}

double Autopilot::glideSlopeDots(const NavReceiverReading& r) { return r.glideslopeDeviation / 120.0 * 0.7 / 0.3; }

void Autopilot::stabiliserTrimStep(float amount) {
    const auto lock = locked();
    const double trim = std::clamp(stabiliserTrim(aircraft) / CONTROL_FULL_SCALE + amount, -1.0, 1.0);
    sendSimKeyEvent(EVENT_ELEVATOR_TRIM_SET, std::uint32_t(truncateToInt32(trim * CONTROL_FULL_SCALE)));
}

void Autopilot::flyGlideSlope() {
    const auto lock = locked();
    const std::int32_t t = now();
    const NavReceiverReading r1 = navReceiver(aircraft, 1);
    const NavReceiverReading r2 = navReceiver(aircraft, 2);
    if (gs1SignalValid && !r1.glideslope) gs1SignalLostTime = t;
    gs1SignalValid = r1.glideslope;
    if (gs2SignalValid && !r2.glideslope) gs2SignalLostTime = t;
    gs2SignalValid = r2.glideslope;
    const bool lost1 = !gs1SignalValid && elapsedMs(t, gs1SignalLostTime) > 5000;
    const bool lost2 = !gs2SignalValid && elapsedMs(t, gs2SignalLostTime) > 5000;

    if (bothCmd()) {
        if (lost1 || lost2) {
            setPitchMode(PITCH_NONE);
            armedPitchMode = ARMED_PITCH_NONE;
            setRollMode(ROLL_NONE);
            setApA(CHANNEL_OFF);
            setApB(CHANNEL_OFF);
            return;
        }
    } else {
        const bool side1 = showsFdCommand1();
        const bool side2 = showsFdCommand2();
        if ((side1 && std::int32_t(r1.navActive) != nav1FrequencyAtCapture) ||
            (side2 && std::int32_t(r2.navActive) != nav2FrequencyAtCapture) || rollMode != ROLL_VOR_LOC) {
            setPitchMode(PITCH_NONE);
            armedPitchMode = ARMED_PITCH_NONE;
            setRollMode(ROLL_NONE);
            return;
        }
        if ((side1 && lost1) || (side2 && lost2)) {
            setRollMode(ROLL_NONE);  // the next tick ends the pitch mode by the roll-mode test
            return;
        }
    }

    const float ra = radioAltitude(aircraft);
    if (bothCmd() && armedPitchMode != ARMED_FLARE && ra < 1500) armedPitchMode = ARMED_FLARE;
    if (gsTrimPending && ra <= 400 && cmdEngaged()) {
        stabiliserTrimStep(trim400);
        gsTrimPending = false;
    }
    // FLARE engages here, and this tick still flies the beam's path: the
    // flare law takes over from the next.
    if (bothCmd() && armedPitchMode == ARMED_FLARE && ra <= 50) setPitchMode(PITCH_FLARE);

    // The path: the nominal descent rate of the beam's angle over the ground
    // speed along the course, corrected by the deviation.
    const NavReceiverReading& r = glideSlopeReceiver() == 1 ? r1 : r2;
    const double g = knotsToFeetPerMinute(gpsGroundSpeed(aircraft) *
                                          std::cos((r.localizerCourse - gpsTrueTrack(aircraft)) * RADIANS_PER_DEGREE));
    const double gamma = r.glideslopeAngle;
    const double nominal = g * std::tan(-gamma * RADIANS_PER_DEGREE);
    const double delta = 0.3 * glideSlopeDots(r);
    const double x = g * std::sin(-(gamma + delta) * RADIANS_PER_DEGREE) - nominal;
    const double correction = gsController.update(frameSeconds, x, 0, 0, 1, 1);
    flyVerticalSpeed(float(std::min(nominal + correction, -200.0)));
}

void Autopilot::flyFlare() {
    const auto lock = locked();
    if (isRadioAltimeterFailed(aircraft)) {
        setPitchMode(PITCH_NONE);
        setRollMode(ROLL_NONE);
        setApA(CHANNEL_OFF);
        setApB(CHANNEL_OFF);
        return;
    }
    const float ra = radioAltitude(aircraft);
    if (atMode == AT_MCP_SPD && ra <= 27) setAtMode(AT_RETARD);
    flyVerticalSpeed(ra > 40 ? -300.0f : ra > 25 ? -100.0f : -50.0f);
}

void Autopilot::holdPitchAttitude() {
    const auto lock = locked();
    if (cwsPitchActive) {
        setHoldPitchLimited(pitch);
        resetPitchControllerToElevator();
    } else {
        driveElevator((apA != CHANNEL_OFF || apB != CHANNEL_OFF) && !onGround);
    }
}
