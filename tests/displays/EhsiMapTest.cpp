// The EHSI's maps, read as recorded calls: the projection, the layers' filters,
// the route, the trend vector and the traffic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fms/FixInfoData.h"
#include "fms/NearbyNavdata.h"
#include "fms/RouteState.h"
#include "nav/Navaid.h"
#include "tests/displays/EhsiRig.h"

using namespace platform::gfx;

namespace {

constexpr double NM = 1.0 / 60;  // degrees of latitude

// A rig with FMS records of the test's own: the map centre at 50 N 10 E,
// true track 0, range 40.
struct MapRig : EhsiRig {
    RouteState route;
    NearbyNavdata nearby;
    FixInfoData fixInfo;
    explicit MapRig(int side = 1) : EhsiRig(side) {
        n.route = &route;
        n.nearby = &nearby;
        n.fixInfo = &fixInfo;
        n.irs.trueTrack = n.irs.magneticTrack = 0;
        ehsi.range = 40;
    }
    Waypoint& addWaypoint(const char* ident, double northNm, double eastNm = 0) {
        Waypoint w;
        w.kind = WAYPOINT_FIX;
        w.ident = ident;
        w.databaseId = int(nearby.waypoints.size()) + 1;
        w.latitude = 50 + northNm * NM;
        w.longitude = 10 + eastNm * NM / std::cos(50 * 3.14159265358979 / 180);
        nearby.waypoints.push_back(w);
        return nearby.waypoints.back();
    }
    FlightPlanLeg leg(const char* ident, double northNm, int type = LEG_TF) const {
        FlightPlanLeg l;
        l.wpt.kind = WAYPOINT_FIX;
        l.wpt.ident = ident;
        l.wpt.latitude = 50 + northNm * NM;
        l.wpt.longitude = 10;
        l.trmLeg.legType = type;
        return l;
    }
    // Where the ident was drawn, less the label's offset: the symbol's point.
    bool symbolAt(const std::u16string& ident, PointF& p) const {
        const auto t = texts(ident);
        if (t.empty()) return false;
        p = {t[0].points[0].X - 14, t[0].points[0].Y};
        return true;
    }
};

}  // namespace

// A fix 10 NM north at range 40: 95 px ahead in MAP on true track 0, to the
// left on track 90, 95 px above the plan centre in PLAN, 79 px in CTR MAP.
TEST(EhsiMap, ProjectionByMode) {
    struct Row {
        int mode;
        float track;
        PointF at;
    };
    const Row rows[] = {
        {4, 0, {230, 335}}, {4, 90, {135, 430}}, {6, 0, {230, 175}}, {6, 90, {230, 175}}, {5, 0, {230, 221}},
    };
    for (const Row& r : rows) {
        MapRig rig;
        rig.ehsi.toggleWaypoints();
        rig.addWaypoint("NORTH", 10);
        rig.ehsi.mode = r.mode;
        rig.n.irs.trueTrack = rig.n.irs.magneticTrack = r.track;
        rig.draw();
        PointF p;
        ASSERT_TRUE(rig.symbolAt(u"NORTH", p)) << r.mode << " " << r.track;
        EXPECT_TRUE(nearly(p.X, r.at.X, 0.5f) && nearly(p.Y, r.at.Y, 0.5f))
            << "mode " << r.mode << " track " << r.track << " at " << pointText(p);
    }
}

// Symbols only inside -230 < x < 230, -400 < y < 300 of the map centre.
TEST(EhsiMap, VisibleWindow) {
    MapRig rig;
    rig.ehsi.toggleWaypoints();
    rig.ehsi.range = 10;  // 38 px a mile
    rig.addWaypoint("AHEAD", 10.4);  // 395 px ahead
    rig.addWaypoint("FAR", 10.6);    // 403 px
    rig.addWaypoint("EAST", 0, 5.9);   // 224 px right
    rig.addWaypoint("EAST2", 0, 6.1);  // 232 px
    rig.draw();
    EXPECT_TRUE(rig.shows(u"AHEAD"));
    EXPECT_FALSE(rig.shows(u"FAR"));
    EXPECT_TRUE(rig.shows(u"EAST"));
    EXPECT_FALSE(rig.shows(u"EAST2"));
}

