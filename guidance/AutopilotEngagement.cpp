// The MCP buttons, the engagement of the channels and flight directors, the
// master side, and the disconnect lamps and altitude alert.
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"

namespace {

// Sound numbers for the calls below: the two disconnect sounds go to playSound, and the altitude
// alert goes to enqueueSound.
constexpr int SOUND_AP_DISCONNECT = 40;
constexpr int SOUND_ALTITUDE_ALERT = 41;
constexpr int SOUND_AT_DISCONNECT = 50;

// Either armed value that includes the glide slope counts, so in pressApp a glide slope armed
// alone and one armed with V/S both disarm.
bool isGsArmedValue(std::int32_t armed) { return armed == ARMED_GS || armed == ARMED_GS_AND_VS; }

}  // namespace

// Channels.

void Autopilot::setApA(std::int32_t state) {
    // The lock is taken here even when the caller already holds it, for example toggleAutopilot,
    // toggleDisengageBar and the key commands. Both setters funnel into setChannel with the
    // channel number.
    const auto lock = locked();
    setChannel(1, state);
}

void Autopilot::setApB(std::int32_t state) {
    const auto lock = locked();
    setChannel(2, state);
}

void Autopilot::setChannel(int channel, std::int32_t state) {
    // A state no switch can give is not taken.
    if (state < CHANNEL_OFF || state > CHANNEL_CWS) return;
    // References let one body serve both channels. Every write below lands directly in apA/apB and
    // their change times.
    std::int32_t& ap = channel == 1 ? apA : apB;
    std::int32_t& changeTime = channel == 1 ? apAChangeTime : apBChangeTime;
    // Sampled before any change, including the nested call that turns the other channel off.
    // Handing CMD from one channel to the other keeps cmdEngaged() true at both samples, so it
    // sounds nothing.
    const bool wasCmd = cmdEngaged();

    // The hardware MCP's disengage switch counts only when the kit opened (kitOpenResult 0) and at
    // least one unit is counted.
    const bool barSwitchSet = kitOpenResult == 0 && mcp60Count > 0 && (mcp60Controls.switches & 1) != 0;
    // The request is overwritten, not refused, so an engaged channel is still turned off and its
    // change recorded. The channel number doubles as the IRS index.
    if (disengageBarDown || barSwitchSet || irsState(aircraft, channel) < IRS_STATE_NAVIGATING) {
        state = CHANNEL_OFF;
    } else if (radioAltitude(aircraft) < 1000 && state != CHANNEL_OFF) {
        setPitchMode(PITCH_NONE);
        setRollMode(ROLL_NONE);
    }

    // Nothing is stamped when the state is unchanged, so a repeated request keeps the original
    // change time that sideIsMaster uses to find the channel engaged first.
    if (state != ap) {
        ap = state;
        changeTime = now();
        // Both channels stay engaged only in CMD on an approach above 800 ft.
        const bool dualApproach = bothCmd() && isApproachMode() && radioAltitude(aircraft) > 800;
        // The other channel goes through setChannel too, so its change time, holds and disconnect
        // check are handled the same way.
        if (!dualApproach && apA != CHANNEL_OFF && apB != CHANNEL_OFF) setChannel(channel == 1 ? 2 : 1, CHANNEL_OFF);
        // Entering CWS, or engaging with no pitch mode, captures the present pitch as the hold.
        if (state == CHANNEL_CWS || pitchMode == PITCH_NONE) setHoldPitchLimited(pitch);
        if (state == CHANNEL_CWS || rollMode == ROLL_NONE) {
            holdBank = presentBankLimited();
            // Beyond 6 degrees either way the present bank is held. Within it, rollHoldLaw flies
            // holdHeading wings level.
            bankHoldMode = std::fabs(bank) > 6;
            holdHeading = irsReferenceHeading(aircraft, 1);
        }
    }

    // Only a loss of CMD lights the lamp and sounds; engaging, or changing between channels, does
    // not.
    if (wasCmd && !cmdEngaged()) {
        apDisconnectWarning = WARNING_DISENGAGED;
        playSound(aircraft, SOUND_AP_DISCONNECT, false);
    }
}

// Any channel engaged, in CMD or CWS, means the press turns both off. Only with both off does it
// engage A in CMD.
void Autopilot::toggleAutopilot() {
    const auto lock = locked();
    if (apA == CHANNEL_OFF && apB == CHANNEL_OFF) {
        setApA(CHANNEL_CMD);
    } else {
        setApA(CHANNEL_OFF);
        setApB(CHANNEL_OFF);
    }
}

