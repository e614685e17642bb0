#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/RhumbNav.h"
#include "tests/nav/FakeFlightFile.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/support/FakePlanServices.h"

using namespace plans;

namespace {

double pieceLength(const PathSegment& s) { return segmentLength(s); }

bool hasArc(const FlightPlanLeg& leg) {
    for (const PathSegment& s : leg.path)
        if (s.turnDirection != 0) return true;
    return false;
}

// ORG, then fixes built by course and distance from the one before.
struct Chain {
    Airport origin = airport("ORG", 50.0, 8.0);
    Airport destination = airport("DST", 53.0, 8.0);
    FlightPlan plan;
    Waypoint last = origin;

    Chain() { ends(plan, origin, destination); }
    FlightPlanLeg& add(const std::string& ident, double course, double distance, int type = LEG_TF) {
        last = fixFrom(ident, last, course, distance);
        plan.legs.push_back(leg(last, type));
        return plan.legs.back();
    }
};

// A direct leg to a fix at a course and distance from the last one, begun
// at "PPOS" 0.1 NM north of `from`.
FlightPlanLeg& addDirect(Chain& c, const std::string& ident, double course, double distance, Waypoint from) {
    FlightPlanLeg& direct = c.add(ident, course, distance);
    direct.src = fixFrom("PPOS", from, 0, 0.1);
    direct.pathMode = PATH_DIRECT;
    return direct;
}

// The first turning piece of a path (its size when there is none).
std::size_t firstTurn(const std::vector<PathSegment>& path) {
    std::size_t turn = 0;
    while (turn < path.size() && path[turn].turnDirection == TURN_NONE) ++turn;
    return turn;
}

// The aircraft 10 NM along a first leg north from the origin (to `first`,
// 30 NM out), tracking 0 at 250 kt over the ground, its turns of 2 NM
// radius rolled into at rollRate (0: no autopilot) and the roll loop's half
// second.
struct AircraftOnFirstLeg {
    FakePlanServices services;
    Chain c;
    Waypoint ppos;

    AircraftOnFirstLeg(double rollRate, const char* first) {
        services.turnLaw = FakePlanServices::fixedRadius(2.0);
        services.rollRate = rollRate;
        services.rollLag = 0.5;
        services.track = 0;
        c.plan.defaultSpeed = 250;  // kt true at sea level: the turn's speed over the ground
        c.add(first, 0, 30);
        ppos = fixFrom("P", c.origin, 0, 10);
        services.latitude = ppos.latitude;
        services.longitude = ppos.longitude;
    }
};

}  // namespace

TEST(LegPath, StraightPieceCounts) {
    struct Row {
        double distance;
        bool rhumb;
        std::vector<double> lengths;
        const char* why;
    } rows[] = {
        {40.0, false, {20, 20, 0}, "the fraction reaches 1.0 exactly: a last piece of zero length"},
        {30.0, false, {20, 10}, "20 and 10"},
        {20.0, false, {20}, "one piece up to the limit"},
        {250.0, true, {100, 100, 50}, "rhumb pieces of 100 NM"},
    };
    // The limit is taken as exactly half or a fifth of the distance computed,
    // so that the fractions add up as they do for whole miles.
    auto limit = [](double d, double nominal, double m) { return m * d / nominal; };
    for (const Row& r : rows) {
        double lat, lon;
        GcNav(50.0, 8.0).project(0.0, r.distance, lat, lon);
        std::vector<PathSegment> pieces;
        if (r.rhumb) {
            double d = rhumbDistance(50.0, 8.0, lat, lon);
            FlightPlan::appendRhumbSegments(50.0, 8.0, lat, lon, limit(d, r.distance, RHUMB_SEGMENT_LENGTH), pieces);
        } else {
            double d = gcDistance(50.0, 8.0, lat, lon);
            FlightPlan::appendGcSegments(50.0, 8.0, lat, lon, limit(d, r.distance, GC_SEGMENT_LENGTH), pieces);
        }
        ASSERT_EQ(pieces.size(), r.lengths.size()) << r.why;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            double length = r.rhumb ? rhumbDistance(pieces[k].startLatitude, pieces[k].startLongitude,
                                                    pieces[k].endLatitude, pieces[k].endLongitude)
                                    : pieceLength(pieces[k]);
            EXPECT_NEAR(length, r.lengths[k], 1e-6) << r.why << ", piece " << k;
            EXPECT_EQ(pieces[k].turnDirection, 0);
        }
    }
}

TEST(LegPath, TurnAngleAndArcSweep) {
    EXPECT_FLOAT_EQ(turnAngle(350, 10, 0), 20);
    EXPECT_FLOAT_EQ(turnAngle(10, 350, 2), 340) << "right the long way";
    EXPECT_FLOAT_EQ(turnAngle(350, 10, 1), -340) << "left the long way";

    PathSegment arc;
    arc.centreLatitude = 50.0;
    arc.centreLongitude = 8.0;
    arc.radius = 2.0;
    GcNav c(50.0, 8.0);
    c.project(270, 2.0, arc.startLatitude, arc.startLongitude);
    c.project(0, 2.0, arc.endLatitude, arc.endLongitude);
    arc.turnDirection = TURN_LEFT;
    buildArcPoints(arc, false);
    EXPECT_NEAR(arc.sweep, 90, 1e-6) << "small: the sign normalize180 gives";
    buildArcPoints(arc, true);
    EXPECT_NEAR(arc.sweep, -270, 1e-6) << "large: a left turn sweeps negative";
    EXPECT_NEAR(gcDistance(50.0, 8.0, arc.arcPoints[2][0], arc.arcPoints[2][1]), 2.0, 1e-9);
}

TEST(LegPath, FiveDegreesIsNoTurn) {
    FakePlanServices services;
    for (double change : {5.0, 5.1}) {
        Chain c;
        c.add("A", 0, 30);
        c.add("B", change, 30);
        c.plan.recomputeGeometry();
        EXPECT_EQ(hasArc(c.plan.legs[0]), change > 5.0) << change;
        EXPECT_EQ(hasArc(c.plan.legs[1]), change > 5.0) << change;
    }
}

TEST(LegPath, FlyByTurnSplitsAtTheFixRadial) {
    FakePlanServices services;
    Chain c;
    const Waypoint a = c.add("A", 0, 30).wpt;
    c.add("B", 90, 30);
    c.plan.recomputeGeometry();
    const PathSegment& first = c.plan.legs[0].path.back();
    const PathSegment& second = c.plan.legs[1].path.front();
    ASSERT_EQ(first.turnDirection, TURN_RIGHT);
    ASSERT_EQ(second.turnDirection, TURN_RIGHT);
    EXPECT_EQ(first.centreLatitude, second.centreLatitude);
    GcNav centre(first.centreLatitude, first.centreLongitude);
    EXPECT_NEAR(centre.courseTo(first.endLatitude, first.endLongitude), centre.courseTo(a.latitude, a.longitude),
                1e-6)
        << "the first half ends on the radial through the fix";
    EXPECT_NEAR(gcDistance(first.endLatitude, first.endLongitude, second.startLatitude, second.startLongitude), 0,
                1e-9);
    EXPECT_NEAR(first.sweep + second.sweep, 90, 0.1);
    EXPECT_NEAR(first.radius, 1.578, 0.001) << "250 kt, 30 degrees";
    double anticipation = first.radius * std::tan(45 * 0.017453292519943295);
    EXPECT_NEAR(gcDistance(first.startLatitude, first.startLongitude, a.latitude, a.longitude), anticipation, 0.01);
}

TEST(LegPath, HoldGeometry) {
    HoldRecord hold;
    hold.init();
    hold.speed = 230;
    hold.inboundCourse = 90;
    hold.computeGeometry(50.0, 8.0, 90);
    EXPECT_NEAR(hold.legLength, 3.833, 0.001);
    EXPECT_NEAR(hold.radius, 1.653, 0.001);
    EXPECT_EQ(hold.entry, 0) << "arriving on the inbound course";
    EXPECT_NEAR(gcDistance(50.0, 8.0, hold.cornerLatitude[0], hold.cornerLongitude[0]), 3.833, 0.001);
    EXPECT_NEAR(gcCourse(50.0, 8.0, hold.centre1Latitude, hold.centre1Longitude), 180, 0.01) << "right turns";

    hold.computeGeometry(50.0, 8.0, 210);
    EXPECT_EQ(hold.entry, 1) << "120 degrees right of the inbound course: teardrop";
    EXPECT_EQ(hold.entryPointALatitude, 50.0);
    EXPECT_NEAR(gcCourse(50.0, 8.0, hold.entryPointBLatitude, hold.entryPointBLongitude), -120, 0.01);
    // Longer than a minute (3.833 NM): as long as the turn back at the
    // racetrack's radius needs to come round onto the inbound course.
    const double teardrop = 1.653 * (1 + std::cos(30 * 0.017453292519943295)) / 0.5;
    EXPECT_NEAR(gcDistance(50.0, 8.0, hold.entryPointBLatitude, hold.entryPointBLongitude), teardrop, 0.01);
    std::vector<PathSegment> pieces = hold.entryPieces();
    ASSERT_EQ(pieces.size(), 2u) << "the path and the turn back";
    EXPECT_EQ(pieces[1].turnDirection, TURN_RIGHT) << "the hold's way";
    EXPECT_NEAR(pieces[1].sweep, 210, 0.5);
    EXPECT_NEAR(pieces[1].radius, 1.653, 0.001);
    EXPECT_NEAR(normalize360(gcCourse(50.0, 8.0, pieces[1].endLatitude, pieces[1].endLongitude)), 270, 0.01) << "on the inbound course";

    hold.computeGeometry(50.0, 8.0, -30);
    EXPECT_EQ(hold.entry, 2) << "120 degrees left: parallel";
    EXPECT_NEAR(gcDistance(50.0, 8.0, hold.entryPointALatitude, hold.entryPointALongitude), 1.0, 1e-6);
    EXPECT_NEAR(gcCourse(50.0, 8.0, hold.entryPointALatitude, hold.entryPointALongitude), 0, 0.01) << "abeam, away from the turns";
    // Round the other way to an intercept of 45 degrees, along it, and round
    // onto the inbound course a mile before the fix: longer than a minute.
    pieces = hold.entryPieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1].turnDirection, TURN_LEFT);
    EXPECT_NEAR(pieces[1].sweep, -225, 0.5);
    EXPECT_EQ(pieces[2].turnDirection, TURN_NONE);
    EXPECT_EQ(pieces[3].turnDirection, TURN_RIGHT);
    EXPECT_NEAR(pieces[3].sweep, 45, 0.5);
    EXPECT_NEAR(normalize360(gcCourse(50.0, 8.0, pieces[3].endLatitude, pieces[3].endLongitude)), 270, 0.01) << "on the inbound course";
    EXPECT_NEAR(gcDistance(pieces[3].endLatitude, pieces[3].endLongitude, 50.0, 8.0), 1.0, 0.01) << "before the fix";
    EXPECT_GT(gcDistance(hold.entryPointALatitude, hold.entryPointALongitude, hold.entryPointBLatitude,
                         hold.entryPointBLongitude), 230.0 / 60);

    // Laid for less bank at a speed over the ground: the radius that turns at.
    hold.computeGeometry(50.0, 8.0, 90, 18, 260);
    const double v = 260 * 1853.0 / 3600;
    EXPECT_NEAR(hold.radius, v * v / (9.81 * std::tan(18 * 0.017453292519943295)) / 1853, 0.001);
    EXPECT_NEAR(hold.legLength, 3.833, 0.001) << "the legs a minute at the hold speed";

    hold.rightTurns = 0;
    hold.computeGeometry(50.0, 8.0, -30);
    EXPECT_EQ(hold.entry, 1) << "the same arrival is a teardrop with left turns";
    EXPECT_NEAR(gcCourse(50.0, 8.0, hold.centre1Latitude, hold.centre1Longitude), 0, 0.01);
}

