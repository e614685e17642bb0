#pragma once

#include <cstdint>

namespace host {

// The simulator's own key events that its world carries out (65536 plus the
// event's number, as the simulator numbers them). Per-engine and per-side
// events follow their first one.
namespace ev {
enum : std::uint32_t {
    // Flight controls and trim; elevator and aileron take the axis value negated.
    ELEVATOR_SET = 65694,
    AILERON_SET = 65695,
    TRIM_SET = 65706,
    // Flaps, gear, brakes, speed brake.
    FLAPS_SET = 65698,
    GEAR_UP = 66079,
    GEAR_DOWN = 66080,
    BRAKE_LEFT_AXIS = 66387,
    BRAKE_RIGHT_AXIS = 66388,
    PARKING_BRAKE = 65752,
    SPOILERS_ON = 66064,
    SPOILERS_OFF = 66065,
    SPOILERS_ARM = 66066,
    SPOILERS_DISARM = 66067,
    // Engines, by engine index from 1.
    THROTTLE1_SET = 65820,
    FUEL_IDLE1 = 65983,   // + 5 per engine
    FUEL_CUTOFF1 = 65987, // + 5 per engine
    STARTER1 = 66300,
    START_TOGGLE1 = 66313,
    RUNNING_TOGGLE1 = 66363,
    ANTI_ICE1 = 66488,
    // Tank selectors: all, left, right, left aux, right aux, centre.
    TANK_SELECTOR1_ALL = 65956,
    TANK_SELECTOR1_CENTRE = 65961,
    TANK_SELECTOR2_ALL = 66517,
    TANK_SELECTOR2_CENTRE = 66522,
    // Altimeter setting (value: mbar × 16).
    KOHLSMAN_SET = 66040,
    // Radios: side 1, side 2.
    COM1_SET = 65707,
    COM2_SET = 66442,
    COM1_STANDBY_SET = 66371,
    COM2_STANDBY_SET = 66443,
    COM1_SWAP = 66372,
    COM2_SWAP = 66444,
    NAV1_SET = 65708,
    NAV2_SET = 65709,
    NAV1_STANDBY_SET = 66447,
    NAV2_STANDBY_SET = 66451,
    NAV1_SWAP = 66448,
    NAV2_SWAP = 66452,
    OBS1_SET = 65716,
    OBS2_SET = 65717,
    ADF1_SET = 66479,
    ADF2_SET = 66556,
    TRANSPONDER_SET = 65715,
    NAV1_IDENT = 65847,
    NAV2_IDENT = 65848,
    DME1_IDENT = 65849,
    DME2_IDENT = 65850,
    ADF1_IDENT = 65851,
    ADF2_IDENT = 66560,
};
}  // namespace ev

}  // namespace host