// While the bar is down, setChannel forces every request to OFF. Raising the bar engages nothing
// by itself.
void Autopilot::toggleDisengageBar() {
    const auto lock = locked();
    if (disengageBarDown) {
        disengageBarDown = false;
        return;
    }
    disengageBarDown = true;
    setApA(CHANNEL_OFF);
    setApB(CHANNEL_OFF);
}

// The time is stamped on and off alike; sideIsMaster compares the stamps only when both directors
// are on.
void Autopilot::toggleFd1() {
    const auto lock = locked();
    fd1On = !fd1On;
    fd1SwitchTime = now();
}

void Autopilot::toggleFd2() {
    const auto lock = locked();
    fd2On = !fd2On;
    fd2SwitchTime = now();
}

// Only disarming lights the A/T lamp and sounds. Arming is silent.
void Autopilot::toggleAtArm() {
    const auto lock = locked();
    atArmed = !atArmed;
    if (!atArmed) {
        atDisconnectWarning = WARNING_DISENGAGED;
        playSound(aircraft, SOUND_AT_DISCONNECT, true);
    }
}

// The master side: the channel in CMD, the one engaged first when both are,
// else the flight director switched on first. With both channels in CMD each
// side whose director is on is master.
bool Autopilot::sideIsMaster(int side) const {
    // A dark MCP gives neither side the command bars.
    if (mcpDark) return false;
    const bool fd = side == 1 ? fd1On : fd2On;
    const bool otherFd = side == 1 ? fd2On : fd1On;
    const std::int32_t ap = side == 1 ? apA : apB;
    const std::int32_t otherAp = side == 1 ? apB : apA;
    // Side 1 wins a tie of times.
    const auto first = [side](std::int32_t mine, std::int32_t other) {
        return side == 1 ? std::uint32_t(mine) <= std::uint32_t(other) : std::uint32_t(mine) < std::uint32_t(other);
    };
    // With both channels in CMD, each side whose director is on is master, so both can be master
    // at once.
    if (bothCmd() && fd) return true;
    if (cmdEngaged()) {
        // A single channel in CMD makes its own side master whatever the directors show.
        if (ap == CHANNEL_CMD && otherAp != CHANNEL_CMD) return true;
        const std::int32_t mine = side == 1 ? apAChangeTime : apBChangeTime;
        const std::int32_t other = side == 1 ? apBChangeTime : apAChangeTime;
        // Reached with both in CMD only when this side's director is off. The channel engaged
        // earlier then decides.
        return bothCmd() && first(mine, other);
    }
    // With no CMD, a lone director that is on makes its side master.
    if (fd && !otherFd) return true;
    const std::int32_t mine = side == 1 ? fd1SwitchTime : fd2SwitchTime;
    const std::int32_t other = side == 1 ? fd2SwitchTime : fd1SwitchTime;
    // With both directors on, the one switched on first wins. With neither on, no side is master.
    return fd && otherFd && first(mine, other);
}

bool Autopilot::showsFdCommand1() {
    const auto lock = locked();
    return sideIsMaster(1);
}

bool Autopilot::showsFdCommand2() {
    const auto lock = locked();
    return sideIsMaster(2);
}

// Bars show with the director on except in flare, and regardless of the switch in TOGA or on the
// glide slope above 50 ft displayed radio altitude.
bool Autopilot::showsFdBars1() {
    const auto lock = locked();
    return (fd1On && pitchMode != PITCH_FLARE) || pitchMode == PITCH_TOGA ||
           (pitchMode == PITCH_GS && displayedRadioAltitude(aircraft) > 50);
}

bool Autopilot::showsFdBars2() {
    const auto lock = locked();
    return (fd2On && pitchMode != PITCH_FLARE) || pitchMode == PITCH_TOGA ||
           (pitchMode == PITCH_GS && displayedRadioAltitude(aircraft) > 50);
}

// Buttons. None works on the ground, nor with the glide slope and the
// localizer both captured.

void Autopilot::pressHdgSel() {
    const auto lock = locked();
    if (onGround || approachLocked()) return;
    // A second press drops to ROLL_NONE, the bank or heading hold. Without guidance available, the
    // press does nothing.
    if (rollMode == ROLL_HDG_SEL) {
        setRollMode(ROLL_NONE);
    } else if (guidanceAvailable()) {
        rollMode = ROLL_HDG_SEL;
        headingController.integral = 0;
        // A VOR/LOC arm survives, so it can still capture from heading select.
        if (armedRollMode != ARMED_VOR_LOC) armedRollMode = ARMED_ROLL_NONE;
        rollModeChangeTime = now();
    }
}