// A hold is entered as the aircraft arrives at its fix: on the course of the
// path laid to it, not on that of the line from the leg's start. A direct
// leg's turn leaves its straight part well off that line: here 9 degrees
// apart, one course each side of the teardrop's bound (the outbound course
// 095). Once the hold is the leg flown its entry stays: the leg before, no
// longer flown, is laid otherwise.
TEST(LegPath, AHoldIsEnteredOnTheCourseItsFixIsReachedOn) {
    FakePlanServices services;
    services.track = 0;
    Chain c;
    const Waypoint a = c.add("A", 0, 30).wpt;
    addDirect(c, "H", 90, 12, a);
    FlightPlanLeg hold = leg(c.last, LEG_HM);
    hold.holding.init();
    hold.holding.inboundCourse = 275;
    c.plan.legs.push_back(hold);
    c.plan.recomputeGeometry();
    const FlightPlanLeg& direct = c.plan.legs[1];
    const HoldRecord& entered = c.plan.legs[2].holding;
    ASSERT_FALSE(direct.path.empty());
    const PathSegment& last = direct.path.back();
    ASSERT_EQ(last.turnDirection, TURN_NONE);
    const double arrival =
        gcCourseAtFraction(last.startLatitude, last.startLongitude, last.endLatitude, last.endLongitude, 0.999);
    ASSERT_NE(entered.entryFor(arrival), entered.entryFor(direct.course)) << "the courses straddle the bound";
    EXPECT_EQ(entered.entry, entered.entryFor(arrival)) << "arriving on " << arrival;
    EXPECT_EQ(entered.entry, 2) << "a parallel entry";

    // The hold flown, the direct leg laid from another track.
    c.plan.activeLegIndex = 2;
    services.track = 90;
    c.plan.recomputeGeometry();
    EXPECT_EQ(c.plan.legs[2].holding.entry, 2) << "the entry flown stays";
    c.plan.activeLegIndex = 1;
    c.plan.recomputeGeometry();
    EXPECT_EQ(c.plan.legs[2].holding.entry, 1) << "ahead, the hold is entered as the new path arrives";
}

TEST(LegPath, ProcedureTurnGeometry) {
    ProcedureTurnRecord turn;
    turn.init();
    turn.course = 0;
    turn.outboundDistance = 5;
    turn.turnLeft = 1;
    turn.speed = 210;
    turn.computeGeometry(50.0, 8.0);
    EXPECT_NEAR(turn.oneMinuteLength, 3.5, 1e-9);
    double toP2 = gcDistance(turn.centreLatitude, turn.centreLongitude, turn.pointLatitude[2], turn.pointLongitude[2]);
    EXPECT_NEAR(toP2, turn.radius, 0.01) << "the turn is tangent to both legs";
    EXPECT_NEAR(turn.extent, std::cos(45 * 0.017453292519943295) * turn.radius + 5 + 3.5, 1e-9);

    // The two radials parallel: the offset leg runs along the course.
    turn.offsetAngle = 0;
    turn.computeGeometry(50.0, 8.0);
    EXPECT_NEAR(turn.radius, 0, 1e-9) << "points 2 and 3 coincide: half their distance";
    EXPECT_NEAR(turn.centreLatitude, turn.pointLatitude[3], 1e-6);
    EXPECT_TRUE(std::isfinite(turn.centreLatitude));
}

TEST(LegPath, FirstLegTurnsFromTheRunwayHeading) {
    FakePlanServices services;
    Chain c;
    Runway rwy;
    rwy.ident = "RW09";
    rwy.aptIdent = "ORG";
    rwy.latitude = 50.0;
    rwy.longitude = 8.0;
    rwy.rwData.trueHeading = 90;
    rwy.rwData.length = 10000;
    c.plan.setOriginRunway(rwy);
    c.last = c.plan.org;
    c.add("A", 0, 30);
    c.plan.recomputeGeometry();
    const PathSegment& turn = c.plan.legs[0].path.front();
    ASSERT_EQ(turn.turnDirection, TURN_LEFT);
    EXPECT_NEAR(gcDistance(turn.startLatitude, turn.startLongitude, c.plan.org.latitude, c.plan.org.longitude), 0,
                1e-9)
        << "the arc starts at the runway's far end";
    EXPECT_NEAR(turn.sweep, -90, 1.0);

    c.plan.legs[0].trmLeg.legType = LEG_CF;
    c.plan.recomputeGeometry();
    EXPECT_FALSE(hasArc(c.plan.legs[0])) << "a course-to-fix leg flies its own course";
}

// Conflicts: turns that do not fit on their legs.
namespace {

struct ConflictTest : ::testing::Test {
    FakePlanServices services;
    Chain c;

    // Turns of the given radius until the law has been asked `calls` times,
    // then turns that fit anywhere: a recomputation whose pass limit fails
    // then settles, and the test fails on its count instead of hanging.
    void radiusGivingWayAfter(double radius, int calls) {
        FakePlanServices::TurnLaw law = FakePlanServices::fixedRadius(radius);
        services.turnLaw = [this, law, calls](double change, double speed, double* anticipation, double altitude) {
            if (services.turnLawCalls <= calls) return law(change, speed, anticipation, altitude);
            *anticipation = 0;
            return 0.0;
        };
    }
    // A zig-zag of legs of 10 NM that no turn of 500 NM fits.
    void zigZag(int legs) {
        for (int i = 0; i < legs; ++i) c.add("F" + std::to_string(i), i % 2 ? 60 : -60, 10);
    }
};

}  // namespace

TEST_F(ConflictTest, TurnsThatDoNotFitMergeTheLeg) {
    c.add("A", 0, 30);
    c.add("B", 90, 2);  // 90 degrees at each end: 2 x 1.578 NM do not fit on 2 NM
    c.add("C", 0, 30);
    c.plan.recomputeGeometry();
    EXPECT_TRUE(c.plan.legs[0].merged) << "both turns fitted: the leg before is merged";
    EXPECT_EQ(c.plan.legs[0].path.size(), c.plan.legs[1].path.size()) << "a merged leg carries the next leg's path";
    EXPECT_TRUE(services.messages.empty());

    Chain d;
    d.add("A", 0, 30);
    d.add("B", 90, 4);
    d.add("C", -55, 30);  // 145 degrees at B: the end turn does not fit on 4 NM (past 150 B is flown over)
    d.plan.recomputeGeometry();
    EXPECT_TRUE(d.plan.legs[1].merged) << "the start turn fitted, the end turn did not: the leg is merged";
    EXPECT_FALSE(d.plan.legs[0].merged);
}

TEST_F(ConflictTest, TwoFlyOverLegsGetADiscontinuityBetween) {
    for (int active : {0, 2}) {
        Chain c;
        c.add("A", 0, 30).trmLeg.flyOver = 1;
        c.add("B", 180, 3).trmLeg.flyOver = 1;  // straight back: no room for the turn
        c.add("C", 180, 30);
        c.plan.activeLegIndex = active;
        services.messages.clear();
        c.plan.recomputeGeometry();
        EXPECT_EQ(idents(c.plan), "A -- B C");
        EXPECT_EQ(services.count("DISCO INSRTD AFTR A"), active <= 1 ? 1 : 0)
            << "posted unless the discontinuity lies before the active leg (" << active << ")";
    }
}

TEST_F(ConflictTest, TwoFlyOverLegsAtOnePositionLoseTheFirst) {
    c.add("A", 0, 30).trmLeg.flyOver = 1;
    FlightPlanLeg same = leg(fix("A2", c.last.latitude, c.last.longitude));
    same.trmLeg.flyOver = 1;
    same.src = fixFrom("SRC", c.last, 0, 0.5);  // flown from a point just ahead, straight back
    services.track = 0;
    c.plan.legs.push_back(same);
    c.add("C", 90, 30);
    c.plan.recomputeGeometry();
    EXPECT_EQ(idents(c.plan), "A2 C");
}

TEST_F(ConflictTest, ManualTerminationLegIsBracketed) {
    c.add("A", 0, 30);
    FlightPlanLeg vm = leg(Waypoint(), LEG_VM);
    vm.trmLeg.course = 180;  // straight back from A, 5 NM: the turn does not fit
    c.plan.legs.push_back(vm);
    c.add("C", 90, 30);
    c.plan.recomputeGeometry();
    EXPECT_EQ(idents(c.plan), "-- A  -- C") << "discontinuities before the fix and after the VM leg";
    EXPECT_EQ(services.count("DISCO INSRTD AFTR A"), 1);
}

TEST_F(ConflictTest, RepeatedFixAndVmPairsEachGetTheirDiscontinuities) {
    // "A, VM" twice; only the second VM turns back. Bracketing the first pair
    // again on every pass would never end.
    Waypoint a = fixFrom("A", c.origin, 0, 30);
    Waypoint b = fixFrom("B", a, 0, 30);
    auto vm = [](double course) {
        FlightPlanLeg l = leg(Waypoint(), LEG_VM);
        l.trmLeg.course = static_cast<float>(course);
        return l;
    };
    c.plan.legs = {leg(a), vm(0), leg(b), leg(a), vm(0), leg(fixFrom("C", a, 90, 30))};
    c.plan.recomputeGeometry();
    EXPECT_TRUE(services.logLines.empty()) << "settled without the pass limit";
    // The search takes the first pair, then the second; after a discontinuity
    // the VM leg flies its own course and fits.
    EXPECT_EQ(idents(c.plan), "-- A  -- B -- A  -- C");
    EXPECT_EQ(services.count("DISCO INSRTD AFTR A"), 2);
}

