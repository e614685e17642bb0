#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tests/flight/ConstraintCrossing.h"
#include "tests/flight/PathRate.h"
#include "tests/flight/PathRegain.h"
#include "tests/flight/PathThrustBounds.h"
#include "tests/flight/SequencingStep.h"
#include "tests/flight/SpeedAsShown.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/Swings.h"

class Aircraft;
class TestBed;
namespace host {
class Simulator;
}

// What the vertical laws and the autothrottle must hold wherever a crew
// flies them, watched after every timer call on the linked module, the worst
// of each kept with when it was seen. Each is watched while the autopilot or
// a flight director flies a pitch mode, or the A/T a mode of its own:
// - the speed never beyond the flaps' placard speed or VMO (the air data
//   computer's present limit without the gear's), and never below its floor,
//   the flare excepted: in a go-around, until the flaps are all the way up
//   or the glide slope is captured again, the speed it began at (less the
//   law's slack, GO_AROUND_SLACK_KT);
//   on the approach (the localizer or the glide slope captured or armed)
//   VREF; climbing with the flaps out (the takeoff's climb, on one engine or
//   two), V2 (TAKEOFF REF's); climbing clean, the speed-on-pitch law's own
//   floor; otherwise the flaps' manoeuvring speed, or the MCP's speed below
//   it;
// - no altitude passed by more than PAST_ALTITUDE_FT beyond the MCP's, from
//   the side the aircraft was on when it was set or when a pitch mode that
//   captures it (any but the glide slope and the flare) began to fly (a
//   go-around begun above it excepted until the MCP is set again), nor, in
//   VNAV, beyond the active leg's altitude constraint in the direction it
//   forbids once on its allowed side; each constraint passed in VNAV met
//   within PAST_ALTITUDE_FT unless the geometry did not allow it and an
//   alert said so in time, or DRAG REQUIRED asked for drag the crew did not
//   give (ConstraintCrossing); and no such fix passed more than
//   PATH_MARGIN_FT above the path in VNAV's descent unless an alert said so
//   since the aircraft rose above the margin (PathRegain);
// - while the path law flies within PATH_MARGIN_FT of the path, the vertical
//   speed never steeper than STEEPEST_SHARE times the path's nominal rate
//   (along the line VERT DEV is measured against, as the path law flies it:
//   never shallower than 1000 fpm down but on the final approach), once the
//   pitch-over is done never risen more than PATH_RISE_FT above the path
//   flying shallower than that rate (PathRate), and
//   at most MAX_PITCH_SWINGS swings of SWING_DEG of the pitch within
//   SWING_WINDOW_S, each coming back to where the one before began (an
//   oscillation's, not moves from one attitude to the next: Swings); above the margin no steeper than the path's correction
//   allows, PATH_CORRECTION_FPM beyond the nominal rate (with the V/S law's
//   overshoot, CORRECTION_OVERSHOOT_FPM); and, within the margin or above
//   it, the autopilot's pitch command stepping by no more than
//   PITCH_STEP_DEG from one frame to the next (a law's threshold is blended
//   across, not stepped over);
// - while the path law flies, VERT DEV stepping by no more than SEQUENCING_STEP_FT
//   from the frame before a fix is sequenced to the frame after, unless the
//   route ahead was changed within ROUTE_CHANGE_S of it;
// - on a steady path at most MAX_AT_MODE_CHANGES A/T mode changes within
//   SWING_WINDOW_S (PathThrustBounds); level in MCP SPD or FMC SPD (on one
//   engine from the level-off), once the speed has reached the A/T's target
//   (the MCP's within the A/T's envelope), within LEVEL_TARGET_KT of it; no thrust the A/T commands (the levers' N1
//   more than SPEED_BRAKE_N1_PCT over idle; the engines' spool-down from
//   thrust cut before is not the A/T's) against an extended speed brake while
//   VNAV descends above the path's margin;
// - in the cruise VNAV's target Mach the one CRZ shows, within
//   OFF_PAGE_MACH; DRAG REQUIRED shown in VNAV only with the speed at or
//   over VNAV's target, but where the aircraft is above the path's margin in
//   a path descent (SpeedAsShown);
// - a go-around's sink arrested (the vertical speed up to 0) within
//   ARREST_S; from about 200 ft above the ground and higher no more than
//   GO_AROUND_LOST_FT lost, lower a touch of the runway no harder than
//   TOUCHDOWN_FPM and airborne again within GO_AROUND_GROUND_S; and, once
//   arrested, never descending at go-around or climb thrust (A/T GA or N1)
//   by more than GA_THRUST_DESCENT_FT.
class VerticalBounds {
public:
    static constexpr double OVER_LIMIT_KT = 0;
    static constexpr double BELOW_VREF_KT = 0;
    static constexpr double BELOW_V2_KT = 1;
    // A go-around's speed may fall this far under the speed it began at, kt:
    // its attitude phase hands over to the speed law within 2 kt of that
    // floor, and the speed the MCP shows (whole knots) lies up to 1 kt under.
    static constexpr double GO_AROUND_SLACK_KT = 3;
    static constexpr double BELOW_MANOEUVRE_KT = 5;
    static constexpr double PAST_ALTITUDE_FT = 100;
    static constexpr double PATH_MARGIN_FT = 300;
    static constexpr double STEEPEST_SHARE = 1.4;
    static constexpr double PATH_CORRECTION_FPM = ConstraintCrossing::PATH_CORRECTION_FPM;
    static constexpr double CORRECTION_OVERSHOOT_FPM = 300;
    static constexpr double SWING_DEG = 0.5;
    static constexpr double SWING_WINDOW_S = 60;
    static constexpr int MAX_PITCH_SWINGS = 2;
    static constexpr double PITCH_STEP_DEG = 0.3;
    static constexpr int MAX_AT_MODE_CHANGES = PathThrustBounds::MAX_MODE_CHANGES;
    static constexpr double LEVEL_TARGET_KT = 5;
    static constexpr double SPEED_BRAKE_N1_PCT = 3;
    static constexpr double ARREST_S = 10;
    static constexpr double GO_AROUND_LOST_FT = 100;
    static constexpr double TOUCHDOWN_FPM = 700;
    static constexpr double GO_AROUND_GROUND_S = 5;
    static constexpr double GA_THRUST_DESCENT_FT = 20;
    static constexpr double SEQUENCING_STEP_FT = 50;
    static constexpr double ROUTE_CHANGE_S = SequencingStep::ROUTE_CHANGE_S;
    static constexpr double PATH_RISE_FT = 100;
    static constexpr double OFF_PAGE_MACH = SpeedAsShown::MACH_STEP / 2;
    static constexpr double DRAG_WHILE_SLOW_KT = 0;

