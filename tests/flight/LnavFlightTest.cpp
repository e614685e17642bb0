// The FMS's LNAV flown closed loop: the autopilot's LNAV law on the FMS's
// steering values, the aircraft in the simulator's world, its true position
// measured against the legs' paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/MathUtil.h"
#include "tests/flight/LnavFlightBed.h"

namespace {

using host::GeoPoint;

GeoPoint fixOf(const FlightPlanLeg& l) { return {l.wpt.latitude, l.wpt.longitude}; }

struct LnavWind {
    double from;
    double knots;
    const char* name;
};
const LnavWind CALM{0, 0, "calm"};


// What a flight along fly-by turns showed, NM and degrees.
struct TurnsFlown {
    std::map<std::pair<int, int>, double> straightWorst;  // per straight piece, once reached
    std::map<std::pair<int, int>, bool> straightReached;
    std::map<std::pair<int, int>, double> straightLast;  // where the next piece took over
    double rollOutWorst = 0;    // off a straight piece before it is reached
    double arcWorst = 0;        // off the arc while on a curve
    double overshootWorst = 0;  // beyond the next leg, on the turn's outer side
    double bankWorst = 0;
    std::vector<double> bisector;  // off the bisector at each sequencing
    int sequenced = 0;
};

// A route of legs of 25 NM with fly-by turns of 30, 90 and 120 degrees
// right and left, flown from XALP northbound.
TurnsFlown flyTurns(const LnavWind& wind) {
    const GeoPoint xalp{47.0, 8.0};
    LnavFlightBed b(xalp, 0, wind.from, wind.knots);
    RouteBuilder route = b.route();
    GeoPoint fix = xalp;
    double course = 0;
    int n = 0;
    for (double turn : {0.0, 30.0, -90.0, 120.0, -30.0, 90.0, -120.0}) {
        course += turn;
        fix = host::travel(fix, course, 25);
        route.leg(b.fixLeg(fix, "T" + std::to_string(++n)));
    }
    route.activate().exec();
    LnavWatch watch(b.bed);
    EXPECT_TRUE(b.engageLnav()) << wind.name;

    TurnsFlown seen;
    const FlightPlan& plan = b.act();
    const int last = plan.legCount() - 1;
    int active = plan.activeLegIndex;
    b.fly(
        3000, [&] { return plan.activeLegIndex >= last || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            const GeoPoint p = b.here();
            seen.bankWorst = std::max(seen.bankWorst, std::fabs(b.world().flight.state.bank));
            if (plan.activeLegIndex != active) {
                // Sequenced: measured from the bisector, the radial of the
                // turn's centre through the fix.
                const FlightPlanLeg& passed = plan.legs[active];
                const PathSegment& turn = passed.path.back();
                if (turn.turnDirection != TURN_NONE)
                    seen.bisector.push_back(std::fabs(worldOnLine(centreOf(turn), fixOf(passed), p).crossTrack));
                ++seen.sequenced;
                active = plan.activeLegIndex;
            }
            const FlightPlanLeg& leg = plan.legs[active];
            const int piece = leg.carriedValue;
            if (piece >= int(leg.path.size())) return;
            const PathSegment& s = leg.path[piece];
            if (s.turnDirection != TURN_NONE) {
                seen.arcWorst = std::max(seen.arcWorst, std::fabs(host::distanceNm(centreOf(s), p) - s.radius));
            } else {
                const auto key = std::make_pair(active, piece);
                const double x = std::fabs(worldOnLine(startOf(s), endOf(s), p).crossTrack);
                // Reached: within 0.1 NM, rolled out of the turn before it
                // and on its course.
                const double courseHere = host::courseDeg(p, endOf(s));
                const double trackError = std::fabs(host::wrap180(b.world().flight.state.track - courseHere));
                if (x < 0.1 && std::fabs(b.world().flight.state.bank) < 3 && trackError < 2)
                    seen.straightReached[key] = true;
                seen.straightLast[key] = x;
                if (seen.straightReached[key]) {
                    seen.straightWorst[key] = std::max(seen.straightWorst[key], x);
                } else {
                    seen.rollOutWorst = std::max(seen.rollOutWorst, x);
                }
            }
            // Beyond the next leg: from the turn's start to the straight
            // after it, on the turn's outer side of that straight.
            const bool turning = piece == int(leg.path.size()) - 1 && s.turnDirection != TURN_NONE;
            const bool turned = piece <= 1 && active > 0 && !leg.path.empty() && leg.path[0].turnDirection != 0;
            if ((turning && active + 1 <= last) || turned) {
                const FlightPlanLeg& next = turning ? plan.legs[active + 1] : leg;
                if (next.path.size() >= 2) {
                    const PathSegment& out = next.path[1];
                    const double x = worldOnLine(startOf(out), endOf(out), p).crossTrack;
                    const bool right = next.path[0].turnDirection == TURN_RIGHT;
                    seen.overshootWorst = std::max(seen.overshootWorst, right ? -x : x);
                }
            }
        });
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << wind.name;
    expectWatchHeld(watch, wind.name);
    return seen;
}

}  // namespace

