// DIRECT TO keyed as a crew does it (DIR INTC, the fix, 6L, EXEC, LNAV) on
// the fixture route XALP/XBRV via ADLOX FIROM GAMUR, from the first leg of
// the plan in HDG SEL, from a straight leg and from a direct leg in LNAV, to
// a fix ahead, beside or behind: the fix stays the active waypoint until the
// aircraft passes it, LNAV engaged all the way. Closed loop in the
// simulator's world, the FMS finding its position from its IRSs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace direct_to_kept {

using host::GeoPoint;

const GeoPoint ADLOX{47.2, 8.3};
const GeoPoint FIROM{47.8, 8.8};

enum class From {
    FIRST_LEG,     // the plan just typed and executed in the air, HDG SEL
    STRAIGHT_LEG,  // LNAV on ADLOX-FIROM
    DIRECT_LEG,    // LNAV on a direct leg to FIRST, keyed some seconds before
};

// A fix of the test's own where none of the route stands: at a bearing
// (relative to the heading where the DIRECT TO is keyed) and distance from
// that place.
struct Placed {
    double relative = 0, distance = 0;
};

struct DirectToCase {
    const char* name;
    TurnsFlightLevel level;
    From from;
    GeoPoint start;
    double heading;  // degrees true, there
    const char* first;   // DIRECT_LEG: the fix of the direct leg flown before
    Placed firstAt;      // when first is "DCFST"
    double flownFor;     // s on that leg (or, from the first leg, in HDG SEL) before the DIRECT TO
    const char* fix;     // the DIRECT TO's
    Placed fixAt;        // when fix is "DCTGT"
};

// Where the aircraft will stand when the DIRECT TO is keyed, for placing the
// test's fixes: seconds on the heading at the ground speed of the level.
GeoPoint keyedAt(const DirectToCase& c, const GeoPoint& from, double heading, double seconds) {
    const double trueKnots = c.level.feet > 20000 ? 450 : 283;
    return host::travel(from, heading, trueKnots * seconds / 3600.0);
}

// On the straight leg ADLOX-FIROM, NM past ADLOX.
GeoPoint onStraight(double nm) { return host::travel(ADLOX, host::courseDeg(ADLOX, FIROM), nm); }
const double STRAIGHT = host::courseDeg(ADLOX, FIROM);
// Seconds from the route's EXEC to the DIRECT TO on the first and straight
// legs (in HDG SEL, then LNAV engaged on the straight leg).
constexpr double SETTLED = 10.0;
constexpr double ON_STRAIGHT = 20.0;

// What was seen of the DIRECT TO after EXEC.
struct DirectToSeen {
    bool madeActive = false;     // the fix was the active waypoint, on a direct leg, at EXEC
    bool keptActive = true;      // no other leg became active before it was passed
    bool lnavThroughout = true;  // LNAV engaged from EXEC until it was passed
    bool passed = false;         // sequenced
    double fromPathEnd = -1;     // NM from the leg's path's end where it was sequenced
    double fromFix = -1;         // NM from the fix there
    double seconds = 0;          // from EXEC to the sequencing
    double offPath = 0;          // NM, LNAV's cross-track at its worst from 20 s after EXEC
    std::string activeAtExec;    // the active leg's fix at EXEC
};