    struct Worst {
        double value = 0;
        double time = -1;  // simulated seconds; -1 never measured
        std::string what;  // what was seen there
        // A view: the text is copied only when it is the new worst, not every frame.
        void keep(double v, double now, std::string_view text = "");
    };

    explicit VerticalBounds(const Aircraft& aircraft) : aircraft_(aircraft) {}

    // A go-around's floor, begun at `beganKt`: the speed it began at (the
    // law's own floor, VREF where that is higher), less the law's slack.
    static double goAroundFloorKt(double beganKt) { return beganKt - GO_AROUND_SLACK_KT; }

    // The thrust the A/T commands, % N1 over idle: what the levers (0..1)
    // set the engines to, none while it retards them to idle.
    static double commandedThrustPct(double lever, double idleN1, int atMode);

    // For Scenario::setWatch: measures, never stops the run.
    std::string operator()(host::Simulator& sim);
    void measure(host::Simulator& sim);

    Worst overLimit;          // kt over the flaps' placard or VMO
    Worst belowVref;          // kt under VREF, or a go-around's floor
    Worst belowV2;            // kt under V2 with an engine out
    Worst belowManoeuvre;     // kt under the manoeuvring floor
    Worst pastMcp;            // ft beyond the MCP altitude
    Worst pastConstraint;     // ft beyond a constraint ahead, in the direction it forbids
    Worst constraintMissed;   // ft off a constraint at its fix the geometry allowed, or unannounced
    Worst pathShare;          // of the nominal rate, within the margin
    Worst pitchSwings;        // within SWING_WINDOW_S, within the margin
    Worst beyondCorrection;   // fpm steeper than the correction allows, above the margin
    Worst pitchStep;          // deg the pitch command stepped in one frame, on the path
    Worst levelTarget;        // kt off the A/T's target, level
    Worst speedBrakeThrust;   // % N1 over idle commanded against the speed brake, above the path
    Worst arrestSeconds;      // a go-around's sink arrested after
    Worst goAroundLost;       // ft lost in a go-around from about 200 ft and above
    Worst goAroundTouchdown;  // fpm of a touch in a go-around
    Worst goAroundOnGround;   // s on the wheels after a touch in a go-around
    Worst gaThrustDescent;    // ft descended at go-around or climb thrust, once arrested
    Worst sequencingStep;     // ft VERT DEV stepped as a fix was sequenced
    Worst aboveInSilence;     // ft above the path at a constraint's fix, no alert since it rose above the margin
    Worst pathRise;           // ft risen above the path flying shallower than its rate
    Worst machOffPage;        // VNAV's cruise Mach off the one CRZ shows
    Worst dragWhileSlow;      // kt under VNAV's target with DRAG REQUIRED shown
    int goArounds = 0;
    int constraintsPassed = 0;
    double pathSeconds = 0;   // the path law flew within the margin
    PathThrustBounds thrust;  // the A/T on the path's segments

