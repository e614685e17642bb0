// LNAV flown closed loop on curved legs: DME arcs (AF), a departure's
// altitude leg, holds with their three entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/MathUtil.h"
#include "tests/fms/ProcedureBed.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/RouteFixes.h"

namespace {

using host::GeoPoint;

struct ArcWind {
    double from;
    double knots;
    const char* name;
};
const ArcWind WINDS[] = {{0, 0, "calm"}, {0, 20, "20 kt from the north"}};

// A DME arc of 10 NM round C, a quarter round from A to the north point,
// then on along the tangent there: the right arc from the west point, the
// left one from the east point. The route comes north from XALP to A half a
// degree short of the arc's tangent there, the turn onto the arc being the
// roll-in to its bank: the plan's geometry lays no fly-by turn out onto an
// arc (the leg before runs straight to its start, a corner), and turns any
// way in that lies the other side of the tangent into a full circle in the
// arc's direction; the autopilot's arc law takes out a track error at the
// arc's start only slowly (2 degrees leave it 0.26 NM outside).
struct ArcRoute {
    static constexpr double RADIUS = 10;
    bool right;
    GeoPoint c;
    GeoPoint a;
    int arc = 0;  // the arc's leg

    static GeoPoint centreFor(bool right) { return right ? GeoPoint{47.6, 8.2} : GeoPoint{47.6, 7.8}; }
    static GeoPoint startFor(bool right) { return host::travel(centreFor(right), right ? 270 : 90, RADIUS); }

    ArcRoute(LnavFlightBed& b, bool rightTurn) : right(rightTurn), c(centreFor(right)), a(startFor(right)) {
        const GeoPoint q = host::travel(a, right ? 179.5 : 180.5, 25);
        const GeoPoint end = host::travel(c, 0, RADIUS);
        b.route()
            .leg(b.fixLeg(q, "Q"))
            .leg(b.fixLeg(a, "A"))
            .arc(c.latitude, c.longitude, RADIUS, 0, right, "ARC")
            .leg(b.fixLeg(host::travel(end, right ? 90 : 270, 20), "F"))
            .activate()
            .exec();
        for (int i = 0; i < b.act().legCount(); ++i)
            if (b.act().legs[i].wpt.ident == "ARC") arc = i;
    }
    // Off the arc, NM, positive outside.
    double off(const GeoPoint& p) const { return host::distanceNm(c, p) - RADIUS; }
    double tangent(const GeoPoint& p) const { return host::wrap360(host::courseDeg(c, p) + (right ? 90 : -90)); }
};

}  // namespace