// A direct leg's start turn is laid where it ends, tangent to the way on to
// its fix: to a fix 2.9 NM behind it turns round (the shorter way, begun
// along the track, is more than half round) and fits, where the
// anticipation of a fly-by turn of 180 degrees (the law's, 3.7 radii) said
// it did not, and the discontinuity put before it left the leg no path: the
// DIRECT TO was lost.
TEST_F(ConflictTest, ADirectLegToAFixBehindTurnsRoundToIt) {
    for (const bool flyOver : {false, true}) {
        SCOPED_TRACE(flyOver ? "a fly-over fix" : "a fly-by fix");
        FakePlanServices fresh;
        Chain chain;
        chain.add("A", 0, 30);
        FlightPlanLeg& b = addDirect(chain, "B", 0, 3, chain.plan.legs[0].wpt);
        b.trmLeg.flyOver = flyOver ? 1 : 0;
        const Waypoint fix = b.wpt;
        fresh.track = 180;  // flying away from B
        chain.add("C", 0, 30);
        chain.plan.recomputeGeometry();
        EXPECT_EQ(idents(chain.plan), "A B C");
        EXPECT_TRUE(fresh.messages.empty());
        const FlightPlanLeg& direct = chain.plan.legs[1];
        EXPECT_FALSE(direct.merged || chain.plan.legs[0].merged) << "nothing merged";
        ASSERT_FALSE(direct.path.empty());
        EXPECT_TRUE(hasArc(direct));
        // Round more than half a turn (in two halves), then straight at B.
        const std::size_t turnEnd = lastPieceOfTurn(direct.path, 0);
        ASSERT_EQ(turnEnd, 1u);
        const double swept = direct.path[0].sweep + direct.path[1].sweep;
        EXPECT_GT(swept, 180);
        EXPECT_LT(swept, 270);
        ASSERT_GT(direct.path.size(), 2u);
        const PathSegment& straight = direct.path[2];
        EXPECT_EQ(straight.turnDirection, TURN_NONE);
        EXPECT_NEAR(gcCourse(straight.startLatitude, straight.startLongitude, straight.endLatitude,
                             straight.endLongitude),
                    gcCourse(straight.startLatitude, straight.startLongitude, fix.latitude, fix.longitude), 0.1)
            << "on to the fix";
    }
}

// Within the turn's circle a fix is reached the other way round: 0.5 NM
// right of the track, the right turn never gets to it, and the left one
// is more than half round, laid in two halves about one centre.
TEST_F(ConflictTest, AFixWithinTheTurnIsReachedTheOtherWayRound) {
    c.add("A", 0, 30);
    FlightPlanLeg& b = c.add("B", 90, 0.5);
    b.src = fixFrom("PPOS", c.plan.legs[0].wpt, 0, 0);
    b.pathMode = PATH_DIRECT;
    services.track = 0;
    c.plan.recomputeGeometry();
    EXPECT_EQ(idents(c.plan), "A B");
    const FlightPlanLeg& direct = c.plan.legs[1];
    ASSERT_EQ(direct.path.size(), 3u) << "two halves and the straight part";
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(direct.path[k].turnDirection, TURN_LEFT) << k;
        EXPECT_LT(direct.path[k].sweep, -90) << k;
        EXPECT_GT(direct.path[k].sweep, -180) << k;
    }
    EXPECT_NEAR(direct.path[0].sweep, direct.path[1].sweep, 1e-6);
    EXPECT_EQ(direct.path[2].turnDirection, TURN_NONE);
    EXPECT_EQ(lastPieceOfTurn(direct.path, 0), 1u);
}

// Where the turn at a direct leg's fix does not fit between its start turn
// and the fix, the fix stays and a discontinuity follows it; so also for a
// direct leg the plan starts with, which has no leg before it to find it by
// (it was merged, its fix passed by).
TEST_F(ConflictTest, DirectToLegWhoseEndTurnDoesNotFit) {
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "the plan's first leg" : "after a leg");
        FakePlanServices fresh;
        Chain chain;
        if (!first) chain.add("A", 0, 30);
        addDirect(chain, "B", 0, 3, first ? chain.origin : chain.plan.legs[0].wpt);
        fresh.track = 0;
        chain.add("C", 140, 30);  // anticipated 2.7 radii before B
        chain.plan.recomputeGeometry();
        EXPECT_EQ(idents(chain.plan), first ? "B -- C" : "A B -- C");
        EXPECT_EQ(fresh.count("DISCO INSRTD AFTR B"), 1) << "named after the direct-to leg";
        EXPECT_FALSE(chain.plan.legs[first ? 0 : 1].merged);
    }
}

// Where the route turns back at a direct leg's fix by more than the turn
// law anticipates (150 degrees), the fix is flown over and the turn laid
// after it, as after a fly-over fix; laid as a fly-by, the turn began 3.7
// radii before the fix and ended far inside it, and the fix was passed by.
// The turn after it fits wherever it ends, on a next leg of 30 NM or of
// 4 NM (less than the 3.7 radii: judged so, the direct leg was merged).
TEST_F(ConflictTest, TheRouteTurningBackAtADirectLegsFixFliesOverIt) {
    for (const double onward : {30.0, 4.0}) {
        SCOPED_TRACE(onward);
        FakePlanServices fresh;
        Chain chain;
        chain.add("A", 0, 30);
        const Waypoint fix = addDirect(chain, "B", 0, 10, chain.plan.legs[0].wpt).wpt;
        fresh.track = 0;
        chain.add("C", 170, onward);
        chain.plan.recomputeGeometry();
        EXPECT_EQ(idents(chain.plan), "A B C");
        EXPECT_TRUE(fresh.messages.empty());
        const FlightPlanLeg& direct = chain.plan.legs[1];
        EXPECT_FALSE(direct.merged || chain.plan.legs[2].merged);
        ASSERT_FALSE(direct.path.empty());
        EXPECT_FALSE(hasArc(direct)) << "straight to the fix";
        EXPECT_NEAR(gcDistance(direct.path.back().endLatitude, direct.path.back().endLongitude, fix.latitude,
                               fix.longitude),
                    0, 0.001);
        const FlightPlanLeg& after = chain.plan.legs[2];
        ASSERT_FALSE(after.path.empty());
        EXPECT_NEAR(gcDistance(after.path.front().startLatitude, after.path.front().startLongitude, fix.latitude,
                               fix.longitude),
                    0, 0.001)
            << "the turn after it starts over it";
        EXPECT_TRUE(hasArc(after));
    }
}

TEST_F(ConflictTest, NoTurnFitsAnywhere) {
    int limit = FlightPlan::PASSES_PER_LEG * (12 + 10);
    radiusGivingWayAfter(500, limit * 4 * 40);
    zigZag(12);
    c.plan.recomputeGeometry();
    EXPECT_LT(services.turnLawCalls, limit * 4 * 40) << "the run ends";
    EXPECT_GT(c.plan.legCount(), 0);
    EXPECT_TRUE(services.logLines.empty()) << "settled within the pass limit";
    // Merges three in a row break the route after the second; after a
    // discontinuity two legs fly their own courses.
    EXPECT_EQ(idents(c.plan), "F0 F1 -- F2 F3 F4 -- F5 F6 F7 -- F8 F9 F10 F11");
    EXPECT_EQ(services.count("DISCO INSRTD AFTR F4"), 1);
}

// Every break-up starts the merging afresh, so a long zig-zag needs passes in
// the square of its legs: the limit ends it, logged, and the rest of the
// recomputation still runs.
TEST_F(ConflictTest, PassLimitEndsALongRecomputation) {
    const int legs = 120;
    const int limit = FlightPlan::PASSES_PER_LEG * (legs + 10);
    radiusGivingWayAfter(500, 4 * limit);
    zigZag(legs);
    c.plan.recomputeGeometry();
    EXPECT_LT(services.turnLawCalls, 4 * limit) << "ended by the limit, not by the law giving way";
    ASSERT_EQ(services.logLines.size(), 1u);
    EXPECT_EQ(services.logLines[0], "Flight plan geometry not settled after " + std::to_string(limit) + " passes");
    EXPECT_GT(c.plan.legCount(), legs) << "the discontinuities inserted so far stay";
    EXPECT_FALSE(c.plan.routeRows.empty()) << "route rows built";
    EXPECT_GT(c.plan.totalDistance, 0) << "totals computed";
}

TEST(LegPath, InboundCourseWithoutAnEarlierRegularLeg) {
    FakePlanServices services;
    services.track = 77;
    Chain c;
    c.add("A", 0, 30);
    c.plan.legs[0].trmLeg.legType = LEG_FM;
    c.plan.legs.push_back(c.plan.legs[0]);
    c.add("B", 90, 30);
    c.plan.geometryList = {0, 1, 2};
    EXPECT_EQ(c.plan.inboundCourse(2), 77) << "the aircraft's own track";
    c.plan.legs[0].trmLeg.legType = LEG_TF;
    EXPECT_NEAR(c.plan.inboundCourse(2),
                gcCourse(c.plan.legs[0].wpt.latitude, c.plan.legs[0].wpt.longitude, c.last.latitude,
                         c.last.longitude),
                1e-9)
        << "from the nearest regular leg before";
}

TEST(LegPath, TurnWhoseRadialsNeverMeetIsCentredAbeamItsStart) {
    FakePlanServices services;
    Chain c;
    const Waypoint a = c.add("A", 0, 30).wpt;
    c.add("B", 90, 30).trmLeg.turnDirection = TURN_LEFT;  // 90 right, flown left: 270
    c.plan.recomputeGeometry();
    ASSERT_FALSE(c.plan.legs[0].path.empty());
    const PathSegment& turn = c.plan.legs[0].path.back();
    ASSERT_EQ(turn.turnDirection, TURN_LEFT);
    double anticipation = turn.radius * std::tan(75 * 0.017453292519943295);
    EXPECT_NEAR(gcDistance(turn.startLatitude, turn.startLongitude, a.latitude, a.longitude), anticipation, 0.001);
    EXPECT_NEAR(gcCourse(turn.startLatitude, turn.startLongitude, turn.centreLatitude, turn.centreLongitude), -90,
                0.01)
        << "abeam the start, to the left, not where the radials meet across the earth";
    EXPECT_NEAR(gcDistance(turn.centreLatitude, turn.centreLongitude, a.latitude, a.longitude),
                std::hypot(turn.radius, anticipation), 0.01);
}

