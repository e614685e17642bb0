#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/MathUtil.h"
#include "tests/fms/RouteRig.h"

namespace {

constexpr double FIX_XALP_LAT = 47.0, FIX_XALP_LON = 8.0;  // XALP
constexpr double VARIATION = 2.0;        // of the reference fixes, east

struct FixPlace {
    double latitude = 0, longitude = 0;
};
FixPlace project(const FixPlace& from, double course, double distance) {
    FixPlace p;
    GcNav(from.latitude, from.longitude).project(course, distance, p.latitude, p.longitude);
    return p;
}
double distanceBetween(const FixPlace& a, const FixPlace& b) {
    return gcDistance(a.latitude, a.longitude, b.latitude, b.longitude);
}

// An active route from XALP east along one great circle, with fixes F0, F1,
// ... at the distances given (by default every 10 NM from 10 to 60 NM),
// PERF INIT complete, LNAV's place on the active leg known.
class FixInfoRig : public RouteRig {
public:
    explicit FixInfoRig(std::initializer_list<double> fixesAt = {10, 20, 30, 40, 50, 60}) {
        build().origin("XALP").destination("XBRV");
        for (double along : fixesAt) {
            FlightPlanLeg leg;
            leg.wpt.kind = WAYPOINT_FIX;
            leg.wpt.ident = "F" + std::to_string(mod().legCount());
            leg.wpt.databaseId = 1000 + mod().legCount();
            const FixPlace p = onRoute(along);
            leg.wpt.latitude = p.latitude;
            leg.wpt.longitude = p.longitude;
            mod().legs.push_back(leg);
        }
        mod().recomputeGeometry();
        build().activate().exec();
        for (PerfData* data : {&fms.modPerf, &fms.actPerf}) {
            data->zeroFuelWeight = 90000;
            data->reserves = 5000;
            data->costIndex = 50;
            data->cruiseAltitude = 35000;
        }
        fms.lnavState.computed = fms.lnavState.interceptWarn = 1;
    }

    FlightPlan& plan() { return fms.fixInfo.plan; }
    // The route at a distance from XALP, and its course there.
    static FixPlace onRoute(double along) { return project({FIX_XALP_LAT, FIX_XALP_LON}, 90, along); }
    static double courseAt(double along) {
        const FixPlace p = onRoute(along), q = onRoute(along + 1);
        return normalize360(gcCourse(p.latitude, p.longitude, q.latitude, q.longitude));
    }
    // A point abeam the route: left of it (north) at a distance.
    static FixPlace leftOf(double along, double distance) {
        return project(onRoute(along), courseAt(along) - 90, distance);
    }

    FixEntry& reference(int entry, const FixPlace& place) {
        FixEntry& e = fms.fixInfo.entries[entry];
        e.fix = Waypoint();
        e.fix.kind = WAYPOINT_FIX;
        e.fix.ident = "REF" + std::to_string(entry);
        e.fix.latitude = place.latitude;
        e.fix.longitude = place.longitude;
        e.fix.magneticVariation = VARIATION;
        return e;
    }
    // The leg of that name in FIX INFO's plan, or null.
    const FlightPlanLeg* crossing(const std::string& name) {
        for (const FlightPlanLeg& leg : plan().legs)
            if (leg.wpt.ident == name) return &leg;
        return nullptr;
    }
    double alongOf(const FlightPlanLeg& leg) const { return gcDistance(FIX_XALP_LAT, FIX_XALP_LON, leg.wpt.latitude, leg.wpt.longitude); }
};

}  // namespace

