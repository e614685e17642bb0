// The MCP values with their limits, mirrored in the simulator's own autopilot
// variables, and the simulator's autopilot key events.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/MathUtil.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"

namespace {

constexpr int MIN_IAS = 110;
constexpr int MAX_IAS = 340;
constexpr float MIN_MACH = 0.6f;
constexpr float MAX_MACH = 0.82f;
constexpr int MAX_ALTITUDE = 50000;
constexpr int MIN_VERTICAL_SPEED = -7900;
constexpr int MAX_VERTICAL_SPEED = 6000;

// The simulator's autopilot variables the MCP reads back.
constexpr int TOKEN_AP_ALTITUDE = 109;
constexpr int TOKEN_AP_IAS = 116;
constexpr int TOKEN_AP_MACH = 118;
constexpr int TOKEN_UNITS = 335;  // 2: the altitude is kept in metres
constexpr int TOKEN_AP_FLAG = 848;
constexpr int TOKEN_AP_HEADING = 855;

std::int32_t tickNow(const Aircraft* aircraft) { return aircraft ? aircraft->tick : -1; }

// A value plus a change, held inside the int range (a gauge may send any delta).
int plus(double value, std::int64_t delta) { return truncateToInt32(value + double(delta)); }

}  // namespace

void Autopilot::setMcpIas(int knots) {
    const auto lock = locked();
    mcpIas = float(std::clamp(knots, MIN_IAS, MAX_IAS));
    if (!machSelected) {
        sendSimKeyEvent(EVENT_AP_IAS_SET, std::uint32_t(mcpIas));
        mcpSpeedSentAt = tickNow(aircraft);
        setMcpMach(float(adcMachFromCas(aircraft, mcpIas)));
    }
}

void Autopilot::setMcpMach(float mach) {
    const auto lock = locked();
    const double m = clampBetween(MIN_MACH, MAX_MACH, mach) * 100.0;
    // A fraction above 0.9 of a hundredth counts as the next hundredth.
    int n = int(m);
    if (m - n > 0.9) ++n;
    mcpMach = float(n * 0.01);
    if (machSelected) {
        sendSimKeyEvent(EVENT_AP_MACH_SET, std::uint32_t(n));
        mcpSpeedSentAt = tickNow(aircraft);
        setMcpIas(truncateToInt32(adcCasFromMach(aircraft, mcpMach)));
    }
}

void Autopilot::adjustIas(std::int32_t delta) {
    const auto lock = locked();
    setMcpIas(plus(mcpIas, delta));
}

void Autopilot::adjustMach(float delta) {
    const auto lock = locked();
    setMcpMach(mcpMach + delta);
}

void Autopilot::toggleIasMach() {
    const auto lock = locked();
    machSelected = !machSelected;
    if (machSelected)
        setMcpMach(float(adcMachFromCas(aircraft, mcpIas)));
    else
        setMcpIas(truncateToInt32(adcCasFromMach(aircraft, mcpMach)));
    machChangeoverPending = false;
}

void Autopilot::adjustHeading(float delta) {
    const auto lock = locked();
    setHeadingBug(mcpHeading + delta);
}

// Kept as sent: the simulator's copy is read only at the next tick, and
// knob steps between two ticks each go on from the step before.
void Autopilot::setHeadingBug(float heading) {
    const auto lock = locked();
    const int degrees = truncateToInt32(normalize360(heading)) % 360;
    sendSimKeyEvent(EVENT_AP_HEADING_SET, std::uint32_t(degrees));
    mcpHeading = float(degrees);
    mcpHeadingSentAt = tickNow(aircraft);
}

void Autopilot::adjustAltitude(std::int32_t delta) {
    const auto lock = locked();
    setMcpAltitude(plus(mcpAltitude, delta));
}

void Autopilot::setMcpAltitude(int feet) {
    const auto lock = locked();
    feet = std::clamp(feet, 0, MAX_ALTITUDE);
    if (std::fabs(feet - mcpAltitude) > 100 && std::fabs(feet - targetAltitude) > 100) {
        if (pitchMode == PITCH_ALT_ACQ) {
            pressVs();
        } else if (pitchMode == PITCH_ALT_HOLD_CAPTURED) {
            if (armedPitchMode != ARMED_GS && armedPitchMode != ARMED_GS_AND_VS)
                setMcpVerticalSpeed(presetVerticalSpeed());
            armedPitchMode = armedPitchMode == ARMED_GS || armedPitchMode == ARMED_GS_AND_VS ? ARMED_GS_AND_VS : ARMED_VS;
        }
    }
    // Sent and handed to the FMS also when unchanged.
    sendSimKeyEvent(EVENT_AP_ALTITUDE_SET, std::uint32_t(feet));
    fmsPushScratchpadNumber(aircraft, feet);
    // A go-around's level change climbs until the MCP altitude is set anew.
    if (float(feet) != mcpAltitude) togaFlag3 = false;
    mcpAltitude = float(feet);
    mcpAltitudeSentAt = tickNow(aircraft);
    mcpAltitudeChangeTime = now();
}

void Autopilot::adjustVerticalSpeed(std::int32_t delta) {
    const auto lock = locked();
    setMcpVerticalSpeed(plus(mcpVerticalSpeed, delta));
}