// A geometry pass on the leg being flown: the straight stretch laid in one segment
// more or one fewer (its anticipation changed with the speed) leaves the leg
// on the segment it was flying, a curve on its chord.
TEST(LegPath, ARebuiltActiveLegStaysOnTheSegmentAndChordBeingFlown) {
    struct Row {
        const char* what;
        double anticipationBefore, anticipationAfter;  // NM, of the 90° turn at A
        int flownBefore;                               // segment flown
        int flownAfter;
    } rows[] = {
        // 61.5 NM to A: a straight stretch of 59.5 NM is three segments, of 60.5 NM four.
        {"the turn, one straight segment more", 2.0, 1.0, 3, 4},
        {"the turn, one straight segment fewer", 1.0, 2.0, 4, 3},
        {"the second straight segment", 2.0, 1.0, 1, 1},
    };
    for (const Row& r : rows) {
        FakePlanServices services;
        double anticipation = r.anticipationBefore;
        // Square turns: the radius is the anticipation.
        services.turnLaw = [&](double, double, double* a, double) {
            *a = anticipation;
            return anticipation;
        };
        Chain c;
        c.add("A", 0, 61.5);
        c.add("B", 90, 30);
        c.plan.recomputeGeometry();
        FlightPlanLeg& leg = c.plan.legs[0];
        ASSERT_GT(int(leg.path.size()), r.flownBefore) << r.what;
        leg.carriedValue = r.flownBefore;
        const bool curve = leg.path[std::size_t(r.flownBefore)].turnDirection != 0;
        if (curve) leg.path[std::size_t(r.flownBefore)].spare = 3;

        anticipation = r.anticipationAfter;
        c.plan.recomputeGeometry();
        ASSERT_EQ(leg.carriedValue, r.flownAfter) << r.what;
        const PathSegment& flown = leg.path[std::size_t(leg.carriedValue)];
        EXPECT_EQ(flown.turnDirection != 0, curve) << r.what;
        if (curve) {
            EXPECT_EQ(flown.spare, 3) << r.what << ": the chord being flown";
        }
    }
}

// A direct leg turns from the track flown when it was made: laid again
// after the aircraft has turned, and laid again from a saved flight, whose
// legs carry no path, on the piece it was flying. A flight saved before the
// track was kept (its bytes 0) turns from the present track, as it did.
TEST(LegPath, ADirectLegIsLaidAgainFromTheTrackItWasMadeOn) {
    FakePlanServices services;
    Chain c;
    const Waypoint a = c.add("A", 0, 20).wpt;
    c.add("B", 30, 40);
    c.add("C", 30, 40);
    c.plan.recomputeGeometry();
    GcNav(a.latitude, a.longitude).project(100, 10, services.latitude, services.longitude);
    services.track = 100;
    ASSERT_TRUE(c.plan.directTo(c.plan.legs[2].wpt));
    ASSERT_EQ(idents(c.plan), "C");
    const std::vector<PathSegment> laid = c.plan.legs[0].path;
    ASSERT_GE(laid.size(), 3u);
    ASSERT_EQ(laid[0].turnDirection, TURN_LEFT) << "from 100 to about 10";
    auto expectLaidAsMade = [&](const FlightPlanLeg& leg, const char* what) {
        ASSERT_EQ(leg.path.size(), laid.size()) << what;
        for (std::size_t k = 0; k < laid.size(); ++k) {
            EXPECT_NEAR(leg.path[k].endLatitude, laid[k].endLatitude, 1e-9) << what << ", piece " << k;
            EXPECT_NEAR(leg.path[k].endLongitude, laid[k].endLongitude, 1e-9) << what << ", piece " << k;
        }
    };

    services.track = 40;  // half way round
    c.plan.legs[0].carriedValue = 0;
    c.plan.legs[0].path[0].spare = 2;
    c.plan.recomputeGeometry();
    expectLaidAsMade(c.plan.legs[0], "in the turn");
    EXPECT_EQ(c.plan.legs[0].path[0].spare, 2) << "on the chord being flown";

    struct Row {
        const char* what;
        bool trackKept;  // as this build saves; else as earlier builds did
        double presentTrack;
        int flown;
    };
    const double onTheLine = normalize360(c.plan.legs[0].course);
    const Row rows[] = {
        {"saved in the turn", true, 40, 0},
        {"saved after it", true, onTheLine, 1},
        {"saved on the last piece", true, onTheLine, int(laid.size()) - 1},
        {"saved by an earlier build, after the turn", false, onTheLine, 1},
    };
    for (const Row& r : rows) {
        c.plan.legs[0].carriedValue = r.flown;
        FakeFlightFile file;
        c.plan.save(&file.context, "FMC", "act");
        if (!r.trackKept) {
            FakeFlightFile::Value& holding = file.sections["FMC"]["act.legs.0.holding"];
            std::fill(holding.bytes.begin() + 208, holding.bytes.end(), std::uint8_t{0});
        }
        FlightPlan back;
        back.load(&file.context, "FMC", "act");
        services.track = r.presentTrack;
        back.recomputeGeometry();
        EXPECT_EQ(back.legs[0].carriedValue, r.flown) << r.what << ": the piece being flown";
        if (r.trackKept) {
            expectLaidAsMade(back.legs[0], r.what);
        } else {
            ASSERT_FALSE(back.legs[0].path.empty());
            EXPECT_EQ(back.legs[0].path[0].turnDirection, TURN_NONE) << r.what << ": no turn from the track now flown";
        }
    }
}

// A rebuilt active leg whose path was flown to its end stays at its end
// (LNAV sequences it), and a curve being flown whose turn is gone (no
// anticipation left) hands over to the straight piece that ends nearest it,
// the one to the fix, not to the turn of the same hand at the leg's start.
TEST(LegPath, ARebuiltActiveLegKeepsItsEndAndLosesATurnToTheStraightSegmentToTheFix) {
    struct Row {
        const char* what;
        double anticipationBefore, anticipationAfter;  // NM, of the 45° turn at A
        int flownBefore;
        std::size_t piecesAfter;
        int flownAfter;
    } rows[] = {
        // 63.5 NM from S to A, 2 NM of it in the 90° turn at S: the half turn
        // at S, then 20, 20, 19.5 and the half turn at A; 20, 20, 20, 0.5 and
        // the half turn; 20, 20, 20, 1.5.
        {"all flown, one straight piece more", 2.0, 1.0, 5, 6, 6},
        {"the turn at A being flown, gone", 2.0, 0.0, 4, 5, 4},
    };
    for (const Row& r : rows) {
        FakePlanServices services;
        double anticipation = r.anticipationBefore;
        services.turnLaw = [&](double angle, double, double* a, double) {
            *a = std::fabs(angle) > 60.0 ? 2.0 : anticipation;
            return *a / std::tan(std::fabs(angle) / 2.0 * NAV_PI / 180.0);
        };
        Chain c;
        c.add("S", 0, 20);
        c.add("A", 90, 63.5);
        c.add("B", 135, 30);
        c.plan.recomputeGeometry();
        FlightPlanLeg& leg = c.plan.legs[1];
        c.plan.activeLegIndex = 1;
        ASSERT_EQ(leg.path.front().turnDirection, TURN_RIGHT);
        leg.carriedValue = r.flownBefore;
        if (r.flownBefore < int(leg.path.size())) {
            ASSERT_EQ(leg.path[std::size_t(r.flownBefore)].turnDirection, TURN_RIGHT) << r.what;
            leg.path[std::size_t(r.flownBefore)].spare = 3;
        }

        anticipation = r.anticipationAfter;
        c.plan.recomputeGeometry();
        ASSERT_EQ(leg.path.size(), r.piecesAfter) << r.what;
        EXPECT_EQ(leg.carriedValue, r.flownAfter) << r.what;
        for (const PathSegment& s : leg.path) EXPECT_EQ(s.spare, 0) << r.what << ": no chord flown on the new pieces";
        if (r.flownAfter < int(leg.path.size())) {
            EXPECT_EQ(leg.path[std::size_t(r.flownAfter)].turnDirection, TURN_NONE) << r.what;
        }
    }
}

// The turn at a fly-by fix is laid at the speed it is flown at over the
// ground: the leg's planned speed, made true at its altitude while the plan's
// speeds are indicated ones (no complete performance data), at the present
// altitude where the plan has none for the leg, a Mach leg at its Mach;
// the predictions' true speed as it stands; and the wind at its most behind
// in the turn, the one entered for the leg, else the one measured.
TEST(LegPath, TheTurnIsLaidAtTheSpeedFlownOverTheGround) {
    const double tas8000 = standardTrueAirspeed(250, 0, 8000);
    const double tas35000 = standardTrueAirspeed(250, 0, 35000);
    const double mach35000 = standardTrueAirspeed(0, 0.78, 35000);
    struct Row {
        const char* what;
        bool perfComplete;
        double planned;    // the leg's speed, kt
        int legAltitude;   // the leg's VNAV altitude, ft; 0 none
        float mach;        // the leg's Mach; 0 none
        double present;    // the present altitude, ft
        int windFrom, windKnots;            // entered for the leg (RTE DATA); -1 none
        double measuredFrom, measuredKnots; // the IRS's; 0 kt none
        double speed, altitude;             // handed to the turn law
    } rows[] = {
        {"indicated, at the leg's altitude", false, 250, 8000, 0, 2000, -1, -1, 0, 0, tas8000, 8000},
        {"indicated, no altitude for the leg: the present one", false, 250, 0, 0, 35000, -1, -1, 0, 0, tas35000,
         35000},
        {"a Mach leg", false, 250, 35000, 0.78f, 0, -1, -1, 0, 0, mach35000, 35000},
        {"predicted true speed kept", true, 400, 35000, 0, 0, -1, -1, 0, 0, 400, 35000},
        {"entered wind behind the inbound leg", true, 400, 35000, 0, 0, 180, 30, 0, 0, 430, 35000},
        {"entered wind ahead of the outbound leg: across at best", true, 400, 35000, 0, 0, 90, 30, 0, 0, 400, 35000},
        {"entered wind from behind the middle of the turn", true, 400, 35000, 0, 0, 225, 30, 0, 0, 430, 35000},
        {"measured wind behind, none entered", true, 400, 35000, 0, 0, -1, -1, 180, 20, 420, 35000},
        {"entered wind before the measured one", true, 400, 35000, 0, 0, 0, 30, 180, 20, 400, 35000},
    };
    EXPECT_NEAR(tas8000, 280, 2) << "250 kt at 8000 ft";
    EXPECT_NEAR(tas35000, 427, 3) << "250 kt at FL350";
    EXPECT_NEAR(mach35000, 450, 3) << "M.78 at FL350";
    for (const Row& r : rows) {
        FakePlanServices services;
        services.perfComplete = r.perfComplete;
        services.altitude = r.present;
        services.windFrom = r.measuredFrom;
        services.windSpeed = r.measuredKnots;
        double speed = -1, altitude = -1;
        services.turnLaw = [&](double change, double v, double* anticipation, double h) {
            if (speed < 0) {
                speed = v;
                altitude = h;
            }
            return defaultTurnRadiusForHeadingChange(change, v, anticipation, h);
        };
        Chain c;
        c.add("A", 0, 60);
        c.add("B", 90, 60);
        FlightPlanLeg& a = c.plan.legs[0];
        a.vnav.altitude = r.legAltitude;
        a.vnav.mach = r.mach;
        a.windDirection = r.windFrom;
        a.windSpeed = r.windKnots;
        c.plan.defaultSpeed = 250;
        for (FlightPlanLeg& l : c.plan.legs) l.speed = r.planned;
        c.plan.recomputeGeometry();
        EXPECT_NEAR(speed, r.speed, 0.5) << r.what;
        EXPECT_EQ(altitude, r.altitude) << r.what;
        ASSERT_FALSE(c.plan.legs[0].path.empty()) << r.what;
        EXPECT_EQ(c.plan.legs[0].path.back().turnDirection, TURN_RIGHT) << r.what << ": the turn laid";
    }
}

