// The missed approach flown in LNAV after a go-around, closed loop in the
// simulator's world on flight.sql's XTAL: the ILS 05 flown on both autopilot
// channels, TO/GA at 300 ft, flaps 15, the gear up, LNAV and VNAV, as a crew
// flies it. The climb leg to 3000 ft ends where the aircraft reaches the
// altitude, not where the plan foresaw it, and the direct leg to OSMAN begins
// with its left turn from there. VNAV climbs to the climb leg's altitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/flight/ApproachBed.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/support/FmsSetup.h"

namespace {

using host::GeoPoint;
using ils05::ENGINE_ONE_LOST;
using ils05::OSMAN;

// The flaps the crew flies the second approach with: the go-around's 15 kept,
// or 5 selected once VNAV is engaged in the missed approach's climb.
struct CrewFlaps {
    const char* name;
    const char* selected;  // scenario lines, empty to keep 15
};
constexpr CrewFlaps CREW_FLAPS[] = {{"15", ""}, {"5", "event 65698 6144\n"}};

// The go-around with the MCP at the hold's 5000 ft, and the crew's flaps.
void goAroundWith(ApproachBed& b, const CrewFlaps& flaps) {
    b.goAround(5000);
    b.run(flaps.selected);
}

// The second approach from OSMAN on, in LNAV and VNAV: over OSMAN and round
// onto the final course (the course-to-fix leg to TALIF, about 170 degrees
// from the way in), APP armed once LNAV has the aircraft on it (at the
// latest 3 NM before TALIF), the localizer and the glide slope, then the
// landing as the whole flight's: the gear down, CMD B, the missed approach's
// altitude, flaps 15, 25 and 30 at VREF + 5, the speed brake armed. The
// tests of the approach chosen again hold it to the vertical bounds: on the
// path to TALIF at idle VNAV's speed fell 14 kt under the flaps' manoeuvring
// speed before thrust came in, 15 kt under its target.
struct SecondApproach {
    bool engaged = true;     // LNAV and VNAV from OSMAN to the localizer and the glide slope
    // VNAV's target above the approach's 150 kt, or above the manoeuvring
    // speed of the flaps when that is higher, from 6 NM before OSMAN to the
    // glide slope, kt at most (not out of a hold, flown at its own speed).
    double targetAbove = 0;
    bool rolledOut = false;  // the turn onto the final course ended (the track within 45 degrees of it)
    double rolledOutOff = 0;  // NM off the final course there
    double toWithin = 0;      // NM flown from there until within 0.1 NM of it for good
    double beyond = 0;        // NM beyond it, on the far side from the roll-out, at most
    double nearestOsman = 1e9;  // NM, the closest the aircraft came to OSMAN
    double onLineBefore = 0;    // NM before TALIF from where it stayed within 0.1 NM of the final course
    std::vector<SweepFigure> watched;  // the LNAV watch's figures from here until APP
    double arcBankOver = -90;          // degrees, the bank an arc flown asked over LNAV's limit at most
    bool reversal = false;      // arrived at OSMAN on the way back from the runway, not out of the hold
    bool localizer = false, glideSlope = false, flare = false;
    double touchdown = std::nan("");  // ft past the threshold
    double runwayLength = 0;          // ft
};

SecondApproach flyTheSecondApproach(ApproachBed& b) {
    SecondApproach a;
    LnavWatch watch(b.bed);
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto watchTheTarget = [&] {
        const double slowest = std::max(150.0, std::trunc(double(b.fms.adc->manoeuvreSpeed)));
        a.targetAbove = std::max(a.targetAbove, b.fms.actVnav.targetCas - slowest);
    };
    b.flyUntil(900, [&] { return !b.activeIs("OSMAN"); }, [&] {
        a.nearestOsman = std::min(a.nearestOsman, host::distanceNm(b.here(), OSMAN));
        if (host::distanceNm(b.here(), OSMAN) < 6 && b.ap->mcpAltitude > 4000) b.ap->setMcpAltitude(4000);
        a.engaged = a.engaged && b.ap->rollMode == ROLL_LNAV && b.ap->pitchMode == PITCH_VNAV;
        if (host::distanceNm(b.here(), OSMAN) < 6 && !plan.legs[plan.activeLegIndex].isHold()) watchTheTarget();
    });
    const bool fromTheHold = plan.activeLegIndex > 0 && plan.legs[plan.activeLegIndex - 1].isHold();
    if (!b.activeIs("TALIF")) return a;
    a.reversal = !fromTheHold;
    const FlightPlanLeg& final = plan.legs[plan.activeLegIndex];
    const GeoPoint from{final.src.latitude, final.src.longitude}, talif{final.wpt.latitude, final.wpt.longitude};
    const double course = host::courseDeg(from, talif);
    double side = 0, flown = 0, lastOff = 0;
    GeoPoint last = b.here();
    b.flyUntil(900, [&] { return b.ap->armedRollMode == ARMED_VOR_LOC || b.ap->rollMode == ROLL_VOR_LOC; }, [&] {
        const WorldLinePosition x = worldOnLine(from, talif, b.here());
        const double trackError = headingDelta(float(course), float(b.world().flight.state.track));
        a.nearestOsman = std::min(a.nearestOsman, host::distanceNm(b.here(), OSMAN));
        if (std::fabs(x.crossTrack) > 0.1) lastOff = x.alongTrack;
        a.onLineBefore = host::distanceNm(from, talif) - lastOff;
        a.engaged = a.engaged && b.ap->rollMode == ROLL_LNAV && b.ap->pitchMode == PITCH_VNAV;
        if (!a.rolledOut && std::fabs(trackError) < 45) {
            a.rolledOut = true;
            a.rolledOutOff = std::fabs(x.crossTrack);
            side = x.crossTrack >= 0 ? 1 : -1;
        }
        if (a.rolledOut) {
            flown += host::distanceNm(last, b.here());
            if (std::fabs(x.crossTrack) > 0.1) a.toWithin = flown;
            if (x.crossTrack * side < 0) a.beyond = std::max(a.beyond, std::fabs(x.crossTrack));
        }
        last = b.here();
        if (!fromTheHold) watchTheTarget();
        const bool established = a.rolledOut && std::fabs(x.crossTrack) < 0.1 && std::fabs(trackError) < 5;
        if (established || x.alongTrack > host::distanceNm(from, talif) - 3) {
            watch.crewLeavesLnav();
            b.ap->pressApp();
        }
    });
    a.watched = watch.figures();
    a.arcBankOver = watch.arcBankOverLimit;
    b.flyUntil(600, [&] { return b.ap->pitchMode == PITCH_GS; }, [&] {
        a.engaged = a.engaged && (b.ap->rollMode == ROLL_LNAV || b.ap->rollMode == ROLL_VOR_LOC) &&
                    (b.ap->pitchMode == PITCH_VNAV || b.ap->pitchMode == PITCH_GS);
        if (!fromTheHold && b.ap->pitchMode == PITCH_VNAV) watchTheTarget();
    });
    a.localizer = b.ap->rollMode == ROLL_VOR_LOC;
    a.glideSlope = b.ap->pitchMode == PITCH_GS;
    if (!a.localizer || !a.glideSlope) return a;
    b.run("call mechanisation sendGearDownEvent\ncall autopilot setApB 1\nevent 65698 10239\n"
          "call autopilot adjustAltitude -1000\ncall autopilot adjustIas -400\ncall autopilot adjustIas 45\n"
          "wait flight ias < 175 120\nevent 65698 12287\ncall autopilot adjustIas -18\n"
          "wait flight ias < 165 120\nevent 65698 14335\nevent 66066\n");
    const host::FlightState& s = b.world().flight.state;
    b.flyUntil(600, [&] { return s.touchedDown; }, [&] { a.flare = a.flare || b.ap->pitchMode == PITCH_FLARE; });
    a.touchdown = b.world().touchdownDistance();
    const host::Runway* runway = b.world().runways.nearest(s.touchdownPosition, s.touchdownHeading);
    a.runwayLength = runway ? runway->length : 0;
    return a;
}

// The second approach's bounds: LNAV and VNAV flew it until the localizer
// and the glide slope took over, the turn over OSMAN onto the final course
// ended on it as a capture from a large offset does (within 0.1 NM in at
// most 8 NM flown, never more than 0.15 NM beyond it), LNAV held the
// watch's invariants (beyond a line, the bound given), and the aircraft
// landed in the first third of the runway.
void expectLanded(const ApproachBed& b, const SecondApproach& a, const std::string& why, bool approachSpeed = true,
                  double beyondLineBound = LnavWatch::BEYOND_BOUND) {
    std::printf("[ flight   ] %s: VNAV's target %.0f kt above the approach's at most; %.2f NM from OSMAN at the "
                "closest; rolled out %.2f NM off the final course, within 0.1 NM %.2f NM on (%.2f NM before TALIF), "
                "%.3f NM beyond it at most; touchdown %.0f ft past the threshold of %.0f\n",
                why.c_str(), a.targetAbove, a.nearestOsman, a.rolledOutOff, a.toWithin, a.onLineBefore, a.beyond,
                a.touchdown, a.runwayLength);
    EXPECT_TRUE(a.engaged) << why << ": LNAV and VNAV dropped";
    if (approachSpeed) {
        EXPECT_LE(a.targetAbove, 0) << why << ": VNAV faster than the approach's speed";
    }
    EXPECT_TRUE(a.rolledOut) << why << ": never onto the final course";
    EXPECT_LT(a.toWithin, 8) << why;
    if (a.reversal) {
        // The route turns back 177 degrees at OSMAN onto the final.
        EXPECT_LT(a.nearestOsman, 0.3) << why << ": over OSMAN";
        EXPECT_GT(a.onLineBefore, 2) << why << ": on the final before TALIF";
    }
    EXPECT_LT(a.beyond, 0.15) << why;
    EXPECT_TRUE(a.localizer) << why << ": the localizer";
    EXPECT_TRUE(a.glideSlope) << why << ": the glide slope";
    EXPECT_TRUE(a.flare) << why << ": the flare";
    EXPECT_GT(a.touchdown, 0) << why;
    EXPECT_LT(a.touchdown, a.runwayLength / 3) << why << ": beyond the first third";
    EXPECT_FALSE(b.messageShown("NOT ON INTERCEPT HEADING")) << why;
    for (SweepFigure f : a.watched) {
        if (f.name == "beyondLineNm") f.bound = beyondLineBound;
        EXPECT_FALSE(sweepFigureBroken(f)) << why << ": the LNAV watch's " << f.name << " " << f.value;
    }
}

}  // namespace

