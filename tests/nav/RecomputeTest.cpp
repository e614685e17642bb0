#include <gtest/gtest.h>

#include <cmath>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/support/FakePlanServices.h"

using namespace plans;

namespace {

struct RecomputeTest : ::testing::Test {
    void SetUp() override {
        plan = FlightPlan();
        origin = airport("ORG", 50.0, 8.0);
        ends(plan, origin, airport("DST", 50.0, 12.0));
        Waypoint last = origin;
        for (int i = 0; i < 5; ++i) {
            last = fixFrom(std::string(1, char('A' + i)), last, 90, 30);
            plan.legs.push_back(leg(last));
        }
    }
    FakePlanServices services;
    Airport origin;
    FlightPlan plan;
};

}  // namespace

TEST_F(RecomputeTest, SpeedLimits) {
    struct Row {
        int kind;
        int altitude;
        bool perfComplete;
        double speed;  // the leg's own
        double expected;
        const char* why;
    } rows[] = {
        {PROC_ENROUTE, 0, false, 320, 250, "incomplete PERF INIT: the default speed"},
        {PROC_ENROUTE, 0, true, 320, 320, "complete: the leg's own speed"},
        {PROC_FINAL_APPROACH, 0, false, 320, 150, "final approach while incomplete"},
        {PROC_FINAL_APPROACH, 0, true, 320, 320, "final approach when complete"},
        {PROC_SID, 3999, true, 320, 180, "SID below 4000 ft above the origin"},
        {PROC_SID, 4100, true, 320, 320, "SID above"},
        {PROC_SID, 9000, false, 320, 180, "SID while incomplete"},
        {PROC_MISSED_APPROACH, 2000, true, 320, 180, "missed approach"},
        {PROC_APPROACH_TRANSITION, 2000, true, 320, 200, "approach transition"},
        {PROC_APPROACH_TRANSITION, 2000, true, 170, 170, "limits only lower a speed"},
    };
    for (const Row& r : rows) {
        plan.legs[2].trmLeg.procKind = r.kind;
        plan.legs[2].vnav.altitude = r.altitude;
        plan.legs[2].speed = r.speed;
        services.perfComplete = r.perfComplete;
        plan.recomputeGeometry();
        EXPECT_EQ(plan.legs[2].speed, r.expected) << r.why;
    }
}

TEST_F(RecomputeTest, LegTimes) {
    services.perfComplete = true;
    plan.activeLegIndex = 2;
    plan.legs[0].tfd.time = 0;      // flown, no prediction: 0
    plan.legs[1].tfd.time = 600;    // flown, with prediction
    plan.legs[2].speed = 0;         // no speed: the plan's default
    plan.legs[3].speed = 300;
    plan.legs[4].tfd.time = 120;    // ahead, with prediction
    plan.recomputeGeometry();
    EXPECT_EQ(plan.legs[0].time, 0);
    EXPECT_EQ(plan.legs[1].time, 600);
    EXPECT_NEAR(plan.legs[2].time, plan.legs[2].distance / 250 * 3600, 1e-9);
    EXPECT_NEAR(plan.legs[3].time, plan.legs[3].distance / 300 * 3600, 1e-9);
    EXPECT_EQ(plan.legs[4].time, 120);
    EXPECT_NEAR(plan.legs[2].distance, 30, 1e-6);
    EXPECT_NEAR(plan.legs[2].course, gcCourse(plan.legs[1].wpt.latitude, plan.legs[1].wpt.longitude,
                                               plan.legs[2].wpt.latitude, plan.legs[2].wpt.longitude),
                1e-9);
}

TEST_F(RecomputeTest, PlanWithoutEndsOrLegs) {
    FlightPlan empty;
    empty.totalDistance = 5;
    empty.recomputeGeometry();
    EXPECT_EQ(empty.totalDistance, 0);
    EXPECT_TRUE(empty.changed);

    plan.dest.kind = WAYPOINT_NONE;
    plan.recomputeGeometry();
    EXPECT_EQ(plan.totalDistance, 0) << "no destination: nothing computed";
    EXPECT_TRUE(plan.legs[0].path.empty());

    FlightPlan direct;
    Waypoint far = fixFrom("DST", origin, 90, 500);
    far.kind = WAYPOINT_AIRPORT;
    ends(direct, origin, far);
    direct.recomputeGeometry();
    EXPECT_NEAR(direct.totalDistance, 500, 1e-6) << "the direct way";
    EXPECT_NEAR(direct.timeToGo, 7200, 1e-3) << "at 250 kt";
}

