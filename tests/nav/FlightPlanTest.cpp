/*
 * Unit tests for FlightPlan, which holds an ordered list of legs together with an origin, a
 * destination and an active leg index. The helpers build fix legs with a leg distance,
 * discontinuities, altitude constraints and airports. The tests cover the destination index and
 * total distance, leg sequencing, constraint propagation and searches, the descent start, time to
 * go, route rows and start-fix lookup. Tests that depend on aircraft state create a
 * FakePlanServices first and keep it in scope while the plan's methods run, and after editing leg
 * constraints they call legsChanged before the queries that read them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "nav/Airport.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/PilotPoint.h"
#include "tests/support/FakePlanServices.h"

namespace {

// Builds a leg to a fix with a leg distance. Unless an id is given, the database id is the ident's
// first character, so all the legs named L share one id.
FlightPlanLeg fixLeg(const char* ident, double lat, double lon, double distance = 10.0, int id = 0) {
    FlightPlanLeg leg;
    leg.wpt.kind = WAYPOINT_FIX;
    leg.wpt.ident = ident;
    leg.wpt.databaseId = id ? id : ident[0];
    leg.wpt.latitude = lat;
    leg.wpt.longitude = lon;
    leg.distance = distance;
    return leg;
}

FlightPlanLeg discontinuity() {
    FlightPlanLeg leg;
    leg.trmLeg.legType = LEG_DS;
    return leg;
}

// Sets an altitude constraint and marks it valid; the phase decides which of the searches below
// count it.
void constrain(FlightPlanLeg& leg, int altitude, int type, int phase) {
    leg.vnav.altitude = altitude;
    leg.vnav.altitudeType = type;
    leg.vnav.altitudePhase = phase;
    leg.vnav.altitudeValid = 1;
}

// The ident and the airport ident are the same, so a runway leg that names the airport through
// aptIdent is recognised as reaching the destination.
Airport airport(const char* ident, double lat, double lon) {
    Airport a;
    a.ident = ident;
    a.aptIdent = ident;
    a.databaseId = 77;
    a.latitude = lat;
    a.longitude = lon;
    return a;
}

}  // namespace

TEST(FlightPlan, NewPlanDefaults) {
    FlightPlan plan;
    EXPECT_EQ(plan.defaultSpeed, 250);
    EXPECT_EQ(plan.defaultPathAngle, 3.0f);
    EXPECT_EQ(plan.nextActiveOffset, -1);
    EXPECT_EQ(plan.activeLegIndex, 0);
    EXPECT_EQ(plan.legCount(), 0);
    EXPECT_EQ(plan.org.kind, WAYPOINT_NONE);
    // The origin runway and the destination ILS start with their kinds already set, while the
    // origin itself has none.
    EXPECT_EQ(plan.orgRwy.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(plan.destIls.kind, WAYPOINT_ILS);
}

TEST(FlightPlan, EmptyPlan) {
    FlightPlan plan;
    plan.destinationLegIndex = 5;
    plan.totalDistance = 99;
    // On an empty plan, the stale index and distance set above are reset to 0.
    plan.findDestinationIndex();
    EXPECT_EQ(plan.destinationLegIndex, 0);
    EXPECT_EQ(plan.totalDistance, 0);
    EXPECT_FALSE(plan.destinationFound);

    // Sequencing, the next-leg search and lastLeg do nothing or report failure when the plan has
    // no legs.
    plan.sequenceLeg();
    EXPECT_EQ(plan.activeLegIndex, 0);
    EXPECT_EQ(plan.flownDistance, 0);
    EXPECT_EQ(plan.findNextActiveLeg(0), -1);
    EXPECT_EQ(plan.nextActiveOffset, -1);
    FlightPlanLeg last;
    EXPECT_FALSE(plan.lastLeg(last));

    // Leg 0 starts at the origin, which has no kind on a new plan; index 1 is out of range while
    // the plan has no legs.
    EXPECT_EQ(plan.legStartFix(0).kind, WAYPOINT_NONE) << "no origin";
    plan.org = airport("EDDF", 50, 8.5);
    EXPECT_EQ(plan.legStartFix(0).ident, "EDDF");
    EXPECT_EQ(plan.legStartFix(1).kind, WAYPOINT_NONE);
}

TEST(FlightPlan, DestinationIndexAndTotalDistance) {
    FlightPlan plan;
    plan.dest = airport("EDDM", 48.35, 11.78);
    plan.legs = {fixLeg("A", 49, 9, 10), fixLeg("B", 49, 10, 20)};
    FlightPlanLeg destLeg = fixLeg("EDDM", 48.35, 11.78, 30);
    destLeg.wpt = plan.dest;
    plan.legs.push_back(destLeg);
    plan.legs.push_back(fixLeg("MISSED", 48, 12, 40));
    // The total sums the leg distances up to and including the destination leg, 10 + 20 + 30 = 60,
    // and leaves out the missed-approach leg after it.
    plan.findDestinationIndex();
    EXPECT_TRUE(plan.destinationFound);
    EXPECT_EQ(plan.destinationLegIndex, 2);
    EXPECT_EQ(plan.totalDistance, 60);

    // A runway of the destination airport counts as the destination.
    FlightPlanLeg runwayLeg = fixLeg("RW26R", 48.36, 11.8, 25);
    runwayLeg.wpt.kind = WAYPOINT_RUNWAY;
    runwayLeg.wpt.aptIdent = "EDDM";
    // With a runway of the destination airport in place of the airport leg, the total is 10 + 20 +
    // 25 = 55.
    plan.legs[2] = runwayLeg;
    plan.findDestinationIndex();
    EXPECT_TRUE(plan.destinationFound);
    EXPECT_EQ(plan.destinationLegIndex, 2);
    EXPECT_EQ(plan.totalDistance, 55);

    // Never reached: the last leg, plus the direct distance to the destination.
    plan.legs.resize(2);
    // When no leg reaches the destination, the index is the last leg and the total is 10 + 20 plus
    // the great-circle distance from that leg's fix at 49, 10 to the airport.
    plan.findDestinationIndex();
    EXPECT_FALSE(plan.destinationFound);
    EXPECT_EQ(plan.destinationLegIndex, 1);
    EXPECT_NEAR(plan.totalDistance, 30 + gcDistance(49, 10, 48.35, 11.78), 1e-9);

    // Without a destination there is no distance to it to add.
    plan.dest = Waypoint();
    // Without a destination, only the leg distances count: 30.
    plan.findDestinationIndex();
    EXPECT_FALSE(plan.destinationFound);
    EXPECT_EQ(plan.totalDistance, 30);
}

TEST(FlightPlan, SequencingStoresThePassingAltitude) {
    struct Row {
        double baro;
        bool valid;
        int phase;
        int expected;
        const char* why;
    } rows[] = {
        {12349.8, false, 0, 12300, "no constraint: to the nearest hundred"},
        {12350.0, false, 0, 12400, "a remainder of 50 goes up"},
        {12349.8, true, 1, 12300, "climb constraints are rounded too"},
        {12349.8, true, 2, 12349, "descent constraints keep whole feet"},
        {-149.0, false, 0, -100, "below sea level"},
    };
    // Each row sequences a fresh two-leg plan while flying and checks the altitude stored on the
    // passed leg. 12349.8 rounds to 12300, 12350 to 12400 and -149 to -100, but a descent-phase
    // constraint is cut to whole feet, giving 12349. The valid flag is set whatever it was before,
    // and the AT type is kept.
    for (const Row& r : rows) {
        FlightPlan plan;
        plan.legs = {fixLeg("A", 0, 0, 12), fixLeg("B", 0, 1, 13)};
        plan.legs[0].vnav.altitudeValid = r.valid;
        plan.legs[0].vnav.altitudePhase = r.phase;
        plan.legs[0].vnav.altitudeType = ALTITUDE_AT;
        // The fake is never passed to the plan; the test expects sequenceLeg to see its flying and
        // altitude values while the fake is in scope.
        FakePlanServices services;
        services.flying = true;
        services.altitude = r.baro;
        plan.sequenceLeg();
        EXPECT_EQ(plan.legs[0].vnav.altitude, r.expected) << r.why;
        EXPECT_TRUE(plan.legs[0].vnav.altitudeValid) << r.why;
        EXPECT_EQ(plan.legs[0].vnav.altitudeType, ALTITUDE_AT) << r.why;
        EXPECT_EQ(plan.activeLegIndex, 1);
    }
}

TEST(FlightPlan, SequencingAccumulatesAndHandsOnTheCarriedValue) {
    FlightPlan plan;
    plan.legs = {fixLeg("A", 0, 0, 12), fixLeg("B", 0, 1, 13), fixLeg("C", 0, 2, 14)};
    plan.legs[0].fuelBurned = 100;
    plan.legs[0].carriedValue = 7;
    plan.legs[1].carriedValue = 8;
    plan.legs[1].fuelBurned = 50;
    plan.legs[1].merged = true;
    plan.legs[2].carriedValue = 3;
    plan.legs[0].vnav.altitude = 4000;

    // The fake is not flying, so the first pass must leave leg 0's altitude as it was.
    FakePlanServices services;
    services.altitude = 12345;
    plan.sequenceLeg();
    EXPECT_EQ(plan.legs[0].vnav.altitude, 4000) << "on the ground nothing is stored";
    EXPECT_FALSE(plan.legs[0].vnav.altitudeValid);
    // Each pass adds the passed leg's distance and fuel, here 12 and 100. Leg 0 is not merged, so
    // leg 1's carried value is cleared instead of taking leg 0's 7.
    EXPECT_EQ(plan.flownDistance, 12);
    EXPECT_EQ(plan.fuelBurned, 100);
    EXPECT_EQ(plan.legs[1].carriedValue, 0) << "passed leg not merged";
    plan.legs[1].carriedValue = 9;

    services.flying = true;
    // An altitude of NaN is stored as 0. Leg 1 is merged, so its carried value of 9 moves to leg
    // 2, and the totals become 12 + 13 = 25 and 100 + 50 = 150.
    services.altitude = NAN;
    plan.sequenceLeg();
    EXPECT_EQ(plan.legs[1].vnav.altitude, 0) << "no altitude from a value that is not a number";
    EXPECT_EQ(plan.legs[2].carriedValue, 9) << "passed leg merged";
    EXPECT_EQ(plan.flownDistance, 25);
    EXPECT_EQ(plan.fuelBurned, 150);

    services.altitude = 1000;
    // The third pass takes the active index to 3, one past the last leg, and the flown distance to
    // 25 + 14 = 39; a fourth pass changes nothing.
    plan.sequenceLeg();
    EXPECT_EQ(plan.activeLegIndex, 3);
    plan.sequenceLeg();
    EXPECT_EQ(plan.activeLegIndex, 3) << "nothing beyond the last leg";
    EXPECT_EQ(plan.flownDistance, 39);
}

TEST(FlightPlan, ClimbConstraintsCapEarlierLegs) {
    FlightPlan plan;
    for (int i = 0; i < 6; ++i) plan.legs.push_back(fixLeg("L", 0, i));
    plan.legs[0].vnav.altitude = 12000;
    plan.legs[1].vnav.altitude = 15000;
    constrain(plan.legs[2], 5000, ALTITUDE_WINDOW, ALTITUDE_PHASE_CLIMB);
    plan.legs[2].vnav.secondAltitude = 9000;
    plan.legs[3].vnav.altitude = 20000;
    constrain(plan.legs[4], 11000, ALTITUDE_AT, ALTITUDE_PHASE_CLIMB);
    constrain(plan.legs[5], 30000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    plan.legs[1].vnav.speed = 210;
    plan.legs[1].vnav.speedValid = 1;
    plan.legs[4].vnav.speed = 250;
    plan.legs[4].vnav.speedValid = 1;
    // Walking back through the legs, each climb constraint caps the altitudes of the legs before
    // it. Leg 4 at 11000 cuts leg 3 from 20000 to 11000. Leg 2 is a window: it keeps its own 5000
    // but caps legs 1 and 0 at its upper limit of 9000. Leg 5 is a descent constraint after the
    // last climb one, so it keeps 30000, and speeds are not touched.
    plan.propagateAltitudeConstraints();
    EXPECT_EQ(plan.legs[1].vnav.speed, 210) << "speed constraints are not propagated";
    EXPECT_EQ(plan.legs[4].vnav.speed, 250);
    EXPECT_EQ(plan.legs[0].vnav.speed, 0);
    EXPECT_EQ(plan.legs[5].vnav.altitude, 30000) << "after the last climb constraint nothing is capped";
    EXPECT_EQ(plan.legs[4].vnav.altitude, 11000);
    EXPECT_EQ(plan.legs[3].vnav.altitude, 11000) << "capped by the climb constraint after it";
    EXPECT_EQ(plan.legs[2].vnav.altitude, 5000) << "a climb constraint is not capped itself";
    EXPECT_EQ(plan.legs[1].vnav.altitude, 9000) << "window: capped at its upper limit";
    EXPECT_EQ(plan.legs[0].vnav.altitude, 9000);
}

TEST(FlightPlan, DefaultPathAngleFromTheActiveLegOn) {
    FlightPlan plan;
    for (int i = 0; i < 4; ++i) plan.legs.push_back(fixLeg("L", 0, i));
    plan.activeLegIndex = 1;
    plan.defaultPathAngle = 2.5f;
    plan.legs[0].vnav.pathAngle = 1.0f;
    plan.legs[2].vnav.pathAngle = 3.5f;
    plan.legs[2].vnav.angleEntered = 1;
    // From the active leg on, each leg without an entered angle takes the plan default of 2.5;
    // entered angles, and legs behind the active one, keep their own values.
    plan.propagateAltitudeConstraints();
    EXPECT_EQ(plan.legs[0].vnav.pathAngle, 1.0f) << "behind the active leg";
    EXPECT_EQ(plan.legs[1].vnav.pathAngle, 2.5f);
    EXPECT_EQ(plan.legs[2].vnav.pathAngle, 3.5f) << "entered";
    EXPECT_EQ(plan.legs[3].vnav.pathAngle, 2.5f);
}

TEST(FlightPlan, NextAndPreviousAltitudeConstraints) {
    FlightPlan plan;
    for (int i = 0; i < 7; ++i) plan.legs.push_back(fixLeg("L", 0, i));
    constrain(plan.legs[0], 3000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[1], 5000, ALTITUDE_AT, ALTITUDE_PHASE_CLIMB);
    constrain(plan.legs[2], 7000, ALTITUDE_AT_OR_BELOW, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[3], 8000, ALTITUDE_AT, ALTITUDE_PHASE_OTHER);
    constrain(plan.legs[5], 9000, ALTITUDE_AT, ALTITUDE_PHASE_OTHER);
    plan.activeLegIndex = 4;

    // The test expects only the climb-phase constraint at leg 1 to be found: 5000 from -1 and from
    // 0, and none from 1 or 6, even though descent and phase-0 constraints follow those legs.
    EXPECT_EQ(plan.nextAltitudeConstraint(-1), 5000);
    EXPECT_EQ(plan.nextAltitudeConstraint(0), 5000);
    EXPECT_EQ(plan.nextAltitudeConstraint(1), NO_ALTITUDE_CONSTRAINT);
    EXPECT_EQ(plan.nextAltitudeConstraint(6), NO_ALTITUDE_CONSTRAINT);

    // The backward search starts at the leg before the index, so from 3 it meets the at-or-below
    // 7000 at leg 2.
    EXPECT_EQ(plan.previousAltitudeConstraint(0), NO_ALTITUDE_CONSTRAINT);
    EXPECT_EQ(plan.previousAltitudeConstraint(-3), NO_ALTITUDE_CONSTRAINT) << "nothing before leg 0";
    EXPECT_EQ(plan.previousAltitudeConstraint(1), NO_ALTITUDE_CONSTRAINT) << "leg 0 is never examined";
    EXPECT_EQ(plan.previousAltitudeConstraint(3), 7000);
    EXPECT_EQ(plan.previousAltitudeConstraint(4), 7000) << "phase 0 behind the active leg does not count";
    EXPECT_EQ(plan.previousAltitudeConstraint(6), 9000) << "phase 0 ahead counts";
    EXPECT_EQ(plan.previousAltitudeConstraint(100), 9000) << "an index past the end starts at the last leg";
}

TEST(FlightPlan, NextAtAndRelevantConstraintLegs) {
    FlightPlan plan;
    for (int i = 0; i < 5; ++i) plan.legs.push_back(fixLeg("L", 0, i));
    plan.activeLegIndex = 1;
    FakePlanServices services;
    services.altitude = 10000;
    // Without constraints, both searches fall back to the active index, 1.
    EXPECT_EQ(plan.nextAtConstraintLeg(), 1) << "none: the active leg";
    EXPECT_EQ(plan.nextRelevantConstraintLeg(), 1);

    constrain(plan.legs[0], 3000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[2], 12000, ALTITUDE_AT_OR_BELOW, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[3], 6000, ALTITUDE_AT_OR_ABOVE, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[4], 4000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    plan.legsChanged();  // as every writer of the legs says
    EXPECT_EQ(plan.nextAtConstraintLeg(), 4) << "leg 0 lies behind the active leg";
    // nextAtConstraintLeg stops only at AT constraints. At 10000 ft the at-or-below 12000 at leg 2
    // is already met and skipped, so the at-or-above 6000 at leg 3 is the next relevant one.
    EXPECT_EQ(plan.nextRelevantConstraintLeg(), 3) << "at or below 12000 is met at 10000 ft";
    services.altitude = 15000;
    EXPECT_EQ(plan.nextRelevantConstraintLeg(), 2) << "at or below 12000 matters at 15000 ft";
}

TEST(FlightPlan, FindLegAtDistance) {
    FlightPlan plan;
    for (int i = 0; i < 6; ++i) plan.legs.push_back(fixLeg("L", 0, i, 10));  // ends at 10, 20, ... 60
    plan.activeLegIndex = 1;
    constrain(plan.legs[0], 9000, ALTITUDE_AT, ALTITUDE_PHASE_CLIMB);
    constrain(plan.legs[2], 9000, ALTITUDE_AT_OR_ABOVE, ALTITUDE_PHASE_CLIMB);
    constrain(plan.legs[3], 8000, ALTITUDE_AT_OR_BELOW, ALTITUDE_PHASE_DESCENT);
    plan.legs[3].vnav.predictedAltitude = 7000;  // met with 1000 ft to spare
    constrain(plan.legs[4], 5000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    plan.legsChanged();  // as every writer of the legs says

    double distance = -1;
    int index = -1;
    // Climb: at-or-above constraints do not count.
    ASSERT_TRUE(plan.findLegAtDistance(0, 100, distance, index, ALTITUDE_PHASE_CLIMB));
    // Legs are matched by where they end counted from leg 0, but the returned distance sums the
    // legs from the active leg, so legs 1 to 3 give 30. Leg 3's descent-phase at-or-below
    // constraint counts in a climb search.
    EXPECT_EQ(index, 3) << "leg 0 is behind the active leg, leg 2 is at or above";
    EXPECT_EQ(distance, 30) << "legs 1 to 3";

    // Descent: an at-or-below constraint met with more than 200 ft to spare does not count.
    ASSERT_TRUE(plan.findLegAtDistance(0, 100, distance, index, ALTITUDE_PHASE_DESCENT));
    // In a descent search, the at-or-above constraint at leg 2, which ends at 30, counts.
    EXPECT_EQ(index, 2);
    // A leg that ends exactly at `from` is not taken, so leg 2, ending at 30, is skipped. Leg 3
    // predicts 7000 against its 8000 limit, leaving 1000 ft of room, so leg 4 is returned, with
    // legs 1 to 4 giving 40.
    ASSERT_TRUE(plan.findLegAtDistance(30, 100, distance, index, ALTITUDE_PHASE_DESCENT));
    EXPECT_EQ(index, 4) << "leg 3 ends at 40 but is met with room";
    EXPECT_EQ(distance, 40);
    // A prediction of 7900 leaves only 100 ft of room, so leg 3 counts.
    plan.legs[3].vnav.predictedAltitude = 7900;
    plan.legsChanged();
    ASSERT_TRUE(plan.findLegAtDistance(30, 100, distance, index, ALTITUDE_PHASE_DESCENT));
    EXPECT_EQ(index, 3) << "within 200 ft it counts";
    plan.legs[3].vnav.predictedAltitude = 0;
    plan.legsChanged();
    ASSERT_TRUE(plan.findLegAtDistance(30, 100, distance, index, ALTITUDE_PHASE_DESCENT));
    EXPECT_EQ(index, 3) << "not predicted: it counts";
    plan.legs[3].vnav.predictedAltitude = std::numeric_limits<std::int32_t>::max();  // as a saved flight may hold
    plan.legsChanged();
    ASSERT_TRUE(plan.findLegAtDistance(30, 100, distance, index, ALTITUDE_PHASE_DESCENT));
    EXPECT_EQ(index, 3) << "predicted far above: it counts, without the 200 ft wrapping round";

    // A leg ending beyond `to` ends the search.
    EXPECT_FALSE(plan.findLegAtDistance(40, 45, distance, index, ALTITUDE_PHASE_DESCENT));
    // From 40, the next candidate, leg 4, ends at 50, beyond 45; the search fails and sets index
    // to 0.
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(plan.findLegAtDistance(60, 100, distance, index, ALTITUDE_PHASE_DESCENT)) << "nothing beyond the end";
}

TEST(FlightPlan, DescentStartLeg) {
    FlightPlan plan;
    plan.dest = airport("EDDM", 48, 11);
    for (int i = 0; i < 6; ++i) plan.legs.push_back(fixLeg("L", 0, i));
    plan.destinationLegIndex = 5;
    constrain(plan.legs[2], 8000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[4], 5000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    // Walking back from destination leg 5, the first AT descent constraint met is at leg 4.
    plan.findDescentStartLeg();
    EXPECT_TRUE(plan.descentStartFound);
    EXPECT_EQ(plan.descentStartIndex, 4) << "the first found walking back from the destination";

    plan.legs[3].cruiseFlag = true;
    plan.legs[4].vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
    // Once leg 4 is at-or-above it no longer counts, and the cruise leg at 3 stops the walk before
    // it reaches leg 2.
    plan.findDescentStartLeg();
    EXPECT_FALSE(plan.descentStartFound) << "the walk stops at the cruise leg";

    plan.legs[3].cruiseFlag = false;
    plan.legs[5].wpt.kind = WAYPOINT_RUNWAY;
    plan.legs[3] = discontinuity();
    // Leg 5, now a runway, would be found first, but the discontinuity at leg 3 drops it. Leg 4 is
    // still at-or-above, so leg 2 is taken.
    plan.findDescentStartLeg();
    EXPECT_TRUE(plan.descentStartFound);
    EXPECT_EQ(plan.descentStartIndex, 2) << "a discontinuity drops the runway found after it";

    plan.activeLegIndex = 3;
    // With the active leg at 3, leg 2 is out of reach.
    plan.findDescentStartLeg();
    EXPECT_FALSE(plan.descentStartFound) << "legs behind the active leg are not searched";
}

TEST(FlightPlan, RecomputeTotalsTimeToGo) {
    FlightPlan plan;
    plan.dest = airport("EDDM", 48, 11);
    for (int i = 0; i < 4; ++i) {
        plan.legs.push_back(fixLeg("L", 48, 10 + 0.1 * i));
        plan.legs.back().time = 100 * (i + 1);
    }
    plan.legs[2].wpt = plan.dest;
    plan.activeLegIndex = 1;
    // recomputeTotals finds the destination at leg 2 and sums the leg times from the active leg to
    // it: 200 + 300 = 500. No descent constraints means no descent start is found.
    plan.recomputeTotals();
    EXPECT_EQ(plan.destinationLegIndex, 2);
    EXPECT_EQ(plan.timeToGo, 500) << "legs 1 and 2";
    EXPECT_TRUE(plan.descentStartFound == false);
    plan.activeLegIndex = 3;
    // With the active leg beyond the destination, the test expects the time to go to stay at 500.
    plan.recomputeTotals();
    EXPECT_EQ(plan.timeToGo, 500) << "past the destination it stays";
}

TEST(FlightPlan, RouteRows) {
    FlightPlan plan;
    plan.legs = {fixLeg("A", 0, 0), fixLeg("B", 0, 1), fixLeg("C", 0, 2), fixLeg("D", 0, 3)};
    plan.legs[1].setVia("J1");
    plan.legs[2].setVia("J1");
    plan.legs[3].setVia("J2");
    // Consecutive legs with the same via collapse into one row that names the last fix; a first
    // leg without a via is shown as DIRECT.
    plan.buildRouteRows();
    ASSERT_EQ(plan.routeRows.size(), 3u);
    struct Expect {
        const char* via;
        const char* to;
        int first, last;
    } expected[] = {{"DIRECT", "A", 0, 0}, {"J1", "C", 1, 2}, {"J2", "D", 3, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.routeRows[i].via, expected[i].via) << "row " << i;
        EXPECT_EQ(plan.routeRows[i].to, expected[i].to) << "row " << i;
        EXPECT_EQ(plan.routeRows[i].firstLegIndex, expected[i].first) << "row " << i;
        EXPECT_EQ(plan.routeRows[i].lastLegIndex, expected[i].last) << "row " << i;
    }

    // A discontinuity is an empty row; the fix after it has no via.
    plan.legs.insert(plan.legs.begin() + 2, discontinuity());
    plan.legs.push_back(fixLeg("E", 0, 5));
    plan.activeLegIndex = 1;
    // Rows start at the active leg 1, so A is left out. The J1 row ends at B because the
    // discontinuity follows it. C's row shows an empty via although C has J1, and E, which has no
    // via, becomes DIRECT.
    plan.buildRouteRows();
    ASSERT_EQ(plan.routeRows.size(), 5u);
    EXPECT_EQ(plan.routeRows[0].via, "J1");
    EXPECT_EQ(plan.routeRows[0].to, "B");
    EXPECT_TRUE(plan.routeRows[1].isEmpty());
    EXPECT_EQ(plan.routeRows[1].firstLegIndex, 2);
    EXPECT_EQ(plan.routeRows[2].via, "");
    EXPECT_EQ(plan.routeRows[2].to, "C");
    EXPECT_EQ(plan.routeRows[3].via, "J2");
    EXPECT_EQ(plan.routeRows[4].via, "DIRECT");
    EXPECT_EQ(plan.routeRows[4].lastLegIndex, 5);
}

TEST(FlightPlan, LegStartFix) {
    FlightPlan plan;
    plan.org = airport("EDDF", 50, 8.5);
    plan.legs = {fixLeg("A", 0, 0), fixLeg("B", 0, 1), discontinuity(), fixLeg("C", 0, 3), fixLeg("D", 0, 4)};
    // Each leg starts at the fix of the leg before it, and leg 0 starts at the origin.
    EXPECT_EQ(plan.legStartFix(0).ident, "EDDF");
    EXPECT_EQ(plan.legStartFix(1).ident, "A");
    EXPECT_EQ(plan.legStartFix(3).ident, "B") << "after a discontinuity: the last regular fix before it";
    EXPECT_EQ(plan.legStartFix(4).ident, "C");
    EXPECT_EQ(plan.legStartFix(5).kind, WAYPOINT_NONE);
    EXPECT_EQ(plan.legStartFix(-1).kind, WAYPOINT_NONE) << "no leg -1";
    Waypoint ppos;
    ppos.kind = WAYPOINT_FIX;
    ppos.ident = "PPOS";
    plan.legs[4].setSrcFix(ppos);
    // A start fix set on the leg overrides the fix of the leg before.
    EXPECT_EQ(plan.legStartFix(4).ident, "PPOS");
}

TEST(FlightPlan, NextActiveLeg) {
    FlightPlan plan;
    plan.legs = {fixLeg("A", 0, 0), discontinuity(), fixLeg("B", 0, 1), fixLeg("C", 0, 2)};
    plan.legs[3].trmLeg.legType = LEG_VM;
    // The search starts at the active leg plus the offset, skips legs that are not regular and
    // records where it stopped in nextActiveOffset. For example, offset 1 hits the DS at leg 1 and
    // moves on to leg 2.
    EXPECT_EQ(plan.findNextActiveLeg(0), 0);
    EXPECT_EQ(plan.nextActiveOffset, 0);
    EXPECT_EQ(plan.findNextActiveLeg(1), 2);
    EXPECT_EQ(plan.nextActiveOffset, 2);
    EXPECT_EQ(plan.findNextActiveLeg(10), 0) << "an offset past the end counts as 0";
    EXPECT_EQ(plan.findNextActiveLeg(-1), -1);
    EXPECT_EQ(plan.nextActiveOffset, -1);
    // From leg 3, the VM leg is skipped and no regular leg follows, so both the result and the
    // offset are -1.
    plan.activeLegIndex = 3;
    EXPECT_EQ(plan.findNextActiveLeg(0), -1) << "a VM leg is not regular";
    EXPECT_EQ(plan.nextActiveOffset, -1);
}

TEST(FlightPlan, FixAndNameQueries) {
    FlightPlan plan;
    plan.legs = {fixLeg("A", 0, 0), fixLeg("B", 0, 1), fixLeg("C", 0, 2)};
    plan.legs[0].trmLeg.procKind = PROC_SID;
    plan.legs[1].trmLeg.procKind = PROC_SID;
    plan.activeLegIndex = 1;
    // containsFixAhead looks only at legs from the active one on and needs the same kind as well
    // as the same fix.
    EXPECT_TRUE(plan.containsFixAhead(plan.legs[2].wpt));
    EXPECT_FALSE(plan.containsFixAhead(plan.legs[0].wpt)) << "behind the active leg";
    Waypoint other = plan.legs[2].wpt;
    other.kind = WAYPOINT_NAVAID;
    EXPECT_FALSE(plan.containsFixAhead(other)) << "kinds differ";
    // The expected index is the leg after the last SID leg at or after the active one: leg 1 is a
    // SID leg, so 2.
    EXPECT_EQ(plan.endOfSidIndex(), 2);
    plan.activeLegIndex = 2;
    EXPECT_EQ(plan.endOfSidIndex(), 2) << "no SID leg ahead: the active index";

    PilotPoint point;
    point.ident = "WPT01";
    // usesPilotPointName matches only pilot points, whether in the legs or as the destination.
    EXPECT_FALSE(plan.usesPilotPointName("WPT01"));
    plan.legs[1].wpt = point;
    EXPECT_TRUE(plan.usesPilotPointName("WPT01"));
    EXPECT_FALSE(plan.usesPilotPointName("WPT02"));
    plan.legs[1] = fixLeg("WPT02", 0, 0);
    EXPECT_FALSE(plan.usesPilotPointName("WPT02")) << "a fix of that name is not a pilot point";
    point.ident = "WPT02";
    plan.dest = point;
    EXPECT_TRUE(plan.usesPilotPointName("WPT02"));

    plan.legs[0].merged = plan.legs[2].merged = true;
    // clearLegMarks resets the merged flag on every leg.
    plan.clearLegMarks();
    EXPECT_FALSE(plan.legs[0].merged || plan.legs[2].merged);
}

TEST(FlightPlan, CopiesOwnTheirLegs) {
    auto plan = std::make_unique<FlightPlan>();
    plan->name = "EDDFEDDM";
    plan->legs = {fixLeg("A", 0, 0), fixLeg("B", 0, 1)};
    plan->geometryList = {0, 1};
    // The copy is made before the original is destroyed and must keep its own legs, name and
    // geometry list; the list holds leg indexes, which must still resolve in the copy.
    FlightPlan copy = *plan;
    plan.reset();
    ASSERT_EQ(copy.legCount(), 2);
    EXPECT_EQ(copy.name, "EDDFEDDM");
    ASSERT_EQ(copy.geometryList.size(), 2u);
    EXPECT_EQ(copy.legs[copy.geometryList[1]].wpt.ident, "B");
}