// The ILS to 300 ft, then the go-around: the climb leg is ended by its
// altitude, short of the end the plan foresaw for it, and the turn to OSMAN
// (left, as the procedure gives it) starts where the climb ended and is
// flown once, without a reversal, onto the line to OSMAN, as close to its
// path as a turn onto a direct leg. Laid from the climb leg's foreseen end,
// a mile and a half ahead, the turn was steered round an arc ahead of the
// aircraft and then back onto that arc's first chord: 20 degrees of right
// bank, 3.5 NM off the line. Laid from where the climb ended but for the
// leg's planned 180 kt at the schedule's 30 degrees (a 0.8 NM radius), it
// was flown with flaps 15, its bank held to 24.5 degrees below 184 kt and,
// on the line's steering, to 20 degrees: 0.23 NM outside the arc. A minute
// later the plan was laid again with the climb leg, already flown, given a
// turn from the present track onto it that did not fit: that leg lost its
// path and the line to OSMAN was laid from the airport, 2 NM away, 0.29 NM
// off it 3 NM on. Laid for the speed the aircraft is brought to and that
// bank (151 kt, a 1.0 NM radius; with VNAV's 203 kt, 1.8 NM), from where
// the roll into it is half done, the turn is flown within 0.08 NM of its
// path. Laid for the speed of the moment, it moved with each laying of the
// plan while it was flown.
TEST(MissedApproachFlight, TheTurnToTheMissedApproachFixStartsWhereTheClimbEndedAndIsFlownOnce) {
    ApproachBed b;
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto activeIs = [&](const char* ident) { return b.activeIs(ident); };
    ASSERT_TRUE(activeIs("TALIF")) << "direct to TALIF";
    b.goAround();
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    ASSERT_TRUE(activeIs("(3000)")) << "the missed approach's climb leg";

    b.flyUntil(300, [&] { return !activeIs("(3000)"); }, [] {});
    ASSERT_TRUE(activeIs("OSMAN"));
    const std::vector<PathSegment> path = plan.legs[plan.activeLegIndex].path;
    // The turn (after the straight piece where the roll into it begins),
    // then the line to OSMAN.
    const std::size_t turn = firstTurn(path);
    ASSERT_LT(turn + 1, path.size());
    const PathSegment arc = path[turn];
    ASSERT_EQ(arc.turnDirection, TURN_LEFT) << "the procedure's left turn";
    const double ended = host::distanceNm(startOf(path.front()), b.here());
    const double altitude = b.world().flight.state.altitude;
    EXPECT_LT(ended, 0.2) << "the turn starts where the climb ended, at " << altitude << " ft";

    // Left all the way round to the line's course, then onto the line to
    // OSMAN, without a reversal on the way.
    TurnOntoLineWatch watch{arc, startOf(path[turn + 1]), OSMAN};
    const GeoPoint straightStart = watch.lineStart;
    const double course = host::courseDeg(straightStart, OSMAN);
    double reversal = 0, bankWorst = 0;
    bool turned = false, kept = true;
    b.flyUntil(
        360, [&] { return worldOnLine(straightStart, OSMAN, b.here()).alongTrack > 12; },
        [&] {
            const host::FlightState& s = b.world().flight.state;
            bankWorst = std::max(bankWorst, std::fabs(s.bank));
            turned = turned || std::fabs(headingDelta(float(s.track), float(course))) < 10;
            if (!turned) reversal = std::max(reversal, s.bank);  // right bank positive
            watch.see(b.here());
            const std::vector<PathSegment>& now = plan.legs[plan.activeLegIndex].path;
            kept = kept && activeIs("OSMAN") && now.size() == path.size() &&
                   host::distanceNm(startOf(now[turn + 1]), straightStart) < 0.01;
        });
    std::printf("[ flight   ] climb ended at %.0f ft, %.2f NM from the turn's start; turn of %.1f NM radius, right bank "
                "in it %.1f; outside %.3f NM, within 0.1 NM %.2f NM along the line, %.3f off from 3 NM on, bank %.1f\n",
                altitude, ended, arc.radius, reversal, watch.outside, watch.within, watch.settled, bankWorst);
    EXPECT_TRUE(turned) << "the turn to OSMAN never completed";
    EXPECT_LT(reversal, 3.0) << "the turn to OSMAN reversed";
    EXPECT_TRUE(kept) << "the path to OSMAN was laid again elsewhere";
    EXPECT_LT(watch.outside, 0.15) << "outside the path to OSMAN";
    EXPECT_LT(watch.settled, 0.1) << "off the line to OSMAN from 3 NM on";
    EXPECT_LT(bankWorst, 30 + 0.5);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV);
    EXPECT_EQ(b.vertical.failures(), "") << "the vertical bounds";
}

