// LNAV onto a line from off it, flown on CMD A closed loop in the
// simulator's world as a crew sets it up: from an intercept heading, DIR
// INTC with the fix on INTC LEG TO and the course on INTC CRS, EXEC and
// LNAV; and engaged well beside a route's leg, flown parallel to it. The
// world's true position is measured against the line, a meridian (there a
// rhumb line and a great circle are one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "module/SystemQueries.h"
#include "nav/Nav.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"

namespace {

using host::GeoPoint;

// The line: north from XALP, where the typed route starts.
const GeoPoint LINE_START = TurnsFlightBed::START;
const GeoPoint LINE_FIX = host::travel(TurnsFlightBed::START, 0, 60);
const GeoPoint BEYOND_FIX = host::travel(LINE_FIX, 0, 40);

// Seen of a flight onto the line, NM unless said.
struct CaptureSeen {
    // From the start on: the farthest beyond the line, the most bank
    // (degrees) and the most LNAV may bank at the speed flown.
    TurnOntoLineWatch line;
    double bankWorst = 0, bankAllowed = 0;
    // Off the line where the track first came within 3 degrees of its course.
    double rollOutOffset = -1;
    // Off the line where the bank first passed 5 degrees after LNAV took it.
    double turnBegun = -1;
    // Along the line from where LNAV was engaged to the last place more
    // than 0.1 NM off it; the farthest off from 3 NM past the roll out.
    double withinAlong = -1, settledAfterRollOut = 0;
    bool lnavKept = true;
};

// The bank LNAV may command at the aircraft's speed now, degrees.
double bankAllowedNow(EngagedBed& b) { return b.ap->lnavBankLimit(indicatedAirspeed(b.aircraft)); }

// Flies on in LNAV until this far along the line past the roll out (past
// the start when the track already lies along the line), watching every
// frame.
void flyOntoLine(TurnsFlightBed& b, CaptureSeen& seen, const char* name, double beyondRollOut) {
    seen.line.lineStart = LINE_START;
    seen.line.lineEnd = BEYOND_FIX;
    const double engagedAlong = worldOnLine(LINE_START, BEYOND_FIX, b.here()).alongTrack;
    double rollOutAlong = 1e9;
    LnavWatch watch(b.bed);
    b.flyUntil(
        1200, [&] { return worldOnLine(LINE_START, BEYOND_FIX, b.here()).alongTrack > rollOutAlong + beyondRollOut; },
        [&] {
            const host::FlightState& s = b.world().flight.state;
            const WorldLinePosition x = worldOnLine(LINE_START, BEYOND_FIX, b.here());
            seen.line.see(b.here());
            seen.lnavKept = seen.lnavKept && b.ap->rollMode == ROLL_LNAV;
            seen.bankWorst = std::max(seen.bankWorst, std::fabs(s.bank));
            seen.bankAllowed = std::max(seen.bankAllowed, bankAllowedNow(b));
            if (seen.turnBegun < 0 && std::fabs(s.bank) > 5) seen.turnBegun = std::fabs(x.crossTrack);
            if (std::fabs(x.crossTrack) > 0.1) seen.withinAlong = x.alongTrack - engagedAlong;
            if (seen.rollOutOffset < 0 && std::fabs(host::wrap180(s.track)) < 3) {
                seen.rollOutOffset = std::fabs(x.crossTrack);
                rollOutAlong = x.alongTrack;
            }
            if (x.alongTrack >= rollOutAlong + 3)
                seen.settledAfterRollOut = std::max(seen.settledAfterRollOut, std::fabs(x.crossTrack));
        });
    EXPECT_GE(seen.rollOutOffset, 0) << name << ": never rolled out onto the line";
    expectWatchHeld(watch, name);
}

struct Intercept {
    const char* name;
    TurnsFlightLevel level;
    double angle;   // degrees the heading closes on the line, from its left
    double offset;  // NM off the line where LNAV is engaged
};

// The aircraft on an intercept heading from the line's left, offset NM off
// it, crossing it 20 NM along; the crew sets up the intercept leg to the
// line's fix and engages LNAV.
CaptureSeen captureFromHeading(const Intercept& i) {
    const GeoPoint crossing = host::travel(LINE_START, 0, 20);
    const GeoPoint start = host::travel(crossing, i.angle + 180, i.offset / std::sin(i.angle * NAV_DEG_TO_RAD));
    TurnsFlightBed b(i.level, start, i.angle);
    b.typeRoute({LINE_FIX, BEYOND_FIX});
    b.keys("cdu key DIR_INTC\ncdu type WPT01\ncdu key 6R\nrun 0.2\ncdu type 000\ncdu key 6R\nrun 0.2\n");
    // The course is taken at the first press or, from the direct leg INTC
    // LEG TO made, at the second.
    if (!b.fms.scratchpad.empty()) b.keys("cdu key 6R\nrun 0.2\n");
    b.keys("cdu key EXEC\nrun 0.2\n");
    const FlightPlan& plan = b.fms.route.actFpl;
    const FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
    EXPECT_EQ(leg.pathMode, PATH_INTERCEPT) << i.name;
    EXPECT_NEAR(host::wrap180(leg.course), 0, 1e-6) << i.name << ": the intercept leg's course";
    b.ap->pressLnav();
    b.bed.frame(0.05);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << i.name << ": LNAV engaged";
    CaptureSeen seen;
    seen.line.arc.turnDirection = TURN_LEFT;
    flyOntoLine(b, seen, i.name, 8);
    return seen;
}

struct Offset {
    const char* name;
    TurnsFlightLevel level;
    double offset;  // NM right of the line, parallel to it
    bool flaps5;
};

// The aircraft beside the route's first leg, parallel to it, LNAV engaged.
CaptureSeen joinFromBeside(const Offset& o) {
    TurnsFlightBed b(o.level, host::travel(LINE_START, 90, o.offset), 0);
    if (o.flaps5) b.keys("event 65698 6144\nwait call mechanisation getFlapAngle = 5 60\n");
    b.typeRoute({LINE_FIX, BEYOND_FIX});
    b.ap->pressLnav();
    b.bed.frame(0.05);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << o.name << ": LNAV engaged";
    CaptureSeen seen;
    seen.line.arc.turnDirection = o.offset > 0 ? TURN_RIGHT : TURN_LEFT;
    flyOntoLine(b, seen, o.name, 10);
    return seen;
}

}  // namespace