void Autopilot::pressVorLoc() {
    const auto lock = locked();
    if (onGround || approachLocked()) return;
    // Arming or disarming VOR/LOC drops a glide slope arm but keeps a V/S arm.
    if (armedPitchMode == ARMED_GS) armedPitchMode = ARMED_PITCH_NONE;
    if (armedPitchMode == ARMED_GS_AND_VS) armedPitchMode = ARMED_VS;
    // Arms only when VOR/LOC is neither engaged nor armed. Otherwise the press disarms it and
    // drops an engaged VOR/LOC to ROLL_NONE.
    if (rollMode != ROLL_VOR_LOC && armedRollMode != ARMED_VOR_LOC) {
        armedRollMode = ARMED_VOR_LOC;
    } else {
        armedRollMode = ARMED_ROLL_NONE;
        if (rollMode == ROLL_VOR_LOC) setRollMode(ROLL_NONE);
    }
}

void Autopilot::pressApp() {
    const auto lock = locked();
    if (onGround || approachLocked()) return;
    // With both already armed, the press disarms both and keeps any V/S arm. Otherwise it arms
    // them when the master side's localizer is valid, taking side 2 when side 1 is not master.
    if (isGsArmedValue(armedPitchMode) && armedRollMode == ARMED_VOR_LOC) {
        armedRollMode = ARMED_ROLL_NONE;
        armedPitchMode = armedPitchMode == ARMED_GS_AND_VS ? ARMED_VS : ARMED_PITCH_NONE;
    } else if (isLocalizerValid(aircraft, sideIsMaster(1) ? 1 : 2)) {
        armedPitchMode = armedPitchMode == ARMED_VS ? ARMED_GS_AND_VS : ARMED_GS;
        // VOR/LOC already engaged is left engaged, not re-armed.
        if (rollMode != ROLL_VOR_LOC) armedRollMode = ARMED_VOR_LOC;
        setAtMode(AT_MCP_SPD);  // 0 while the A/T is disarmed
    }
}

void Autopilot::pressLnav() {
    const auto lock = locked();
    if (onGround || approachLocked()) return;
    if (rollMode == ROLL_LNAV)
        setRollMode(ROLL_NONE);
    else if (fmsLnavValid(aircraft) && guidanceAvailable())
        setRollMode(ROLL_LNAV);
}

void Autopilot::pressAltHold() {
    const auto lock = locked();
    if (onGround || approachLocked()) return;
    setPitchMode(pitchMode == PITCH_ALT_HOLD ? PITCH_NONE : PITCH_ALT_HOLD);
}

void Autopilot::pressVs() {
    const auto lock = locked();
    // With V/S armed the press is ignored. pressVsBody takes no lock and relies on the caller's.
    if (onGround || approachLocked() || armedPitchMode == ARMED_VS) return;
    pressVsBody();
}

void Autopilot::pressVsBody() {
    if (pitchMode == PITCH_VS) {
        setPitchMode(PITCH_NONE);
    } else if (!isIrsNavInvalid(aircraft, 1)) {
        setMcpVerticalSpeed(presetVerticalSpeed());
        setPitchMode(PITCH_VS);
    }
}

void Autopilot::pressLvlChg() {
    const auto lock = locked();
    if (onGround || approachLocked()) return;
    // A second LVL CHG press goes to V/S through pressVs, so the V/S-armed refusal applies there
    // too.
    if (pitchMode == PITCH_LVL_CHG)
        pressVs();
    else
        setPitchMode(PITCH_LVL_CHG);
}

void Autopilot::pressVnav() {
    const auto lock = locked();
    // On the ground the radio altitude is below 400 ft, which keeps the press out there.
    if (radioAltitude(aircraft) < 400 || !fmsVnavAvailable(aircraft) || approachLocked()) return;
    // Dropping VNAV returns the A/T to MCP SPD.
    if (pitchMode == PITCH_VNAV) {
        setPitchMode(PITCH_NONE);
        setAtMode(AT_MCP_SPD);
        return;
    }
    const float target = float(fmsVnavTargetAltitude(aircraft));
    const float h = altitude;
    const float m = mcpAltitude;
    // Not toward a target the MCP altitude keeps the aircraft from.
    if (target > h + 100 && m < h + 100) return;
    // Engages when the target is level or above (at least 100 ft below the present altitude
    // allowed), or when the aircraft is 100 ft or more above the MCP altitude. Example: at 20000
    // with a target of 12000 and the MCP at 15000, it engages; with the MCP at 21000, it does not.
    if (h - 100 <= target || h >= m + 100) setPitchMode(PITCH_VNAV);
}