// VNAV engaged in the go-around's climb, at 1000 ft above the field, flies
// to the climb leg's altitude, the MCP's, 240 ft above by then: its capture.
// Once the leg ends, the next altitude (the hold's 5000 ft) lies beyond the
// MCP's: VNAV disconnects and the aircraft is held at 3000 ft. With the
// missed approach's altitudes left to the descent (the arrival built them),
// the climb's profile passed over them: T/C fell at the aircraft, VNAV took
// the hold's altitude for its target and gave the pitch back to ALT ACQ as
// soon as it was pressed. VNAV's own speed, the flaps' limit 55 kt above,
// taken in that capture went 140 to 430 ft through 3000 ft in the whole
// flight's go-around: the capture keeps the go-around's speed, on the MCP.
TEST(MissedApproachFlight, VnavFliesTheClimbLegToItsAltitudeAtTheGoAroundsSpeed) {
    ApproachBed b;
    b.goAround();
    ASSERT_TRUE(b.activeIs("(3000)")) << "the missed approach's climb leg";
    const FlightPlan& plan = b.fms.route.actFpl;
    const VnavRecord& climbLeg = plan.legs[plan.activeLegIndex].vnav;
    ASSERT_TRUE(climbLeg.altitudeValid && climbLeg.altitudeType == ALTITUDE_AT && climbLeg.altitude == 3000);
    const float goAroundSpeed = std::trunc(b.fms.adc->manoeuvreSpeed);
    const VnavPath& vnav = b.fms.actVnav;

    // Every frame of the climb leg after VNAV was pressed.
    int framesOutOfVnav = 0, lowestTarget = 99999, highestTarget = 0, speedsApart = 0;
    std::int32_t vnavSpeed = 0;
    double highest = 0;
    b.flyUntil(120, [&] { return !b.activeIs("(3000)"); }, [&] {
        highest = std::max(highest, b.world().flight.state.altitude);
        if (!b.activeIs("(3000)")) return;
        if (b.ap->pitchMode != PITCH_VNAV) ++framesOutOfVnav;
        lowestTarget = std::min(lowestTarget, int(vnav.targetAltitude));
        highestTarget = std::max(highestTarget, int(vnav.targetAltitude));
        vnavSpeed = vnav.targetCas;
        if (b.ap->mcpIas != goAroundSpeed) ++speedsApart;
    });
    ASSERT_TRUE(b.activeIs("OSMAN")) << "the climb leg never ended";
    std::printf("[ flight   ] climb leg: VNAV target %d..%d ft, VNAV's speed %d kt, flown at the go-around's %.0f kt, "
                "%d frames out of VNAV\n",
                lowestTarget, highestTarget, vnavSpeed, goAroundSpeed, framesOutOfVnav);
    EXPECT_EQ(framesOutOfVnav, 0) << "VNAV gave up the climb leg";
    EXPECT_EQ(lowestTarget, 3000);
    EXPECT_EQ(highestTarget, 3000) << "VNAV climbs to the climb leg's altitude";
    EXPECT_EQ(vnavSpeed, std::int32_t(b.fms.adc->flapPlacard) - 5) << "VNAV's own speed, 5 kt under the flaps' limit";
    EXPECT_EQ(speedsApart, 0) << "the MCP shows the go-around's speed";

    // Beyond it the hold's altitude lies above the MCP's: held at 3000 ft.
    b.flyUntil(90, [] { return false; }, [&] { highest = std::max(highest, b.world().flight.state.altitude); });
    std::printf("[ flight   ] highest %.0f ft, held at %.0f ft at %.1f kt\n", highest,
                b.world().flight.state.altitude, indicatedAirspeed(b.aircraft));
    EXPECT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD_CAPTURED);
    EXPECT_NEAR(b.world().flight.state.altitude, 3000, 50);
    EXPECT_LE(highest, 3000 + 100);
    EXPECT_EQ(vnav.targetAltitude, 5000);
    EXPECT_TRUE(b.messageShown("VNAV DISCONNECT")) << "the new altitude lies beyond the MCP's";
    EXPECT_NEAR(indicatedAirspeed(b.aircraft), goAroundSpeed, 5) << "flown at the go-around's speed";
    EXPECT_EQ(b.vertical.failures(), "") << "the vertical bounds";
}