// Waypoints with WPT on up to 40 NM; beyond, or with WPT off, only the FIX
// INFO fixes. Navaids: all at 40 NM with NAVAID on, only "H" and "B" from
// 41 NM; a tuned one green whatever the buttons.
TEST(EhsiMap, LayerFilters) {
    struct Row {
        int range;
        bool wpt, navaid;
        bool fix, fixInfoFix, high, low, tuned;
    };
    const Row rows[] = {
        {40, true, true, true, true, true, true, true},     {80, true, true, false, true, true, false, true},
        {40, false, false, false, true, false, false, true}, {20, false, true, false, true, true, true, true},
    };
    for (const Row& r : rows) {
        MapRig rig;
        rig.ehsi.range = r.range;
        if (r.wpt) rig.ehsi.toggleWaypoints();
        if (r.navaid) rig.ehsi.toggleNavaids();
        rig.addWaypoint("FIXA", 1);
        const Waypoint info = rig.addWaypoint("FIXB", 2);
        rig.fixInfo.entries[0].fix = info;
        for (const char* id : {"HIG", "LOW", "TUN"}) {
            Navaid v;
            v.ident = id;
            v.databaseId = 100 + id[0];
            v.latitude = 50 + 3 * NM;
            v.longitude = 10;
            v.usage = id[0] == 'H' ? "H" : "L";
            v.frequency = id[0] == 'T' ? 0x11370 : 0x11000;
            rig.nearby.navaids.push_back(v);
        }
        rig.n.radio[1].signalStrength = 5;
        rig.n.radio[1].nav.navActive = 0x11370;
        rig.n.radio[1].ident = "TUN";
        rig.draw();
        const std::string row = std::to_string(r.range) + (r.wpt ? " WPT" : "") + (r.navaid ? " NAVAID" : "");
        EXPECT_EQ(rig.shows(u"FIXA"), r.fix) << row;
        EXPECT_EQ(rig.shows(u"FIXB"), r.fixInfoFix) << row;
        EXPECT_EQ(rig.shows(u"HIG"), r.high) << row;
        EXPECT_EQ(rig.shows(u"LOW"), r.low) << row;
        ASSERT_EQ(rig.shows(u"TUN"), r.tuned) << row;
        EXPECT_EQ(rig.texts(u"TUN")[0].color, Ehsi::GREEN) << row;
    }
}

// The route from the leg before the active one: a hold after the active leg
// and the leg before a leg with its own source fix are left out; "(INTC)",
// discontinuities, FM and VM legs get no symbol; the active leg is magenta.
TEST(EhsiMap, RouteSymbols) {
    MapRig rig;
    RouteState& route = rig.route;
    route.routeActive = 1;
    FlightPlan& plan = route.actFpl;
    plan.legs = {rig.leg("PAST", -2), rig.leg("PREV", -1), rig.leg("ACT", 1), rig.leg("HOLD", 2, LEG_HM),
                 rig.leg("NEXT", 3), rig.leg("(INTC)", 4), rig.leg("MANUAL", 5, LEG_FM), rig.leg("LAST", 6)};
    plan.activeLegIndex = 2;
    plan.legs[3].wpt.ident = "HOLD";
    rig.draw();
    EXPECT_FALSE(rig.shows(u"PAST"));
    EXPECT_TRUE(rig.shows(u"PREV"));
    ASSERT_TRUE(rig.shows(u"ACT"));
    EXPECT_EQ(rig.texts(u"ACT")[0].color, Ehsi::MAGENTA);
    EXPECT_EQ(rig.texts(u"NEXT")[0].color, Ehsi::WHITE);
    EXPECT_FALSE(rig.shows(u"HOLD")) << "the hold after the active leg";
    EXPECT_FALSE(rig.shows(u"(INTC)"));
    EXPECT_TRUE(rig.shows(u"LAST"));

    plan.legs[2].src.kind = WAYPOINT_FIX;  // the active leg starts from its own fix
    rig.draw();
    EXPECT_FALSE(rig.shows(u"PREV"));

    // Before takeoff (active 0) and past the end: no leg that does not exist is read.
    plan.legs[2].src.kind = WAYPOINT_NONE;
    for (int active : {0, 8}) {
        plan.activeLegIndex = active;
        rig.draw();
        EXPECT_EQ(rig.shows(u"PAST"), active == 0) << active;
        EXPECT_EQ(rig.shows(u"LAST"), true) << active;
    }
}