// Legs of 25 NM with fly-by turns of 30, 90 and 120 degrees right and left,
// calm and in a 20 kt wind across the first leg: on the straight pieces
// within 0.1 NM once reached, in the turns within 0.3 NM of the arc and at
// most 0.3 NM beyond the next leg, the bank within the autopilot's limit
// (2 degrees of roll-in allowed), each fix sequenced within 0.2 NM of the
// turn's bisector.
TEST(LnavFlight, FlyByTurnsRightAndLeftAreFlownOnTheirPaths) {
    for (const LnavWind& wind : {CALM, LnavWind{270, 20, "20 kt from the west"}}) {
        const TurnsFlown seen = flyTurns(wind);
        EXPECT_EQ(seen.sequenced, 6) << wind.name;
        EXPECT_EQ(seen.bisector.size(), 6u) << wind.name;
        for (double d : seen.bisector) EXPECT_LT(d, 0.2) << wind.name << ": off the bisector";
        EXPECT_LT(seen.arcWorst, 0.3) << wind.name;
        EXPECT_LT(seen.overshootWorst, 0.3) << wind.name;
        EXPECT_LT(seen.bankWorst, 30 + 2) << wind.name;
        // Each straight piece is reached and held; the roll-out of the turn
        // before it (the turn hands over after the fourth chord of its
        // second half) stays on the turn's inner side, within 0.35 NM.
        EXPECT_GE(seen.straightLast.size(), 9u) << wind.name;
        for (const auto& [piece, last] : seen.straightLast) {
            const std::string which =
                std::string(wind.name) + ": leg " + std::to_string(piece.first) + " piece " + std::to_string(piece.second);
            EXPECT_TRUE(seen.straightReached.at(piece)) << which;
            if (seen.straightReached.at(piece)) {
                EXPECT_LT(seen.straightWorst.at(piece), 0.1) << which;
            }
            EXPECT_LT(last, 0.02) << which << ": where the next piece takes over";
        }
        EXPECT_LT(seen.rollOutWorst, 0.35) << wind.name;
        double straightWorst = 0;
        for (const auto& [piece, worst] : seen.straightWorst) straightWorst = std::max(straightWorst, worst);
        std::printf("[ flight   ] turns, %s: straight %.3f (rolling out %.3f), arc %.3f, beyond %.3f, bank %.1f, "
                    "bisector",
                    wind.name, straightWorst, seen.rollOutWorst, seen.arcWorst, seen.overshootWorst, seen.bankWorst);
        for (double d : seen.bisector) std::printf(" %.3f", d);
        std::printf(", at the straights' ends");
        for (const auto& [piece, x] : seen.straightLast) std::printf(" %d.%d:%.3f", piece.first, piece.second, x);
        std::printf("\n");
    }
}