// From an intercept heading of 20 to 90 degrees, LNAV engaged outside the
// capture turn's lead, at 250 kt at 8000 ft and at FL220 to FL350: the heading
// is held until the turn onto the line is due, the turn begins where, laid
// with the turn law's bank for the ground speed flown (as a fly-by turn),
// it ends on the line, and it rolls out on the line. FL220's row is the
// whole flight's capture from heading 060 (291 kt, 400 kt true, the wind
// from 330 at 12 kt, 9.4 NM off the line at 42 degrees to it). Begun at the
// fixed 3 NM whatever the turn's radius, and the rest left to the straight
// steering's -0.25 a mile, the turn rolled out a mile short of the line at
// FL220 and took 11 NM more to come within 0.1 NM; a turn needing more than
// 3 NM overshot the line. A right angle is engaged beyond 3 NM at 89
// degrees: the intercept leg's test takes no heading at 90.
TEST(LnavCaptureFlight, TheTurnFromAnInterceptHeadingEndsOnTheLine) {
    const TurnsFlightLevel low{8000, 250, 0, 0, 0}, lowWind{8000, 250, 0, 270, 20};
    const TurnsFlightLevel fl220{22000, 291, 0, 330, 12}, fl350{35000, 266, 0.78, 0, 0};
    const Intercept rows[] = {
        {"250 kt at 8000 ft, 20 degrees", low, 20, 3.5},
        {"250 kt at 8000 ft, 45 degrees", low, 45, 2.5},
        {"250 kt at 8000 ft, 90 degrees", low, 90, 2.5},
        {"250 kt at 8000 ft, 20 kt across, 45 degrees", lowWind, 45, 2.5},
        {"FL220, 20 degrees", fl220, 20, 4.0},
        {"FL220, the whole flight's 42 degrees", fl220, 42, 9.4},
        {"FL220, 89 degrees", fl220, 89, 8.0},
        {"M.78 at FL350, 20 degrees", fl350, 20, 4.0},
        {"M.78 at FL350, 45 degrees", fl350, 45, 6.0},
        {"M.78 at FL350, 89 degrees", fl350, 89, 12.0},
    };
    for (const Intercept& i : rows) {
        const CaptureSeen seen = captureFromHeading(i);
        std::printf("[ flight   ] %s: turn begun %.2f off, rolled out %.3f off, beyond %.3f, within 0.1 NM %.1f NM "
                    "along, %.3f off from 3 NM on, bank %.1f of %.1f\n",
                    i.name, seen.turnBegun, seen.rollOutOffset, seen.line.outside, seen.withinAlong,
                    seen.settledAfterRollOut, seen.bankWorst, seen.bankAllowed);
        EXPECT_TRUE(seen.lnavKept) << i.name << ": LNAV left";
        EXPECT_LT(seen.rollOutOffset, 0.15) << i.name << ": rolled out off the line";
        EXPECT_LT(seen.line.outside, 0.15) << i.name << ": beyond the line";
        EXPECT_LT(seen.settledAfterRollOut, 0.1) << i.name << ": off the line from 3 NM past the roll out";
        EXPECT_LT(seen.bankWorst, seen.bankAllowed + 0.5) << i.name;
    }
}