// A fly-by turn is laid for no more bank than LNAV's arc law gives it: where
// that is less than the turn law's (below its speed), the turn is widened to
// LNAV's bank less two degrees kept in hand for the arc's corrections, its
// anticipation with it; where the turn law banks no more than LNAV gives,
// or no autopilot tells, the turn law's bank stands.
TEST(LegPath, AFlyByTurnIsLaidForTheBankLnavGivesIt) {
    struct Row {
        const char* what;
        int legAltitude;     // ft
        double arcLimit;     // LNAV's, degrees; 0 none told
        double laidBank;     // degrees
    } rows[] = {
        {"below LNAV's speed", 4000, 24.5, 22.5},
        {"LNAV's full bank, the turn law's own at 4000 ft", 4000, 30, 30},
        {"no autopilot to tell", 4000, 0, 30},
        {"the turn law's 27.6 degrees at 8000 ft, within LNAV's", 8000, 30, 27.6},
        {"the turn law's 27.6 degrees, over LNAV's", 8000, 24.5, 22.5},
    };
    for (const Row& r : rows) {
        FakePlanServices services;
        services.arcBankLimit = r.arcLimit;
        Chain c;
        c.add("A", 0, 20);
        c.add("B", 90, 20);
        c.plan.defaultSpeed = 180;
        for (FlightPlanLeg& l : c.plan.legs) l.vnav.altitude = r.legAltitude;
        c.plan.recomputeGeometry();
        const double speed = services.trueAirspeed(180, 0, r.legAltitude);
        const std::vector<PathSegment>& path = c.plan.legs[0].path;
        ASSERT_FALSE(path.empty()) << r.what;
        const PathSegment& arc = path.back();
        ASSERT_EQ(arc.turnDirection, TURN_RIGHT) << r.what;
        EXPECT_NEAR(bankForTurn(speed, arc.radius), r.laidBank, 0.1) << r.what;
        // A 90 degree turn starts its radius before the fix.
        const Waypoint& fix = c.plan.legs[0].wpt;
        EXPECT_NEAR(gcDistance(arc.startLatitude, arc.startLongitude, fix.latitude, fix.longitude), arc.radius, 0.005)
            << r.what;
    }
}

// A course-to-fix leg after a fix its course line runs through (an
// approach's final after its intermediate fix) is turned onto at that fix as
// a fly-by turn onto the line: the leg before ends with the turn's first
// half, the CF leg starts with its second and runs on along its course line,
// the turn ending on that line. A line 0.3 NM beside the fix is flown as
// before: the CF leg takes its own course from its source point, no turn laid.
TEST(LegPath, ATurnOntoACourseToFixLegsLineThroughTheFixIsAFlyBy) {
    struct Row {
        const char* what;
        double lineOffset;  // NM right of the fix, the CF's source point
        bool flyBy;
    } rows[] = {
        {"the line through the fix", 0.0, true},
        {"0.05 NM beside it", 0.05, true},
        {"0.3 NM beside it", 0.3, false},
    };
    for (const Row& r : rows) {
        FakePlanServices services;
        Chain c;
        c.add("A", 0, 20);
        c.add("IF", 0, 10);
        const Waypoint intermediate = c.last;
        FlightPlanLeg& final = c.add("FAF", 270, 8, LEG_CF);
        // The source point 8 NM back from the final fix on the final's course.
        Waypoint source = fixFrom("SRC", intermediate, 0, r.lineOffset);
        source.kind = WAYPOINT_PILOT;
        final.src = source;
        c.add("RW", 270, 6);
        c.plan.recomputeGeometry();
        const FlightPlanLeg& into = c.plan.legs[1];
        const FlightPlanLeg& onto = c.plan.legs[2];
        ASSERT_FALSE(into.path.empty() || onto.path.empty()) << r.what;
        EXPECT_EQ(into.path.back().turnDirection != TURN_NONE, r.flyBy) << r.what << ": the turn's first half";
        EXPECT_EQ(onto.path.front().turnDirection != TURN_NONE, r.flyBy) << r.what << ": its second half";
        if (!r.flyBy) {
            EXPECT_NEAR(gcDistance(onto.path.front().startLatitude, onto.path.front().startLongitude,
                                   source.latitude, source.longitude),
                        0, 1e-6)
                << r.what << ": from the source point";
            continue;
        }
        EXPECT_EQ(onto.path.front().turnDirection, TURN_LEFT) << r.what;
        ASSERT_GE(onto.path.size(), 2u) << r.what;
        const PathSegment& straight = onto.path[1];
        for (const double lat : {straight.startLatitude, straight.endLatitude}) {
            const double lon = lat == straight.startLatitude ? straight.startLongitude : straight.endLongitude;
            double crossTrack = 0, alongTrack = 0;
            gcCrossTrack(source.latitude, source.longitude, onto.wpt.latitude, onto.wpt.longitude, lat, lon,
                         crossTrack, alongTrack);
            EXPECT_NEAR(crossTrack, 0, 0.002) << r.what << ": the straight part on the course line";
        }
        EXPECT_NEAR(gcDistance(into.path.back().endLatitude, into.path.back().endLongitude,
                               onto.path.front().startLatitude, onto.path.front().startLongitude),
                    0, 1e-6)
            << r.what << ": one turn";
    }
}

// A hold left over its fix onto a course-to-fix leg whose line runs 0.3 NM
// beside that fix, on about the hold's inbound course (an approach's first
// fix off its final course): the CF leg begins at the fix with a turn
// towards the line and one back onto it, and runs on along the line. Left
// without a path from the fix, the line was captured from over it.
TEST(LegPath, AHoldLeftOntoACourseLineBesideItsFixJoinsTheLine) {
    struct Row {
        const char* what;
        double side;  // degrees from the fix to the line's source point, the final course 270
        std::int32_t towards;
    } rows[] = {{"the line on the right", 0, TURN_RIGHT}, {"the line on the left", 180, TURN_LEFT}};
    for (const Row& r : rows) {
        FakePlanServices services;
        Chain c;
        c.add("A", 0, 20);
        c.add("IF", 270, 10);
        const Waypoint intermediate = c.last;
        FlightPlanLeg hold = leg(intermediate, LEG_HM);
        hold.holding.init();
        hold.holding.inboundCourse = 270;
        hold.holding.exitArmed = 1;
        c.plan.legs.push_back(hold);
        FlightPlanLeg& final = c.add("FAF", 270, 8, LEG_CF);
        Waypoint source = fixFrom("SRC", intermediate, r.side, 0.3);
        source.kind = WAYPOINT_PILOT;
        final.src = source;
        c.add("RW", 270, 6);
        c.plan.recomputeGeometry();
        const FlightPlanLeg& onto = c.plan.legs[3];
        ASSERT_EQ(onto.trmLeg.legType, LEG_CF) << r.what;
        ASSERT_GE(onto.path.size(), 3u) << r.what;
        EXPECT_LT(gcDistance(onto.path.front().startLatitude, onto.path.front().startLongitude,
                             intermediate.latitude, intermediate.longitude),
                  0.01)
            << r.what << ": from the hold's fix";
        const std::size_t first = firstTurn(onto.path);
        ASSERT_LT(first, onto.path.size()) << r.what << ": no turn laid";
        EXPECT_EQ(onto.path[first].turnDirection, r.towards) << r.what << ": towards the line";
        const PathSegment* back = nullptr;
        for (std::size_t k = first + 1; k < onto.path.size() && !back; ++k)
            if (onto.path[k].turnDirection != TURN_NONE) back = &onto.path[k];
        ASSERT_NE(back, nullptr) << r.what << ": no turn back onto the line";
        EXPECT_NE(back->turnDirection, r.towards) << r.what << ": back onto the line";
        const PathSegment& straight = onto.path.back();
        ASSERT_EQ(straight.turnDirection, TURN_NONE) << r.what;
        for (const bool start : {true, false}) {
            double crossTrack = 0, alongTrack = 0;
            gcCrossTrack(source.latitude, source.longitude, onto.wpt.latitude, onto.wpt.longitude,
                         start ? straight.startLatitude : straight.endLatitude,
                         start ? straight.startLongitude : straight.endLongitude, crossTrack, alongTrack);
            EXPECT_NEAR(crossTrack, 0, 0.002) << r.what << ": the straight part on the course line";
        }
        EXPECT_LT(gcDistance(back->endLatitude, back->endLongitude, straight.startLatitude, straight.startLongitude),
                  1e-6)
            << r.what << ": the join ends where the line begins";
    }
}

// Both legs of a fly-by turn take their half of the one turn: the second
// leg's first piece is the turn's second half as laid afresh for that pair
// of legs, for every turn of a chain whose turns all differ.
TEST(LegPath, EachLegOfAChainTakesItsOwnFlyByTurn) {
    FakePlanServices services;
    Chain c;
    const double courses[] = {0, 30, 90, 40, 330, 300, 20, 110};
    for (int k = 0; k < int(std::size(courses)); ++k) c.add("T" + std::to_string(k), courses[k], 25 + 3 * k);
    c.plan.recomputeGeometry();
    ASSERT_EQ(c.plan.legCount(), int(std::size(courses)));
    for (int i = 0; i + 1 < c.plan.legCount(); ++i) {
        FlightPlan fresh = c.plan;
        double anticipation = 0;
        std::vector<PathSegment> pieces;
        ASSERT_TRUE(fresh.computeTurn(i, i + 1, anticipation, pieces)) << "turn after leg " << i;
        ASSERT_EQ(pieces.size(), 2u) << "turn after leg " << i;
        const PathSegment& first = c.plan.legs[i].path.back();
        const PathSegment& second = c.plan.legs[i + 1].path.front();
        EXPECT_EQ(first.centreLatitude, pieces.front().centreLatitude) << "first half after leg " << i;
        EXPECT_EQ(first.sweep, pieces.front().sweep) << "first half after leg " << i;
        EXPECT_EQ(second.centreLatitude, pieces.back().centreLatitude) << "second half after leg " << i;
        EXPECT_EQ(second.centreLongitude, pieces.back().centreLongitude) << "second half after leg " << i;
        EXPECT_EQ(second.startLatitude, pieces.back().startLatitude) << "second half after leg " << i;
        EXPECT_EQ(second.endLongitude, pieces.back().endLongitude) << "second half after leg " << i;
        EXPECT_EQ(second.sweep, pieces.back().sweep) << "second half after leg " << i;
        EXPECT_EQ(second.arcPoints[2][0], pieces.back().arcPoints[2][0]) << "second half after leg " << i;
    }
}