// LNAV engaged 4 NM off a leg on a heading that closes on it: the heading
// at engagement is held until the cross-track error is 3 NM, then the leg
// is captured and flown: the 30 degree intercept kept until the turn onto
// the leg is due, a quarter of a mile off.
TEST(LnavFlight, EngagedFourMilesOffTheHeadingIsHeldToThreeMilesThenTheLegIsCaptured) {
    for (const LnavWind& wind : {CALM, LnavWind{180, 20, "20 kt from the south"}}) {
        const GeoPoint xalp{47.0, 8.0};
        const GeoPoint p1 = host::travel(xalp, 90, 20);
        const GeoPoint p2 = host::travel(p1, 90, 80);
        // 4 NM right of the leg from P1 to P2, 5 NM along it, heading 060.
        const GeoPoint start = host::travel(host::travel(p1, 90, 5), 180, 4);
        LnavFlightBed b(start, 60, wind.from, wind.knots);
        b.route().leg(b.fixLeg(p1, "P1")).leg(b.fixLeg(p2, "P2")).leg(b.fixLeg(host::travel(p2, 90, 20), "P3"))
            .activate()
            .exec();
        b.startOn(1);
        LnavWatch watch(b.bed);
        ASSERT_TRUE(b.engageLnav()) << wind.name;
        const double engaged = b.ap->lnavEngageHeading;
        double headingWorst = 0, capturedAt = -1;
        b.fly(
            600, [&] { return b.ap->lnavCaptured != 0; },
            [&] {
                const double x = std::fabs(worldOnLine(p1, p2, b.here()).crossTrack);
                if (b.ap->lnavCaptured)
                    capturedAt = x;
                else
                    headingWorst = std::max(headingWorst, std::fabs(host::wrap180(b.heading() - engaged)));
            });
        EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << wind.name;
        EXPECT_LT(headingWorst, 1.0) << wind.name << ": the heading held";
        EXPECT_NEAR(capturedAt, 3.0, 0.05) << wind.name << ": captured at 3 NM";
        // Within 0.1 NM at the turn's end, 75 s on, and held. Joined at the
        // straight steering's -0.25 a mile (7.5 degrees of track a mile) from
        // 3 NM, the last tenth of a mile took five minutes.
        double x = 99, worst = 0;
        const double joined = b.fly(
            480, [&] { return std::fabs(x) < 0.1; }, [&] { x = worldOnLine(p1, p2, b.here()).crossTrack; });
        EXPECT_LT(std::fabs(x), 0.1) << wind.name << ": on the leg";
        EXPECT_LT(joined, 100) << wind.name << ": onto the leg at the capture turn's end";
        b.fly(
            120, [] { return false; },
            [&] { worst = std::max(worst, std::fabs(worldOnLine(p1, p2, b.here()).crossTrack)); });
        EXPECT_LT(worst, 0.1) << wind.name << ": held";
        expectWatchHeld(watch, wind.name);
        std::printf("[ flight   ] capture, %s: heading held within %.2f deg, captured at %.3f NM, within 0.1 NM "
                    "%.0f s later, then within %.3f NM\n",
                    wind.name, headingWorst, capturedAt, joined, worst);
    }
}

// The end of the route, and a discontinuity ahead: once there, the message
// line shows "END OF ROUTE" or "DISCONTINUITY" and LNAV is left.
TEST(LnavFlight, TheEndOfTheRouteAndADiscontinuityLeaveLnav) {
    for (bool discontinuity : {false, true}) {
        const GeoPoint xalp{47.0, 8.0};
        const GeoPoint p1 = host::travel(xalp, 90, 20);
        const GeoPoint p2 = host::travel(p1, 90, 15);
        LnavFlightBed b(host::travel(p1, 90, 2), 90);
        RouteBuilder route = b.route();
        route.leg(b.fixLeg(p1, "P1")).leg(b.fixLeg(p2, "P2"));
        if (discontinuity) {
            b.fms.route.modFpl.insertDiscontinuity(b.fms.route.modFpl.legCount(), true);
            route.leg(b.fixLeg(host::travel(p2, 0, 20), "P3"));
        }
        route.activate().exec();
        b.startOn(1);
        LnavWatch watch(b.bed);
        ASSERT_TRUE(b.engageLnav());
        const char* expected = discontinuity ? "DISCONTINUITY" : "END OF ROUTE";
        b.fly(
            400, [&] { return b.ap->rollMode != ROLL_LNAV; }, [] {});
        EXPECT_EQ(b.ap->rollMode, ROLL_NONE) << expected;
        EXPECT_EQ(b.messageLine(), expected);
        EXPECT_EQ(b.act().activeLegIndex, 2) << expected;
        EXPECT_LT(host::distanceNm(b.here(), p2), 1.0) << expected << ": left at P2";
        // Left with the message that says why.
        expectWatchHeld(watch, expected);
        // Leaving LNAV ends the alerts: the pilot clears the one shown.
        b.fms.pressKey(KEY_CLR);
        b.fly(
            5, [] { return false; }, [] {});
        EXPECT_NE(b.messageLine(), expected);
    }
}
