/*
 * Builds a plan of mixed leg kinds, lets recomputeGeometry draw its paths, and walks every leg's
 * pieces to check that the drawing is continuous and round. Pieces within a leg must meet within
 * 0.001 NM. The last piece of one leg and the first of the next must also meet when the next leg's
 * src kind is WAYPOINT_NONE. Each turning piece must keep its start, its end and its arc points at
 * its radius from its centre, and that radius is set by the kind of turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/support/FakePlanServices.h"

using namespace plans;

namespace {

constexpr double DEG = 0.017453292519943295;

double gap(double lat1, double lon1, double lat2, double lon2) { return gcDistance(lat1, lon1, lat2, lon2); }

// A plan with turns both ways and one beyond 180 degrees, DF, TF and CF legs,
// a DME arc whose end fix lies on the arc, a hold, an FM leg and a leg after it.
FlightPlan mixedPlan() {
    FlightPlan plan;
    Airport origin = airport("ORG", 50.0, 8.0);
    ends(plan, origin, airport("DST", 49.0, 12.0));
    Waypoint a = fixFrom("A", origin, 10, 30);
    Waypoint b = fixFrom("B", a, 60, 30);
    Waypoint c = fixFrom("C", b, -30, 30);
    Waypoint d = fixFrom("D", c, 90, 40);
    Waypoint e = fixFrom("E", d, 150, 30);
    Waypoint f = fixFrom("F", e, 100, 30);
    Waypoint x = fixFrom("X", f, 40, 30);
    // The centre lies 10 NM east of X and Y lies 10 NM north of that centre, so Y is on the 10 NM
    // arc the AF leg flies.
    Waypoint centre = fixFrom("N", x, 90, 10);
    Waypoint y = fixFrom("Y", centre, 0, 10);
    Waypoint z = fixFrom("Z", y, 90, 30);
    Waypoint w = fixFrom("W", z, 180, 30);
    Waypoint v = fixFrom("V", w, 180, 40);

    plan.legs.push_back(leg(a));
    plan.legs.push_back(leg(b));
    plan.legs.push_back(leg(c));
    FlightPlanLeg legD = leg(d);
    legD.trmLeg.turnDirection = TURN_LEFT;  // 120 degrees right, flown left: 240
    plan.legs.push_back(legD);
    plan.legs.push_back(leg(e, LEG_DF));
    plan.legs.push_back(leg(f, LEG_CF));
    plan.legs.push_back(leg(x));
    FlightPlanLeg arc = leg(y, LEG_AF);
    arc.trmLeg.navaidLatitude = centre.latitude;
    arc.trmLeg.navaidLongitude = centre.longitude;
    arc.trmLeg.navaidDistance = 10;
    arc.trmLeg.turnDirection = TURN_RIGHT;
    plan.legs.push_back(arc);
    plan.legs.push_back(leg(z));
    FlightPlanLeg hold = leg(z, LEG_HM);
    hold.holding.inboundCourse = 270;
    plan.legs.push_back(hold);
    plan.legs.push_back(leg(w));
    // The FM leg is legs[11] and has no fix, so legs[12], V, is the leg expected to stay undrawn.
    FlightPlanLeg fm = leg(Waypoint(), LEG_FM);
    fm.trmLeg.course = 180;
    fm.trmLeg.legDistance = 10;
    plan.legs.push_back(fm);
    plan.legs.push_back(leg(v));
    return plan;
}

}  // namespace

TEST(PathCheck, PiecesJoinAndArcsHoldTheirRadius) {
    FakePlanServices services;
    services.track = 10;  // on the first leg's course at the origin
    FlightPlan plan = mixedPlan();
    plan.recomputeGeometry();
    // Any message raised during the recompute fails the test, which reports the first message
    // together with the plan's idents.
    ASSERT_TRUE(services.messages.empty()) << services.messages.front().first << " " << idents(plan);

    double w = 250 * 1853.0 / 3600;
    // Turn radius is v²/(g·tan bank), with v being 250 kt scaled by 1853/3600 and the result
    // divided by 1853: 128.7² / (9.81·0.5774) ≈ 2923, and 2923 / 1853 ≈ 1.578.
    double flyBy = w * w / (9.81 * std::tan(30 * DEG)) / 1853;
    double holdRadius = w * w / (9.81 * std::tan(25 * DEG)) / 1853;
    EXPECT_NEAR(flyBy, 1.578, 0.001);

    int arcs = 0, beyond180 = 0;
    const PathSegment* previous = nullptr;  // last piece of the last leg with a path
    for (int n = 0; n < plan.legCount(); ++n) {
        const FlightPlanLeg& leg = plan.legs[n];
        ASSERT_FALSE(leg.merged) << "leg " << n;
        // An undrawn leg resets previous, so the leg after it is not checked for a join against a
        // piece from before the gap.
        if (leg.path.empty()) {
            previous = nullptr;
            continue;
        }
        if (previous && leg.src.kind == WAYPOINT_NONE) {
            const PathSegment& first = leg.path.front();
            EXPECT_LT(gap(previous->endLatitude, previous->endLongitude, first.startLatitude, first.startLongitude),
                      0.001)
                << "from leg " << n - 1 << " to leg " << n;
        }
        for (std::size_t k = 0; k < leg.path.size(); ++k) {
            const PathSegment& s = leg.path[k];
            if (k > 0) {
                const PathSegment& p = leg.path[k - 1];
                EXPECT_LT(gap(p.endLatitude, p.endLongitude, s.startLatitude, s.startLongitude), 0.001)
                    << "leg " << n << " piece " << k;
            }
            // A turnDirection of 0 marks a straight piece; only turning pieces carry a centre and
            // radius to check.
            if (s.turnDirection == 0) continue;
            ++arcs;
            if (std::fabs(s.sweep) > 180) ++beyond180;
            GcNav centre(s.centreLatitude, s.centreLongitude);
            EXPECT_NEAR(centre.distanceTo(s.startLatitude, s.startLongitude), s.radius, 0.001) << "leg " << n;
            EXPECT_NEAR(centre.distanceTo(s.endLatitude, s.endLongitude), s.radius, 0.001) << "leg " << n;
            for (const auto& point : s.arcPoints)
                EXPECT_NEAR(centre.distanceTo(point[0], point[1]), s.radius, 0.001) << "leg " << n;
            if (leg.isHold()) {
                EXPECT_NEAR(s.radius, holdRadius, 0.001) << "hold at 25 degrees";
            } else if (leg.trmLeg.legType == LEG_AF) {
                EXPECT_NEAR(s.radius, 10.0, 1e-6) << "the DME arc";
            } else {
                // Comparing as a ratio makes the 0.001 tolerance relative to the 1.578 NM radius.
                EXPECT_NEAR(s.radius / flyBy, 1.0, 0.001) << "leg " << n << ": 250 kt at 30 degrees";
            }
        }
        previous = &leg.path.back();
    }
    // Both counts are lower bounds over all legs; beyond180 must catch the turn at D, which is
    // flown the long way.
    EXPECT_GE(arcs, 12);
    EXPECT_GE(beyond180, 1) << "the 240-degree turn";
    EXPECT_TRUE(plan.legs[12].path.empty()) << "nothing is drawn after the FM leg";
    // legs[7] is the AF leg, and its last piece must end on Y itself, to within 1e-6 NM.
    EXPECT_NEAR(gap(plan.legs[7].path.back().endLatitude, plan.legs[7].path.back().endLongitude,
                    plan.legs[7].wpt.latitude, plan.legs[7].wpt.longitude),
                0, 1e-6)
        << "the arc ends at its fix";
}
