#pragma once

#include "host/world/Atmosphere.h"
#include "host/world/Earth.h"

namespace host {

// The airframe's numbers: a 737-sized twin, approximate.
struct Airframe {
    double wingArea = 1135;         // ft²
    double liftAtZeroAlpha = 0.25;  // clean
    double liftPerDegree = 0.085;
    double parasiteDrag = 0.026;
    double inducedDrag = 0.045;     // × CL²
    double gearDrag = 0.02;         // gear down
    double spoilerDrag = 0.04;      // spoilers fully out
    // In the air only the flight spoilers come up, outboard panels over some
    // 40 % of the span: on a swept transport wing that takes about a tenth
    // of the lift coefficient at a given angle of attack (the published
    // spoiler increments of such wings), a degree or so of angle of attack,
    // as crews hold the path with a little more nose-up. 0.35 took a third of
    // the wing's lift, 4 degrees of it.
    double spoilerLiftLoss = 0.10;
    double groundSpoilerLiftLoss = 1.0;  // on the wheels the ground spoilers come up too
    // Static stability: the angle of attack the aircraft settles at for a
    // trim and elevator (each −1..1, positive nose up), in degrees.
    double settledAlpha = 2;
    double alphaPerTrim = 10;
    double alphaPerElevator = 10;
    double pitchStiffness = 1.6;     // (deg/s of pitch rate) per degree of angle of attack off
    double maxPitchRate = 6;         // deg/s, full elevator
    double pitchLag = 0.4;           // s
    double speedDamping = 1.5;       // degrees of angle of attack per kt/s of acceleration
    double dampingLag = 5;           // s, the acceleration it reacts to is smoothed over it
    double maxRollRate = 15;         // deg/s, full aileron
    double rollLag = 0.3;            // s
    double maxBank = 45;             // degrees
    double fullAuthorityKnots = 120; // equivalent airspeed below which the controls weaken
    // On the wheels.
    double gearHeight = 8.5;         // ft, the reference point above the runway
    double rollingFriction = 0.02;
    double brakeFriction = 0.5;
    double rotationKnots = 140;      // equivalent airspeed where the elevator can lift the nose fully
    double noseWheelKnots = 80;      // below it the elevator cannot lift the nose
    double noseWheelHold = 7;        // degrees of settled angle of attack the nose wheel's load takes
    double maxRotationRate = 3;      // deg/s
    double tailStrikePitch = 11;     // degrees
    // The pilot's rudder near the ground: below this height of the wheels,
    // or sooner when the sink would bring them down before the yaw is done
    // (with a margin), the nose is yawed out of the crab onto the track at
    // this rate, so that the wheels meet the runway pointing the way the
    // aircraft goes.
    double decrabHeight = 40;        // ft
    double decrabRate = 4;           // deg/s
    double decrabMargin = 1;         // s
    double maxDecrab = 20;           // degrees, as far as the rudder yaws the nose
    // Within a span of the ground the ground holds back the wing's downwash
    // and the induced drag falls, the wing's height taken as the reference
    // point's. 0 takes the effect away.
    double wingSpan = 95;            // ft

