/*
 * Tests the editing operations of plans::FlightPlan: inserting fixes, via legs and
 * discontinuities, deleting legs, the normalizeDiscontinuities clean-up, DIRECT TO and intercepts,
 * holds, runway changes, clearing, and removing or joining SID, STAR and approach legs. Each test
 * builds a route from letters through EditTest::route, runs one edit and compares the idents
 * helper's text form of the plan, in which "--" is a discontinuity leg. FakePlanServices supplies
 * the position, altitude, track, variation, clock and flying state that the edits read, so a test
 * sets those fields before the edit. Most tests are tables whose rows each rebuild the route, so
 * no row depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/RhumbNav.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/support/FakePlanServices.h"

using namespace plans;

namespace {

// A plan ORG - A B C D E - DST, fixes 30 NM apart heading east, so that no turn
// conflicts with the edits under test.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        origin = airport("ORG", 50.0, 8.0);
        destination = airport("DST", 50.0, 13.0);
        // Six fixes, 0.7 degrees of longitude apart and alternating 0.05 degrees in latitude; B,
        // for example, is at 50.05, 9.2.
        for (int i = 0; i < 6; ++i) pts.push_back(fix(std::string(1, char('A' + i)), 50.0 + 0.05 * (i % 2), 8.5 + 0.7 * i));
        ends(plan, origin, destination);
    }
    // Letters become legs at those fixes, '-' a discontinuity, spaces are skipped; "AB-C" gives
    // four legs.
    void route(const std::string& idents) {
        plan.legs.clear();
        for (char c : idents) {
            if (c == '-') plan.legs.push_back(disco());
            else if (c != ' ') plan.legs.push_back(leg(pts[c - 'A']));
        }
    }
    // The letter indexes pts, so only A to F are valid.
    Waypoint pt(char c) const { return pts[c - 'A']; }

    FakePlanServices services;
    Airport origin, destination;
    std::vector<Waypoint> pts;
    FlightPlan plan;
};

}  // namespace

TEST_F(EditTest, InsertFix) {
    struct Row {
        const char* route;
        char fix;
        int index;
        bool discontinuityAfter;
        bool result;
        const char* after;
        const char* why;
    } rows[] = {
        {"ABCDE", 'D', 1, false, true, "A D E", "a fix further down moves up; the legs between go"},
        {"ABCDE", 'B', 1, false, false, "A B C D E", "same fix as the leg at the index"},
        {"ABCDE", 'A', 1, false, false, "A B C D E", "same fix as the leg before"},
        {"ABCDE", 'A', 0, false, false, "A B C D E", "same fix as the first leg"},
        {"ABCD", 'D', 4, false, true, "A B C D", "appending the last fix is accepted (the clean-up folds it)"},
        {"ABCD", 'F', 4, true, true, "A B C D F", "appending: no discontinuity after the end"},
        {"ABCD", 'F', 2, true, true, "A B F -- C D", "a discontinuity after the new fix"},
        {"ABCD", 'F', 5, false, false, "A B C D", "beyond the end"},
        {"ABCD", 'F', -1, false, false, "A B C D", "before the start"},
        {"", 'F', 0, true, true, "F", "an empty plan takes the fix as its only leg"},
    };
    for (const Row& r : rows) {
        route(r.route);
        // Both the result and the legs are checked: a refused insert must leave the legs
        // unchanged, and an accepted one may still fold away in the clean-up, as the D at index 4
        // does.
        EXPECT_EQ(plan.insertFix(pt(r.fix), r.index, r.discontinuityAfter), r.result) << r.why;
        EXPECT_EQ(idents(plan), r.after) << r.why;
    }
}

TEST_F(EditTest, InsertedFixJoinsTheProcedureAroundIt) {
    struct Row {
        int kind0, kind1;
        int index;
        int expected;
        const char* why;
    } rows[] = {
        {PROC_SID, PROC_SID, 0, PROC_SID, "in front of a SID"},
        {PROC_STAR, PROC_STAR, 0, PROC_ENROUTE, "in front of a STAR"},
        {PROC_ENROUTE, PROC_STAR, 2, PROC_STAR, "after a STAR leg"},
        {PROC_ENROUTE, PROC_FINAL_APPROACH, 2, PROC_FINAL_APPROACH, "after an approach leg"},
        {PROC_ENROUTE, PROC_APPROACH_TRANSITION, 2, PROC_ENROUTE, "after a transition leg"},
        {PROC_SID, PROC_SID, 1, PROC_ENROUTE, "after a SID leg"},
    };
    // Index 0 puts F in front of leg A, index 2 appends it after B; F takes kind0's procedure in
    // front of a SID, and kind1's after a STAR or approach leg.
    for (const Row& r : rows) {
        route("AB");
        plan.legs[0].trmLeg.procKind = r.kind0;
        plan.legs[1].trmLeg.procKind = r.kind1;
        ASSERT_TRUE(plan.insertFix(pt('F'), r.index, false)) << r.why;
        EXPECT_EQ(plan.legs[r.index].trmLeg.procKind, r.expected) << r.why;
    }
}

TEST_F(EditTest, DeleteLeg) {
    struct Row {
        const char* route;
        int hold;  // index of a hold at the fix before it, or -1
        int active;
        int index;
        const char* after;
        const char* why;
    } rows[] = {
        {"ABCD", -1, 0, 1, "A -- C D", "an inner leg becomes a discontinuity"},
        {"AB-CD", -1, 0, 1, "A -- C D", "a leg before a discontinuity is removed"},
        {"ABCD", -1, 1, 1, "A C D", "the active leg is removed"},
        {"ABCD", -1, 0, 3, "A B C", "the last leg is removed"},
        {"ABCD", 2, 0, 1, "A -- C D", "the fix goes and its hold becomes the discontinuity"},
        {"A-BC", -1, 0, 1, "A B C", "deleting a discontinuity removes it"},
    };
    for (const Row& r : rows) {
        route(r.route);
        // Inserts a copy of the leg before r.hold, turned into a LEG_HM leg; with hold 2 the route
        // becomes A B B(hold) C D before the delete.
        if (r.hold >= 0) {
            FlightPlanLeg hold = plan.legs[r.hold - 1];
            hold.trmLeg.legType = LEG_HM;
            plan.legs.insert(plan.legs.begin() + r.hold, hold);
        }
        // In the third row the leg deleted is the active one, so it is removed outright instead of
        // leaving a discontinuity.
        plan.activeLegIndex = r.active;
        EXPECT_TRUE(plan.deleteLeg(r.index)) << r.why;
        EXPECT_EQ(idents(plan), r.after) << r.why;
    }
    // legCount() is one past the last leg, so the delete is refused.
    EXPECT_FALSE(plan.deleteLeg(plan.legCount())) << "not a leg";
}

TEST_F(EditTest, CleanUpCollapsesDuplicatesAndDiscontinuities) {
    route("AB--C-");
    plan.normalizeDiscontinuities();
    EXPECT_EQ(idents(plan), "A B -- C") << "two discontinuities collapse, a trailing one goes";

    route("AAB");
    plan.normalizeDiscontinuities();
    EXPECT_EQ(idents(plan), "A B") << "the first of two legs at one fix goes";

    route("AB");
    plan.legs[1].trmLeg.legType = LEG_HM;
    plan.normalizeDiscontinuities();
    EXPECT_EQ(plan.legs[1].trmLeg.legType, LEG_TF) << "a hold that follows another fix becomes a track to fix";

    route("BA-A");
    plan.legs[3].wpt.ident = "A2";  // another fix at A's position
    plan.normalizeDiscontinuities();
    EXPECT_EQ(idents(plan), "B A2") << "a fix and the discontinuity after it go when the fix recurs two legs on";

    route("AB--");
    // Suspension skips the whole clean-up; it is cleared again before the next case.
    plan.recomputationSuspended = true;
    plan.normalizeDiscontinuities();
    EXPECT_EQ(idents(plan), "A B -- --") << "nothing while suspended";

    route("AAB");
    plan.recomputationSuspended = false;
    plan.procedureBuilding = true;
    ASSERT_TRUE(plan.insertFix(pt('F'), 3, false));
    EXPECT_EQ(idents(plan), "A A B F") << "no clean-up while a procedure is built";
    EXPECT_GT(plan.legs[3].distance, 0.0) << "the geometry is still recomputed";
}

TEST_F(EditTest, DirectToAFixAhead) {
    route("ABCDE");
    services.latitude = 50.3;
    services.longitude = 9.0;
    // Altitude 12345.9 becomes elevation 12345: the PPOS elevation is cut, not rounded.
    services.altitude = 12345.9;
    services.variation = 2.5f;
    // The clock value is stored as the leg's holding.directToTime.
    services.clock = 777000;
    ASSERT_TRUE(plan.directTo(pt('C')));
    EXPECT_EQ(idents(plan), "C D E");
    const FlightPlanLeg& c = plan.legs[0];
    EXPECT_EQ(c.src.ident, "PPOS");
    EXPECT_EQ(c.src.kind, WAYPOINT_FIX);
    EXPECT_EQ(c.src.latitude, 50.3);
    EXPECT_EQ(c.src.longitude, 9.0);
    EXPECT_EQ(c.src.elevation, 12345);
    EXPECT_EQ(c.src.magneticVariation, 2.5);
    EXPECT_EQ(c.pathMode, PATH_DIRECT);
    EXPECT_EQ(c.trmLeg.legType, LEG_TF);
    EXPECT_EQ(c.holding.directToTime, 777000);
    // Measured from PPOS, round the turn at C onto D where there is one.
    const double fromHere = gcDistance(50.3, 9.0, c.wpt.latitude, c.wpt.longitude);
    EXPECT_NEAR(plan.fixToFixDistance(0), fromHere, 1e-9) << "flown from PPOS";
    FlightPlan::FlyByEnds ends;
    // flyByEnds reports whether a fly-by turn at C onto D exists; when it does, the leg's distance
    // runs to the turn's end, else it is the straight distance from PPOS.
    const double flown = plan.flyByEnds(0, ends) ? ends.length : fromHere;
    EXPECT_NEAR(c.distance, flown, 1e-9);
    EXPECT_LE(c.distance, fromHere + 1e-9) << "the arc cuts the corner at C";
}

TEST_F(EditTest, DirectToAFixNotInThePlan) {
    route("ABC");
    plan.activeLegIndex = 1;
    ASSERT_TRUE(plan.directTo(pt('F')));
    // Active at B: F goes in at the active index with a discontinuity after it, and A, already
    // flown, stays.
    EXPECT_EQ(idents(plan), "A F -- B C");
    EXPECT_EQ(plan.legs[1].src.ident, "PPOS");
    EXPECT_EQ(plan.legs[1].pathMode, PATH_DIRECT);

    route("ABC");
    // As a LEG_VM leg, B is not a regular leg, so DIRECT TO B is refused.
    plan.legs[1].trmLeg.legType = LEG_VM;
    plan.activeLegIndex = 0;
    EXPECT_FALSE(plan.directTo(pt('B'))) << "a fix ahead that is not a regular leg";
    route("");
    EXPECT_FALSE(plan.directTo(pt('B'))) << "no legs";
}

// A fix already flown is flown to again as a new leg at the active index,
// a discontinuity after it. Just before the active leg the insertion refused
// it as a fix beside its own and the DIRECT TO went without a word; now the
// clean-up drops the leg flown to it and the active index follows, so the
// new leg is the active one.
TEST_F(EditTest, DirectToAFixAlreadyFlown) {
    struct Row {
        const char* route;
        int active;
        char fix;
        bool intercept;
        const char* idents;
        int newActive;
        const char* what;
    } rows[] = {
        {"ABCD", 2, 'B', false, "A B -- C D", 1, "just flown"},
        {"ABCD", 3, 'A', false, "A B C A -- D", 3, "flown earlier"},
        {"ABCD", 2, 'B', true, "A B -- C D", 1, "just flown, intercepted"},
        {"ABCD", 4, 'D', false, "A B C D", 3, "the last leg, all flown"},
    };
    // First row traced: B goes in at index 2 with a discontinuity, giving A B B -- C D; the first
    // B goes in the clean-up and the active index drops from 2 to 1. In the last row D goes in at
    // 4, the duplicate and trailing discontinuity go, and the index ends at 3.
    for (const Row& r : rows) {
        route(r.route);
        plan.activeLegIndex = r.active;
        // found is passed to interceptTo; these rows do not check it.
        bool found = true;
        ASSERT_TRUE(r.intercept ? plan.interceptTo(pt(r.fix), found) : plan.directTo(pt(r.fix))) << r.what;
        EXPECT_EQ(idents(plan), r.idents) << r.what;
        ASSERT_EQ(plan.activeLegIndex, r.newActive) << r.what;
        const FlightPlanLeg& leg = plan.legs[r.newActive];
        EXPECT_EQ(leg.wpt.ident, std::string(1, r.fix)) << r.what;
        EXPECT_EQ(leg.pathMode, r.intercept ? PATH_INTERCEPT : PATH_DIRECT) << r.what;
    }
}

// The copy of a fix met twice that the clean-up keeps (the later) carries
// what both copies asked of the fix: its own altitude constraint, else the
// other's, and the lower of the two speeds, with and without a break between.
TEST_F(EditTest, TheFixKeptOfTwoCarriesBothCopiesConstraints) {
    struct Copy {
        std::int32_t speed, altitude;  // 0: none
    };
    struct Row {
        const char* route;
        Copy first, later;
        std::int32_t speed, altitude;
        const char* why;
    } rows[] = {
        {"BAAC", {210, 5000}, {0, 5000}, 210, 5000, "the STAR's speed where the transition gives none"},
        {"BAAC", {210, 5000}, {150, 5000}, 150, 5000, "the approach's lower speed stays"},
        {"BAAC", {150, 0}, {210, 4000}, 150, 4000, "the lower speed comes over, the kept altitude stays"},
        {"BAAC", {0, 6000}, {250, 0}, 250, 6000, "an altitude alone comes over, the kept speed stays"},
        {"BAAC", {0, 0}, {0, 0}, 0, 0, "nothing asked, nothing kept"},
        {"BA-AC", {210, 5000}, {0, 5000}, 210, 5000, "across a break"},
    };
    auto constrain = [](FlightPlanLeg& leg, const Copy& c) {
        leg.vnav.init();
        if (c.speed > 0) {
            leg.vnav.speed = c.speed;
            leg.vnav.speedValid = 1;
        }
        if (c.altitude > 0) {
            leg.vnav.altitude = c.altitude;
            leg.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
            leg.vnav.altitudeValid = 1;
        }
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        route(r.route);
        // With a break the route is B A -- A C, so the later A sits at index 3.
        const int later = plan.legs[2].isDiscontinuity() ? 3 : 2;
        constrain(plan.legs[1], r.first);
        constrain(plan.legs[later], r.later);
        plan.normalizeDiscontinuities();
        ASSERT_EQ(idents(plan), "B A C");
        const VnavRecord& kept = plan.legs[1].vnav;
        // An invalid field counts as 0, the table's mark for none; in the third row speed 150
        // comes from the first copy and altitude 4000 from the later one.
        EXPECT_EQ(kept.speedValid ? kept.speed : 0, r.speed);
        EXPECT_EQ(kept.altitudeValid ? kept.altitude : 0, r.altitude);
    }
}

// Legs already flown that the clean-up or a conflict takes away, or a
// discontinuity put among them, leave the active index on the leg flown.
TEST_F(EditTest, ChangesBeforeTheActiveLegKeepItActive) {
    route("AABCD");
    plan.activeLegIndex = 3;
    // AABCD with C active at 3: the first A goes, so C moves to 2.
    plan.normalizeDiscontinuities();
    EXPECT_EQ(idents(plan), "A B C D");
    EXPECT_EQ(plan.activeLegIndex, 2);
    // A discontinuity at 1 lies before C, pushing it back to 3.
    ASSERT_TRUE(plan.insertDiscontinuity(1, false));
    EXPECT_EQ(plan.activeLegIndex, 3);
    EXPECT_EQ(plan.legs[3].wpt.ident, "C");
    ASSERT_TRUE(plan.insertDiscontinuity(3, false));
    EXPECT_EQ(plan.activeLegIndex, 3) << "at the active index: the new leg is the active one";
}

TEST_F(EditTest, InterceptToPlacesTheSourcePoint2000NmBack) {
    services.latitude = 49.8;
    services.longitude = 9.1;
    route("ABC");
    bool found = true;
    // F is not in the plan, so found comes back false and F goes in front with a discontinuity
    // after it.
    ASSERT_TRUE(plan.interceptTo(pt('F'), found));
    EXPECT_FALSE(found);
    EXPECT_EQ(idents(plan), "F -- A B C");
    const FlightPlanLeg& f = plan.legs[0];
    EXPECT_EQ(f.src.ident, "INTC");
    EXPECT_EQ(f.pathMode, PATH_INTERCEPT);
    double course = rhumbCourse(49.8, 9.1, f.wpt.latitude, f.wpt.longitude);
    EXPECT_NEAR(f.course, course, 1e-9) << "from the present position";
    // The INTC point lies 2000 NM back along the rhumb course from present position to F.
    EXPECT_NEAR(rhumbDistance(f.src.latitude, f.src.longitude, f.wpt.latitude, f.wpt.longitude), 2000.0, 1e-6);
    EXPECT_NEAR(rhumbCourse(f.src.latitude, f.src.longitude, f.wpt.latitude, f.wpt.longitude), course, 1e-6);
    // The leg's distance is measured from the present position, not from the INTC point.
    EXPECT_NEAR(f.distance, rhumbDistance(f.wpt.latitude, f.wpt.longitude, 49.8, 9.1), 1e-9);
    // 2000 NM in 100 NM pieces gives 20.
    EXPECT_EQ(f.path.size(), 20u) << "rhumb pieces of 100 NM";

    route("ABCD");
    // C is in the plan: found is true and the legs before C go.
    ASSERT_TRUE(plan.interceptTo(pt('C'), found));
    EXPECT_TRUE(found);
    EXPECT_EQ(idents(plan), "C D");
    EXPECT_NEAR(plan.legs[0].course, rhumbCourse(pt('B').latitude, pt('B').longitude, pt('C').latitude, pt('C').longitude),
                1e-9)
        << "on the course from the fix before it";
}

TEST_F(EditTest, InterceptCourse) {
    route("ABC");
    plan.activeLegIndex = 1;
    // Acts on the active leg, B at index 1, and places its source so that the rhumb course from it
    // to B is 45.
    plan.interceptCourse(45.0);
    const FlightPlanLeg& b = plan.legs[1];
    EXPECT_EQ(b.course, 45.0);
    EXPECT_EQ(b.pathMode, PATH_INTERCEPT);
    EXPECT_NEAR(rhumbCourse(b.src.latitude, b.src.longitude, b.wpt.latitude, b.wpt.longitude), 45.0, 1e-6);
}

TEST_F(EditTest, TenThousandFootRunwayMovesTheOrigin) {
    Runway rwy;
    rwy.ident = "RW09";
    rwy.aptIdent = "ORG";
    rwy.latitude = 50.0;
    rwy.longitude = 8.0;
    rwy.rwData.trueHeading = 90.0f;
    rwy.rwData.length = 10000;
    plan.setOriginRunway(rwy);
    EXPECT_EQ(plan.org.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(plan.orgRwy.rwData.length, 10000);
    // The origin moves about 1.647 NM from the threshold along the 90-degree true heading.
    EXPECT_NEAR(gcDistance(50.0, 8.0, plan.org.latitude, plan.org.longitude), 1.647, 0.0005);
    EXPECT_NEAR(gcCourse(50.0, 8.0, plan.org.latitude, plan.org.longitude), 90.0, 0.01);

    plan.setDestinationRunway(rwy);
    EXPECT_EQ(plan.dest.latitude, 50.0) << "the destination is the threshold";
}

TEST_F(EditTest, ClearStartsANewPlan) {
    route("ABC");
    plan.orgRwy.ident = "RW27";
    plan.destRwy.ident = "RW09";
    plan.destIls.ident = "IXX";
    plan.activeLegIndex = 2;
    plan.nextActiveOffset = 1;
    plan.fuelBurned = 300;
    plan.flownDistance = 50;
    plan.defaultSpeed = 300;
    plan.name = "R1";
    plan.destinationFound = true;
    // Every field set above returns to its starting value: nextActiveOffset to -1 and defaultSpeed
    // to 250, the rest empty or zero.
    plan.clear();
    EXPECT_EQ(plan.legCount(), 0);
    EXPECT_EQ(plan.org.kind, WAYPOINT_NONE);
    EXPECT_EQ(plan.dest.kind, WAYPOINT_NONE);
    EXPECT_TRUE(plan.orgRwy.ident.empty());
    EXPECT_TRUE(plan.destRwy.ident.empty());
    EXPECT_TRUE(plan.destIls.ident.empty());
    EXPECT_EQ(plan.activeLegIndex, 0);
    EXPECT_EQ(plan.nextActiveOffset, -1);
    EXPECT_EQ(plan.fuelBurned, 0);
    EXPECT_EQ(plan.flownDistance, 0);
    EXPECT_EQ(plan.defaultSpeed, 250);
    EXPECT_TRUE(plan.name.empty());
    EXPECT_FALSE(plan.destinationFound);
}

TEST_F(EditTest, InsertHoldAt) {
    route("ABC");
    services.track = 93.0;
    services.magneticTrackValue = 91.0;
    plan.legs[1].vnav.altitude = 14000;
    plan.legs[1].src = fix("PPOS", 50.1, 8.9);
    plan.legs[1].pathMode = PATH_DIRECT;
    // The hold goes in after leg 1 as a leg at B, with its inbound course from services.track and
    // the magnetic form from magneticTrackValue.
    ASSERT_TRUE(plan.insertHoldAt(1));
    ASSERT_EQ(plan.legCount(), 4);
    const FlightPlanLeg& hold = plan.legs[2];
    EXPECT_EQ(hold.wpt.ident, "B");
    EXPECT_EQ(hold.trmLeg.legType, LEG_HM);
    EXPECT_EQ(hold.holding.inboundCourse, 93.0);
    EXPECT_EQ(hold.holding.inboundCourseMag, 91.0);
    EXPECT_EQ(hold.holding.legTime, 1.5) << "above 13999 ft";
    EXPECT_EQ(hold.holding.speed, 250.0) << "set by the recomputation";
    // 250 kt is 250/60 NM a minute, so 1.5 minutes gives 6.25 NM.
    EXPECT_NEAR(hold.holding.legLength, 250.0 / 60 * 1.5, 1e-9);
    EXPECT_EQ(hold.src.kind, WAYPOINT_NONE) << "the hold starts at its fix";
    EXPECT_EQ(hold.path.size(), 4u) << "the racetrack, not a direct path";
    // Index 4 is past the last of four legs, so no hold is inserted.
    EXPECT_FALSE(plan.insertHoldAt(4));
}

TEST_F(EditTest, RemoveSidLegs) {
    struct Row {
        const char* route;
        int sidLegs;  // the first n legs are SID legs
        int active;
        bool flying;
        const char* after;
        const char* why;
    } rows[] = {
        {"ABCD", 2, 0, false, "C D", "on the ground: the SID legs ahead go"},
        {"ABCD", 1, 0, true, "A B C D", "airborne on the SID's only leg: nothing goes"},
        {"ABCD", 3, 0, true, "A -- D", "airborne: the SID legs after the active one go, a discontinuity follows"},
        {"ABCD", 0, 1, true, "A B -- C D", "airborne without SID legs: a discontinuity after the active leg"},
        {"ABCD", 0, 4, true, "A B C D --", "every leg flown: the discontinuity closes the plan"},
    };
    for (const Row& r : rows) {
        route(r.route);
        for (int i = 0; i < r.sidLegs; ++i) plan.legs[i].trmLeg.procKind = PROC_SID;
        plan.activeLegIndex = r.active;
        // services.flying selects the ground or airborne rule; in the third row B and C, the SID
        // legs after the active A, go and a discontinuity takes their place.
        services.flying = r.flying;
        plan.removeSidLegs();
        EXPECT_EQ(idents(plan), r.after) << r.why;
        // Any discontinuity left behind carries PROC_SID.
        for (const FlightPlanLeg& l : plan.legs)
            if (l.isDiscontinuity()) {
                EXPECT_EQ(l.trmLeg.procKind, PROC_SID) << r.why;
            }
    }
}

TEST_F(EditTest, RemoveApproachAndStarLegs) {
    route("ABCDE");
    plan.legs[2].trmLeg.procKind = PROC_STAR;
    plan.legs[3].trmLeg.procKind = PROC_FINAL_APPROACH;
    plan.legs[4].wpt.kind = WAYPOINT_RUNWAY;
    // D (approach) and E (runway) go and the STAR leg C stays; 3 is both where the removed legs
    // began and the count left.
    EXPECT_EQ(plan.removeApproachLegs(), 3);
    EXPECT_EQ(idents(plan), "A B C");
    EXPECT_EQ(plan.removeApproachLegs(), 3) << "none left: the leg count";

    route("ABCDE");
    plan.legs[1].trmLeg.procKind = PROC_STAR;
    plan.legs[2].trmLeg.procKind = PROC_FINAL_APPROACH;  // approach legs inside the STAR do not end the walk
    plan.legs[3].trmLeg.procKind = PROC_STAR;
    // B to D are the STAR with an approach leg inside; they all go, and 1 is the index where they
    // began.
    EXPECT_EQ(plan.removeStarLegs(), 1);
    EXPECT_EQ(idents(plan), "A E");

    route("ABCDE");
    plan.legs[1].viaText = "MISSED APPRCH";
    plan.legs[3].trmLeg.procKind = PROC_STAR;
    EXPECT_EQ(plan.removeStarLegs(), 1) << "an approach leg before any STAR leg: the STAR goes in before it";
    EXPECT_EQ(idents(plan), "A B C D E") << "the approach stays whole";

    route("ABCDE");
    plan.legs[1].wpt.kind = WAYPOINT_RUNWAY;
    plan.legs[3].trmLeg.procKind = PROC_STAR;
    EXPECT_EQ(plan.removeStarLegs(), 1) << "the route's own runway before any STAR leg goes alone";
    EXPECT_EQ(idents(plan), "A C D E");

    route("ABC");
    plan.dest.aptIdent.clear();
    EXPECT_EQ(plan.removeApproachLegs(), 3) << "an empty airport ident marks no leg as the approach";
    EXPECT_EQ(idents(plan), "A B C");

    route("ABCD");
    plan.legs[3].trmLeg.procKind = PROC_FINAL_APPROACH;
    plan.activeLegIndex = 0;
    services.flying = true;
    plan.legs[0].trmLeg.procKind = PROC_FINAL_APPROACH;
    EXPECT_EQ(plan.removeApproachLegs(), 3) << "airborne, the active leg is not searched";
    EXPECT_EQ(idents(plan), "A B C");
}

TEST_F(EditTest, JoinSidToRouteAndRouteToArrival) {
    // The route's copy of B stands a little apart (the same fix from another
    // source), so that the clean-up's same-position rule leaves it.
    route("AB-BC");
    plan.legs[3].wpt.latitude += 0.001;
    plan.legs[0].trmLeg.procKind = PROC_SID;
    plan.legs[1].trmLeg.procKind = PROC_SID;
    // The route's B and the break go, while the SID's B stays.
    plan.joinSidToRoute();
    EXPECT_EQ(idents(plan), "A B C") << "the route's copy of the SID's last fix goes";
    EXPECT_EQ(plan.legs[1].trmLeg.procKind, PROC_SID);

    route("AB-BC");
    plan.legs[3].wpt.latitude += 0.001;
    plan.legs[3].trmLeg.procKind = PROC_STAR;
    plan.legs[4].trmLeg.procKind = PROC_STAR;
    plan.joinRouteToArrival();
    EXPECT_EQ(idents(plan), "A B C") << "the route's leg goes, the arrival's stays";
    EXPECT_EQ(plan.legs[1].trmLeg.procKind, PROC_STAR);

    route("AB-CD");
    plan.legs[3].trmLeg.procKind = PROC_STAR;
    plan.joinRouteToArrival();
    EXPECT_EQ(idents(plan), "A B -- C D") << "different fixes stay apart";
}

TEST_F(EditTest, InsertViaLegsAndDiscontinuity) {
    route("AB");
    plan.legs[1].trmLeg.procKind = PROC_SID;
    // D and E go in at 1 with the via name and B's procedure kind, and a discontinuity separates
    // them from B.
    ASSERT_TRUE(plan.insertViaLegs(1, "UL123", {pt('D'), pt('E')}));
    EXPECT_EQ(idents(plan), "A D E -- B");
    EXPECT_EQ(plan.legs[1].via(), "UL123");
    EXPECT_EQ(plan.legs[2].trmLeg.procKind, PROC_SID);
    // Index 9 lies beyond the plan.
    EXPECT_FALSE(plan.insertViaLegs(9, "X", {pt('F')}));

    route("AB");
    plan.legs[1].trmLeg.procKind = PROC_STAR;
    ASSERT_TRUE(plan.insertDiscontinuity(1, false));
    EXPECT_EQ(plan.legs[1].trmLeg.procKind, PROC_STAR) << "from the leg it displaces";
    EXPECT_FALSE(plan.legs[1].discontinuity) << "a type-23 leg, the flag stays clear";
    ASSERT_TRUE(plan.insertDiscontinuity(3, false));
    EXPECT_EQ(plan.legs[3].trmLeg.procKind, PROC_STAR) << "appended: from the last leg";
    // After the two insertions the plan has four legs, so index 5 is past the end.
    EXPECT_FALSE(plan.insertDiscontinuity(5, false));
}
