#pragma once

#include <cstdint>

// The values of the autopilot's mode fields, as the displays annunciate them
// and as saved flights hold them.

enum PitchMode : std::int32_t {
    PITCH_NONE = 0,
    PITCH_VS = 1,
    PITCH_ALT_HOLD = 2,           // by the ALT HLD button: the altitude of the moment
    PITCH_ALT_HOLD_CAPTURED = 3,  // after a capture: the MCP altitude
    PITCH_ALT_ACQ = 4,
    PITCH_LVL_CHG = 5,
    PITCH_VNAV = 6,
    PITCH_GS = 7,
    PITCH_UNUSED = 8,  // never engaged
    PITCH_FLARE = 9,
    PITCH_TOGA = 10,            // the takeoff
    PITCH_GO_AROUND_CMD = 11,   // both channels in CMD
    PITCH_GO_AROUND = 12,       // autopilot disengaged
    PITCH_GO_AROUND_ENGINE_OUT = 13,
    PITCH_MODE_LAST = PITCH_GO_AROUND_ENGINE_OUT,
};

enum ArmedPitchMode : std::int32_t {
    ARMED_PITCH_NONE = 0,
    ARMED_VS = 1,
    ARMED_GS = 7,
    ARMED_GS_AND_VS = 8,
    ARMED_FLARE = 9,
};

enum RollMode : std::int32_t {
    ROLL_NONE = 0,  // wings-level heading hold or bank hold
    ROLL_HDG_SEL = 1,
    ROLL_VOR_LOC = 2,
    ROLL_LNAV = 3,
    ROLL_NO_LAW = 4,      // the ailerons are not commanded (the takeoff roll)
    ROLL_TRACK_HOLD = 5,  // the go-around track
    ROLL_MODE_LAST = ROLL_TRACK_HOLD,
};

enum ArmedRollMode : std::int32_t {
    ARMED_ROLL_NONE = 0,
    ARMED_VOR_LOC = 2,
};

enum AtMode : std::int32_t {
    AT_OFF = 0,  // the A/T is disarmed
    AT_ARM = 1,
    AT_THR_HLD = 2,
    AT_N1 = 3,
    AT_GA = 4,
    AT_RETARD = 5,
    AT_MCP_SPD = 6,
    AT_FMC_SPD = 7,
    AT_MODE_LAST = AT_FMC_SPD,
};

enum ChannelState : std::int32_t {
    CHANNEL_OFF = 0,
    CHANNEL_CMD = 1,
    CHANNEL_CWS = 2,
};

// The A/P and A/T disconnect lamps and the altitude alert.
enum DisconnectWarning : std::int32_t {
    WARNING_NONE = 0,
    WARNING_CWS_OVERRIDE = 2,      // A/P: a CWS override under CMD; A/T: the speed warning
    WARNING_GO_AROUND_BOTH = 3,    // A/P: both channels in CMD at the start of a go-around
    WARNING_DISENGAGED = 4,        // A/P disengaged from CMD; A/T disarmed
};

enum AltitudeAlert : std::int32_t {
    ALERT_NONE = 0,
    ALERT_WITHIN = 1,       // within 300 ft of the MCP altitude
    ALERT_APPROACHING = 2,  // 300 to 900 ft away, closing
    ALERT_DEPARTING = 3,
};

// The phases of the FMS's VNAV path, which the VNAV law flies and moves on.
enum VnavPhase : int {
    VNAV_CLIMB = 1,
    VNAV_DESCENT_ON_SPEED = 2,
    VNAV_CAPTURE = 3,
    VNAV_LEVEL = 4,
    VNAV_TOWARD_PATH = 5,
    VNAV_PATH = 6,
};