TEST_F(RecomputeTest, ManualLegWithoutDistanceGetsFive) {
    FlightPlanLeg vm = leg(Waypoint(), LEG_VM);
    vm.trmLeg.course = 80;
    plan.legs[1].wpt.magneticVariation = 3;
    plan.legs.insert(plan.legs.begin() + 2, vm);
    plan.recomputeGeometry();
    const FlightPlanLeg& v = plan.legs[2];
    const Waypoint& base = plan.legs[1].wpt;
    EXPECT_EQ(v.trmLeg.legDistance, 5.0f) << "written back";
    EXPECT_EQ(v.distance, 5.0);
    EXPECT_EQ(v.wpt.magneticVariation, 3);
    EXPECT_NEAR(gcDistance(base.latitude, base.longitude, v.wpt.latitude, v.wpt.longitude), 5.0, 1e-6);
    EXPECT_NEAR(gcCourse(base.latitude, base.longitude, v.wpt.latitude, v.wpt.longitude), 83.0, 1e-6)
        << "its course corrected by the variation";
}

TEST_F(RecomputeTest, HoldsAndProcedureTurns) {
    FlightPlanLeg hold = leg(plan.legs[1].wpt, LEG_HM);
    hold.holding.inboundCourse = 270;
    plan.legs.insert(plan.legs.begin() + 2, hold);
    plan.recomputeGeometry();
    EXPECT_EQ(plan.legs[2].holding.speed, 250) << "the leg's speed";
    EXPECT_EQ(plan.legs[2].holding.entry, 2) << "arriving on course 90 against inbound 270, right turns";

    plan.legs[2].speed = 0;
    services.perfComplete = true;
    plan.recomputeGeometry();
    EXPECT_EQ(plan.legs[2].holding.speed, 230) << "no speed: 230 kt";

    // A hold as the first leg arrives on the course from the origin.
    FlightPlan first;
    ends(first, origin, plan.dest);
    FlightPlanLeg h0 = leg(fixFrom("H", origin, 0, 20), LEG_HM);
    h0.holding.inboundCourse = 180;
    first.legs = {h0};
    first.recomputeGeometry();
    EXPECT_EQ(first.legs[0].holding.entry, 2) << "arriving northbound on an inbound of 180";
    first.legs[0].wpt.latitude = origin.latitude;
    first.legs[0].wpt.longitude = origin.longitude;
    first.recomputeGeometry();
    EXPECT_EQ(first.legs[0].holding.entry, 0) << "at the origin: on its own inbound course";

    FlightPlanLeg turn = leg(Waypoint(), LEG_PI);
    turn.pcdrTurn.outboundDistance = 5;
    services.variation = 1.5f;
    plan.legs.insert(plan.legs.begin() + 4, turn);
    plan.recomputeGeometry();
    const FlightPlanLeg& pt = plan.legs[4];
    EXPECT_EQ(pt.wpt.latitude, pt.pcdrTurn.pointLatitude[3]) << "the leg ends where the turn ends";
    EXPECT_EQ(pt.wpt.magneticVariation, 1.5);
    EXPECT_EQ(pt.pcdrTurn.course, plan.legs[3].course);
    EXPECT_EQ(pt.path.size(), 3u);
}

TEST_F(RecomputeTest, ThreeMergedLegsBreakTheRoute) {
    for (int active : {0, 3}) {
        SetUp();
        plan.activeLegIndex = active;
        for (int i = 1; i <= 3; ++i) plan.legs[i].merged = true;
        services.messages.clear();
        EXPECT_FALSE(plan.geometryPass());
        EXPECT_EQ(idents(plan), "A B C -- D E");
        EXPECT_FALSE(plan.legs[1].merged) << "the marks are cleared";
        EXPECT_EQ(services.count("DISCO INSRTD AFTR C"), active <= 3 ? 1 : 0) << active;
    }
    plan.activeLegIndex = 4;
    for (int i = 1; i <= 3; ++i) plan.legs[i].merged = true;
    services.messages.clear();
    plan.geometryPass();
    EXPECT_TRUE(services.messages.empty()) << "the discontinuity lies before the active leg";
}