// The modified route: dashed white over an active route, dashed cyan without
// one; the active route magenta.
TEST(EhsiMap, RoutePensByState) {
    MapRig rig;
    FlightPlanLeg a = rig.leg("A", 1), b = rig.leg("B", 2);
    PathSegment s;
    s.startLatitude = a.wpt.latitude;
    s.startLongitude = 10;
    s.endLatitude = b.wpt.latitude;
    s.endLongitude = 10;
    b.path.push_back(s);
    rig.route.modFpl.legs = {a, b};
    rig.draw();
    auto dashed = [&](ARGB colour) {
        for (const RecordedCall& c : rig.calls(Call::DrawLine, colour))
            if (c.dashes == std::vector<REAL>{6, 3}) return true;
        return false;
    };
    EXPECT_TRUE(dashed(Ehsi::CYAN)) << "no active route: cyan";
    rig.route.routeActive = 1;
    rig.route.modPending = 1;
    rig.route.actFpl.legs = {a, b};
    rig.draw();
    EXPECT_TRUE(dashed(Ehsi::WHITE_F5)) << "over the active route: white";
    bool active = false;
    for (const RecordedCall& c : rig.calls(Call::DrawLine, Ehsi::MAGENTA)) active |= c.dashes.empty();
    EXPECT_TRUE(active);
}

// RTE DATA: a window constraint as both altitudes, then the time.
TEST(EhsiMap, RouteDataBelowTheIdent) {
    MapRig rig;
    rig.ehsi.toggleRouteData();
    rig.route.routeActive = 1;
    FlightPlanLeg l = rig.leg("WIN", 5);
    l.vnav.altitudeType = ALTITUDE_WINDOW;
    l.vnav.altitudeValid = 1;
    l.vnav.altitude = 5000;
    l.vnav.secondAltitude = 9000;
    l.arrivalTime = 12 * 3600 + 34 * 60;
    rig.route.actFpl.legs = {l};
    rig.draw();
    PointF p;
    ASSERT_TRUE(rig.symbolAt(u"WIN", p));
    const auto eta = rig.texts(u"1234Z");
    ASSERT_EQ(eta.size(), 1u);
    EXPECT_NEAR(eta[0].points[0].Y, p.Y + 36, 0.01);
    bool constraint = false;
    for (const RecordedCall& c : rig.calls(Call::DrawString))
        constraint |= nearly(c.points[0].Y, p.Y + 18, 0.01f) && c.text.find(u' ') != std::u16string::npos;
    EXPECT_TRUE(constraint);
}

// The trend vector: one curve at 10 NM, two at 20, three at 40.
TEST(EhsiMap, TrendSegmentsByRange) {
    for (int range : {10, 20, 40}) {
        MapRig rig;
        rig.ehsi.range = range;
        for (int i = 0; i < 16; ++i) rig.n.fms.trend[i][0] = 50 + i * 0.1 * NM;
        rig.draw();
        EXPECT_EQ(rig.calls(Call::DrawCurve).size(), range == 10 ? 1u : range == 20 ? 2u : 3u) << range;
    }
}