// TO/GA on both channels at 1000 ft above the field, flaps 15, not at
// minimums: the missed approach's 3000 ft, set on the MCP, lies 250 ft
// above. Altitude capture waited 15 s after the go-around's engagement and
// the aircraft, climbing at 2000 fpm by then, went through it to 3268 ft;
// captured early, the go-around's speed phase was cut short and the
// approach speed stayed on the MCP. With VNAV pressed at 1000 ft its capture
// took the A/T toward VNAV's speed, the flaps' limit 60 kt above, and the
// climb leg's end handed it back to ALT ACQ climbing at 1000 fpm: 3190 ft.
// The go-around's climb handed to a capture, its own or VNAV's, levels at
// the altitude without gaining speed and then gains the go-around's, the
// flaps' manoeuvring speed; with MCP 5000 VNAV climbs on past the climb leg.
// VNAV pressed with TO/GA took the A/T to FMC SPD from the approach's
// thrust, and the sink went on for 10.5 s, 78 ft, the speed 3 kt under the
// go-around's floor; levelling at 5000 ft VNAV's speed, the flaps' limit,
// went 3 kt past it. Each held to the vertical bounds.
TEST(MissedApproachFlight, AGoAroundFromAThousandFeetLevelsAtTheMissedApproachAltitude) {
    enum Vnav { NO_VNAV, VNAV_AT_ONCE, VNAV_AT_1000_FT };
    struct Case {
        const char* name;
        float level;  // the MCP altitude
        Vnav vnav;
    };
    for (const Case& c : {Case{"MCP 3000", 3000, NO_VNAV}, Case{"MCP 3000, VNAV at 1000 ft", 3000, VNAV_AT_1000_FT},
                          Case{"MCP 3000, VNAV with TO/GA", 3000, VNAV_AT_ONCE},
                          Case{"MCP 5000, VNAV at 1000 ft", 5000, VNAV_AT_1000_FT}}) {
        ApproachBed b;
        b.ap->pressLnav();
        b.onTheIls(int(c.level));
        b.run("wait call radalt getAltitude < 1000 120\ncall autopilot pressToga\nrun 0.2\n");
        ASSERT_EQ(b.ap->pitchMode, PITCH_GO_AROUND_CMD) << c.name << ": both channels in CMD";
        ASSERT_EQ(b.ap->mcpAltitude, c.level) << c.name;
        if (c.vnav == VNAV_AT_ONCE) b.run("call autopilot pressVnav\n");
        b.run("wait flight vs > 300 30\ncall mechanisation setGearLever -1\ncall autopilot pressLnav\n");
        if (c.vnav == VNAV_AT_1000_FT) b.run("wait call radalt getAltitude > 1000 60\ncall autopilot pressVnav\n");
        double highest = 0, rightBank = -99, slowestLevel = 999;
        bool turning = false;
        b.flyUntil(150, [] { return false; }, [&] {
            const host::FlightState& s = b.world().flight.state;
            highest = std::max(highest, s.altitude);
            turning = turning || s.bank < -5;
            if (turning) rightBank = std::max(rightBank, s.bank);
            if (b.ap->pitchMode == PITCH_ALT_HOLD_CAPTURED)
                slowestLevel = std::min(slowestLevel, double(indicatedAirspeed(b.aircraft)));
        });
        const Adc& adc = *b.fms.adc;
        const double speed = indicatedAirspeed(b.aircraft);
        std::printf("[ flight   ] %s: highest %.0f ft, now %.0f ft in pitch mode %d at %.1f kt (MCP %.0f, flaps' "
                    "manoeuvring %.0f), level from %.1f kt; bank right in the left turn %.1f\n",
                    c.name, highest, b.world().flight.state.altitude, b.ap->pitchMode, speed, b.ap->mcpIas,
                    adc.manoeuvreSpeed, slowestLevel, rightBank);
        EXPECT_LE(highest, c.level + 100) << c.name << ": the altitude passed by more than 100 ft";
        EXPECT_NEAR(b.world().flight.state.altitude, c.level, 50) << c.name;
        if (c.level == 3000) {
            EXPECT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD_CAPTURED) << c.name;
            EXPECT_EQ(b.ap->mcpIas, std::trunc(adc.manoeuvreSpeed)) << c.name << ": the go-around's speed";
            EXPECT_NEAR(speed, b.ap->mcpIas, 8) << c.name << ": gaining the go-around's speed";
            EXPECT_GT(slowestLevel, adc.minManoeuvreSpeed + 5) << c.name;
            EXPECT_TRUE(turning) << c.name << ": the turn to OSMAN";
            EXPECT_LT(rightBank, 3) << c.name << ": the left turn to OSMAN reversed";
        } else {
            EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV) << c.name << ": VNAV on past the climb leg";
            EXPECT_NEAR(speed, adc.flapPlacard, 8) << c.name << ": VNAV's speed";
        }
        EXPECT_EQ(b.vertical.failures(), "") << c.name << ": the vertical bounds";
    }
}

// Clean at 5000 ft, direct to OSMAN (150/5000A) with the approach after it,
// descending in VNAV to TALIF's 4000 ft (cruise at 5000 ft, DES NOW): the
// legs' 150 kt was flown with the flaps up, 155 kt at 12 degrees of pitch.
// VNAV's speed is never below the manoeuvring speed of the flaps as they
// are; the crew slows by extending them, down to the legs' speed once the
// flaps allow it.
TEST(MissedApproachFlight, VnavFliesNoSlowerThanTheFlapsAllow) {
    ApproachStart at;
    at.feet = 5000;
    at.knots = 220;
    at.heading = 48;
    at.place = host::travel(OSMAN, 228, 14);
    at.directTo = "OSMAN";
    at.cruise = "5000";
    ApproachBed b(at);
    ASSERT_TRUE(b.activeIs("OSMAN"));
    const FlightPlan& plan = b.fms.route.actFpl;
    ASSERT_EQ(plan.legs[plan.activeLegIndex].vnav.speed, 150);
    b.run("run 2\ncdu key DES\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
          "call autopilot adjustAltitude -1000\ncall autopilot pressLnav\ncall autopilot pressVnav\nrun 1\n");
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    ASSERT_EQ(b.ap->pitchMode, PITCH_VNAV);
    const Adc& adc = *b.fms.adc;
    const VnavPath& vnav = b.fms.actVnav;
    struct Stage {
        const char* flaps;
        std::int32_t detent;  // flap lever event value
        double seconds;
    };
    for (const Stage& stage : {Stage{"up", 0, 90}, Stage{"5", 6144, 60}, Stage{"15", 10239, 60}}) {
        b.run("event 65698 " + std::to_string(stage.detent) + "\nrun 20\n");
        float lowestTarget = 999, floor = adc.manoeuvreSpeed, slowest = 999, pitchMost = -99;
        b.flyUntil(stage.seconds, [] { return false; }, [&] {
            lowestTarget = std::min(lowestTarget, float(vnav.targetCas));
            floor = adc.manoeuvreSpeed;
            slowest = std::min(slowest, indicatedAirspeed(b.aircraft));
            pitchMost = std::max(pitchMost, float(b.world().flight.state.pitch));
        });
        std::printf("[ flight   ] flaps %s: manoeuvring %.0f kt, VNAV target at least %.0f, flown at least %.1f kt, "
                    "pitch at most %.1f\n", stage.flaps, floor, lowestTarget, slowest, pitchMost);
        EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV) << "flaps " << stage.flaps;
        EXPECT_GE(lowestTarget, std::max(150.0f, std::trunc(floor))) << "flaps " << stage.flaps;
        EXPECT_LE(lowestTarget, std::max(150.0f, floor) + 1) << "flaps " << stage.flaps << ": no faster than that";
        EXPECT_GT(slowest, floor - 5) << "flaps " << stage.flaps;
        EXPECT_LT(pitchMost, 8) << "flaps " << stage.flaps;
    }
    EXPECT_EQ(b.vertical.failures(), "") << "the vertical bounds";
}