// A direct leg starts where the aircraft is, its wings level: its turn from
// the present track starts where the autopilot's roll into the turn's bank
// is half done, straight ahead, and ends on the course that leads on to the
// fix. It is laid from the track flown when the direct-to began, however
// the aircraft has turned since; without an autopilot to roll there is no
// straight piece before it.
TEST(LegPath, ADirectLegTurnsFromWhereTheRollIsHalfDoneOntoTheCourseToItsFix) {
    for (const double rollRate : {5.0, 0.0}) {
        const std::string which = rollRate > 0 ? "with the autopilot's roll" : "without an autopilot";
        AircraftOnFirstLeg aircraft(rollRate, "A");
        FakePlanServices& services = aircraft.services;
        Chain& c = aircraft.c;
        const Waypoint& ppos = aircraft.ppos;
        const Waypoint b = fixFrom("B", ppos, 90, 20);
        c.plan.legs.push_back(leg(b));
        c.plan.recomputeGeometry();
        ASSERT_TRUE(c.plan.directTo(b)) << which;
        ASSERT_EQ(idents(c.plan), "B") << which;
        const FlightPlanLeg& direct = c.plan.legs[0];
        EXPECT_TRUE(direct.holding.directToTrackKept) << which;
        EXPECT_EQ(direct.holding.directToTrack, 0) << which << ": the track when the direct-to began";

        const std::vector<PathSegment> path = direct.path;
        ASSERT_GE(path.size(), rollRate > 0 ? 3u : 2u) << which;
        std::size_t turn = 0;
        if (rollRate > 0) {
            const PathSegment& roll = path[0];
            ASSERT_EQ(roll.turnDirection, TURN_NONE) << which;
            EXPECT_NEAR(gcDistance(roll.startLatitude, roll.startLongitude, ppos.latitude, ppos.longitude), 0, 1e-6);
            EXPECT_NEAR(gcCourse(roll.startLatitude, roll.startLongitude, roll.endLatitude, roll.endLongitude), 0, 0.01)
                << "straight ahead on the track";
            // The bank trails its command from wings level by the lag of the
            // roll and aileron loops together, not the roll loop's alone.
            const double expected = rollInDistance(250, bankForTurn(250, 2.0), 5.0, START_TURN_ROLL_LAG);
            const double metresPerSecond = 250.0 * 1853 / 3600;
            const double bank = std::atan(metresPerSecond * metresPerSecond / (9.81 * 2 * 1853)) * 57.29578;
            EXPECT_NEAR(expected, 250.0 / 3600 * (bank / 10 + 2.0), 1e-3);
            EXPECT_NEAR(segmentLength(roll), expected, 1e-3) << "half the roll and the bank's lag at 250 kt";
            turn = 1;
        }
        // Without a roll-in there is no roll for the autopilot to wait for.
        EXPECT_EQ(direct.wingsLevelStartTurn(), rollRate > 0 ? 1 : -1) << which;
        const PathSegment& arc = path[turn];
        ASSERT_EQ(arc.turnDirection, TURN_RIGHT) << which;
        EXPECT_NEAR(arc.radius, 2.0, 1e-9) << which;
        const PathSegment& straight = path[turn + 1];
        EXPECT_NEAR(gcDistance(arc.endLatitude, arc.endLongitude, straight.startLatitude, straight.startLongitude), 0,
                    1e-9);
        // The arc's tangent at its end is the straight's course to B.
        const double tangent = normalize360(arc.startBearing + arc.sweep + 90);
        const double onward = gcCourse(straight.startLatitude, straight.startLongitude, b.latitude, b.longitude);
        EXPECT_NEAR(headingDelta(float(tangent), float(onward)), 0, 0.05) << which << ": no corner after the turn";

        // Halfway round the aircraft tracks 45: laid again, the turn stays.
        services.track = 45;
        c.plan.recomputeGeometry();
        ASSERT_EQ(c.plan.legs[0].path.size(), path.size()) << which;
        for (std::size_t k = 0; k <= turn + 1; ++k) {
            const PathSegment& again = c.plan.legs[0].path[k];
            EXPECT_NEAR(gcDistance(again.startLatitude, again.startLongitude, path[k].startLatitude,
                                   path[k].startLongitude), 0, 1e-9) << which << ", piece " << k;
            EXPECT_NEAR(gcDistance(again.endLatitude, again.endLongitude, path[k].endLatitude, path[k].endLongitude),
                        0, 1e-9) << which << ", piece " << k;
        }
    }
}

// With the performance data the predictions plan a leg at a speed of the
// cruise (368 kt true at 8000 ft on the fixture route, flown at 283): a
// direct leg's turn laid for it was half again as wide as needed, flown at
// 15 degrees of bank. The turn is flown from where the aircraft is, at the
// speed it is brought to when the direct-to is made: that speed is kept with
// the leg, as its track is, and the turn stays where it was laid when the
// speed changes. A leg saved before it was kept, or whose block holds what
// cannot be a speed, is laid for the speed the aircraft is brought to now; a
// direct leg made on the ground keeps the planned speed.
TEST(LegPath, ADirectLegsTurnIsLaidForTheSpeedTheAircraftIsBroughtTo) {
    AircraftOnFirstLeg aircraft(5.0, "A");
    FakePlanServices& services = aircraft.services;
    services.turnLaw = nullptr;  // the autopilot's: 30 degrees, the radius follows the speed
    services.perfComplete = true;
    services.flying = true;
    services.flownTrueAirspeed = 250;
    services.flownBankLimit = 30;
    Chain& c = aircraft.c;
    const Waypoint b = fixFrom("B", aircraft.ppos, 90, 20);
    c.plan.legs.push_back(leg(b));
    c.plan.recomputeGeometry();
    ASSERT_TRUE(c.plan.directTo(b));
    ASSERT_EQ(idents(c.plan), "B");
    EXPECT_EQ(c.plan.legs[0].holding.directToSpeed, 250) << "the speed brought to, kept";
    constexpr double PLANNED = 400;

    struct Row {
        const char* what;
        double broughtTo;         // kt true, now
        bool flying;
        int kept;                 // the block's speed; -1 as made
        double laidFor;           // kt true
    } rows[] = {
        {"as made", 250, true, -1, 250},
        {"brought to 320 since", 320, true, -1, 250},
        {"saved before the speed was kept", 320, true, 0, 320},
        {"a block holding no speed", 320, true, 60000, 320},
        {"made on the ground", 0, false, 0, PLANNED},
    };
    for (const Row& r : rows) {
        FlightPlanLeg& direct = c.plan.legs[0];
        if (r.kept >= 0) {
            direct.holding.directToSpeed = std::uint16_t(r.kept);
            // As loaded from a saved flight, which keeps no paths: the turn
            // is laid anew (one laid before is kept as laid).
            direct.path.clear();
        }
        direct.speed = PLANNED;  // as the predictions plan it
        services.flownTrueAirspeed = r.broughtTo;
        services.flying = r.flying;
        c.plan.recomputeGeometry();
        const std::vector<PathSegment>& path = c.plan.legs[0].path;
        const std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size()) << r.what;
        EXPECT_NEAR(bankForTurn(r.laidFor, path[turn].radius), 30, 0.05) << r.what << ": laid for " << r.laidFor;
        // The roll into it is flown at the same speed.
        ASSERT_EQ(turn, 1u) << r.what;
        EXPECT_NEAR(segmentLength(path[0]), rollInDistance(r.laidFor, 30, 5, START_TURN_ROLL_LAG), 0.002) << r.what;
    }
}

// The turn after a fly-over fix is flown from the fix, at the speed the
// aircraft is brought to: laid so once the aircraft flies to that fix (and
// after it has passed it); farther ahead it is foreseen at the leg's planned
// speed.
TEST(LegPath, TheTurnAfterAFlyOverFixIsLaidForTheSpeedFlownOnceItIsTheActiveFix) {
    FakePlanServices services;
    services.perfComplete = true;
    services.flying = true;
    services.flownTrueAirspeed = 250;
    services.flownBankLimit = 30;
    Chain c;
    c.add("A", 0, 30);
    c.add("O", 0, 30).trmLeg.flyOver = 1;
    c.add("B", 90, 30);
    constexpr double PLANNED = 400;
    const struct Row {
        const char* what;
        int active;
        double laidFor;
    } rows[] = {
        {"O farther ahead", 0, PLANNED},
        {"flying to O", 1, 250},
        {"O passed", 2, 250},
    };
    for (const Row& r : rows) {
        c.plan.activeLegIndex = r.active;
        for (FlightPlanLeg& l : c.plan.legs) l.speed = PLANNED;
        c.plan.recomputeGeometry();
        const std::vector<PathSegment>& path = c.plan.legs[2].path;
        const std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size()) << r.what;
        EXPECT_NEAR(bankForTurn(r.laidFor, path[turn].radius), 30, 0.05) << r.what << ": laid for " << r.laidFor;
    }
}