// A copy laid for its figures only (FIX INFO's, a step climb's trial) breaks
// itself the same way but tells the crew nothing: the crew's plans do not
// hold that discontinuity.
TEST_F(RecomputeTest, AScratchCopyBrokenPostsNoMessage) {
    plan.activeLegIndex = 0;
    FlightPlan copy = plan;
    copy.scratch = true;
    for (int i = 1; i <= 3; ++i) copy.legs[i].merged = true;
    services.messages.clear();
    EXPECT_FALSE(copy.geometryPass());
    EXPECT_EQ(idents(copy), "A B C -- D E");
    EXPECT_TRUE(services.messages.empty()) << services.messages.front().first;
}

TEST_F(RecomputeTest, PointsAtADistance) {
    plan.recomputeGeometry();
    plan.makePointAtDistance(0, "T/C");
    plan.makePointAtDistance(plan.legs[0].distance, "T/C");
    for (const FlightPlanLeg& l : plan.legs) EXPECT_TRUE(l.pseudoWaypoints.empty()) << "at g = 0 and g = 1 nothing";
    plan.makePointAtDistance(-1, "X");

    double along = plan.legs[0].distance + 10;
    plan.makePointAtDistance(along, "T/D");
    ASSERT_EQ(plan.legs[1].pseudoWaypoints.size(), 1u);
    const PilotPoint& p = plan.legs[1].pseudoWaypoints[0];
    EXPECT_EQ(p.ident, "T/D");
    EXPECT_EQ(p.ppType, 1);
    EXPECT_NEAR(gcDistance(plan.legs[0].wpt.latitude, plan.legs[0].wpt.longitude, p.latitude, p.longitude), 10, 0.01);

    plan.legs[1].path.clear();
    plan.makePointAtDistance(plan.legs[0].distance + 15, "MID");
    ASSERT_EQ(plan.legs[1].pseudoWaypoints.size(), 2u);
    EXPECT_NEAR(gcDistance(plan.legs[0].wpt.latitude, plan.legs[0].wpt.longitude,
                           plan.legs[1].pseudoWaypoints[1].latitude, plan.legs[1].pseudoWaypoints[1].longitude),
                15, 1e-6)
        << "without a path: along the leg";

    plan.insertPointAtDistance(plan.legs[0].distance + 12, "PNT");
    EXPECT_EQ(idents(plan), "A PNT B C D E");
}

// After a sharp turn the path's arc cuts the corner at the fix: the leg's
// pieces measure less than from fix to fix, and the leg's length is theirs.
// A pseudo waypoint (T/D, T/C) stands where the aircraft is that far along
// as LNAV and VNAV measure it: on the leg's line beyond the arc, by what the
// arc saves further along it than from the fix.
// A fix inserted at a distance (FIX INFO's crossings, found along the path
// flown) is still placed by the pieces' lengths.
TEST_F(RecomputeTest, PointsAfterATurnStandWhereTheLegMeasuresThem) {
    Waypoint b = fixFrom("B", plan.legs[0].wpt, 210, 30);
    plan.legs[1] = leg(b);
    plan.legs[2] = leg(fixFrom("C", b, 210, 30));
    plan.legs.resize(3);
    plan.recomputeGeometry();
    const FlightPlanLeg& turned = plan.legs[1];
    ASSERT_GE(turned.path.size(), 2u);
    ASSERT_NE(turned.path.front().turnDirection, 0) << "no arc at A to cut its corner";
    const Waypoint& a = plan.legs[0].wpt;
    double pieces = 0;
    for (const PathSegment& s : turned.path) pieces += segmentLength(s);
    ASSERT_LT(pieces, plan.fixToFixDistance(1) - 0.5);
    FlightPlan::FlyByEnds ends;
    ASSERT_TRUE(plan.flyByEnds(1, ends));
    ASSERT_TRUE(ends.in);
    EXPECT_NEAR(turned.distance, pieces, 0.01) << "the leg measures the way flown";
    for (const double r : {8.0, 15.0, 25.0}) {
        plan.makePointAtDistance(plan.legs[0].distance + r, "T/D");
        const PilotPoint& p = plan.legs[1].pseudoWaypoints.back();
        double cross = 0, along = 0;
        gcCrossTrack(a.latitude, a.longitude, b.latitude, b.longitude, p.latitude, p.longitude, cross, along);
        EXPECT_NEAR(plan.alongPath(1, p.latitude, p.longitude), r, 0.01) << r << " NM past A as LNAV measures it";
        EXPECT_NEAR(along, r + ends.inStraight - ends.inArc, 0.01) << r << " NM past A: the line beyond the arc";
        EXPECT_NEAR(cross, 0, 0.01) << r << " NM past A: on the leg's line beyond the arc";
    }
    plan.insertPointAtDistance(plan.legs[0].distance + 15, "PNT");
    ASSERT_EQ(plan.legs[1].wpt.ident, "PNT");
    double cross = 0, along = 0;
    gcCrossTrack(a.latitude, a.longitude, b.latitude, b.longitude, plan.legs[1].wpt.latitude,
                 plan.legs[1].wpt.longitude, cross, along);
    EXPECT_GT(along, 15.5) << "15 NM of the path flown lie further along the line";
}