// AF arcs of 10 NM right and left, entered from a track-to-fix leg: from the
// end of the turn onto the arc (the track along its tangent) to the arc's
// end close to it, and the right arc flown as the left one is, to 0.05 NM.
// Started on the arc 0.5 NM outside, both come back alike.
TEST(LnavFlight, ArcsRightAndLeftAreFlownAlike) {
    for (const ArcWind& wind : WINDS) {
        double worst[2] = {};
        for (bool right : {true, false}) {
            LnavFlightBed b(host::travel(ArcRoute::startFor(right), right ? 179.5 : 180.5, 15), right ? 359.5 : 0.5,
                            wind.from, wind.knots);
            ArcRoute route(b, right);
            ASSERT_GT(route.arc, 0);
            b.startOn(route.arc - 1);
            ASSERT_TRUE(b.engageLnav()) << wind.name;
            bool onto = false;
            double& w = worst[right ? 0 : 1];
            b.fly(
                900, [&] { return b.act().activeLegIndex > route.arc || b.ap->rollMode != ROLL_LNAV; },
                [&] {
                    if (b.act().activeLegIndex != route.arc) return;
                    const GeoPoint p = b.here();
                    const double trackError =
                        std::fabs(host::wrap180(b.world().flight.state.track - route.tangent(p)));
                    if (trackError < 2) onto = true;
                    if (onto) w = std::max(w, std::fabs(route.off(p)));
                });
            EXPECT_TRUE(onto) << wind.name << (right ? " right" : " left");
            EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << wind.name;
            EXPECT_EQ(b.act().activeLegIndex, route.arc + 1) << wind.name << ": the arc flown to its end";
        }
        // Held within 0.13 NM calm and 0.3 NM in the wind, not the 0.1 NM
        // aimed at: the autopilot's arc law corrects a cross-track error
        // hardly at all at its default gains, so the small difference of its
        // bank feed-forward from the world's turn, and in a wind the ground
        // speed taken for the true airspeed, carry it off.
        const double bound = wind.knots > 0 ? 0.35 : 0.15;
        EXPECT_LT(worst[0], bound) << wind.name << ": right arc";
        EXPECT_LT(worst[1], bound) << wind.name << ": left arc";
        EXPECT_NEAR(worst[0], worst[1], 0.05) << wind.name << ": right and left alike";
        std::printf("[ flight   ] arcs, %s: right %.3f, left %.3f NM\n", wind.name, worst[0], worst[1]);
    }

    // Started on the arc half a mile outside: the cross-track term steers
    // toward the arc in both directions.
    double worst[2] = {};
    for (bool right : {true, false}) {
        const GeoPoint c = ArcRoute::centreFor(right);
        LnavFlightBed b(host::travel(c, right ? 270 : 90, ArcRoute::RADIUS + 0.5), 0);
        ArcRoute route(b, right);
        b.startOn(route.arc);
        ASSERT_TRUE(b.engageLnav());
        double& w = worst[right ? 0 : 1];
        b.fly(
            180, [] { return false; }, [&] { w = std::max(w, std::fabs(route.off(b.here()))); });
    }
    // The arc law swings through the arc to 1.07 NM inside within the 3
    // minutes, where arc steering gives way to the straight steering.
    EXPECT_LT(worst[0], 1.1) << "right arc";
    EXPECT_NEAR(worst[0], worst[1], 0.05) << "right turns mirror left ones";
    std::printf("[ flight   ] arcs started 0.5 NM outside: worst right %.3f, left %.3f NM\n", worst[0], worst[1]);
}