// Engaged 1.5 NM beside a leg and parallel to it (as after a turn at a fix
// that rolled out there): LNAV turns towards the line at an intercept of its
// own, no more than 30 degrees, then captures it as from a crew's heading.
// The straight steering alone (-0.25 a mile, an intercept of 11 degrees at
// 1.5 NM falling to 2 near the line) was still 0.28 NM off after 290 s at
// 156 kt, some 12 NM. Under 0.1 NM the straight steering flies as always.
TEST(LnavCaptureFlight, ALargeOffsetClosesAtAnInterceptOfLnavsOwn) {
    const TurnsFlightLevel slow{4000, 156, 0, 0, 0}, mid{8000, 200, 0, 0, 0}, fast{8000, 250, 0, 270, 20};
    const TurnsFlightLevel fl220{22000, 291, 0, 330, 12};
    const Offset rows[] = {
        {"156 kt at 4000 ft, flaps 5, right", slow, 1.5, true},
        {"200 kt at 8000 ft, left", mid, -1.5, false},
        {"250 kt at 8000 ft, 20 kt across, right", fast, 1.5, false},
        {"FL220, left", fl220, -1.5, false},
        {"FL220, right", fl220, 1.5, false},
    };
    for (const Offset& o : rows) {
        const CaptureSeen seen = joinFromBeside(o);
        std::printf("[ flight   ] %s: within 0.1 NM %.1f NM along, beyond %.3f, bank %.1f of %.1f\n", o.name,
                    seen.withinAlong, seen.line.outside, seen.bankWorst, seen.bankAllowed);
        EXPECT_TRUE(seen.lnavKept) << o.name << ": LNAV left";
        EXPECT_LT(seen.withinAlong, 8.0) << o.name << ": not within 0.1 NM of the line in 8 NM";
        EXPECT_LT(seen.line.outside, 0.15) << o.name << ": beyond the line";
        EXPECT_LT(seen.bankWorst, seen.bankAllowed + 0.5) << o.name;
    }
    // A quarter of a mile: LNAV's own intercept grown out of the straight
    // steering's, at a gentle bank. The straight steering alone, 3 degrees
    // of bank, took 7 NM to come within 0.1 NM.
    const CaptureSeen near = joinFromBeside({"250 kt at 8000 ft, 0.25 NM right", {8000, 250, 0, 0, 0}, 0.25, false});
    std::printf("[ flight   ] 0.25 NM: bank %.1f, beyond %.3f, within 0.1 NM %.1f NM along\n", near.bankWorst,
                near.line.outside, near.withinAlong);
    EXPECT_LT(near.bankWorst, 20.0) << "a small offset is joined gently";
    EXPECT_LT(near.line.outside, 0.05);
    EXPECT_LT(near.withinAlong, 5.0);
}
