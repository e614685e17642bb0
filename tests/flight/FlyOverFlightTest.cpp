// A fly-over fix of a departure flown in LNAV on CMD A, closed loop in the
// simulator's world: the path after the fix runs straight ahead from it while
// the aircraft rolls into the turn, then round the turn, then from the turn's
// end straight to the next fix. The world's true position is measured against
// that path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "tests/flight/FlyOverSid.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"
#include "tests/support/RouteBuilder.h"

namespace {

using host::GeoPoint;

// FOV1 and FOV2 from XALP: direct to the fly-over fix FOVR, then to FNXR,
// 60 degrees right of the way in (FOV1), or FNXL, 60 degrees left (FOV2);
// all at or above 11000 ft, where the departure's speed limits end.
const GeoPoint FOVR = host::travel({47.0, 8.0}, 30, 20);
const GeoPoint FNXR = host::travel(FOVR, 90, 20);
const GeoPoint FNXL = host::travel(FOVR, 330, 20);

std::string flyOverSidSql() {
    return ::flyOverSidSql(FOVR, {{"FOV1", "FNXR", FNXR}, {"FOV2", "FNXL", FNXL}}, "11000A");
}

struct FlyOver {
    const char* name;
    TurnsFlightLevel level;
    const char* sid;       // FOV1 turns right after FOVR, FOV2 left
    const char* next;      // the fix after FOVR
    double straightBound;  // NM off the straight part from 3 NM after the turn's end
};

// What the turn after FOVR showed: the turn onto the line to the next fix,
// the most bank, the nearest pass of the fix and the turn laid.
struct FlyOverSeen {
    TurnOntoLineWatch turn;
    double bankWorst = 0;
    double overFix = 1e9;  // NM, the nearest the aircraft passed FOVR
    double radius = 0, sweep = 0;
    bool lnav = false;
};

FlyOverSeen flyOver(const FlyOver& c) {
    FlyOverSeen seen;
    TurnsFlightBed b(c.level, flyOverSidSql());
    LnavWatch lnavWatch(b.bed);
    b.keys(perfInitKeys("FL220"));
    // The SID as chosen before take-off: chosen in flight it would follow
    // the active leg after a discontinuity.
    b.fms.inFlight = 0;
    RouteBuilder(b.fms).origin("XALP").runway("27L").destination("XBRV").sid(c.sid).activate().exec();
    b.fms.inFlight = 1;
    b.keys("cdu key LEGS\ncdu key DIR_INTC\ncdu type FOVR\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto activeIs = [&](const char* ident) {
        return plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount() &&
               plan.legs[plan.activeLegIndex].wpt.ident == ident;
    };
    EXPECT_TRUE(activeIs("FOVR")) << c.name;
    if (!activeIs("FOVR")) return seen;
    b.ap->pressLnav();
    b.bed.frame(0.05);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name;

    b.flyUntil(600, [&] { return !activeIs("FOVR"); },
               [&] { seen.overFix = std::min(seen.overFix, host::distanceNm(b.here(), FOVR)); });
    EXPECT_TRUE(activeIs(c.next)) << c.name;
    if (!activeIs(c.next)) return seen;

    // The path laid: from the fix, the roll into the turn, the turn, then the
    // line to the next fix.
    const std::vector<PathSegment> path = plan.legs[plan.activeLegIndex].path;
    const std::size_t turn = firstTurn(path);
    EXPECT_LT(turn + 1, path.size()) << c.name << ": a turn, then the straight";
    if (turn + 1 >= path.size()) return seen;
    const PathSegment arc = path[turn];
    seen.radius = arc.radius;
    seen.sweep = arc.sweep;
    EXPECT_LT(host::distanceNm(startOf(path[0]), FOVR), 0.01) << c.name << ": the path starts over the fix";
    TurnOntoLineWatch& watch = seen.turn;
    watch.arc = arc;
    watch.lineStart = startOf(path[turn + 1]);
    watch.lineEnd = endOf(path.back());
    b.flyUntil(
        600,
        [&] {
            return b.ap->rollMode != ROLL_LNAV ||
                   worldOnLine(watch.lineStart, watch.lineEnd, b.here()).alongTrack >= 10;
        },
        [&] {
            const GeoPoint p = b.here();
            seen.overFix = std::min(seen.overFix, host::distanceNm(p, FOVR));
            seen.bankWorst = std::max(seen.bankWorst, std::fabs(b.world().flight.state.bank));
            watch.see(p);
        });
    seen.lnav = b.ap->rollMode == ROLL_LNAV;
    expectWatchHeld(lnavWatch, c.name);
    return seen;
}

}  // namespace