// PLAN: no selected-heading line, no altitude arc; without FMS power no
// layers but the rose stays.
TEST(EhsiMap, PlanAndNoFmsPower) {
    for (int mode : {4, 6}) {
        MapRig rig;
        rig.ehsi.mode = mode;
        rig.n.irs.verticalSpeed = 2000;
        rig.n.mcpAltitude = 10000;
        rig.n.baroAltitude = 5000;
        rig.draw();
        bool headingLine = false;
        for (const RecordedCall& c : rig.calls(Call::DrawLine, Ehsi::MAGENTA))
            headingLine |= c.dashes == std::vector<REAL>{8, 12};
        EXPECT_EQ(headingLine, mode == 4) << mode;
        EXPECT_EQ(rig.calls(Call::DrawArc, Ehsi::GREEN, 3).size(), mode == 4 ? 1u : 0u) << mode;
    }
    MapRig rig;
    rig.ehsi.toggleWaypoints();
    rig.addWaypoint("WPT", 5);
    rig.n.fms.powered = false;
    rig.draw();
    EXPECT_FALSE(rig.shows(u"WPT"));
    EXPECT_TRUE(rig.shows(u"TRK"));
}

// Traffic: a TA beyond the range is left out and shows "OFFSCALE" in amber;
// "??" from 100 either way; the band switch's windows; the texts.
TEST(EhsiMap, Traffic) {
    MapRig rig;
    rig.ehsi.range = 10;
    rig.ehsi.toggleTraffic();
    EhsiTrafficReading& t = rig.n.tcas;
    t.count = 4;
    t.traffic[0] = {false, 0, 12, 12, 5, 0, 2};       // TA 12 NM out
    t.traffic[1] = {false, 2, 2, 2.8f, 100, 0, 1};    // proximate +100
    t.traffic[2] = {false, -2, 2, 2.8f, -100, -600, 1};  // -100, descending
    t.traffic[3] = {false, 1, -1, 1.4f, 40, 0, 0};    // other, +40 above the normal window
    t.taCount = 1;
    rig.draw();
    const auto offscale = rig.texts(u"OFFSCALE");
    ASSERT_EQ(offscale.size(), 1u);
    EXPECT_EQ(offscale[0].color, Ehsi::AMBER);
    EXPECT_TRUE(rig.calls(Call::FillEllipse, Ehsi::AMBER).empty()) << "the TA off the scale is not drawn";
    EXPECT_EQ(rig.texts(u"??").size(), 2u);
    EXPECT_EQ(rig.texts(u"TRAFFIC").at(0).color, Ehsi::AMBER);
    EXPECT_TRUE(rig.shows(u"TFC"));
    EXPECT_FALSE(rig.shows(u"+40")) << "other traffic hides while a TA exists";

    t.taCount = 0;
    t.traffic[0].threat = 0;
    t.traffic[0].distance = 1;
    for (int band : {0, 1, 2}) {
        rig.n.radio[0].tcasBandSwitch = band;
        rig.draw();
        EXPECT_EQ(rig.shows(u"+40"), band == 2) << "band " << band;
    }
    struct Flag {
        bool EhsiTrafficReading::*flag;
        std::u16string first, second;
        ARGB colour;
    };
    const Flag flags[] = {{&EhsiTrafficReading::off, u"TCAS", u"OFF", Ehsi::WHITE},
                          {&EhsiTrafficReading::failed, u"TCAS", u"FAIL", Ehsi::AMBER},
                          {&EhsiTrafficReading::test, u"TCAS", u"TEST", Ehsi::WHITE},
                          {&EhsiTrafficReading::taOnly, u"TA", u"ONLY", Ehsi::GREEN}};
    for (const Flag& f : flags) {
        MapRig r;
        r.n.tcas.*f.flag = true;
        r.n.tcas.raCount = 1;
        r.draw();
        ASSERT_TRUE(r.shows(f.second));
        EXPECT_EQ(r.texts(f.second)[0].color, f.colour);
        EXPECT_EQ(r.texts(u"TRAFFIC").at(0).color, Ehsi::RED);
    }
}

