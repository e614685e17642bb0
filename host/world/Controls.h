#pragma once

#include <cstdint>

namespace host {

// The simulator's controls in its own scales: flight controls ±16383, brake
// axes 0..32767, speed brake and gear 0..16383, flaps by detent and angle.
struct ControlsState {
    int elevator = 0;       // positive raises the nose
    int aileron = 0;        // positive rolls right
    int trim = 0;           // positive raises the nose
    int brakeLeft = 0;      // 0 released .. 32767 full
    int brakeRight = 0;
    int parkingBrake = 0;   // 0 or 32767
    int spoilersArmed = 0;  // 0 or 1
    int spoilerLever = 0;   // 0 .. 16383
    double spoilerPosition = 0;  // follows the lever
    int flapLever = 0;      // 0 .. 16383, as the flap event set it
    int flapDetent = 0;     // 0 .. 8
    double flapAngle = 0;   // degrees, moving toward the detent's angle
    int gearHandle = 16383; // 0 up, 16383 down
    double gear[3] = {16383, 16383, 16383};  // nose, left main, right main
};

class Controls {
public:
    static constexpr int kAxisMax = 16383;
    static constexpr int kBrakeMax = 32767;
    static constexpr int kDetents = 9;
    static constexpr double kGearTravelSeconds = 8;
    static constexpr double kFlapDegreesPerSecond = 3;
    static constexpr double kSpoilerTravelSeconds = 1;

    ControlsState state;

    // Carries out one of the controls' key events; false when the event is
    // not one of them. The gear does not retract on the ground.
    bool keyEvent(std::uint32_t event, std::uint32_t value, bool onGround);
    // lastDetentAngle: the angle of detent 8 (the flap record's angle B).
    void step(double dt, double lastDetentAngle);

    void setFlapDetent(int detent);
    void setGearDown(bool down);  // the handle, and the gear at once
    static double detentAngle(int detent, double lastDetentAngle);
    // A brake-axis value (−16383 released .. 16383 full) in the brake's scale.
    static int brakeFromAxis(std::int32_t axis);

    // The controls as the flight model takes them.
    double elevatorFraction() const { return state.elevator / double(kAxisMax); }
    double aileronFraction() const { return state.aileron / double(kAxisMax); }
    double trimFraction() const { return state.trim / double(kAxisMax); }
    double brakeFraction() const;
    double gearExtension() const;  // 0 up .. 1 down, the main gear's mean
    double spoilerFraction() const { return state.spoilerPosition / kAxisMax; }
};

}  // namespace host