// At 12000 ft with the performance data entered (the legs planned at the
// speed flown), direct to FOVR, then over it and on, 60 degrees right or
// left, calm and with 20 kt across the way in. The aircraft passes the fix
// with its wings level, so the turn after it starts where the roll into its
// bank is half done, on the course the aircraft arrives on, and ends on the
// course that leads on to the next fix. Laid as an arc from the fix itself,
// on the course of the direct leg from where the direct-to began (2.3
// degrees off the one its straight part arrives on) and turning only to the
// course from the fix to the next fix (6 to 8 degrees short of the line
// from its end), with the arc left to the straight's steering after its
// fourth chord of six, the turns at 300 kt were flown 0.24 to 0.48 NM
// outside and 0.21 to 0.38 NM off the line from 3 NM on. With the roll-in
// allowing the roll loop's half second only, while the bank trails the roll
// command by about 2 s, the aircraft ended the arc 0.10 NM outside at 300 kt
// and the straight's steering, taking the bank off over some 15 s, left it
// 0.14 NM outside at most and up to 0.12 NM off the line from 3 NM on; the
// roll-in now allows the 2 s, and the arc's turn-rate correction holds while
// the aircraft rolls in.
TEST(FlyOverFlight, TheTurnAfterAFlyOverFixIsFlownOnItsPath) {
    const TurnsFlightLevel fast{12000, 300, 0, 0, 0}, fastWind{12000, 300, 0, 300, 20};
    const TurnsFlightLevel slow{12000, 250, 0, 0, 0}, slowWind{12000, 250, 0, 300, 20};
    const FlyOver rows[] = {
        {"300 kt, calm, 60 right", fast, "FOV1", "FNXR", 0.1},
        {"300 kt, calm, 60 left", fast, "FOV2", "FNXL", 0.1},
        {"300 kt, 20 kt from 300, 60 right", fastWind, "FOV1", "FNXR", 0.1},
        {"300 kt, 20 kt from 300, 60 left", fastWind, "FOV2", "FNXL", 0.1},
        {"250 kt, calm, 60 right", slow, "FOV1", "FNXR", 0.1},
        {"250 kt, calm, 60 left", slow, "FOV2", "FNXL", 0.1},
        {"250 kt, 20 kt from 300, 60 right", slowWind, "FOV1", "FNXR", 0.1},
        {"250 kt, 20 kt from 300, 60 left", slowWind, "FOV2", "FNXL", 0.1},
    };
    for (const FlyOver& c : rows) {
        const FlyOverSeen seen = flyOver(c);
        std::printf("[ flight   ] %s: arc of %.2f NM, %.0f degrees; over the fix %.3f; outside %.3f, within 0.1 NM "
                    "%.2f NM after the turn, %.3f off from 3 NM on, bank %.1f\n",
                    c.name, seen.radius, seen.sweep, seen.overFix, seen.turn.outside, seen.turn.within,
                    seen.turn.settled, seen.bankWorst);
        EXPECT_TRUE(seen.lnav) << c.name << ": still in LNAV";
        EXPECT_LT(seen.overFix, 0.05) << c.name << ": over the fix";
        EXPECT_LT(seen.turn.outside, 0.15) << c.name << ": beyond the fly-over's path";
        EXPECT_LT(seen.turn.settled, c.straightBound) << c.name << ": off the line to the next fix from 3 NM on";
        EXPECT_LT(seen.bankWorst, 30 + 0.5) << c.name;
    }
}
