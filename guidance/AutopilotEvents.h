#pragma once

#include <cstdint>

// The simulator key events the autopilot sends and handles, by number.

enum AutopilotEvent : std::uint32_t {
    // Sent: the simulator's own autopilot values that mirror the MCP.
    EVENT_AP_IAS_SET = 66037,       // knots
    EVENT_AP_MACH_SET = 66038,      // Mach x 100
    EVENT_AP_HEADING_SET = 66042,   // degrees
    EVENT_AP_ALTITUDE_SET = 66124,  // feet
    EVENT_CLEAR_AP_FLAG = 66375,    // while token 848 is set
    EVENT_CLEAR_REQUEST = 65791,    // while token 103 is set
    // Sent: the control inputs when FSUIPC is not ready (value negated for the
    // elevator and ailerons, as the simulator's axes run).
    EVENT_ELEVATOR_SET = 65694,
    EVENT_AILERON_SET = 65695,
    EVENT_ELEVATOR_TRIM_SET = 65706,

    // Handled: the simulator's autopilot buttons and switches.
    EVENT_AP_MASTER = 65580,
    EVENT_AP_APPROACH = 65724,
    EVENT_AP_HEADING_HOLD = 65725,
    EVENT_AP_ALTITUDE_HOLD = 65726,
    EVENT_AP_NAV1_HOLD = 65729,
    EVENT_AP_AIRSPEED_HOLD = 65859,
    EVENT_AUTO_THROTTLE_TO_GA = 65861,
    EVENT_AP_VS_INC = 65894,
    EVENT_AP_VS_DEC = 65895,
    EVENT_AP_MACH_HOLD = 65915,
    EVENT_AP_MACH_ON = 66096,
    EVENT_AP_MACH_OFF = 66097,
    EVENT_AP_MACH_TOGGLE = 66098,
    EVENT_AP_VS_HOLD = 66099,
    EVENT_AP_VS_ON = 66100,
    EVENT_AP_VS_OFF = 66101,
    EVENT_TOGGLE_FLIGHT_DIRECTOR = 66288,
};

// The FSUIPC offsets the autopilot writes when the link is ready.
enum AutopilotOffset : std::uint32_t {
    OFFSET_ELEVATOR = 0x0BB2,
    OFFSET_AILERON = 0x0BB6,
    OFFSET_ELEVATOR_TRIM = 0x0BC0,
    OFFSET_AXIS_DISCONNECT = 0x310A,  // which axes the autopilot flies
};