    // The figures for reportSweepCase, each against its bound.
    std::vector<SweepFigure> figures() const;
    // Each worst against its bound, when, and what was seen, one line each.
    std::string report() const;
    // The report when a figure breaks its bound, else empty.
    std::string failures() const;

private:
    // A figure and the worst it is, in the order they are reported.
    struct Row {
        SweepFigure figure;
        const Worst* worst;  // null: PathThrustBounds' own
    };
    std::vector<Row> rows() const;

    void measureSpeed(double now, double ias);
    void measureAltitude(host::Simulator& sim, double now);
    void judgeNextConstraint(host::Simulator& sim, double now);
    void measurePath(host::Simulator& sim, double now, double frameSeconds);
    void measureThrust(host::Simulator& sim, double now, double ias);
    void measureGoAround(host::Simulator& sim, double now);
    void measureSequencing(double now);
    void measureRegain(double now);
    void measureSpeedShown(double now, double ias);

    const Aircraft& aircraft_;
    double lastTime_ = -1;
    int lastPitchMode_ = -1;
    double lastPitchCommand_ = NAN;  // deg, the last frame's while the path law flew

    // The MCP altitude the aircraft was last on one side of, and that side.
    float mcpAltitude_ = -1;
    int mcpSide_ = 0;  // +1 above, -1 below, 0 unknown

    // The active leg's constraint as it stood before the leg was passed.
    struct Constraint {
        int leg = -1;
        double latitude = 0, longitude = 0;
        int type = 0;
        double low = 0, high = 0;  // ft, the allowed band
        bool lowReached = false, highReached = false;
    } constraint_;
    // The next constraint VNAV flies to (its fix), judged from where it
    // became the next one, VNAV was engaged or the route last changed.
    double nextLatitude_ = NAN, nextLongitude_ = NAN;
    bool vnav_ = false;     // in VNAV at the last frame
    bool rejudge_ = false;  // VNAV engaged or the route changed, not yet judged
    // The least height above the path, ft, since VNAV was engaged or the
    // route last changed: what the crew's drag was asked to lose.
    double crewAbove_ = INFINITY;
    ConstraintCrossing crossing_;
    PathRegain regain_;
    PathRate pathRate_;

    Swings pitchSwings_{SWING_DEG, SWING_WINDOW_S, true};

    // The level flight in which the A/T holds its target.
    bool levelCaptured_ = false;
    double levelTarget_ = -1;

    // The go-around under way.
    bool goingAround_ = false;
    double gaStart_ = 0, gaStartAltitude_ = 0, gaStartHeight_ = 0, gaFloor_ = 0, gaLowest_ = 0;
    bool gaArrested_ = false, gaAboveMcp_ = false;
    float gaMcp_ = 0;
    double gaPeak_ = -1;  // the highest since climbing at go-around or climb thrust; -1 not so
    double gaLeftGround_ = 0;  // when last seen off the ground

    SequencingStep sequencing_;
    std::string routeAhead_;  // the frame's, its room kept from frame to frame
};

// Scenario lines run on the bed, the watch measuring after every timer call;
// their output. Their error and failed expectations fail the test.
std::string runWatched(TestBed& bed, VerticalBounds& watch, const std::string& lines);