// A leg that turns at its start (over a fly-over fix) arrives at its fix on
// a straight off its line, the fly-by half at its end laid for that
// straight. Held to its fix-to-fix length, the half's share of the leg ran
// tan(t/2)/(t/2) times faster than the aircraft round it. Such a leg is
// measured round its half too: on from the straight measure where the half
// begins, at the rate flown round it, to the leg's length at the bisector,
// where the next leg takes over; the pages keep the fix-to-fix length, and
// what the half saves is measured from its start to the fix along the
// straight, where LNAV's distance to go is.
TEST_F(RecomputeTest, ALegTurningAtItsStartIsMeasuredRoundItsEndTurn) {
    const struct Row {
        double courseB, courseC;
        bool turnsOverA;
        const char* what;
    } rows[] = {
        {150, 90, true, "60 degrees over A, 60 back at B"},
        {135, 215, true, "45 degrees over A, 80 on at B"},
        {30, 100, true, "60 degrees left over A, 70 right at B"},
        {90, 220, false, "none over A, 130 at B"},
    };
    for (const Row& r : rows) {
        plan.legs.resize(1);
        plan.legs[0].trmLeg.flyOver = 1;
        const Waypoint b = fixFrom("B", plan.legs[0].wpt, r.courseB, 30);
        plan.legs.push_back(leg(b));
        plan.legs.push_back(leg(fixFrom("C", b, r.courseC, 30)));
        plan.recomputeGeometry();
        const FlightPlanLeg& turned = plan.legs[1];
        ASSERT_GE(turned.path.size(), 2u) << r.what;
        ASSERT_EQ(turned.path.front().turnDirection != 0, r.turnsOverA) << r.what << ": the turn over A";
        const PathSegment& half = turned.path.back();
        ASSERT_NE(half.turnDirection, 0) << r.what << ": no fly-by at B";
        const Waypoint& a = plan.legs[0].wpt;
        FlightPlan::FlyByEnds ends;
        ASSERT_TRUE(plan.flyByEnds(1, ends)) << r.what;
        ASSERT_TRUE(ends.out) << r.what;
        const double fixToFix = gcDistance(a.latitude, a.longitude, b.latitude, b.longitude);
        EXPECT_NEAR(plan.fixToFixDistance(1), fixToFix, 1e-6) << r.what;
        EXPECT_NEAR(ends.outStraight, gcDistance(half.startLatitude, half.startLongitude, b.latitude, b.longitude),
                    1e-6)
            << r.what;
        const double start = plan.alongPath(1, half.startLatitude, half.startLongitude);
        EXPECT_NEAR(start, plan.alongLeg(1, half.startLatitude, half.startLongitude), 1e-6)
            << r.what << ": the straight measure where the half begins";
        EXPECT_NEAR(plan.alongPath(1, half.endLatitude, half.endLongitude), turned.distance, 1e-6)
            << r.what << ": the leg's length at the bisector";
        // Round the half at the rate flown.
        const double arc = segmentLength(half);
        for (int k = 1; k <= 5; ++k)
            EXPECT_NEAR(plan.alongPath(1, half.arcPoints[k - 1][0], half.arcPoints[k - 1][1]) - start, arc * k / 6.0,
                        0.02 * arc)
                << r.what << " at " << k << "/6 of the half";
    }
}