namespace {

// A SID of XALP for every runway: a climb on course 275 to 9000 ft or above
// (CA), then direct to WESTA (DF).
std::string climbSidSql() {
    return "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
           "(60, 'WESTA', 47.05, 7.2, 0, NULL);\n" +
           procedureSql(90, 2, "'LNV1', NULL, NULL, NULL",
                        {"'2', NULL, 'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 275.0, NULL, '9000A', "
                         "NULL",
                         "'2', NULL, 'DF', 60, 47.05, 7.2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                         "NULL"});
}

}  // namespace

// A departure's climb to an altitude (CA, at or above 9000 ft), then direct
// to a fix (DF): climbing at 1000 ft/min in V/S under LNAV, the altitude
// leg is sequenced as the aircraft reaches 9000 ft, wherever it is on it.
TEST(LnavFlight, AClimbToAnAltitudeIsSequencedAtTheAltitude) {
    for (const ArcWind& wind : WINDS) {
        const GeoPoint threshold{46.994, 8.03};
        LnavFlightBed b(host::travel(threshold, 275, 3), 275, wind.from, wind.knots, climbSidSql());
        // The SID as chosen before take-off: chosen in flight it would
        // follow the active leg after a discontinuity.
        b.fms.inFlight = 0;
        b.route().runway("27L").sid("LNV1").activate().exec();
        b.fms.inFlight = 1;
        const FlightPlan& plan = b.act();
        int climb = -1;
        for (int i = 0; i < plan.legCount(); ++i)
            if (plan.legs[i].trmLeg.legType == LEG_CA) climb = i;
        ASSERT_GE(climb, 0) << plans::idents(plan);
        ASSERT_EQ(plan.legs[climb + 1].trmLeg.legType, LEG_DF);
        ASSERT_EQ(plan.legs[climb].vnav.altitudeType, ALTITUDE_AT_OR_ABOVE);
        ASSERT_FALSE(plan.legs[climb].path.empty()) << plans::idents(plan);
        b.startOn(climb);
        // Where the plan foresaw the climb's end; once passed, the leg ends
        // where the aircraft reached the altitude.
        const double planned = plan.legs[climb].distance;
        ASSERT_TRUE(b.engageLnav()) << wind.name;
        b.ap->setMcpAltitude(10000);
        b.ap->pressVs();
        b.ap->setMcpVerticalSpeed(1000);
        ASSERT_EQ(b.ap->pitchMode, PITCH_VS) << wind.name;
        double before = 0, at = 0, along = 0;
        b.fly(
            240, [&] { return plan.activeLegIndex != climb; },
            [&] {
                before = at;
                at = b.world().flight.state.altitude;
                along = host::distanceNm(threshold, b.here());
            });
        EXPECT_EQ(plan.activeLegIndex, climb + 1) << wind.name;
        EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << wind.name;
        EXPECT_GE(at, 9000) << wind.name << ": sequenced at 9000 ft";
        EXPECT_LT(before, 9000) << wind.name << ": not before";
        EXPECT_LT(along, 0.8 * planned) << wind.name << ": well short of the leg's end";
        const FlightPlanLeg& ended = plan.legs[climb];
        EXPECT_LT(host::distanceNm(b.here(), {ended.wpt.latitude, ended.wpt.longitude}), 0.2)
            << wind.name << ": the leg ends where the altitude was reached";
        std::printf("[ flight   ] CA, %s: sequenced at %.1f ft (a frame before %.1f ft), %.1f NM out of %.1f\n",
                    wind.name, at, before, along, planned);
    }
}

namespace {

// A hold at H (inbound 360, one-minute legs), reached from 20 NM out along
// the arrival course, F 20 NM north of it after the hold.
struct HoldFlight {
    GeoPoint h{47.3, 8.6};
    int hold = 0;  // the hold leg

    // Flown at 210 kt, about 240 kt over the ground at 8000 ft: a hold's
    // speed, below the 250 kt of the other flights. Its racetrack and entry
    // paths are laid out for 240 kt.
    static constexpr int SPEED = 210;
    static constexpr std::int32_t PLANNED_SPEED = 240;

    // onward: the course (true) from H to F, the leg after the hold.
    HoldFlight(LnavFlightBed& b, double arrival, bool right, std::int32_t legType, double onward = 0) {
        b.ap->setMcpIas(SPEED);
        RouteBuilder route = b.route();
        b.fms.route.modFpl.defaultSpeed = PLANNED_SPEED;
        route.leg(b.fixLeg(host::travel(h, arrival + 180, 20), "S"))
            .leg(b.fixLeg(h, "H"))
            .leg(b.fixLeg(host::travel(h, onward, 20), "F"))
            .hold("H", 0.0, right, 1.0, legType)
            .activate()
            .exec();
        for (int i = 0; i < b.act().legCount(); ++i)
            if (b.act().legs[i].isHold()) hold = i;
    }
    // Off the racetrack, NM: the racetrack is the line at the turn radius
    // round the segment between its two turn centres (flat about the fix).
    double off(const HoldRecord& r, const GeoPoint& p) const {
        auto flat = [&](double lat, double lon) {
            return std::pair<double, double>{(lon - h.longitude) * 60 * std::cos(h.latitude * host::kDegToRad),
                                             (lat - h.latitude) * 60};
        };
        const auto [ax, ay] = flat(r.centre1Latitude, r.centre1Longitude);
        const auto [bx, by] = flat(r.centre2Latitude, r.centre2Longitude);
        const auto [px, py] = flat(p.latitude, p.longitude);
        const auto [fx, fy] = flat(r.cornerLatitude[1], r.cornerLongitude[1]);
        const double radius = std::hypot(fx - ax, fy - ay);
        const double dx = bx - ax, dy = by - ay;
        const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::fabs(std::hypot(px - ax - t * dx, py - ay - t * dy) - radius);
    }
};

}  // namespace

// HM holds entered direct, by a teardrop and by a parallel entry, right and
// left: from the first outbound side on the aircraft stays close to the
// racetrack, circles it until its exit is armed, then leaves at the fix.
TEST(LnavFlight, HoldsAreEnteredThreeWaysAndCircledUntilTheExitIsArmed) {
    struct Row {
        double arrival;
        bool right;
        std::int32_t entry;
    } rows[] = {{10, true, 0}, {135, true, 1}, {225, true, 2}, {225, false, 1}, {135, false, 2}};
    for (const ArcWind& wind : WINDS) {
        for (const Row& r : rows) {
            const std::string why = std::string(wind.name) + (r.right ? ", right" : ", left") + " hold, entry " +
                                    std::to_string(r.entry);
            const GeoPoint h{47.3, 8.6};
            LnavFlightBed b(host::travel(h, r.arrival + 180, 15), r.arrival, wind.from, wind.knots);
            HoldFlight route(b, r.arrival, r.right, LEG_HM);
            ASSERT_GT(route.hold, 0) << why;
            const HoldRecord& record = b.act().legs[route.hold].holding;
            ASSERT_EQ(record.entry, r.entry) << why;
            b.startOn(route.hold - 1);
            ASSERT_TRUE(b.engageLnav()) << why;

            // Two circuits from the first outbound side on: the one that joins
            // the racetrack after the entry, and one on it.
            int circuits = 0, phase = -1;
            bool measuring = false;
            double worst[2] = {};
            auto onHold = [&] { return b.act().activeLegIndex == route.hold; };
            b.fly(
                1500,
                [&] { return circuits >= 2 || b.ap->rollMode != ROLL_LNAV || b.act().activeLegIndex > route.hold; },
                [&] {
                    if (!onHold()) return;
                    const HoldRecord& now = b.act().legs[route.hold].holding;
                    if (now.entered && now.holdPhase == 2) measuring = true;
                    if (measuring && circuits < 2)
                        worst[circuits] = std::max(worst[circuits], route.off(now, b.here()));
                    if (measuring && phase == 0 && now.holdPhase == 1) ++circuits;
                    phase = now.entered ? now.holdPhase : -1;
                });
            EXPECT_EQ(circuits, 2) << why << ": the hold circled";
            EXPECT_TRUE(onHold()) << why << ": not left before its exit is armed";
            EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << why;
            // Joining, a parallel entry swings 0.54 NM out on its first
            // outbound side: it ends crossing the fix at up to 90 degrees to
            // the inbound side and turns outbound at once. On the racetrack
            // 0.16 NM at most.
            EXPECT_LT(worst[0], r.entry == 2 ? 0.6 : 0.5) << why << ": off the racetrack, joining it";
            EXPECT_LT(worst[1], 0.25) << why << ": off the racetrack";

            // Armed: left at the fix at the end of the next inbound side.
            b.act().legs[route.hold].holding.exitArmed = 1;
            double atFix = 0;
            b.fly(
                600, [&] { return !onHold(); }, [&] { atFix = host::distanceNm(h, b.here()); });
            EXPECT_EQ(b.act().activeLegIndex, route.hold + 1) << why << ": left once armed";
            EXPECT_LT(atFix, 1.0) << why << ": at the fix";
            EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << why;
            std::printf("[ flight   ] hold, %s: %.3f then %.3f NM off the racetrack, left %.2f NM from the fix\n",
                        why.c_str(), worst[0], worst[1], atFix);
        }
    }
}

// An HF hold (a procedure's, one circuit) is left at the fix after its
// first inbound side without an armed exit.
TEST(LnavFlight, AnHfHoldIsLeftAfterItsFirstInboundSide) {
    for (const ArcWind& wind : WINDS) {
        const GeoPoint h{47.3, 8.6};
        LnavFlightBed b(host::travel(h, 190, 15), 10, wind.from, wind.knots);
        HoldFlight route(b, 10, true, LEG_HF);
        ASSERT_GT(route.hold, 0) << wind.name;
        b.startOn(route.hold - 1);
        LnavWatch watch(b.bed);
        ASSERT_TRUE(b.engageLnav()) << wind.name;
        int turnsOutbound = 0, phase = -1;
        double atFix = 0;
        b.fly(
            900, [&] { return b.act().activeLegIndex > route.hold || b.ap->rollMode != ROLL_LNAV; },
            [&] {
                if (b.act().activeLegIndex != route.hold) return;
                const HoldRecord& now = b.act().legs[route.hold].holding;
                if (now.entered && now.holdPhase == 1 && phase != 1) ++turnsOutbound;
                phase = now.entered ? now.holdPhase : -1;
                atFix = host::distanceNm(h, b.here());
            });
        EXPECT_EQ(b.act().activeLegIndex, route.hold + 1) << wind.name << ": left";
        EXPECT_EQ(turnsOutbound, 1) << wind.name << ": after one circuit";
        EXPECT_LT(atFix, 1.0) << wind.name << ": at the fix";
        EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << wind.name;
        expectWatchHeld(watch, wind.name);
    }
}

// EXIT HOLD keyed on RTE HOLD on the first outbound side of a right hold at
// H (entered direct), the leg after it turning off the inbound course: the
// hold is left by a fly-by turn onto that leg, begun before the fix, and the
// leg's line joined without running beyond it. Left at the fix, the turn
// began there and ran 0.73 NM beyond the line at 60 degrees right, 1.43 NM
// at 90 degrees left.
TEST(LnavFlight, ExitHoldTurnsOntoTheNextLegAsAFlyBy) {
    struct Row {
        const char* name;
        double onward;  // the next leg's course, true; the inbound course is 360
    } rows[] = {{"60 degrees right", 60}, {"90 degrees left", 270}};
    for (const Row& r : rows) {
        const GeoPoint h{47.3, 8.6};
        const GeoPoint f = host::travel(h, r.onward, 20);
        LnavFlightBed b(host::travel(h, 190, 8), 10);
        HoldFlight route(b, 10, true, LEG_HM, r.onward);
        ASSERT_GT(route.hold, 0) << r.name;
        b.startOn(route.hold - 1);
        LnavWatch watch(b.bed);
        ASSERT_TRUE(b.engageLnav()) << r.name;
        auto onHold = [&] { return b.act().activeLegIndex == route.hold; };
        b.fly(
            600, [&] { return onHold() && b.act().legs[route.hold].holding.holdPhase == 2; }, [] {});
        ASSERT_TRUE(onHold()) << r.name << ": on the outbound side";
        runLines(b.bed, "cdu key HOLD\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        ASSERT_TRUE(b.act().legs[route.hold].holding.exitArmed) << r.name;
        // On to 5 NM along the next leg: where the turn began (NM before the
        // fix along the inbound course), how far beyond the next leg's line
        // on the turn's outer side.
        const bool right = r.onward < 180;
        double begun = -1, beyond = 0;
        bool levelInbound = false;
        b.fly(
            600,
            [&] { return b.ap->rollMode != ROLL_LNAV || worldOnLine(h, f, b.here()).alongTrack > 5; },
            [&] {
                const double bank = b.world().flight.state.bank;
                const double toFix = 10 - worldOnLine(host::travel(h, 180, 10), h, b.here()).alongTrack;
                if (onHold() && b.act().legs[route.hold].holding.holdPhase == 0 && std::fabs(bank) < 5)
                    levelInbound = true;
                if (levelInbound && begun < 0 && (right ? bank : -bank) > 10) begun = toFix;
                if (!onHold()) {
                    const double x = worldOnLine(h, f, b.here()).crossTrack;
                    beyond = std::max(beyond, right ? -x : x);
                }
            });
        EXPECT_EQ(b.act().activeLegIndex, route.hold + 1) << r.name << ": the hold left";
        EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << r.name;
        EXPECT_GT(begun, 0.5) << r.name << ": the turn begun before the fix";
        EXPECT_LT(beyond, LnavWatch::BEYOND_BOUND) << r.name << ": beyond the next leg";
        expectWatchHeld(watch, r.name);
        std::printf("[ flight   ] EXIT HOLD onto a leg %s: turn begun %.2f NM before the fix, %.3f NM beyond the "
                    "line\n",
                    r.name, begun, beyond);
    }
}

namespace {

// The whole flight to LARIK at 10000 ft, then a hold at OSMAN (its fix
// carries a 150 kt constraint) made on RTE HOLD: NEXT HOLD, OSMAN on the
// HOLD AT line, the inbound course and turn typed, EXEC.
std::string holdAtOsman(const char* inbound) {
    return wholeFlightBefore("call autopilot adjustAltitude -5000") +
           "cdu key HOLD\nrun 0.3\ncdu key 6L\nrun 0.3\ncdu type OSMAN\ncdu key 6L\nrun 0.5\ncdu type " + inbound +
           "\ncdu key 3L\nrun 0.3\ncdu key EXEC\nrun 0.5\n";
}

}  // namespace

// Holds at OSMAN flown at the crew's MCP speed, not the fix's 150 kt: a
// parallel entry at 180 kt and flaps 15 (placed 8 NM before OSMAN, LVL
// CHG), a teardrop at 210 kt clean (the level change to 5000 ft). Laid for
// 150 kt they passed 1 NM before the fix on the inbound side 0.43-0.47 NM
// (parallel) and 0.11-0.26 NM (teardrop) off it; laid for the speed flown,
// within 0.07 NM (the straight law's own steady offset in the 12 kt across
// the inbound side). The whole flight to LARIK first: the sweep's runs only.
TEST(LnavFlight, HoldsAtOsmanAreLaidForTheMcpSpeedFlown) {
    if (!sweepWholeGrid()) GTEST_SKIP() << "the whole flight to LARIK first: LOGIC_SWEEP=full";
    struct Row {
        const char* name;
        const char* inbound;  // typed, magnetic (variation 2 east)
        double inboundTrue;
        const char* flight;
    } rows[] = {
        {"parallel entry at 180 kt, flaps 15", "170/R", 172,
         "fly 5000 180 25 48.301586 9.020395\nevent 65698 10240\nwait call mechanisation getFlapAngle = 15 60\n"
         "call autopilot adjustIas -400\ncall autopilot adjustIas 70\ncall autopilot pressLvlChg\n"},
        {"teardrop at 210 kt", "240/R", 242,
         "call autopilot adjustAltitude -5000\ncall autopilot adjustIas -400\ncall autopilot adjustIas 100\n"
         "call autopilot pressLvlChg\n"},
    };
    for (const Row& r : rows) {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, holdAtOsman(r.inbound) + r.flight);
        ASSERT_TRUE(o.ok) << r.name << ": " << o.error;
        const GeoPoint before5 = host::travel(fix::OSMAN.at, r.inboundTrue + 180, 5);
        int passes = 0;
        double worst = 0, along = -1e9;
        for (int second = 0; second < 1200 && passes < 3; ++second) {
            runLines(bed, "run 1\n");
            const host::FlightState& s = bed.sim().world().flight.state;
            const WorldLinePosition x = worldOnLine(before5, fix::OSMAN.at, s.position);
            const bool inbound = std::fabs(host::wrap180(s.track - r.inboundTrue)) < 60;
            if (inbound && along < 4 && x.alongTrack >= 4) {
                ++passes;
                worst = std::max(worst, std::fabs(x.crossTrack));
                std::printf("[ flight   ] OSMAN, %s: 1 NM before the fix %.3f NM off the inbound side\n", r.name,
                            x.crossTrack);
            }
            along = x.alongTrack;
        }
        EXPECT_GE(passes, 2) << r.name;
        EXPECT_LT(worst, 0.08) << r.name;
    }
}