// A radial is drawn from the fix (magnetic, the fix's variation added); the
// crossing goes into FIX INFO's plan named by entry and line, with its
// distance from the fix. A radial the route never crosses, and a line with
// both a radial and a distance (a fixed point), give nothing.
TEST(FixInfo, RadialCrossingsAreNamedByEntryAndLine) {
    FixInfoRig rig;
    const FixPlace fix = FixInfoRig::leftOf(25, 10);
    const double towardsRoute = normalize360(FixInfoRig::courseAt(25) + 90);
    FixEntry& e0 = rig.reference(0, fix);
    e0.radial[2] = normalize360(towardsRoute - VARIATION);
    e0.radialEntered[2] = 1;
    FixEntry& e1 = rig.reference(1, fix);
    e1.radial[0] = normalize360(towardsRoute + 180 - VARIATION);  // away from the route
    e1.radialEntered[0] = 1;
    e1.radial[1] = e0.radial[2];
    e1.distance[1] = 10;
    e1.radialEntered[1] = e1.distanceEntered[1] = 1;

    rig.fms.refreshFixInfo();
    EXPECT_TRUE(e0.crossingFound[2]);
    EXPECT_NEAR(e0.distance[2], 10.0, 1e-3);
    const FlightPlanLeg* crossing = rig.crossing("*02");
    ASSERT_NE(crossing, nullptr) << RouteRig::idents(rig.plan());
    EXPECT_LT(distanceBetween({crossing->wpt.latitude, crossing->wpt.longitude}, FixInfoRig::onRoute(25)), 0.01);
    EXPECT_EQ(rig.plan().legCount(), rig.act().legCount() + 1);

    EXPECT_FALSE(e1.crossingFound[0]) << "never crossed";
    EXPECT_FALSE(e1.crossingFound[1]) << "a fixed point";
    EXPECT_EQ(rig.crossing("*10"), nullptr);
    EXPECT_EQ(rig.crossing("*11"), nullptr);
}

// A circle that one piece of the route crosses twice gives the crossing
// nearer the start of that piece; its radial (magnetic) is worked out.
TEST(FixInfo, ADistanceCircleGivesTheCrossingNearerTheStartOfThePiece) {
    FixInfoRig rig;
    const FixPlace fix = FixInfoRig::leftOf(25, 1);  // the leg F1-F2 runs from 20 to 30 NM
    FixEntry& e = rig.reference(0, fix);
    e.distance[0] = 3;
    e.distanceEntered[0] = 1;
    rig.fms.refreshFixInfo();
    ASSERT_TRUE(e.crossingFound[0]);
    const FixPlace expected = FixInfoRig::onRoute(25 - std::sqrt(8.0));
    const FixPlace candidate = project(fix, e.radial[0] + VARIATION, e.distance[0]);
    EXPECT_LT(distanceBetween(candidate, expected), 0.05);
    EXPECT_NEAR(e.radial[0],
                normalize360(gcCourse(fix.latitude, fix.longitude, expected.latitude, expected.longitude) - VARIATION),
                0.5);
    const FlightPlanLeg* crossing = rig.crossing("*00");
    ASSERT_NE(crossing, nullptr) << RouteRig::idents(rig.plan());
    EXPECT_NEAR(rig.alongOf(*crossing), 25 - std::sqrt(8.0), 0.05);
}