void Autopilot::pressToga() {
    const auto lock = locked();
    // Nothing happens with the A/T disarmed.
    if (!atArmed) return;
    // A press during any go-around mode only clears the FMS reduced go-around thrust.
    if (pitchMode >= PITCH_GO_AROUND_CMD && pitchMode <= PITCH_GO_AROUND_ENGINE_OUT) {
        clearFmsReducedGoAroundThrust(aircraft);
        return;
    }
    const float ias = indicatedAirspeed(aircraft);
    const float ra = radioAltitude(aircraft);
    // On the ground below 80 kt, TOGA needs a director on; at 80 kt or more, it does not.
    if (onGround && ias < 80 && anyFdOn()) {
        setPitchMode(PITCH_TOGA);
    } else if (onGround && ias >= 80) {
        setPitchMode(PITCH_TOGA);
    } else if (!onGround && ra < 2000 && elapsedMs(now(), liftOffTime(aircraft)) <= 150000) {
        setPitchMode(PITCH_TOGA);
    } else if (bothCmd() && !onGround && (pitchMode == PITCH_FLARE || armedPitchMode == ARMED_FLARE)) {
        setPitchMode(PITCH_GO_AROUND_CMD);
    } else if (ra <= 2000 && pitchMode != PITCH_TOGA) {
        setApA(CHANNEL_OFF);
        setApB(CHANNEL_OFF);
        setPitchMode(PITCH_GO_AROUND);
    }
}

// The lamps and the altitude alert, once a tick.
void Autopilot::updateWarnings() {
    const auto lock = locked();
    const std::int32_t t = now();

    // A/P lamp: both channels in CMD during the first 15 s of a go-around.
    if (bothCmd() && pitchMode == PITCH_GO_AROUND_CMD && elapsedMs(t, pitchModeChangeTime) <= 15000)
        apDisconnectWarning = WARNING_GO_AROUND_BOTH;
    else if (apDisconnectWarning == WARNING_GO_AROUND_BOTH)
        apDisconnectWarning = WARNING_NONE;
    if ((apDisconnectWarning == 1 || apDisconnectWarning == WARNING_CWS_OVERRIDE) && cmdEngaged())
        apDisconnectWarning = WARNING_NONE;

    // A/T lamp: the speed off the MCP speed with the flaps out.
    const float ias = indicatedAirspeed(aircraft);
    // Read once and used again by the altitude alert below.
    const float flaps = flapAngle(aircraft);
    // Example: MCP speed 150 with flaps out lights the lamp above 160 kt or below 145 kt.
    const bool speedOff = !onGround && (atMode == AT_MCP_SPD || atMode == AT_FMC_SPD) && flaps > 0 &&
                          (ias > mcpIas + 10 || ias < mcpIas - 5);
    if (speedOff && atDisconnectWarning != WARNING_CWS_OVERRIDE)
        atDisconnectWarning = WARNING_CWS_OVERRIDE;
    else if (!speedOff && atDisconnectWarning == WARNING_CWS_OVERRIDE)
        atDisconnectWarning = WARNING_NONE;

    // A/T lamp: two flashes from 150 s after lift-off as a reminder.
    if (!onGround && atArmed) {
        const double s = elapsedMs(t, liftOffTime(aircraft)) * 0.001;
        if (s >= 150 && s <= 160) {
            // Lit for 150–152 s and 154–156 s and dark for the rest up to 160 s. Outside that
            // window the lamp is left as the other rules set it.
            const bool lit = s < 152 || (s >= 154 && s < 156);
            if (lit && atDisconnectWarning == WARNING_NONE)
                atDisconnectWarning = WARNING_CWS_OVERRIDE;
            else if (!lit && atDisconnectWarning != WARNING_NONE)
                atDisconnectWarning = WARNING_NONE;
        }
    }

    // Altitude alert.
    const float d = std::fabs(altitude - mcpAltitude);
    // Kept so that the alert sounds only on a change of state.
    const std::int32_t before = altitudeAlertState;
    // The alert is silenced beyond 900 ft off, with flaps 25 or more, on the glide slope, in flare
    // or on the ground.
    if (d > 900 || flaps >= 25 || pitchMode == PITCH_GS || pitchMode == PITCH_FLARE || onGround) {
        altitudeAlertState = ALERT_NONE;
    } else if (d < 300) {
        altitudeAlertState = ALERT_WITHIN;
    } else if (altitudeAlertState == ALERT_NONE) {
        const double vs = irs1VerticalSpeed(aircraft);
        const bool closing = (altitude <= mcpAltitude && vs >= 0) || (altitude > mcpAltitude && vs < 0);
        altitudeAlertState = closing ? ALERT_APPROACHING : ALERT_DEPARTING;
    } else if (altitudeAlertState == ALERT_WITHIN) {
        altitudeAlertState = ALERT_DEPARTING;
    }
    // Sounds only on a change into approaching or departing, never into within or none.
    if (altitudeAlertState != before &&
        (altitudeAlertState == ALERT_APPROACHING || altitudeAlertState == ALERT_DEPARTING))
        enqueueSound(aircraft, SOUND_ALTITUDE_ALERT, false);
}