// The weather picture: on side 1 only, within 80 degrees of straight ahead
// while the radar holds still; while it sweeps, the current picture up to
// the antenna (here straight ahead, sweeping right) and the sweep picture
// beyond.
TEST(EhsiMap, WeatherPictureAndSweepWedge) {
    constexpr ARGB RED = 0xFFC00000, BLUE = 0xFF0000C0;
    Bitmap current(460, 540), sweep(460, 540);
    current.context()->fill(RED);
    sweep.context()->fill(BLUE);
    for (int side : {1, 2}) {
        MapRig rig(side);
        rig.ehsi.toggleWeather();
        rig.n.radar.display = rig.n.radar.imagePresent = true;
        rig.n.radar.pictures[0] = &current;
        rig.n.radar.pictures[1] = rig.n.radar.pictures[2] = &sweep;
        rig.draw();
        EXPECT_EQ(rig.dc.pixel(180, 200), side == 1 ? RED : rig.ehsi.backgroundColor) << "ahead, side " << side;
        EXPECT_NE(rig.dc.pixel(40, 440), RED) << "beyond 80 degrees";
        EXPECT_NE(rig.dc.pixel(300, 500), RED) << "behind";
    }
    MapRig rig;
    rig.ehsi.toggleWeather();
    rig.n.radar = {true, true, true, 80, true, {&current, &sweep, &sweep}};
    rig.draw();
    EXPECT_EQ(rig.dc.pixel(130, 300), RED) << "swept: the current picture";
    EXPECT_EQ(rig.dc.pixel(330, 300), BLUE) << "not yet swept: the sweep picture";
}

// A navaid tuned on half 1: its radio line with "V1", and while tuned by hand
// the selected course through it both ways, labelled; the VOR/ADF button
// shows them, PLAN never.
TEST(EhsiMap, RadioAndCourseLinesOfATunedNavaid) {
    struct Row {
        int mode;
        bool vorAdf, manual;
        std::size_t radioLines, courseLines;
    };
    const Row rows[] = {{4, true, true, 1, 2}, {4, true, false, 1, 0}, {4, false, true, 0, 0}, {6, true, true, 0, 0}};
    for (const Row& r : rows) {
        MapRig rig;
        rig.ehsi.mode = r.mode;
        if (r.vorAdf) rig.ehsi.toggleVorAdf();
        Navaid v;
        v.ident = "VOR";
        v.databaseId = 7;
        v.frequency = 0x11370;
        v.latitude = 50 + 5 * NM;
        v.longitude = 10;
        rig.nearby.navaids.push_back(v);
        rig.nearby.nav1Manual = r.manual;
        rig.n.radio[0].signalStrength = 5;
        rig.n.radio[0].nav.navActive = 0x11370;
        rig.n.radio[0].nav.selectedCourse = 90;
        rig.n.radio[0].ident = "VOR";
        rig.draw();
        const std::string row = std::to_string(r.mode) + (r.vorAdf ? " VOR/ADF" : "") + (r.manual ? " manual" : "");
        std::size_t radio = 0, course = 0;
        for (const RecordedCall& c : rig.calls(Call::DrawLine, Ehsi::GREEN)) radio += c.dashes == std::vector<REAL>{8, 5, 3, 5};
        for (const RecordedCall& c : rig.calls(Call::DrawLines, Ehsi::GREEN)) course += c.dashes == std::vector<REAL>{6, 4};
        EXPECT_EQ(radio, r.radioLines) << row;
        EXPECT_EQ(course, r.courseLines) << row;
        EXPECT_EQ(rig.shows(u"V1"), r.radioLines > 0) << row;
        EXPECT_EQ(rig.shows(u"090") && rig.shows(u"270"), r.courseLines > 0) << row;
    }
}