    double flapLift(double flapAngle) const;
    double flapDrag(double flapAngle) const;
    // What is left of the induced drag at a height of the wing above the
    // ground: exactly 1 at and above one span, falling smoothly below.
    double inducedDragFactor(double height) const;
};

// What the other models hand the flight model for one step.
struct FlightInputs {
    double elevator = 0;   // −1..1, positive nose up
    double aileron = 0;    // −1..1, positive rolls right
    double trim = 0;       // −1..1, positive nose up
    double thrust = 0;     // lb, all engines, along the flight path (negative in reverse)
    double flapAngle = 0;  // degrees
    double gearExtension = 1;  // 0 up .. 1 down
    double spoilers = 0;   // 0..1
    double brakes = 0;     // 0..1
    double weight = 120000;  // lb
};

// The aircraft as a point mass with attitude: conventional signs inside
// (pitch nose up, bank right wing down, both positive).
struct FlightState {
    GeoPoint position;
    double altitude = 0;         // ft above sea level, the reference point
    double groundElevation = 0;  // ft, the ground under the aircraft
    double heading = 0;          // degrees true
    double pitch = 0;            // degrees, nose up positive
    double bank = 0;             // degrees, right wing down positive
    double pathAngle = 0;        // degrees, climb positive (through the air)
    double trueAirspeed = 0;     // kt
    double pitchRate = 0;        // d(pitch)/dt, deg/s
    // Degrees the nose points right of the path through the air: the rudder's
    // decrab near the ground; 0 elsewhere (turns are coordinated).
    double noseOffPath = 0;
    double rollRate = 0;         // d(bank)/dt, deg/s
    bool onGround = true;
    double groundSpeed = 0;      // kt (along the heading while on the wheels)
    // Derived each step.
    double alpha = 0;            // degrees
    double turnRate = 0;         // deg/s, positive turning right
    double verticalSpeed = 0;    // ft/min, climb positive
    double track = 0;            // degrees true
    double loadFactor = 1;
    double velocityAlong = 0;    // ft/s over the ground, along the heading
    double velocityAcross = 0;   // ft/s over the ground, positive toward the right of the heading
    double bodyPitchRate = 0;    // deg/s about the body's lateral axis, nose up positive
    // The last touchdown: the sink of the step that put the wheels on the
    // ground (ft/min, positive down; the ground zeroes the vertical speed
    // at once), where it happened, the heading and the indicated airspeed
    // then. A placement clears them.
    bool touchedDown = false;
    double touchdownRate = 0;
    GeoPoint touchdownPosition;
    double touchdownHeading = 0;
    double touchdownSpeed = 0;   // kt indicated
    double acceleration = 0;     // kt/s through the air, smoothed

    double height() const { return altitude - groundElevation; }
};

class FlightModel {
public:
    Airframe airframe;
    FlightState state;

    void step(double dt, const FlightInputs& in, const Atmosphere& atmosphere);

    double liftCoefficient(double alpha, double flapAngle, double spoilers, bool onGround = false) const;
    double dragCoefficient(double lift, double flapAngle, double gearExtension, double spoilers,
                           double inducedFactor = 1) const;
    // Dynamic pressure (lb/ft²) at a true airspeed and density ratio.
    static double dynamicPressure(double knots, double densityRatio);
    double indicatedAirspeed(const Atmosphere& atmosphere) const;
    double mach(const Atmosphere& atmosphere) const;

    // Level, wings-level flight at a true airspeed in the given configuration:
    // the angle of attack, the trim that settles there with the elevator
    // centred (−1..1; the rest stays as elevator) and the thrust it takes.
    struct Trim {
        double alpha = 0;
        double trim = 0;
        double elevator = 0;
        double thrust = 0;
    };
    Trim levelTrim(double trueAirspeed, const FlightInputs& configuration, const Atmosphere& atmosphere) const;
    // Places the aircraft in that flight at the present position and heading.
    void setLevelFlight(double trueAirspeed, const Trim& trim);
    // Stands the aircraft on the ground at the present position.
    void setOnGround(double groundElevation, double heading);
    // Forgets the last touchdown, as a placement does.
    void clearTouchdown();

private:
    void stepAir(double dt, const FlightInputs& in, const Atmosphere& atmosphere);
    void stepGround(double dt, const FlightInputs& in, const Atmosphere& atmosphere);
    void move(double dt, double northKnots, double eastKnots);
    void decrab(double dt, double pathHeading, double horizontalKnots, const Atmosphere& atmosphere);
    double settledAlpha(const FlightInputs& in) const;
    double authority(double qbar) const;
    double headwind(const Atmosphere& atmosphere) const;
};

}  // namespace host