DirectToSeen flyDirectTo(const DirectToCase& c) {
    const GeoPoint start = c.start;
    const double heading = c.heading;
    std::string sql;
    if (std::string(c.first ? c.first : "") == "DCFST")
        sql += fixSql(71, "DCFST", host::travel(start, heading + c.firstAt.relative, c.firstAt.distance));
    if (std::string(c.fix) == "DCTGT") {
        // Keyed where the aircraft will be: on its heading (in HDG SEL, or
        // on the direct leg to a fix dead ahead) or on the straight leg.
        const double before = c.from == From::STRAIGHT_LEG ? SETTLED + ON_STRAIGHT : c.flownFor;
        const GeoPoint keyed = keyedAt(c, start, heading, before);
        sql += fixSql(72, "DCTGT", host::travel(keyed, heading + c.fixAt.relative, c.fixAt.distance));
    }
    TurnsFlightBed b(c.level, start, heading, sql);
    LnavWatch watch(b.bed);
    b.fixtureRouteInHdgSel(heading, c.level.feet > 20000 ? "FL370" : "FL150");
    const auto directTo = [&](const char* fix) {
        b.keys(std::string("cdu key DIR_INTC\ncdu type ") + fix + "\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    };
    switch (c.from) {
        case From::FIRST_LEG: b.keys("run " + std::to_string(c.flownFor) + "\n"); break;
        case From::STRAIGHT_LEG:
            b.keys("run " + std::to_string(SETTLED) + "\n");
            b.ap->pressLnav();
            b.keys("run " + std::to_string(ON_STRAIGHT) + "\n");
            EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name << ": LNAV on the straight leg";
            EXPECT_EQ(b.fms.lnavState.ident, "FIROM") << c.name << ": on the leg to FIROM";
            break;
        case From::DIRECT_LEG:
            directTo(c.first);
            b.ap->pressLnav();
            b.keys("run " + std::to_string(c.flownFor) + "\n");
            EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name << ": LNAV on the first direct leg";
            EXPECT_EQ(b.fms.lnavState.ident, c.first) << c.name << ": on the first direct leg";
            if (c.firstAt.distance > 0) {
                EXPECT_TRUE(b.fms.lnavState.arcSteering) << c.name << ": in its start turn";
            }
            break;
    }

    DirectToSeen seen;
    directTo(c.fix);
    const FlightPlan& plan = b.fms.route.actFpl;
    const int active = plan.activeLegIndex;
    if (active < 0 || active >= plan.legCount()) return seen;
    const FlightPlanLeg& leg = plan.legs[active];
    seen.activeAtExec = leg.isDiscontinuity() ? "(discontinuity)" : leg.wpt.ident;
    seen.madeActive = leg.wpt.ident == c.fix && leg.pathMode == PATH_DIRECT && !leg.merged;
    if (!seen.madeActive) return seen;
    if (b.ap->rollMode != ROLL_LNAV) b.ap->pressLnav();

    GeoPoint pathEnd = endOf(leg.path.back());
    const GeoPoint fix{leg.wpt.latitude, leg.wpt.longitude};
    b.flyUntil(
        900, [&] { return seen.passed || !seen.keptActive; },
        [&] {
            seen.seconds += 0.05;
            if (plan.activeLegIndex != active) {
                seen.passed = true;
                seen.fromPathEnd = host::distanceNm(b.here(), pathEnd);
                seen.fromFix = host::distanceNm(b.here(), fix);
                return;
            }
            const FlightPlanLeg& now = plan.legs[active];
            seen.keptActive = now.wpt.ident == c.fix && !now.merged;
            seen.lnavThroughout = seen.lnavThroughout && b.ap->rollMode == ROLL_LNAV;
            if (seen.seconds > 20) seen.offPath = std::max(seen.offPath, std::fabs(b.fms.lnavState.crossTrack));
        });
    // Keyed in the start turn of another direct leg, the DIRECT TO swung the
    // wings twice on its way into the new turn, laid from wings level; laid
    // from the bank it is keyed in, it is one turn.
    expectWatchHeld(watch, c.name);
    return seen;
}

// From the first leg of a plan typed in the air, in HDG SEL: ADLOX straight
// ahead from the far side of it (at FL350 its leg, the end of which lies
// behind the aircraft, is passed before the DIRECT TO; at 8000 ft the route
// turns back 166 degrees at it), fixes of the test's beside and behind, and
// within the circle of the turn. From the
// straight leg ADLOX-FIROM in LNAV: its own fix, a fix beside, and ADLOX
// just passed. From a direct leg to ADLOX dead ahead flown for 30 s: FIROM
// 30 degrees right, fixes beside and behind; and a DIRECT TO keyed in the
// start turn of another. At 250 kt at 8000 ft and at M.78 at FL350.
//
// Each way the DIRECT TO was lost: the fix just passed was refused as the
// plan's insertion refuses a fix just before the line it goes on (no MOD, no
// word, LNAV on the leg after it, which it would not engage on); a fix
// nearer than a fly-by turn of the angle anticipates (3.7 turn radii for a
// fix behind) did not "fit", though the turn ends on the way to it, and the
// discontinuity put before the direct leg left it without a path (sequenced
// at once: the discontinuity active, LNAV off), or, the plan's first leg,
// it was merged and passed by; the route turning
// back 166 degrees at ADLOX laid a fly-by turn that ended 11 NM short of it,
// where ADLOX was sequenced; a turn of more than half round laid as one arc
// was flown 0.6 to 1.5 NM off, and to a fix within its circle LNAV circled
// for 900 s without reaching it.
TEST(DirectToKeptFlight, TheFixStaysActiveUntilPassedWithLnavEngaged) {
    const TurnsFlightLevel low{8000, 250, 0, 0, 0};
    const TurnsFlightLevel high{35000, 266, 0.78, 0, 0};
    const GeoPoint farSideOfAdlox{47.476037, 8.684950};  // ADLOX 22.8 NM ahead on 223.5
    const GeoPoint adloxAheadOfFirom{47.890828, 9.277531};  // on 224: ADLOX ahead, FIROM 30 right at 20 NM
    const GeoPoint onFirstLeg = host::travel(ADLOX, 225, 12);
    const DirectToCase rows[] = {
        {"first leg, ADLOX ahead once its leg is passed", low, From::FIRST_LEG, farSideOfAdlox, 223.5, nullptr, {},
         SETTLED, "ADLOX", {}},
        {"first leg, a fix 90 right", low, From::FIRST_LEG, onFirstLeg, 45, nullptr, {}, SETTLED, "DCTGT", {90, 12}},
        {"first leg, a fix 150 left", low, From::FIRST_LEG, onFirstLeg, 45, nullptr, {}, SETTLED, "DCTGT",
         {-150, 12}},
        {"straight leg, its own fix FIROM", low, From::STRAIGHT_LEG, onStraight(26), STRAIGHT, nullptr, {}, 0, "FIROM",
         {}},
        {"straight leg, a fix 90 left", low, From::STRAIGHT_LEG, onStraight(6), STRAIGHT, nullptr, {}, 0, "DCTGT",
         {-90, 12}},
        {"straight leg, ADLOX just passed", low, From::STRAIGHT_LEG, onStraight(6), STRAIGHT, nullptr, {}, 0, "ADLOX",
         {}},
        {"direct leg, FIROM 30 right", low, From::DIRECT_LEG, adloxAheadOfFirom, 224, "ADLOX", {}, 30, "FIROM", {}},
        {"direct leg, a fix 90 left", low, From::DIRECT_LEG, adloxAheadOfFirom, 224, "ADLOX", {}, 30, "DCTGT",
         {-90, 12}},
        {"direct leg, a fix 150 right", low, From::DIRECT_LEG, adloxAheadOfFirom, 224, "ADLOX", {}, 30, "DCTGT",
         {150, 12}},
        {"direct leg in its start turn, a fix 60 right", low, From::DIRECT_LEG, adloxAheadOfFirom, 224, "DCFST",
         {90, 15}, 12, "DCTGT", {60, 14}},
        {"first leg, a fix 100 right at 4 NM, within the turn", low, From::FIRST_LEG, onFirstLeg, 45, nullptr, {},
         SETTLED, "DCTGT", {100, 4}},
        {"FL350, first leg, a fix 90 right at 10 NM, within the turn", high, From::FIRST_LEG, onFirstLeg, 45, nullptr,
         {}, SETTLED, "DCTGT", {90, 10}},
        {"FL350, first leg, ADLOX ahead once its leg is passed", high, From::FIRST_LEG, farSideOfAdlox, 223.5,
         nullptr, {}, SETTLED, "ADLOX", {}},
        {"FL350, direct leg, FIROM 30 right", high, From::DIRECT_LEG, adloxAheadOfFirom, 224, "ADLOX", {}, 30,
         "FIROM", {}},
        {"FL350, direct leg, a fix 150 left", high, From::DIRECT_LEG, adloxAheadOfFirom, 224, "ADLOX", {}, 30,
         "DCTGT", {-150, 22}},
    };
    for (const DirectToCase& c : rows) {
        const DirectToSeen seen = flyDirectTo(c);
        std::printf("[ flight   ] %s: active at EXEC %s, passed %d after %.0f s, %.2f NM from the path's end, "
                    "%.2f from the fix, %.2f NM off the path\n",
                    c.name, seen.activeAtExec.c_str(), seen.passed, seen.seconds, seen.fromPathEnd, seen.fromFix,
                    seen.offPath);
        EXPECT_TRUE(seen.madeActive) << c.name << ": the active leg at EXEC is " << seen.activeAtExec;
        if (!seen.madeActive) continue;
        EXPECT_TRUE(seen.keptActive) << c.name << ": another leg became active before the fix was passed";
        EXPECT_TRUE(seen.passed) << c.name << ": the fix was never passed";
        EXPECT_TRUE(seen.lnavThroughout) << c.name << ": LNAV left before the fix";
        // The fix is passed over, or abeam its fly-by turn's middle.
        EXPECT_LT(seen.fromPathEnd, 0.3) << c.name << ": sequenced away from the path's end";
        EXPECT_LT(seen.fromFix, 2.0) << c.name << ": sequenced away from the fix";
        // The hand-over onto the straight part, which leaves the last sixth of
        // the turn to the straight's steering, included.
        EXPECT_LT(seen.offPath, 0.8) << c.name << ": off the direct leg's path";
    }
}

}  // namespace direct_to_kept