// A crossing already passed on the active leg is not shown: the search goes
// on with the next piece, which may cross the same line later, on the same
// leg (legs are cut into pieces of 20 NM) or the next. Without LNAV's place
// on the active leg nothing on it counts.
TEST(FixInfo, APassedCrossingIsSkippedForALaterOne) {
    const double half = std::sqrt(8.0);  // a circle of 3 NM round a point 1 NM off the route
    struct Case {
        const char* rule;
        double legEnd;  // the active leg's fix, NM along
        double centre;  // NM along, where the circle's centre is abeam
        bool computed, interceptWarn;
        double legAlongTrack;  // NM from the active leg's start
        double along;          // of the crossing kept, NM from XALP
    } cases[] = {
        {"ahead on the active leg", 30, 30, true, true, 5, 30 - half},
        {"passed: the next leg", 30, 30, true, true, 8, 30 + half},
        {"passed: the next piece of the same leg", 45, 30, true, true, 19, 30 + half},
        {"LNAV not computed", 30, 30, false, true, 0, 30 + half},
        {"no intercept warning", 30, 30, true, false, 0, 30 + half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The active leg from F1 at 20 NM to F2 at 30 NM, or from F0 at 10 NM
        // to F1 at 45 NM in pieces of 20 and 15 NM.
        FixInfoRig rig = c.legEnd == 30 ? FixInfoRig({10, 20, 30, 40, 50}) : FixInfoRig({10, 45, 60});
        FlightPlan& act = rig.act();
        act.activeLegIndex = c.legEnd == 30 ? 2 : 1;
        ASSERT_NEAR(rig.alongOf(act.legs[act.activeLegIndex]), c.legEnd, 1e-6);
        rig.fms.lnavState.computed = c.computed;
        rig.fms.lnavState.interceptWarn = c.interceptWarn;
        rig.fms.lnavState.legAlongTrack = c.legAlongTrack;
        FixEntry& e = rig.reference(1, FixInfoRig::leftOf(c.centre, 1));
        e.distance[2] = 3;
        e.distanceEntered[2] = 1;
        rig.fms.refreshFixInfo();
        ASSERT_TRUE(e.crossingFound[2]);
        const FlightPlanLeg* crossing = rig.crossing("*12");
        ASSERT_NE(crossing, nullptr) << RouteRig::idents(rig.plan());
        EXPECT_NEAR(rig.alongOf(*crossing), c.along, 0.05);
    }
}

TEST(FixInfo, TheAbeamPointOfAFix) {
    struct Case {
        double off;  // NM left of the route
    } cases[] = {{0.0}, {5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off);
        FixInfoRig rig;
        const FixPlace fix = FixInfoRig::leftOf(42, c.off);
        FixEntry& e = rig.reference(1, fix);
        e.abeamRequested = 1;
        rig.fms.refreshFixInfo();
        ASSERT_TRUE(e.crossingFound[3]);
        EXPECT_TRUE(e.radialEntered[3]);
        EXPECT_TRUE(e.distanceEntered[3]);
        EXPECT_NEAR(e.distance[3], c.off, 1e-6);
        EXPECT_TRUE(std::isfinite(e.radial[3]));
        if (c.off > 0) {
            EXPECT_NEAR(e.radial[3], normalize360(FixInfoRig::courseAt(42) + 90 - VARIATION), 0.05);
        }
        const FlightPlanLeg* crossing = rig.crossing("*13");
        ASSERT_NE(crossing, nullptr) << RouteRig::idents(rig.plan());
        EXPECT_NEAR(rig.alongOf(*crossing), 42, 0.01);
    }
}

// Every refresh starts from the active plan: crossings follow the route, and
// a line whose crossing is gone shows none.
TEST(FixInfo, EachRefreshStartsAgainFromTheActivePlan) {
    FixInfoRig rig;
    FixEntry& e = rig.reference(0, FixInfoRig::leftOf(25, 1));
    e.distance[1] = 3;
    e.distanceEntered[1] = 1;
    rig.fms.refreshFixInfo();
    rig.fms.refreshFixInfo();
    int count = 0;
    for (const FlightPlanLeg& leg : rig.plan().legs) count += leg.wpt.ident == "*01";
    EXPECT_EQ(count, 1);

    e.fix = Waypoint();  // the fix deleted
    rig.fms.refreshFixInfo();
    EXPECT_FALSE(e.crossingFound[1]);
    EXPECT_EQ(rig.crossing("*01"), nullptr);
}

TEST(FixInfo, NothingIsRefreshedWithoutCompletePerformanceData) {
    FixInfoRig rig;
    FixEntry& e = rig.reference(0, FixInfoRig::leftOf(25, 1));
    e.distance[0] = 3;
    e.distanceEntered[0] = 1;
    rig.fms.actPerf.reserves = -1;
    rig.fms.refreshFixInfo();
    EXPECT_FALSE(e.crossingFound[0]);
    EXPECT_EQ(rig.plan().legCount(), 0);
}

// A fly-by turn is searched on the chords LNAV flies it by, so a crossing on
// the turn lies on its arc, not on the straight line across it. A crossing
// after the turn is placed by the distance flown, and the point placed on the
// turn does not move it.
TEST(FixInfo, CrossingsOnAndAfterATurn) {
    RouteRig rig;
    const FixPlace corner = project({FIX_XALP_LAT, FIX_XALP_LON}, 90, 30);
    const FixPlace north = project(corner, 0, 30);
    rig.build()
        .origin("XALP")
        .destination("XBRV")
        .point(corner.latitude, corner.longitude)
        .point(north.latitude, north.longitude);
    rig.build().activate().exec();
    rig.fms.actPerf.zeroFuelWeight = 90000;
    rig.fms.actPerf.reserves = 5000;
    rig.fms.actPerf.costIndex = 50;
    rig.fms.actPerf.cruiseAltitude = 35000;
    rig.fms.lnavState.computed = rig.fms.lnavState.interceptWarn = 1;
    const PathSegment* arc = nullptr;  // the turn's half on the leg after the corner
    for (const FlightPlanLeg& leg : rig.act().legs)
        for (const PathSegment& s : leg.path)
            if (s.turnDirection != 0 && s.radius > 0.5) arc = &s;
    ASSERT_NE(arc, nullptr) << "a fly-by turn at the corner";
    // From the turn's centre, the line through the middle of the arc's first
    // chord, where a straight line across the whole arc would lie 0.04 NM in.
    FixEntry& e = rig.fms.fixInfo.entries[0];
    e.fix.kind = WAYPOINT_FIX;
    e.fix.ident = "REF";
    e.fix.latitude = arc->centreLatitude;
    e.fix.longitude = arc->centreLongitude;
    e.radial[0] = normalize360(arc->startBearing + arc->sweep / 12);
    e.radialEntered[0] = 1;
    // And a line across the leg after the turn: its point goes where the
    // route is, though the turn cut the corner short of its fix and the
    // first line's point on the arc reshapes the turn.
    FixEntry& across = rig.fms.fixInfo.entries[1];
    across.fix.kind = WAYPOINT_FIX;
    across.fix.ident = "REF2";
    const FixPlace alongside = project(project(corner, 0, 15), 270, 5);
    across.fix.latitude = alongside.latitude;
    across.fix.longitude = alongside.longitude;
    across.radial[0] = 90;
    across.radialEntered[0] = 1;
    rig.fms.refreshFixInfo();
    ASSERT_TRUE(e.crossingFound[0]);
    EXPECT_NEAR(e.distance[0], arc->radius, 0.01);
    ASSERT_TRUE(across.crossingFound[0]);
    const FlightPlan& plan = rig.fms.fixInfo.plan;
    const auto point = std::find_if(plan.legs.begin(), plan.legs.end(),
                                    [](const FlightPlanLeg& leg) { return leg.wpt.ident == "*10"; });
    ASSERT_NE(point, plan.legs.end()) << RouteRig::idents(plan);
    EXPECT_LT(distanceBetween({point->wpt.latitude, point->wpt.longitude}, project(corner, 0, 15)), 0.05);
}

// The legs the route walk looks past (a hold, a manual leg) add nothing to
// the distance along the plan, as the plan places its points: a crossing
// after them goes where the route crosses the line, not a hold's length on.
TEST(FixInfo, HoldsAndManualLegsAddNothingToTheDistanceAlong) {
    struct Case {
        const char* rule;
        std::int32_t legType;
    } cases[] = {{"a hold at the fix", LEG_HM}, {"a manual leg from the fix", LEG_FM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        FixInfoRig rig;
        FlightPlan& act = rig.act();
        FlightPlanLeg passed = act.legs[2];  // F2, 30 NM along
        passed.trmLeg.legType = c.legType;
        passed.holding.inboundCourse = FixInfoRig::courseAt(30);
        act.legs.insert(act.legs.begin() + 3, passed);
        act.recomputeGeometry();
        // What the walk must not count, whatever the predictions made of it.
        act.legs[3].distance = 25;
        FixEntry& e = rig.reference(0, FixInfoRig::leftOf(45, 10));
        e.radial[1] = normalize360(FixInfoRig::courseAt(45) + 90 - VARIATION);
        e.radialEntered[1] = 1;
        rig.fms.refreshFixInfo();
        ASSERT_TRUE(e.crossingFound[1]);
        const FlightPlanLeg* crossing = rig.crossing("*01");
        ASSERT_NE(crossing, nullptr) << RouteRig::idents(rig.plan());
        EXPECT_NEAR(rig.alongOf(*crossing), 45, 0.01);
    }
}

// A distance circle of no radius is a point: it crosses nothing.
TEST(FixInfo, ACircleOfNoRadiusCrossesNothing) {
    FixInfoRig rig;
    FixEntry& e = rig.reference(0, FixInfoRig::onRoute(25));
    e.distance[0] = 0;
    e.distanceEntered[0] = 1;
    rig.fms.refreshFixInfo();
    EXPECT_FALSE(e.crossingFound[0]);
    EXPECT_EQ(rig.crossing("*00"), nullptr);
    EXPECT_EQ(rig.plan().legCount(), rig.act().legCount());
}

TEST(FixInfo, SegmentIntersection) {
    const FixPlace o{FIX_XALP_LAT, FIX_XALP_LON};
    const FixPlace east = project(o, 90, 10), north = project(o, 0, 10);
    const FixPlace midSouth = project(project(o, 90, 5), 180, 5), midNorth = project(project(o, 90, 5), 0, 5);
    struct Case {
        const char* rule;
        FixSegment a, b;
        bool crosses;
        FixPlace at;
    } cases[] = {
        {"across the middle",
         {o.latitude, o.longitude, east.latitude, east.longitude},
         {midSouth.latitude, midSouth.longitude, midNorth.latitude, midNorth.longitude},
         true,
         project(o, 90, 5)},
        {"meeting beyond the end",
         {o.latitude, o.longitude, project(o, 90, 4).latitude, project(o, 90, 4).longitude},
         {midSouth.latitude, midSouth.longitude, midNorth.latitude, midNorth.longitude},
         false,
         {}},
        {"touching at an end",
         {o.latitude, o.longitude, east.latitude, east.longitude},
         {o.latitude, o.longitude, north.latitude, north.longitude},
         true,
         o},
        {"parallel",
         {o.latitude, o.longitude, east.latitude, east.longitude},
         {north.latitude, north.longitude, project(north, 90, 10).latitude, project(north, 90, 10).longitude},
         false,
         {}},
        {"a piece of no length",
         {o.latitude, o.longitude, o.latitude, o.longitude},
         {midSouth.latitude, midSouth.longitude, midNorth.latitude, midNorth.longitude},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        double latitude = -99, longitude = -99;
        EXPECT_EQ(Fms::fixSegmentIntersection(c.a, c.b, latitude, longitude), c.crosses);
        if (c.crosses) {
            EXPECT_LT(distanceBetween({latitude, longitude}, c.at), 1e-3);
        }
    }
}

// The fraction of the way along a piece at which a point is abeam; none for a
// point before or beyond it, and none on a piece of no length (0/0).
TEST(FixInfo, AlongTrackFraction) {
    const FixPlace o{FIX_XALP_LAT, FIX_XALP_LON};
    const FixPlace east = project(o, 90, 10);
    const FixSegment piece{o.latitude, o.longitude, east.latitude, east.longitude};
    struct Case {
        const char* rule;
        FixSegment segment;
        FixPlace point;
        bool projects;
        double fraction;
    } cases[] = {
        {"abeam the middle", piece, project(project(o, 90, 5), 0, 3), true, 0.5},
        {"at the start", piece, o, true, 0.0},
        {"at the end", piece, east, true, 1.0},
        {"before the start", piece, project(o, 270, 1), false, 0},
        {"beyond the end", piece, project(east, 90, 1), false, 0},
        {"a piece of no length", {o.latitude, o.longitude, o.latitude, o.longitude}, o, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        double fraction = -1;
        EXPECT_EQ(Fms::alongTrackFraction(c.segment, c.point.latitude, c.point.longitude, fraction), c.projects);
        if (c.projects) {
            EXPECT_NEAR(fraction, c.fraction, 1e-3);
        }
    }
}