// The whole flight's ILS on one engine (engine 1's fuel cut off level at
// 4000 ft on the localizer, the APU's generator on bus 1 for the radio
// altimeters), both channels, flaps 30 at VREF + 4, and TO/GA at 200 ft:
// the go-around becomes level change at once (CMD engaged in the engine-out
// go-around), the crew selects flaps 15, raises the gear at a positive rate
// and engages LNAV at 400 ft; the missed approach levels at 3000 ft and
// turns to OSMAN. Its floor V2 (142 kt, a takeoff's) above the 136 kt it
// began at, the law commanded no climb, the pitch only stopped the sink: at
// -940 fpm the aircraft came down to 58 ft 14 s after TO/GA, then climbed at
// 230 to 310 fpm; levelling at 3000 ft in MCP SPD the A/T took engine 2
// from 91.9 to 83.6 % N1 as the turn began and the speed fell to 129.5 kt
// (VREF 132) before the thrust came back 45 s later. Flown from its own
// attitude and floor, the speed it began at, the go-around loses no more
// than 100 ft, climbs at that speed (within 3 kt), and the A/T holds its target
// within 5 kt through the level-off and the turn (the vertical bounds).
TEST(MissedApproachFlight, AOneEngineGoAroundFromTwoHundredFeetClimbsAwayAtItsSpeed) {
    TestBed bed;
    runLines(bed, wholeFlightBefore("# TALIF at 4000 ft.") + "allow caution 0 1 2 3 4 5 6 7 8 9 10 11\n" +
                      ENGINE_ONE_LOST +
                      "wait call autopilot getPitchMode = 7 600\n"
                      "call mechanisation sendGearDownEvent\ncall autopilot adjustAltitude -1000\n"
                      "call autopilot setApB 1\nevent 65698 10239\ncall autopilot adjustIas -400\n"
                      "call autopilot adjustIas 27\nwait flight ias < 165 120\nevent 65698 14335\n"
                      "wait call radalt getAltitude < 200 300\n");
    Aircraft* aircraft = bed.aircraft();
    const Autopilot& ap = *aircraft->autopilot();
    ASSERT_EQ(takeoffData.selectedV2, 142) << "the whole flight's V2, selected for the takeoff";
    ASSERT_FALSE(isEngineBurning(aircraft, 1));
    ASSERT_EQ(ap.mcpIas, 137);
    const double began = indicatedAirspeed(aircraft);
    VerticalBounds bounds(*aircraft);
    runWatched(bed, bounds, "call autopilot pressToga\nevent 65698 10239\nrun 1\n");
    EXPECT_EQ(ap.pitchMode, PITCH_LVL_CHG) << "CMD engaged in the engine-out go-around";
    runWatched(bed, bounds, "wait flight vs > 0 30\nrun 10\ncall mechanisation setGearLever -1\n");
    double slowest = 999;
    flyUntil(bed, 120, [&] { return radioAltitude(aircraft) > 400; }, [&] {
        bounds.measure(bed.sim());
        slowest = std::min(slowest, double(indicatedAirspeed(aircraft)));
    });
    runWatched(bed, bounds, "call autopilot pressLnav\n");
    bool turned = false;
    flyUntil(bed, 600, [&] { return turned && std::fabs(bed.sim().world().flight.state.bank) < 1; }, [&] {
        bounds.measure(bed.sim());
        if (ap.pitchMode == PITCH_LVL_CHG) slowest = std::min(slowest, double(indicatedAirspeed(aircraft)));
        turned = turned || std::fabs(bed.sim().world().flight.state.bank) > 10;
    });
    std::printf("[ flight   ] one-engine go-around from 200 ft at %.1f kt: %.0f ft lost, the sink stopped after %.1f s; "
                "slowest %.1f kt climbing; at %.0f ft in pitch mode %d; A/T off its target by %.1f kt at most level\n",
                began, bounds.goAroundLost.value, bounds.arrestSeconds.value, slowest,
                bed.sim().world().flight.state.altitude, ap.pitchMode, bounds.levelTarget.value);
    EXPECT_EQ(bounds.goArounds, 1);
    EXPECT_TRUE(turned) << "the turn to OSMAN";
    EXPECT_GE(slowest, began - 3) << "climbing below the speed the go-around began at";
    EXPECT_EQ(bounds.failures(), "");
}