// A fly-by turn is laid for the speed the aircraft will fly it at once it
// is the turn at the active fix or at the next one; farther ahead, and
// where nothing tells that speed, for the leg's planned speed.
TEST(LegPath, FlyByTurnsAtTheActiveFixAndTheNextAreLaidForTheSpeedFlown) {
    FakePlanServices services;
    services.perfComplete = true;
    services.flying = true;
    Chain c;
    c.add("A", 0, 30);
    c.add("B", 90, 30);
    c.add("C", 0, 30);
    c.add("D", 90, 30);
    c.add("E", 0, 30);
    constexpr double PLANNED = 400, FLOWN = 300;
    const auto radiusFor = [&](double speed) {
        double anticipation = 0;
        return services.turnRadiusForHeadingChange(90, speed, &anticipation, 0);
    };
    const struct Row {
        const char* what;
        int active;
        double flown;  // the speed told for turns reached soon, 0 for none
        double laidFor[3];  // the turns at A, B and C
    } rows[] = {
        {"flying to A", 0, FLOWN, {FLOWN, FLOWN, PLANNED}},
        {"flying to B", 1, FLOWN, {FLOWN, FLOWN, FLOWN}},
        {"flying to A, no speed told", 0, 0, {PLANNED, PLANNED, PLANNED}},
    };
    for (const Row& r : rows) {
        services.aheadTrueAirspeed = r.flown;
        c.plan.activeLegIndex = r.active;
        for (FlightPlanLeg& l : c.plan.legs) l.speed = PLANNED;
        c.plan.recomputeGeometry();
        for (int k = 0; k < 3; ++k) {
            // Passed fixes' turns are not looked at.
            if (k < r.active) continue;
            const std::vector<PathSegment>& path = c.plan.legs[std::size_t(k)].path;
            ASSERT_FALSE(path.empty()) << r.what;
            ASSERT_NE(path.back().turnDirection, TURN_NONE) << r.what << ": the turn at fix " << k;
            EXPECT_NEAR(path.back().radius, radiusFor(r.laidFor[k]), 1e-6)
                << r.what << ": the turn at fix " << k << " laid for " << r.laidFor[k];
        }
    }
}

// A climb leg ends where the aircraft reaches its altitude, and the turn to
// the next fix begins there and then: it is laid for the speed the aircraft
// flies or is being brought to and for the bank LNAV gives it now, less the
// 2 degrees every turn keeps in hand for the arc's corrections (widened when
// the turn law would bank more), and it starts where the roll into that bank
// is half done. Before the climb leg is passed the turn is only
// foreseen, laid for the leg's planned speed.
TEST(LegPath, TheTurnAfterAClimbLegIsLaidForHowItIsFlownOnceTheClimbHasEnded) {
    FakePlanServices services;
    services.rollRate = 5;
    services.rollLag = 0.5;
    services.flownTrueAirspeed = 212;
    services.flownBankLimit = 20;
    Chain c;
    c.plan.defaultSpeed = 160;  // kt true at sea level
    FlightPlanLeg& climb = c.add("(3000)", 0, 2, LEG_CA);
    climb.vnav.altitude = 3000;
    climb.trmLeg.flyOver = 1;  // as before every DF leg
    c.add("B", 200, 20, LEG_DF).trmLeg.turnDirection = TURN_LEFT;
    const double plannedSpeed = services.trueAirspeed(160, 0, 3000);

    struct Row {
        const char* what;
        int active;
        bool flownNow;
    } rows[] = {
        {"the climb leg flown", 0, false},
        {"the climb ended", 1, true},
    };
    for (const Row& r : rows) {
        c.plan.activeLegIndex = r.active;
        c.plan.recomputeGeometry();
        const std::vector<PathSegment>& path = c.plan.legs[1].path;
        ASSERT_GE(path.size(), 2u) << r.what;
        std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size()) << r.what;
        const PathSegment& arc = path[turn];
        EXPECT_EQ(arc.turnDirection, TURN_LEFT) << r.what;
        const Waypoint& ended = c.plan.legs[0].wpt;
        EXPECT_NEAR(gcDistance(path[0].startLatitude, path[0].startLongitude, ended.latitude, ended.longitude), 0,
                    1e-6)
            << r.what << ": from the climb leg's end";
        if (r.flownNow) {
            EXPECT_NEAR(bankForTurn(212, arc.radius), 18, 0.05) << r.what << ": at 212 kt, LNAV's 20 degrees less 2";
            ASSERT_EQ(turn, 1u) << r.what << ": a straight piece for the roll into the bank";
            EXPECT_NEAR(segmentLength(path[0]), rollInDistance(212, 18, 5, START_TURN_ROLL_LAG), 0.002) << r.what;
            EXPECT_EQ(c.plan.legs[1].wingsLevelStartTurn(), 1) << r.what;
            EXPECT_NEAR(gcCourse(path[0].startLatitude, path[0].startLongitude, path[0].endLatitude,
                                 path[0].endLongitude),
                        0, 0.01)
                << r.what << ": straight ahead on the climb's course";
        } else {
            EXPECT_NEAR(bankForTurn(plannedSpeed, arc.radius), 30, 0.2) << r.what << ": the planned speed, 30 degrees";
            EXPECT_EQ(turn, 0u) << r.what << ": no roll-in piece";
        }
    }
}

// The first leg of a plan that starts at an airport is turned onto from the
// aircraft's track, but once it has been flown the track has moved on: laid
// again from a track that turns away from it, its turn would not fit and take
// its path, and the leg being flown would be laid from the origin.
TEST(LegPath, AFirstLegAlreadyFlownKeepsItsPathWhateverTheTrack) {
    FakePlanServices services;
    Chain c;
    FlightPlanLeg& first = c.add("A", 0, 1);
    first.trmLeg.flyOver = 1;
    const Waypoint a = first.wpt;
    c.add("B", 200, 20);
    c.plan.activeLegIndex = 1;
    for (const double track : {0.0, 180.0, 270.0}) {
        services.track = track;
        c.plan.recomputeGeometry();
        EXPECT_FALSE(c.plan.legs[0].merged) << "track " << track;
        const std::vector<PathSegment>& path = c.plan.legs[1].path;
        ASSERT_FALSE(path.empty()) << "track " << track;
        EXPECT_NEAR(gcDistance(path[0].startLatitude, path[0].startLongitude, a.latitude, a.longitude), 0, 1e-6)
            << "track " << track << ": the leg flown starts at A";
    }
}

// The aircraft passes a fly-over fix with its wings level, as it begins a
// direct leg: the turn after the fix starts straight ahead from it, where the
// autopilot's roll into the turn's bank is half done, on the course the path
// arrives on (here the straight part of a direct leg, laid from its own start
// turn's end), and ends on the course that leads on to the next fix. Without
// an autopilot to roll, or on a leg too short for the roll, the turn starts
// over the fix itself.
TEST(LegPath, TheTurnAfterAFlyOverFixStartsWhereTheRollIsHalfDone) {
    struct Row {
        const char* what;
        double rollRate;
        double turn;      // degrees from the course A was reached on to B, right positive
        double distance;  // NM from A to B
        bool rollIn;      // a straight piece before the arc
    } rows[] = {
        {"right, with the autopilot's roll", 5, 90, 20, true},
        {"left, with the autopilot's roll", 5, -60, 20, true},
        {"right, without an autopilot", 0, 90, 20, false},
        {"right, too short for the roll", 5, 90, 2.1, false},
    };
    for (const Row& r : rows) {
        AircraftOnFirstLeg aircraft(r.rollRate, "X");
        Chain& c = aircraft.c;
        const Waypoint& ppos = aircraft.ppos;
        // A 40 degrees right of the track flown when the direct-to began.
        const Waypoint a = fixFrom("A", ppos, 40, 20);
        FlightPlanLeg over = leg(a);
        over.trmLeg.flyOver = 1;
        c.plan.legs.push_back(over);
        c.plan.recomputeGeometry();
        ASSERT_TRUE(c.plan.directTo(a)) << r.what;
        // The direct leg's straight part arrives on its own course, not on
        // that from where the direct-to began.
        const PathSegment& arriving = c.plan.legs[0].path.back();
        ASSERT_EQ(arriving.turnDirection, TURN_NONE) << r.what;
        const double arrival = gcCourseAtFraction(arriving.startLatitude, arriving.startLongitude, a.latitude,
                                                  a.longitude, 0.999);
        EXPECT_GT(std::fabs(headingDelta(float(arrival), float(gcCourse(ppos.latitude, ppos.longitude, a.latitude,
                                                                         a.longitude)))),
                  1.0)
            << r.what;
        const Waypoint b = fixFrom("B", a, arrival + r.turn, r.distance);
        c.plan.legs.push_back(leg(b));
        c.plan.recomputeGeometry();
        ASSERT_EQ(idents(c.plan), "A B") << r.what << ": no fix lost";

        const std::vector<PathSegment> path = c.plan.legs[1].path;
        std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size()) << r.what << ": a turn, then the straight";
        EXPECT_NEAR(gcDistance(path[0].startLatitude, path[0].startLongitude, a.latitude, a.longitude), 0, 1e-6)
            << r.what << ": from the fix";
        const PathSegment& arc = path[turn];
        EXPECT_EQ(arc.turnDirection, r.turn > 0 ? TURN_RIGHT : TURN_LEFT) << r.what;
        EXPECT_NEAR(arc.radius, 2.0, 1e-9) << r.what;
        const double side = r.turn > 0 ? 90 : -90;
        EXPECT_NEAR(headingDelta(float(normalize360(arc.startBearing + side)), float(arrival)), 0, 0.05)
            << r.what << ": the arc starts on the course A was reached on";
        if (r.rollIn) {
            ASSERT_EQ(turn, 1u) << r.what << ": a straight piece for the roll into the bank";
            const PathSegment& roll = path[0];
            EXPECT_NEAR(gcCourse(roll.startLatitude, roll.startLongitude, roll.endLatitude, roll.endLongitude),
                        normalize360(arrival), 0.01)
                << r.what << ": straight ahead";
            EXPECT_NEAR(segmentLength(roll), rollInDistance(250, bankForTurn(250, 2.0), 5.0, START_TURN_ROLL_LAG), 1e-3)
                << r.what;
            EXPECT_EQ(c.plan.legs[1].wingsLevelStartTurn(), 1) << r.what;
        } else {
            EXPECT_EQ(turn, 0u) << r.what << ": the arc from the fix";
        }
        if (r.distance > 10) {
            // The arc's tangent at its end is the straight's course to B.
            const PathSegment& straight = path[turn + 1];
            const double tangent = normalize360(arc.startBearing + arc.sweep + side);
            const double onward = gcCourse(straight.startLatitude, straight.startLongitude, b.latitude, b.longitude);
            EXPECT_NEAR(headingDelta(float(tangent), float(onward)), 0, 0.05) << r.what << ": no corner after the turn";
        }
    }
}

