/*
 * Exercises the FMS's pilot-defined waypoints on RouteRig's basic route ADLOX BEREK CUMOL DOBAX:
 * how names are numbered per prefix, points from a bearing and distance or from two bearings,
 * points along a leg, and a hold at present position. Each kind of point is checked through the
 * ppType the FMS registers: 1 for present position, 2 for bearing and distance, 3 for an
 * intersection, 4 for along-track, and 0 when no point could be made. Numbering lives in
 * modIdentNumbers and actIdentNumbers, so EXEC and ERASE decide which counter the next name
 * continues from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "nav/GcNav.h"
#include "systems/Irs.h"
#include "tests/fms/RouteRig.h"

namespace {

// Every place is named PLACE, so only its coordinates and variation matter to the calls that take
// it as a reference.
Waypoint place(double latitude, double longitude, double variation = 0) {
    Waypoint w;
    w.kind = WAYPOINT_FIX;
    w.ident = "PLACE";
    w.latitude = latitude;
    w.longitude = longitude;
    w.magneticVariation = variation;
    return w;
}

}  // namespace

TEST(PilotWaypoints, NumbersComeFromTheModifiedNumberingThatEraseTakesBack) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    fms.insertWaypoint(4, "N4730.0E00900.0");
    fms.insertWaypoint(5, "N4731.0E00900.0");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX WPT01 WPT02");
    // ERASE takes the modified numbering back to the active one, which had no WPT yet, so the next
    // insertion reuses WPT01 although the registry still holds WPT02.
    fms.eraseModification();
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX");
    EXPECT_EQ(fms.pilotWaypoints.count("WPT02"), 1u) << "ERASE leaves the registry";
    fms.insertWaypoint(4, "N4732.0E00900.0");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX WPT01") << "the active numbering had none";
    // The registry entry for WPT01 now holds the newer entry, N4732.0, which is 47 + 32/60
    // degrees.
    EXPECT_EQ(fms.pilotWaypoints.at("WPT01").latitude, 47.0 + 32.0 / 60);
    // EXEC copies the modified numbering to the active plan, so the active WPT counter reads 1.
    rig.build().exec();
    EXPECT_EQ(fms.actIdentNumbers.at("WPT"), 1);

    // From 100 on the name has three digits; such a name is no identifier
    // that the pilot could type, and neither can the insertion use it.
    fms.modIdentNumbers["WPT"] = 99;
    fms.insertWaypoint(5, "N4733.0E00900.0");
    EXPECT_EQ(fms.pilotWaypoints.count("WPT100"), 1u);
    EXPECT_EQ(fms.scratchpad, "WPT100");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
}

TEST(PilotWaypoints, APlaceNamesItsPointsByItsFirstThreeLetters) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute();
    // Each prefix counts on its own: SEA045/12 gives SEA01, ADLOX180/3.5 gives ADL01, and SEA090/4
    // then gives SEA02.
    fms.insertWaypoint(4, "SEA045/12");
    fms.insertWaypoint(5, "ADLOX180/3.5");
    fms.insertWaypoint(6, "SEA090/4");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX SEA01 ADL01 SEA02");
    const PilotPoint& sea = fms.pilotWaypoints.at("SEA01");
    EXPECT_EQ(sea.ppType, 2);
    // The test takes 47.35 N 8.2 E as SEA's position and expects the point 12 NM out on a true
    // course of 045.
    EXPECT_NEAR(gcDistance(47.35, 8.2, sea.latitude, sea.longitude), 12.0, 1e-9);
    EXPECT_NEAR(gcCourse(47.35, 8.2, sea.latitude, sea.longitude), 45.0, 1e-9);
    EXPECT_EQ(fms.pilotWaypoints.at("ADL01").ppType, 2);
}

// Bearings are magnetic while the IRS gives magnetic references: the
// place's own variation makes them true.
TEST(PilotWaypoints, MagneticBearingsTakeThePlacesVariation) {
    RouteRig rig;
    Fms& fms = rig.fms;
    ASSERT_NE(fms.irsOwn, nullptr);
    const Waypoint from = place(47.0, 8.0, 10.0);
    for (bool magnetic : {true, false}) {
        // With magnetic references the bearing gets the place's variation added: 90 + 10 gives 100
        // true from the first place, and 180 - 5 gives 175 true from the second.
        fms.irsOwn->magneticReference = magnetic;
        PilotPoint p = fms.makeBearingDistancePoint("X", from, 90.0, 20.0);
        EXPECT_EQ(p.ppType, 2);
        EXPECT_NEAR(gcCourse(47.0, 8.0, p.latitude, p.longitude), magnetic ? 100.0 : 90.0, 1e-9);
        EXPECT_NEAR(gcDistance(47.0, 8.0, p.latitude, p.longitude), 20.0, 1e-9);

        const Waypoint second = place(47.5, 8.5, -5.0);
        PilotPoint x = fms.makeIntersectionPoint("Y", from, 90.0, second, 180.0);
        ASSERT_EQ(x.ppType, 3);
        EXPECT_NEAR(gcCourse(47.0, 8.0, x.latitude, x.longitude), magnetic ? 100.0 : 90.0, 1e-6);
        EXPECT_NEAR(gcCourse(47.5, 8.5, x.latitude, x.longitude), magnetic ? 175.0 : 180.0, 1e-6);
    }
}

// On the equator a degree of longitude is 60 NM: the crossing of a course
// east from 0/0 and one south from 1 N lies as far out as the second place.
TEST(PilotWaypoints, TwoBearingsMustMeetWithin400NmOfTheFirstPlace) {
    RouteRig rig;
    Fms& fms = rig.fms;
    const Waypoint first = place(0.0, 0.0);
    struct Row {
        double distance;
        std::int32_t type;
    } rows[] = {{399.9, 3}, {400.0, 3}, {400.1, 0}};
    for (const Row& r : rows) {
        PilotPoint x = fms.makeIntersectionPoint("X", first, 90.0, place(1.0, r.distance / 60.0), 180.0);
        EXPECT_EQ(x.ppType, r.type) << r.distance << " NM";
    }
    // North from 1 N 2 E meets the course east from 0/0 only south of the second place, behind it,
    // so no point is made.
    EXPECT_EQ(fms.makeIntersectionPoint("X", first, 90.0, place(1.0, 2.0), 0.0).ppType, 0)
        << "courses that meet only behind a place";
    // Both courses run along the equator, so they share a line and have no single crossing.
    EXPECT_EQ(fms.makeIntersectionPoint("X", first, 90.0, place(0.0, 2.0), 90.0).ppType, 0) << "one line";

    // From the scratchpad: the entry back with INVALID ENTRY, nothing registered.
    rig.basicRoute();
    const std::size_t registered = fms.pilotWaypoints.size();
    // A failed intersection entry stays in the scratchpad with INVALID ENTRY and leaves the
    // registry and the route unchanged.
    fms.insertWaypoint(4, "ADLOX270/DOBAX268");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(fms.scratchpad, "ADLOX270/DOBAX268");
    EXPECT_EQ(fms.pilotWaypoints.size(), registered);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX");
}

TEST(PilotWaypoints, AlongTrackPointsLieStrictlyInsideTheirLeg) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute();
    FlightPlan& plan = rig.mod();
    // Along the line between the fixes, not round the turns at them.
    const double intoBerek = plan.fixToFixDistance(1), outOfBerek = plan.fixToFixDistance(2);
    ASSERT_GT(intoBerek, 10.0);
    struct Row {
        int index;
        const char* place;
        double distance;
        bool made;
        const char* why;
    } rows[] = {
        {1, "BEREK", 0.0, false, "a distance of 0"},
        {1, "BEREK", -intoBerek, false, "the whole leg before"},
        {1, "BEREK", outOfBerek, false, "the whole leg after"},
        {1, "BEREK", -intoBerek * 0.999, true, "just inside, before"},
        {1, "BEREK", outOfBerek * 0.999, true, "just inside, after"},
        {0, "ADLOX", -1.0, false, "before the active leg's fix"},
        {3, "DOBAX", 1.0, false, "after the last fix"},
        {2, "BEREK", -1.0, false, "the place is not the line's fix"},
        {9, "BEREK", -1.0, false, "no such line"},
    };
    for (const Row& r : rows) {
        // Each row rebuilds the route, so every case starts from the same four fixes.
        rig.basicRoute();
        fms.route.selectedIndex = r.index;
        EXPECT_EQ(fms.createNumberedPilotPoint(plan, r.place, r.distance), r.made) << r.why;
        if (!r.made) {
            EXPECT_EQ(RouteRig::idents(plan), "ADLOX BEREK CUMOL DOBAX") << r.why;
            continue;
        }
        // A negative distance puts the point before BEREK at the row's index, a positive one after
        // it at index + 1: at index 1, -5 gives legs[1] and +5 gives legs[2].
        const int at = r.distance < 0 ? r.index : r.index + 1;
        const FlightPlanLeg& leg = plan.legs[at];
        EXPECT_EQ(leg.wpt.ident, "BER01") << r.why;
        EXPECT_EQ(leg.wpt.kind, WAYPOINT_PILOT);
        EXPECT_EQ(fms.pilotWaypoints.at("BER01").ppType, 4);
        // The test takes 47.3 N 8.6 E as BEREK's position; the point lies the absolute distance
        // away from it.
        EXPECT_NEAR(gcDistance(47.3, 8.6, leg.wpt.latitude, leg.wpt.longitude), std::fabs(r.distance), 1e-6)
            << r.why;
        EXPECT_FALSE(plan.legs[at + 1].isDiscontinuity()) << "inserted without a discontinuity";
    }

    // The route needs both ends.
    rig.build().origin("XALP").fixes({"ADLOX", "BEREK"});
    fms.route.selectedIndex = 1;
    EXPECT_FALSE(fms.createNumberedPilotPoint(plan, "BEREK", -1.0));
}

TEST(PilotWaypoints, APresentPositionHoldFollowsTheAircraftUntilExec) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    rig.mod().activeLegIndex = 1;
    fmsPosition.latitude = 47.25;
    fmsPosition.longitude = 8.45;
    // holdAtMode makes the present-position waypoint WPT01 carry a hold, WPT01H, which becomes the
    // active leg.
    fms.route.holdAtMode = 1;
    EXPECT_TRUE(fms.createPresentPositionWaypoint());
    FlightPlan& plan = rig.mod();
    EXPECT_EQ(RouteRig::idents(plan), "ADLOX WPT01 WPT01H BEREK CUMOL DOBAX");
    EXPECT_EQ(plan.legs[1].wpt.latitude, 47.25);
    EXPECT_EQ(plan.legs[1].wpt.longitude, 8.45);
    EXPECT_EQ(fms.pilotWaypoints.at("WPT01").ppType, 1);
    ASSERT_EQ(plan.activeLegIndex, 2) << "the hold is flown now";
    const HoldRecord& hold = plan.legs[2].holding;
    EXPECT_TRUE(hold.followsPresentPosition);
    // The direct-to time is the aircraft's time cast to a 32-bit integer.
    EXPECT_EQ(hold.directToTime, static_cast<std::int32_t>(rig.aircraft->getTime()));
    EXPECT_TRUE(fms.isExecLit());
    EXPECT_EQ(fms.page, PAGE_RTE_HOLD);
    EXPECT_EQ(fms.holdList.indices, std::vector<std::int32_t>{2});
    EXPECT_FALSE(fms.route.holdAtMode);

    // EXEC fixes the hold where it is: followsPresentPosition is cleared in both plans, and the
    // hold stays the active leg.
    fms.executeModification();
    EXPECT_FALSE(rig.mod().legs[2].holding.followsPresentPosition) << "fixed where it is";
    EXPECT_FALSE(rig.act().legs[2].holding.followsPresentPosition);
    EXPECT_EQ(rig.act().activeLegIndex, 2);
}