// After the go-around, in the left turn of the missed approach's direct leg
// back to OSMAN, the crew chooses I05 again and executes it (MCP 5000 ft,
// VNAV climbing to it). The approach's leg to OSMAN, laid from the fix
// before it, took the place of the leg flown: 2.9 NM to the left of it at
// once, LNAV dropped (NOT ON INTERCEPT HEADING) and the autopilot held its
// bank, circling. The leg flown stays, on its path from where the climb
// ended, now the approach's with its 150 kt and 5000 ft at OSMAN, and its
// turn keeps the radius it was begun with while VNAV slows to the 150 kt;
// LNAV and VNAV fly on to OSMAN (the MCP at 4000 ft for the descent to
// TALIF), over it and round onto the final course to a landing. Beyond
// OSMAN, reached level in the cruise of the missed approach, VNAV went back
// to the flaps' limit speed, 205 kt with flaps 15 (OSMAN's 150 kt was a
// cruise leg's, and held only on descent legs after it; with flaps 5, the
// 240 kt below 10,000 ft): turned at the 20 degrees LNAV banks with flaps 15,
// the aircraft came 3 NM off the final course still abeam OSMAN, and LNAV
// dropped, circling.
TEST(MissedApproachFlight, TheApproachChosenAgainInTheTurnBackKeepsTheLegFlown) {
    for (const CrewFlaps& flaps : CREW_FLAPS) {
        const std::string why = std::string("flaps ") + flaps.name;
        ApproachBed b;
        const FlightPlan& plan = b.fms.route.actFpl;
        goAroundWith(b, flaps);
        b.flyUntil(400, [&] { return b.activeIs("OSMAN") && b.world().flight.state.bank < -15; }, [] {});
        ASSERT_TRUE(b.activeIs("OSMAN")) << why << ": in the turn back to OSMAN";
        const std::vector<PathSegment> path = plan.legs[plan.activeLegIndex].path;
        const int turnBack = plan.activeLegIndex;
        const std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size()) << why;

        b.chooseTheApproachAgain();
        ASSERT_TRUE(b.activeIs("OSMAN")) << why;
        EXPECT_EQ(plan.activeLegIndex, turnBack) << why;
        const FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
        EXPECT_EQ(leg.trmLeg.legType, LEG_DF) << why << ": the missed approach's leg, not the approach's";
        EXPECT_EQ(leg.trmLeg.procKind, PROC_FINAL_APPROACH) << why;
        EXPECT_EQ(leg.vnav.speed, 150) << why << ": the approach's speed at OSMAN";
        ASSERT_LT(plan.activeLegIndex + 1, plan.legCount()) << why;
        EXPECT_EQ(plan.legs[plan.activeLegIndex + 1].wpt.ident, "TALIF") << why;

        // On to OSMAN on the path it was flying, in LNAV and VNAV.
        TurnOntoLineWatch watch{path[turn], startOf(path[turn + 1]), OSMAN};
        bool kept = true;
        b.flyUntil(
            600, [&] { return host::distanceNm(b.here(), OSMAN) < 6; },
            [&] {
                watch.see(b.here());
                const std::vector<PathSegment>& now = plan.legs[plan.activeLegIndex].path;
                kept = kept && (!b.activeIs("OSMAN") ||
                                host::distanceNm(startOf(now[turn + 1]), startOf(path[turn + 1])) < 0.01);
            });
        ASSERT_TRUE(b.activeIs("OSMAN")) << why;
        EXPECT_TRUE(kept) << why << ": the path to OSMAN was laid again elsewhere";
        EXPECT_LT(watch.outside, 0.15) << why << ": outside the path to OSMAN";
        EXPECT_LT(watch.settled, 0.25) << why << ": off the line to OSMAN from 3 NM on";
        std::printf("[ flight   ] chosen again in the turn back, %s: outside its path %.3f NM, off the line to OSMAN "
                    "%.3f NM from 3 NM on\n",
                    why.c_str(), watch.outside, watch.settled);

        expectLanded(b, flyTheSecondApproach(b), "chosen again in the turn back, " + why);
        EXPECT_EQ(b.vertical.failures(), "") << why << ": the vertical bounds";
    }
}