namespace {

// The leg at `entry` has its straight part from (fromLat, fromLon), pieces
// from `straight` on: one great circle to its fix, the turn at the fix
// starting on it without a corner (within cornerTolerance degrees) and its
// second half ending on the line from the fix to `next`; laid again on a copy
// of the plan, the turn is the same.
void expectTheTurnAtTheFixLaidOnTheStraightPart(const std::string& what, const FlightPlan& plan, int entry,
                                                std::size_t straight, double fromLat, double fromLon,
                                                const Waypoint& fix, const Waypoint& next, double cornerTolerance) {
    // NM: the points of a line and of a turn are placed to a few feet.
    constexpr double ON_THE_LINE = 0.005;
    const std::vector<PathSegment>& path = plan.legs[entry].path;
    std::size_t end = straight;
    while (end < path.size() && path[end].turnDirection == TURN_NONE) ++end;
    ASSERT_GT(end, straight) << what << ": a straight part";
    ASSERT_EQ(end + 1, path.size()) << what << ": then the turn at " << fix.ident;
    EXPECT_NEAR(gcDistance(path[straight].startLatitude, path[straight].startLongitude, fromLat, fromLon), 0, 1e-9)
        << what << ": the straight part starts at the start turn's end";
    const auto offTheLine = [&](double latitude, double longitude) {
        double crossTrack = 0, alongTrack = 0;
        gcCrossTrack(fromLat, fromLon, fix.latitude, fix.longitude, latitude, longitude, crossTrack, alongTrack);
        return std::fabs(crossTrack);
    };
    for (std::size_t k = straight; k < end; ++k)
        EXPECT_LT(offTheLine(path[k].endLatitude, path[k].endLongitude), ON_THE_LINE)
            << what << ", piece " << k << ": on the line from the start turn's end to " << fix.ident;
    const PathSegment& arc = path[end];
    ASSERT_NE(arc.turnDirection, TURN_NONE) << what;
    EXPECT_LT(offTheLine(arc.startLatitude, arc.startLongitude), ON_THE_LINE)
        << what << ": the turn at the fix starts on the straight part's line";
    EXPECT_NEAR(
        gcDistance(path[end - 1].endLatitude, path[end - 1].endLongitude, arc.startLatitude, arc.startLongitude), 0,
        1e-9)
        << what;
    const PathSegment& last = path[end - 1];
    const double course =
        gcCourseAtFraction(last.startLatitude, last.startLongitude, last.endLatitude, last.endLongitude, 0.999);
    const double side = arc.turnDirection == TURN_RIGHT ? 90 : -90;
    EXPECT_NEAR(headingDelta(float(normalize360(arc.startBearing + side)), float(course)), 0, cornerTolerance)
        << what << ": no corner into the turn at the fix";

    const std::vector<PathSegment>& onward = plan.legs[entry + 1].path;
    ASSERT_FALSE(onward.empty()) << what;
    const PathSegment& second = onward.front();
    ASSERT_EQ(second.turnDirection, arc.turnDirection) << what;
    double crossTrack = 0, alongTrack = 0;
    gcCrossTrack(fix.latitude, fix.longitude, next.latitude, next.longitude, second.endLatitude, second.endLongitude,
                 crossTrack, alongTrack);
    EXPECT_LT(std::fabs(crossTrack), ON_THE_LINE) << what << ": the turn ends on the line to " << next.ident;

    FlightPlan copy = plan;
    double anticipation = 0;
    std::vector<PathSegment> pieces;
    ASSERT_TRUE(copy.computeTurn(entry, entry + 1, anticipation, pieces)) << what;
    ASSERT_EQ(pieces.size(), 2u) << what;
    EXPECT_NEAR(gcDistance(pieces.front().startLatitude, pieces.front().startLongitude, arc.startLatitude,
                           arc.startLongitude),
                0, 1e-9)
        << what << ": laid again, the same turn";
    EXPECT_NEAR(
        gcDistance(pieces.back().endLatitude, pieces.back().endLongitude, second.endLatitude, second.endLongitude), 0,
        1e-9)
        << what << ": laid again, the same turn";
}

}  // namespace

// A direct leg's straight part runs from its start turn's end to its fix, and
// the fly-by turn at the fix onto the next leg is laid on that line: the
// straight part is one great circle from the turn's end to the next arc's
// start, with no corner at either end, and the next arc ends on the line
// from the fix to the next one. A direct leg that needs no start turn keeps
// the line from where the direct-to began. Laid again outside a pass, as a
// leg's start asks for it, the turn is the same.
TEST(LegPath, TheTurnAtADirectLegsFixIsLaidOnItsStraightPart) {
    struct Row {
        const char* what;
        double rollRate;
        double toFix;    // degrees from the track flown to the fix, right positive
        bool startTurn;  // the direct leg starts with a turn
    } rows[] = {
        {"150 right, with the autopilot's roll", 5, 150, true},
        {"90 left, with the autopilot's roll", 5, -90, true},
        {"90 right, without an autopilot", 0, 90, true},
        {"straight ahead", 5, 2, false},
    };
    for (const Row& r : rows) {
        AircraftOnFirstLeg aircraft(r.rollRate, "X");
        Chain& c = aircraft.c;
        const Waypoint& ppos = aircraft.ppos;
        const Waypoint a = fixFrom("A", ppos, r.toFix, 20);
        c.plan.legs.push_back(leg(a));
        c.plan.recomputeGeometry();
        ASSERT_TRUE(c.plan.directTo(a)) << r.what;
        // B 60 degrees right of the course the straight part arrives on.
        const PathSegment& arriving = c.plan.legs[0].path.back();
        ASSERT_EQ(arriving.turnDirection, TURN_NONE) << r.what;
        const double arrival = gcCourseAtFraction(arriving.startLatitude, arriving.startLongitude, a.latitude,
                                                  a.longitude, 0.999);
        const Waypoint b = fixFrom("B", a, arrival + 60, 20);
        c.plan.legs.push_back(leg(b));
        c.plan.recomputeGeometry();
        ASSERT_EQ(idents(c.plan), "A B") << r.what;

        const std::vector<PathSegment> path = c.plan.legs[0].path;
        std::size_t turn = firstTurn(path);
        ASSERT_LT(turn, path.size()) << r.what;
        // The autopilot holds its turn-rate correction while rolling into the
        // start turn only, never into the turn at the fix.
        EXPECT_EQ(c.plan.legs[0].wingsLevelStartTurn(), r.startTurn && r.rollRate > 0 ? 1 : -1) << r.what;
        EXPECT_EQ(c.plan.legs[1].wingsLevelStartTurn(), -1) << r.what << ": a fly-by turn's second half";
        double fromLat = ppos.latitude, fromLon = ppos.longitude;
        std::size_t straight = 0;
        if (r.startTurn) {
            fromLat = path[turn].endLatitude;
            fromLon = path[turn].endLongitude;
            straight = turn + 1;
            // No corner where the straight part leaves the start turn.
            ASSERT_LT(straight, path.size()) << r.what;
            const PathSegment& first = path[straight];
            const double side = path[turn].turnDirection == TURN_RIGHT ? 90 : -90;
            const double leaving = gcCourse(first.startLatitude, first.startLongitude, first.endLatitude,
                                            first.endLongitude);
            EXPECT_NEAR(headingDelta(float(normalize360(path[turn].startBearing + path[turn].sweep + side)),
                                     float(leaving)),
                        0, 0.05)
                << r.what << ": no corner after the start turn";
        }
        ASSERT_EQ(path.back().turnDirection, TURN_RIGHT) << r.what;
        expectTheTurnAtTheFixLaidOnTheStraightPart(r.what, c.plan, 0, straight, fromLat, fromLon, a, b, 0.05);
    }
}

// The turn after a fly-over fix, and the one after a climb just flown, leave
// the next leg off the line from its start: its straight part runs from the
// turn's end, and the fly-by turn at its fix is laid on that part. The
// straight part is one great circle from the start turn's end to the next
// arc's start, with no corner into that arc, which ends on the line to the
// fix after. Laid again on a copy of the plan, the turn is the same.
TEST(LegPath, TheTurnAfterAFlyOverFixOrAClimbIsFollowedByAStraightPartTheNextTurnIsLaidOn) {
    struct Row {
        const char* what;
        bool climb;   // a climb leg just flown, then a DF leg; else a fly-over fix, then a TF leg
        double turn;  // degrees from the course flown to the leg's fix, right positive
        double atFix;  // degrees of the turn at the leg's fix, right positive
    } rows[] = {
        {"fly-over, 90 right, then 60 right", false, 90, 60},
        {"fly-over, 150 right, then 90 left", false, 150, -90},
        {"fly-over, 60 left, then 120 left", false, -60, -120},
        {"climb flown, 160 left, then 60 right", true, -160, 60},
    };
    for (const Row& r : rows) {
        FakePlanServices services;
        services.turnLaw = FakePlanServices::fixedRadius(2.0);
        services.rollRate = 5;
        services.rollLag = 0.5;
        services.track = 0;
        Chain c;
        c.plan.defaultSpeed = 250;  // kt true at sea level
        if (r.climb) {
            services.flownTrueAirspeed = 212;
            services.flownBankLimit = 25;
            FlightPlanLeg& climb = c.add("(3000)", 0, 2, LEG_CA);
            climb.vnav.altitude = 3000;
            climb.trmLeg.flyOver = 1;  // as before every DF leg
            c.add("A", r.turn, 20, LEG_DF).trmLeg.turnDirection = r.turn > 0 ? TURN_RIGHT : TURN_LEFT;
        } else {
            c.add("X", 0, 30).trmLeg.flyOver = 1;
            c.add("A", r.turn, 20);
        }
        const Waypoint a = c.last;
        c.plan.activeLegIndex = 1;
        c.plan.recomputeGeometry();
        const std::vector<PathSegment>& laid = c.plan.legs[1].path;
        std::size_t turn = firstTurn(laid);
        ASSERT_LT(turn + 1, laid.size()) << r.what << ": a start turn, then the straight";
        const PathSegment& arriving = laid.back();
        ASSERT_EQ(arriving.turnDirection, TURN_NONE) << r.what;
        const double arrival = gcCourseAtFraction(arriving.startLatitude, arriving.startLongitude, a.latitude,
                                                  a.longitude, 0.999);
        c.add("B", arrival + r.atFix, 20);
        const Waypoint b = c.last;
        c.plan.recomputeGeometry();
        ASSERT_EQ(idents(c.plan), r.climb ? "(3000) A B" : "X A B") << r.what;

        const std::vector<PathSegment> path = c.plan.legs[1].path;
        turn = firstTurn(path);
        ASSERT_LT(turn, path.size()) << r.what;
        const double fromLat = path[turn].endLatitude, fromLon = path[turn].endLongitude;
        const std::size_t straight = turn + 1;
        ASSERT_EQ(path.back().turnDirection, r.atFix > 0 ? TURN_RIGHT : TURN_LEFT) << r.what;
        // Degrees: a fly-by turn is laid on the line's course at the fix,
        // which going west or east differs by a few hundredths from that at
        // the turn's start.
        expectTheTurnAtTheFixLaidOnTheStraightPart(r.what, c.plan, 1, straight, fromLat, fromLon, a, b, 0.1);
    }
}
