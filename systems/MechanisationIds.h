#pragma once

#include <cstdint>

#include "systems/SharedTokens.h"

// The simulator values, key events and sounds of the flight controls, shared
// by the files of Mechanisation.
namespace mechanisation_ids {

enum : int {
    TOKEN_AILERON = 313,
    TOKEN_THIRD_CONTROL = 316,
    TOKEN_ELEVATOR = 317,
    TOKEN_RAW_TRIM = 318,
    TOKEN_LEFT_BRAKE = 320,
    TOKEN_RIGHT_BRAKE = 321,
    TOKEN_PARKING_BRAKE = 323,
    TOKEN_SPEED_BRAKE_ARMED = 324,
    TOKEN_SPEED_BRAKE_LEVER = 325,
    TOKEN_SPEED_BRAKE_1 = 326,
    TOKEN_SPEED_BRAKE_2 = 327,
    TOKEN_FLAP_LEVER = 329,
    TOKEN_GEAR_HANDLE = 331,
    TOKEN_NOSE_GEAR = 332,
    TOKEN_LEFT_GEAR = 333,
    TOKEN_RIGHT_GEAR = 334,
    TOKEN_TRIM_ANGLE_1 = 785,
    TOKEN_TRIM_ANGLE_2 = 787,
    TOKEN_FLAP_ANGLE = 907,
};

enum : int {
    SOUND_TAKEOFF_CONFIG_HORN = 38,
    SOUND_GEAR_HORN = 42,
    SOUND_TRIM_CLICK = 43,
    SOUND_AUTOBRAKE_CLICK = 46,
    SOUND_GEAR_NOISE = 59,
    SOUND_SPEED_BRAKE_NOISE = 60,
    SOUND_SPOILERS_STOWED = 61,
    SOUND_FLAP_DETENT = 67,
};

enum : std::uint32_t {
    EVENT_WHEEL_BRAKES = 65588,
    EVENT_FLAP_LEVER = 65698,
    EVENT_LEFT_WHEEL_BRAKE = 65720,
    EVENT_RIGHT_WHEEL_BRAKE = 65721,
    EVENT_PARKING_BRAKE = 65752,
    EVENT_65758 = 65758,
    EVENT_65759 = 65759,
    EVENT_SPEED_BRAKE_DEPLOY = 66064,
    EVENT_SPEED_BRAKE_STOW = 66065,
    EVENT_SPEED_BRAKE_ARM = 66066,
    EVENT_SPEED_BRAKE_DISARM = 66067,
    EVENT_GEAR_UP = 66079,
    EVENT_GEAR_DOWN = 66080,
    EVENT_SELECTOR_1 = 66278,
    EVENT_SELECTOR_2 = 66279,
    EVENT_AUTOBRAKE_INCREASE = 66298,
    EVENT_AUTOBRAKE_DECREASE = 66299,
    EVENT_LEFT_BRAKE_AXIS = 66387,
    EVENT_RIGHT_BRAKE_AXIS = 66388,
};

// The brake axes run from -16383 (released) to 16383.
constexpr std::int32_t BRAKE_AXIS_RELEASED = -16383;
// The autobrake's RTO braking level on both axes.
constexpr std::int32_t RTO_BRAKE_AXIS = 13106;
// A brake-axis event at or above this, read unsigned, is the pilot's pedal;
// every negative value is one.
constexpr std::uint32_t PEDAL_DISARMS_FROM = 15000;

constexpr std::int32_t GEAR_DOWN = 16383;

// The axis value of a setting's braking level 0.1 n + 0.4 (settings 1 to MAX).
constexpr std::int32_t autobrakeAxisValue(std::int32_t setting) {
    return std::int32_t((0.1 * setting + 0.4) * 32766 - 16383);
}

}  // namespace mechanisation_ids