// The same in the missed approach's hold at OSMAN: I05 chosen again turned
// the hold flown into the approach's leg from OSMAN to itself, and EXIT HOLD
// had no hold to leave: LNAV and VNAV dropped and the aircraft flew away
// wings level. The hold stays, with its own altitude and speed, the
// approach after it; EXIT HOLD takes the aircraft out over OSMAN onto the
// final course to a landing. The hold is entered as the aircraft arrives on
// the missed approach's line back to OSMAN (on 215 degrees, its inbound
// course 046): a teardrop. Chosen from the line's foreseen start instead, at
// the end of the climb (228 degrees, 2 beyond the teardrop's bound), the
// entry was a parallel one: with flaps 15, at the flaps' limit speed and
// LNAV's 20 degrees, its turn back ended 1.3 NM beyond the inbound course
// on about 135 degrees, and the aircraft turned on out to 3 NM, where LNAV
// dropped, circling. The final course runs 0.26 NM beside OSMAN on about
// the hold's inbound course: left to LNAV's capture from over OSMAN, its
// line was laid again under the aircraft as it turned (a line approached
// and never reached, to the watch); the join onto it is laid from the fix.
TEST(MissedApproachFlight, TheApproachChosenAgainInTheHoldIsFlownAfterExitHold) {
    for (const CrewFlaps& flaps : CREW_FLAPS) {
        const std::string why = std::string("flaps ") + flaps.name;
        ApproachBed b;
        const FlightPlan& plan = b.fms.route.actFpl;
        goAroundWith(b, flaps);
        const auto holding = [&] {
            return plan.activeLegIndex < plan.legCount() && plan.legs[plan.activeLegIndex].isHold();
        };
        bool lnav = true;
        b.flyUntil(900, [&] { return holding() && plan.legs[plan.activeLegIndex].holding.entered; },
                   [&] { lnav = lnav && b.ap->rollMode == ROLL_LNAV; });
        ASSERT_TRUE(holding()) << why << ": in the missed approach's hold";
        const HoldRecord hold = plan.legs[plan.activeLegIndex].holding;
        ASSERT_TRUE(hold.entered) << why;
        EXPECT_TRUE(lnav) << why << ": LNAV flew the hold's entry";
        EXPECT_EQ(hold.entry, 1) << why << ": a teardrop entry";
        // Laid for the speed VNAV flies it at: RTE HOLD's 230 kt, or with
        // flaps 15 the 200 kt VNAV keeps under their placard (laid for 230,
        // the turns were flown at 14 degrees of bank where 18 were laid).
        const double flown = b.world().flight.state.trueAirspeed;
        EXPECT_NEAR(hold.speed, flown, 0.02 * flown) << why << ": the true airspeed the hold is laid for";

        b.chooseTheApproachAgain();
        ASSERT_TRUE(holding()) << why << ": the hold flown stays";
        const FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
        EXPECT_EQ(leg.wpt.ident, "OSMAN") << why;
        EXPECT_EQ(leg.holding.inboundCourse, hold.inboundCourse) << why;
        EXPECT_TRUE(leg.holding.entered) << why;
        EXPECT_EQ(leg.vnav.altitude, 5000) << why << ": the hold's own altitude";
        ASSERT_LT(plan.activeLegIndex + 1, plan.legCount()) << why;
        EXPECT_EQ(plan.legs[plan.activeLegIndex + 1].wpt.ident, "TALIF") << why;

        b.run("cdu key HOLD\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        EXPECT_TRUE(plan.legs[plan.activeLegIndex].holding.exitArmed) << why;
        b.ap->setMcpAltitude(4000);
        expectLanded(b, flyTheSecondApproach(b), "chosen again in the hold, " + why);
        EXPECT_EQ(b.vertical.failures(), "") << why << ": the vertical bounds";
    }
}

// DIRECT TO OSMAN in the go-around's climb at 2000 ft, then I05 chosen
// again: the direct leg arrives at OSMAN on 215 degrees, the final course
// leaves it on 048. The direct leg, which the predictions descend on, had
// its 150 kt only from its deceleration point in the descent, and the
// cruise at 5000 ft lasted to OSMAN: VNAV flew the flaps' limit speed there,
// 205 kt with flaps 15, and the turn onto the final course ended 2.3 NM off
// it instead of 1.3.
TEST(MissedApproachFlight, TheApproachChosenAgainAfterDirectToOsmanIsFlownToALanding) {
    for (const CrewFlaps& flaps : CREW_FLAPS) {
        const std::string why = std::string("flaps ") + flaps.name;
        ApproachBed b;
        goAroundWith(b, flaps);
        b.run("wait flight altitude > 2000 120\ncdu key DIR_INTC\nrun 0.2\ncdu type OSMAN\ncdu key 6L\nrun 0.2\n"
              "cdu key EXEC\nrun 0.2\n");
        ASSERT_TRUE(b.activeIs("OSMAN")) << why;
        b.chooseTheApproachAgain();
        ASSERT_TRUE(b.activeIs("OSMAN")) << why;
        expectLanded(b, flyTheSecondApproach(b), "chosen again after DIRECT TO OSMAN, " + why);
        EXPECT_EQ(b.vertical.failures(), "") << why << ": the vertical bounds";
    }
}

// The missed approach's climb leveled at 3000 ft in ALT HOLD, the crew sets
// flaps 5 and 156 kt or cleans up at 210 kt, MCP 5000, VNAV, DIRECT TO OSMAN
// from 15 NM (or flies on back to it) and chooses I05 again: the aircraft
// arrives at OSMAN from the runway on 228 degrees, the final course 046
// leaves it, a reversal of 177 degrees onto the course-to-fix final to
// TALIF, 8 NM on. The turn was left to LNAV's capture of the final from
// over OSMAN: at 210 kt on the way back (VNAV on at its own 240 kt) it
// turned 200 degrees through the course, LNAV dropped 3.3 NM off it
// (NOT ON INTERCEPT HEADING) and the roll hold circled the aircraft. A
// reversal of more than 150 degrees is flown over its fix and on round to
// join the next leg's line at 45 degrees, the join laid as a turn of its
// own: one reversal of the bank, on the final well before TALIF.
TEST(MissedApproachFlight, TheReversalOntoTheFinalIsFlownOverItsFixAndBackOntoItsLine) {
    struct Reversal {
        const char* name;
        const char* flaps;  // scenario lines: the flap lever
        int knots;          // MCP speed once level
        bool directTo;      // DIRECT TO OSMAN, else on the missed approach's way back
    };
    // Flaps 5 at 156 kt: the DIRECT TO flight above.
    for (const Reversal& c : {Reversal{"DIRECT TO, clean, 210 kt", "event 65698 0\n", 210, true},
                              Reversal{"on the way back, clean, 210 kt", "event 65698 0\n", 210, false}}) {
        ApproachBed b;
        traceSweepCase(b.bed, std::string("reversal over OSMAN, ") + c.name);
        b.goAround(3000);
        b.run("wait call autopilot getPitchMode = 3 300\nrun 5\n" + std::string(c.flaps));
        b.ap->setMcpIas(float(c.knots));
        b.run("run 20\ncall autopilot adjustAltitude 2000\ncall autopilot pressVnav\nrun 1\n");
        if (c.directTo)
            b.run("cdu key DIR_INTC\nrun 0.2\ncdu type OSMAN\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        else
            b.flyUntil(600, [&] {
                const host::FlightState& s = b.world().flight.state;
                return b.activeIs("OSMAN") && std::fabs(s.bank) < 1 &&
                       std::fabs(headingDelta(228.f, float(s.track))) < 10;
            }, [] {});
        ASSERT_TRUE(b.activeIs("OSMAN")) << c.name;
        b.chooseTheApproachAgain();
        ASSERT_TRUE(b.activeIs("OSMAN")) << c.name;
        const SecondApproach a = flyTheSecondApproach(b);
        // The aircraft reaches OSMAN level in the missed approach's cruise at
        // 5000 ft: OSMAN is no fix climbed to, so its 150 kt holds on to
        // TALIF and the reversal is flown at the speed it was laid for (the
        // fix was once marked climbed to, from a prediction while T/C still
        // lay beyond it: VNAV's target rose to 240 kt inside the arc, which
        // then asked 34 degrees of bank against LNAV's 30).
        // DIRECT TO OSMAN, given at 150 kt with flaps 15 as they come up,
        // begins with a turn of 180 degrees laid for that speed and its 20
        // degrees of bank, which the aircraft flies accelerating to 210 kt:
        // at LNAV's 30 degrees it rolls out 0.18 NM beyond the line to OSMAN
        // (its bound 0.15).
        const std::string why = std::string("the reversal over OSMAN, ") + c.name;
        expectLanded(b, a, why, true, c.directTo ? 0.2 : LnavWatch::BEYOND_BOUND);
        std::printf("[ flight   ] %s: the arcs asked %.2f degrees over LNAV's limit at most\n", why.c_str(),
                    a.arcBankOver);
        EXPECT_LE(a.arcBankOver, LnavWatch::ARC_BANK_TOLERANCE) << why << ": an arc flown faster than laid";
    }
}

// On one engine (engine 1 shut down on the approach, the APU's generator on
// its bus), TO/GA at 200 ft on both channels: the go-around mode gives way to
// LVL CHG at once, and the climb, at a few hundred feet a minute, passed the
// climb leg's foreseen end (at 2000 ft/min) at 390 ft: the leg was sequenced
// there, short of its 3000 ft, and LNAV, pressed at 400 ft, turned back to
// OSMAN at 440 ft. The plan is rebuilt as TO/GA is pressed; the climb leg
// is flown on its course to its altitude, whatever pitch mode climbs.
TEST(MissedApproachFlight, AOneEngineGoAroundFliesTheClimbLegToItsAltitude) {
    ApproachBed b;
    b.ap->pressLnav();
    b.run(ENGINE_ONE_LOST);
    b.onTheIls();
    b.run("wait call autopilot getArmedPitchMode = 9 600\n"
          "wait call radalt getAltitude < 200 120\n"
          "call autopilot pressToga\nevent 65698 10239\n");
    ASSERT_TRUE(b.activeIs("(3000)")) << "the missed approach ahead as TO/GA is pressed";
    b.run("run 1\nwait flight vs > 0 60\ncall mechanisation setGearLever -1\nwait call radalt getAltitude > 400 120\n"
          "call autopilot pressLnav\n");
    const FlightPlan& plan = b.fms.route.actFpl;
    ASSERT_TRUE(b.activeIs("(3000)")) << "at 400 ft";
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    const double course = plan.legs[plan.activeLegIndex].course;

    double widest = 0;
    bool lnav = true;
    b.flyUntil(
        900, [&] { return !b.activeIs("(3000)"); },
        [&] {
            if (!b.activeIs("(3000)")) return;
            widest = std::max(widest,
                              double(std::fabs(headingDelta(float(b.world().flight.state.track), float(course)))));
            lnav = lnav && b.ap->rollMode == ROLL_LNAV;
        });
    const double ended = b.world().flight.state.altitude;
    std::printf("[ flight   ] one engine: the climb leg ended at %.0f ft, %.1f degrees off its course at most\n", ended,
                widest);
    ASSERT_TRUE(b.activeIs("OSMAN")) << "the climb leg never ended";
    EXPECT_GT(ended, 3000 - 20) << "the climb leg ends at its altitude";
    EXPECT_LT(widest, 10) << "no turn before it";
    EXPECT_TRUE(lnav);
}

// TO/GA at 1500 ft above the field (3,250 ft), above the missed approach's
// first altitude, its climb leg "(3000)" of kind "at": the leg ended only
// within 20 ft of 3000 ft and never at its laid end, so it stayed active for
// good, and LNAV flew on along 048 away from OSMAN, 15 NM out 500 s later
// (the MCP at 4000 ft, or left at 3000 ft, or on one engine alike). Passed
// at once, it ended at the runway 4.7 NM ahead, where the turn to OSMAN
// would begin: LNAV could not be engaged, its capture refused; ended abeam
// the aircraft, its turn was laid at TO/GA and LNAV, engaged 4 s later,
// met it late: 0.37 NM outside it, 0.35 NM beyond the line to OSMAN. A
// climb leg whose altitude lies below the aircraft is passed at once, ending
// abeam the aircraft, and the missed approach's left turn to OSMAN begins
// where LNAV takes it up: flown round and on to OSMAN.
TEST(MissedApproachFlight, AGoAroundBegunAboveTheClimbLegsAltitudeTurnsToItsFixAtOnce) {
    struct Case {
        const char* name;
        int mcp;
        bool oneEngine;
    };
    for (const Case& c : {Case{"MCP 4000", 4000, false}, Case{"MCP left at 3000", 3000, false},
                          Case{"one engine, MCP 4000", 4000, true}}) {
        ApproachBed b;
        const FlightPlan& plan = b.fms.route.actFpl;
        b.ap->pressLnav();
        if (c.oneEngine) b.run(ENGINE_ONE_LOST);
        b.onTheIls(c.mcp);
        b.run("wait call radalt getAltitude < 1500 300\n");
        const double beganAt = b.world().flight.state.altitude;
        ASSERT_GT(beganAt, 3000 + 100) << c.name;
        b.run("call autopilot pressToga\nevent 65698 10239\nrun 1\n");
        ASSERT_TRUE(b.activeIs("OSMAN")) << c.name << ": the climb leg to 3000 ft still active at "
                                         << b.world().flight.state.altitude << " ft";

        // LNAV a few seconds on, the gear up: the turn begins there.
        LnavWatch watch(b.bed);
        b.run("run 3\ncall mechanisation setGearLever -1\n");
        const GeoPoint engaged = b.here();
        b.run("call autopilot pressLnav\nrun 0.2\n");
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name << ": LNAV engaged";
        const std::vector<PathSegment> path = plan.legs[plan.activeLegIndex].path;
        ASSERT_FALSE(path.empty()) << c.name;
        const double turnStart = host::distanceNm(startOf(path.front()), engaged);
        const std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size()) << c.name;
        EXPECT_EQ(path[turn].turnDirection, TURN_LEFT) << c.name << ": the procedure's left turn";
        const GeoPoint straightStart = startOf(path[turn + 1]);
        const double course = host::courseDeg(straightStart, OSMAN);
        TurnOntoLineWatch line{path[turn], straightStart, OSMAN};
        double rightBank = -99, nearest = 1e9;
        bool lnav = true, turned = false, kept = true;
        const auto holding = [&] { return plan.legs[plan.activeLegIndex].isHold(); };
        b.flyUntil(600, holding, [&] {
            const host::FlightState& s = b.world().flight.state;
            lnav = lnav && b.ap->rollMode == ROLL_LNAV;
            if (holding()) return;
            line.see(b.here());
            const std::vector<PathSegment>& now = plan.legs[plan.activeLegIndex].path;
            kept = kept && now.size() == path.size() &&
                   host::distanceNm(startOf(now[turn + 1]), straightStart) < 0.01;
            turned = turned || std::fabs(headingDelta(float(s.track), float(course))) < 10;
            if (!turned) rightBank = std::max(rightBank, s.bank);
            nearest = std::min(nearest, host::distanceNm(b.here(), OSMAN));
        });
        std::printf("[ flight   ] begun above 3000 ft at %.0f ft, %s: the turn laid from %.2f NM of LNAV's engagement, "
                    "right bank in it %.1f; outside its path %.3f NM, off the line %.3f NM from 3 NM on; %.2f NM from "
                    "OSMAN at the closest\n",
                    beganAt, c.name, turnStart, rightBank, line.outside, line.settled, nearest);
        EXPECT_LT(turnStart, 0.3) << c.name << ": the turn to OSMAN begins where LNAV takes it up";
        EXPECT_TRUE(lnav) << c.name << ": LNAV dropped";
        EXPECT_TRUE(turned) << c.name << ": never onto the line to OSMAN";
        EXPECT_LT(rightBank, 3) << c.name << ": the left turn reversed";
        EXPECT_TRUE(kept) << c.name << ": the path to OSMAN was laid again elsewhere";
        EXPECT_LT(line.settled, 0.1) << c.name << ": off the line to OSMAN from 3 NM on";
        EXPECT_TRUE(holding()) << c.name << ": OSMAN never reached";
        EXPECT_LT(nearest, 0.5) << c.name << ": OSMAN passed";
        EXPECT_FALSE(b.messageShown("NOT ON INTERCEPT HEADING")) << c.name;
        EXPECT_EQ(watch.drops, 0) << c.name;
        EXPECT_EQ(watch.sequencingFaults, 0) << c.name;
        // On two engines the turn, laid as LNAV was engaged for the MCP's
        // approach speed (140 kt) at LNAV's bank limit, was flown at the
        // go-around's 151 kt, climbing, and ran 0.37 NM outside its arc, its
        // bank reversing onto the line after it.
        EXPECT_LT(line.outside, 0.15) << c.name << ": outside the turn to OSMAN";
        EXPECT_EQ(watch.broken(), "") << c.name;
    }
}