void Autopilot::setMcpVerticalSpeed(int fpm) {
    const auto lock = locked();
    fpm = std::clamp(fpm, MIN_VERTICAL_SPEED, MAX_VERTICAL_SPEED);
    if (fpm != mcpVerticalSpeed && (armedPitchMode == ARMED_VS || armedPitchMode == ARMED_GS_AND_VS))
        setPitchMode(PITCH_VS);
    mcpVerticalSpeed = float(fpm);
}

// IRS 1's vertical speed toward zero to whole hundreds from 1000 fpm up, to
// fifties below.
int Autopilot::presetVerticalSpeed() const {
    const int v = truncateToInt32(irs1VerticalSpeed(aircraft));
    return std::abs(v) >= 1000 ? v / 100 * 100 : v / 50 * 50;
}

void Autopilot::onKeyEvent(std::int32_t event, std::uint32_t) {
    const auto lock = locked();
    switch (event) {
        case EVENT_AP_MASTER:
            if (cmdEngaged()) {
                setApA(CHANNEL_OFF);
                setApB(CHANNEL_OFF);
            } else if (apDisconnectWarning != WARNING_NONE) {
                resetApDisconnectWarning();
            } else {
                toggleAutopilot();
            }
            break;
        case EVENT_AP_APPROACH: pressApp(); break;
        case EVENT_AP_HEADING_HOLD: pressHdgSel(); break;
        case EVENT_AP_ALTITUDE_HOLD: pressAltHold(); break;
        case EVENT_AP_NAV1_HOLD: pressVorLoc(); break;
        case EVENT_AP_AIRSPEED_HOLD: pressSpeed(); break;
        case EVENT_AUTO_THROTTLE_TO_GA: pressToga(); break;
        case EVENT_AP_VS_INC:
            adjustVerticalSpeed(mcpVerticalSpeed >= -1000 && mcpVerticalSpeed < 1000 ? 50 : 100);
            break;
        case EVENT_AP_VS_DEC:
            adjustVerticalSpeed(mcpVerticalSpeed > -1000 && mcpVerticalSpeed <= 1000 ? -50 : -100);
            break;
        case EVENT_AP_MACH_HOLD:
        case EVENT_AP_MACH_ON:
        case EVENT_AP_MACH_OFF:
        case EVENT_AP_MACH_TOGGLE: toggleIasMach(); break;
        case EVENT_AP_VS_HOLD:
        case EVENT_AP_VS_ON:
        case EVENT_AP_VS_OFF: pressVs(); break;
        case EVENT_TOGGLE_FLIGHT_DIRECTOR:
            toggleFd1();
            toggleFd2();
            break;
        default: break;
    }
}

void Autopilot::syncMcpFromSimulator() {
    const auto lock = locked();
    const FsTokensReader& tokens = aircraft->tokens;
    // A value set earlier in this tick (the FMS runs first) stands: taken
    // back from the token, a go-around's speed set as VNAV's climb step
    // handed its climb to the capture was 129 kt again for a tick, the turn
    // after it was laid for that while the aircraft flew 149, and the
    // capture lost the speed it was handed.
    const auto readBack = [&](std::int32_t sentAt) { return sentAt != aircraft->tick; };
    if (readBack(mcpSpeedSentAt)) {
        if (!machSelected)
            mcpIas = float(clampBetween(MIN_IAS, MAX_IAS, tokens.real(TOKEN_AP_IAS)));
        else
            mcpMach = float(clampBetween(MIN_MACH, MAX_MACH, tokens.real(TOKEN_AP_MACH)));
    }
    if (readBack(mcpHeadingSentAt)) mcpHeading = float(truncateToInt32(tokens.real(TOKEN_AP_HEADING)) % 360);
    if (tokens.real(TOKEN_AP_FLAG) != 0) sendSimKeyEvent(EVENT_CLEAR_AP_FLAG, 0);
    if (readBack(mcpAltitudeSentAt)) {
        const double value = clampBetween(0, MAX_ALTITUDE, tokens.real(TOKEN_AP_ALTITUDE));
        if (truncateToInt32(tokens.real(TOKEN_UNITS)) != 2) {
            mcpAltitude = float(value);
        } else {
            // The simulator keeps the altitude in metres: the nearest whole
            // hundred feet, since the feet set here come back a hair short.
            const int hundreds = truncateToInt32(std::round(value * 3.28083992 / 100.0));
            mcpAltitude = float(std::clamp(hundreds * 100, 0, MAX_ALTITUDE));
        }
    }

    overspeedLimit = mcpIas > currentMaxSpeed(aircraft);
    const float m = minManoeuvreSpeed(aircraft);
    const float ias = indicatedAirspeed(aircraft);
    if (onGround)
        underspeedLimit = false;
    else if (!underspeedLimit)
        underspeedLimit = mcpIas <= m || ias <= m;
    else if (mcpIas > m + 15 && ias > m)
        underspeedLimit = false;

    if (!firstUpdateDone && !aircraft->savedStatePresent && startupMode == 0 && mcpIas != MIN_IAS) setMcpIas(MIN_IAS);
}

void Autopilot::syncIasMach() {
    const auto lock = locked();
    if (!machSelected) {
        const double mach = adcMachFromCas(aircraft, mcpIas);
        if (std::fabs(mach - mcpMach) >= 0.01) setMcpMach(float(mach));
    } else {
        const int cas = truncateToInt32(adcCasFromMach(aircraft, mcpMach));
        if (cas != mcpIas) setMcpIas(cas);
    }
}
