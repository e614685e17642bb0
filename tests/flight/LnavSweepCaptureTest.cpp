// LNAV's capture of a line over its envelope, flown closed loop on CMD A as
// a crew sets it up on the fixture route XALP/XBRV via ADLOX FIROM GAMUR: the
// aircraft placed on an intercept heading in HDG SEL, DIR INTC with FIROM on
// INTC LEG TO and a course on INTC CRS, EXEC and LNAV. Every case is held to
// the LNAV watch's invariants (tests/flight/LnavFlightBed.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/LnavSweepLevels.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TurnsFlightBed.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace lnav_sweep_capture {

using host::GeoPoint;

const GeoPoint FIROM{47.8, 8.8};

// The typed route and the crew's performance data, in HDG SEL on the
// heading the aircraft was placed on.
void routeInHdgSel(TurnsFlightBed& b, double heading) {
    b.fixtureRouteInHdgSel(heading);
    b.keys("run 0.2\n");
}

// A capture: the line's course into FIROM; the heading closes on it at the
// angle from its left (negative: from its right), offset NM off it when the
// crew's keys are done, on a heading that meets it `before` NM before FIROM.
struct Capture {
    std::string name;
    TurnsFlightLevel level;
    double course, angle, offset, before;
    double settle = 10;  // s in HDG SEL before the keys
    // Whether the offset is where LNAV engages (the aircraft placed back by
    // the settling and the keys at its speed), or where it is placed.
    bool offsetAtEngagement = false;
    // Placed here instead, on the heading course + angle.
    std::optional<GeoPoint> place = std::nullopt;
    // The speed the crew left on the MCP, when not the level's: kt, or a
    // Mach above 0; SPEED left on.
    double mcpKnots = 0, mcpMach = 0;
    // Flown on until settled on the line after the fix (FIROM-GAMUR), not
    // only on the line captured.
    bool throughNextFix = false;
};

// What a capture showed beside the watch's invariants.
// Seconds on a line past the fix after the captured line that end a case:
// the capture and the turn at its fix are over.
constexpr double SETTLED = 40;

struct CaptureSeen {
    bool refused = false;     // LNAV not engaged: the engagement test refused it
    double engagedOff = -1;   // NM off the line where LNAV engaged
    double turnBegunOff = -1; // NM off it where the bank first passed 5 degrees
    double finalOff = 0;      // NM off the path at the end
    bool onTheLine = false;   // the flight ended on a line of the route, settled
    std::string broken;
};

// The place the aircraft starts from, on its heading to the line.
GeoPoint placeFor(const Capture& c, double groundSpeed) {
    if (c.place) return *c.place;
    const double heading = c.course + c.angle;
    const GeoPoint meet = host::travel(FIROM, c.course + 180, c.before);
    double along = std::fabs(c.offset / std::sin(c.angle * host::kDegToRad));
    // The settling and the keys (some 1.5 s) at its ground speed.
    if (c.offsetAtEngagement) along += groundSpeed * (c.settle + 1.5) / 3600.0;
    return host::travel(meet, heading + 180, along);
}

CaptureSeen flyCapture(const Capture& c, double trueKnots) {
    if (!sweepCaseWanted(c.name)) return {};
    const double heading = normalize360(c.course + c.angle);
    TurnsFlightBed b(c.level, placeFor(c, trueKnots), heading);
    traceSweepCase(b.bed, c.name);
    if (c.mcpMach > 0) {
        if (!b.ap->isMachSelected()) b.ap->toggleIasMach();
        b.ap->setMcpMach(float(c.mcpMach));
    } else if (c.mcpKnots > 0) {
        if (b.ap->isMachSelected()) b.ap->toggleIasMach();
        b.ap->setMcpIas(int(c.mcpKnots));
    }
    routeInHdgSel(b, heading);
    if (c.mcpKnots > 0) b.ap->setMcpIas(float(c.mcpKnots));
    b.keys("run " + std::to_string(c.settle) + "\n");
    LnavWatch watch(b.bed);
    b.interceptLegTo("FIROM", c.course);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    CaptureSeen seen;
    const LnavState& l = b.fms.lnavState;
    if (b.ap->rollMode != ROLL_LNAV) {
        // Refused by the engagement test (a heading that never meets the
        // line before the fix), or left at once with its message: the
        // crew's to mend, no capture to watch.
        seen.refused = true;
        std::printf("[ sweep    ] %s: not engaged, %s\n", c.name.c_str(),
                    b.fms.messages.empty() ? "refused" : b.fms.messages.back().text.c_str());
        return seen;
    }
    seen.engagedOff = std::fabs(l.crossTrack);
    // Flown until the aircraft has been on a line for a while, or LNAV has
    // ended (the end of the route, a discontinuity).
    double settled = 0, flownFor = 0;
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto beyondFix = [&] {
        return !c.throughNextFix ||
               (plan.activeLegIndex < plan.legCount() && plan.legs[plan.activeLegIndex].wpt.ident == "GAMUR");
    };
    b.flyUntil(
        3000, [&] { return settled > SETTLED || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            if (seen.turnBegunOff < 0 && std::fabs(b.world().flight.state.bank) > 5)
                seen.turnBegunOff = std::fabs(l.crossTrack);
            settled = watch.onLine() && beyondFix() ? settled + 0.05 : 0;
            flownFor += 0.05;
        });
    // A roll hold left after LNAV is watched for a while.
    if (b.ap->rollMode != ROLL_LNAV) b.keys("run 60\n");
    if (c.throughNextFix)
        std::printf("[ sweep    ] %s: %.0f s flown, LNAV %s, active fix %s\n", c.name.c_str(), flownFor,
                    b.ap->rollMode == ROLL_LNAV ? "engaged" : "not engaged",
                    plan.activeLegIndex < plan.legCount() ? plan.legs[plan.activeLegIndex].wpt.ident.c_str() : "-");
    seen.onTheLine = settled > SETTLED;
    seen.finalOff = std::fabs(l.crossTrack);
    // Still off a line when the time is up, LNAV engaged.
    const bool unsettled = !seen.onTheLine && b.ap->rollMode == ROLL_LNAV;
    seen.broken = watch.report("capture", c.name, {{"unsettledAtTimeUp", unsettled ? 1.0 : 0.0, 0}});
    std::printf("[ sweep    ] %s: engaged %.2f off, turn begun %.2f off, reversals %d of %d, beyond %.3f "
                "(late capture's %.2f), off %.3f, track beyond %.1f\n",
                c.name.c_str(), seen.engagedOff, seen.turnBegunOff, watch.reversals, watch.reversalsAllowed,
                watch.beyondLine, watch.lateCaptureNeed, watch.offLine, watch.headingBeyond);
    return seen;
}



// The issue's captures: at FL350 near the fix (88 degrees, the intercept point
// 2 NM before FIROM, 11.7 NM off, 30 kt of wind from 300 and from 120), and
// inside 3 NM at 90 degrees 25 NM before it.
TEST(LnavSweepCapture, AtAltitudeNearTheFixAndInsideItsLead) {
    const TurnsFlightLevel fl350{35000, 270, 0.78, 300, 30}, fl350Back{35000, 270, 0.78, 120, 30};
    const TurnsFlightLevel fl350Calm{35000, 270, 0.78, 0, 0};
    const Capture cases[] = {
        {"FL350 88 deg 11.7 NM off 2 NM before the fix wind 300/30", fl350, 29, 88, 11.7, 2},
        {"FL350 88 deg 11.7 NM off 2 NM before the fix wind 120/30", fl350Back, 29, 88, 11.7, 2},
        {"FL350 90 deg 2.3 NM off 25 NM before the fix calm", fl350Calm, 29, 90, 2.3, 25},
    };
    for (const Capture& c : cases) {
        const CaptureSeen seen = flyCapture(c, 450);
        EXPECT_EQ(seen.broken, "") << c.name;
    }
}

// At FL370 in 60 kt of wind, the MCP's speed at the speed flown (257 kt),
// above what the aircraft reaches there (290 kt) and below it (230 kt), SPEED
// on: captures of the 029 line into FIROM on an intercept heading, the wind
// from each quarter of it and from 120 (the heading 074 tracking 068, the
// heading's meeting point carried on to the fix as the capture turn came
// due); flown on through FIROM. CI flies the case of the wind from 120 from
// 47.692245N 8.372319E (LNAV engaged 12.6 NM before FIROM along the line
// and 10.8 NM left of it), one at 90 degrees from the right 3 NM off,
// the wind across from the left and the MCP below the speed flown, and one
// at 45 degrees from the right 1 NM off in the wind from 120.
TEST(LnavSweepCapture, AtFl370InAStrongWind) {
    const double windsFrom[] = {120, 29, 119, 209, 299};
    const double mcps[] = {257, 290, 230};
    const double angles[] = {45, 90};
    const double offsets[] = {10.8, 3, 1};
    const bool whole = sweepWholeGrid();
    {
        const Capture issue{"FL370 wind 120/60 MCP 257 kt heading 074 from 47.692245N 8.372319E",
                            {37000, 257, 0, 120, 60}, 29, 45, 0, 0, 10, false, GeoPoint{47.692245, 8.372319}};
        EXPECT_EQ(flyCapture(issue, 460).broken, "") << issue.name;
    }
    for (double from : windsFrom)
        for (double mcp : mcps)
            for (double angle : angles)
                for (double offset : offsets)
                    for (int side : {1, -1}) {
                        // And one that passes FIROM on its line 9 degrees
                        // off the course: the turn after it, laid to a
                        // straight into GAMUR, laid again from there.
                        const bool corner = (from == 299 && mcp == 230 && angle == 90 && offset == 3 && side == -1) ||
                                            (from == 120 && mcp == 257 && angle == 45 && offset == 1 && side == -1);
                        if (!whole && !corner) continue;
                        char name[160];
                        std::snprintf(name, sizeof name, "FL370 wind %03.0f/60 MCP %.0f kt %s %.0f deg %.1f NM off 10 NM before",
                                      from, mcp, side > 0 ? "from left" : "from right", angle, offset);
                        Capture c{name, {37000, 257, 0, from, 60}, 29, side * angle, offset, 10, 1, true};
                        c.mcpKnots = mcp;
                        EXPECT_EQ(flyCapture(c, 460).broken, "") << name;
                    }
}

// The capture at FL350 90 degrees to the line 25 NM before the fix, flown
// through the 63 degree turn after it, with the crew's speed on the MCP above
// what the aircraft can reach (340 kt: the A/T holds it at the Mach limit),
// at it (M.82), at the speed flown and below it: every turn is laid for the
// speed the aircraft flies it at.
TEST(LnavSweepCapture, WhateverSpeedTheMcpHolds) {
    const TurnsFlightLevel fl350{35000, 270, 0, 0, 0};
    struct Row {
        const char* name;
        double knots, mach;
    };
    const Row rows[] = {
        {"MCP 340 kt, beyond the Mach limit", 340, 0},
        {"MCP M.82", 0, 0.82},
        {"MCP 270 kt, as flown", 270, 0},
        {"MCP 240 kt, below", 240, 0},
    };
    for (const Row& r : rows) {
        Capture c{std::string("FL350 90 deg 2.5 NM off 25 NM before the fix calm ") + r.name, fl350, 29, 90, 2.5, 25};
        c.mcpKnots = r.knots;
        c.mcpMach = r.mach;
        c.throughNextFix = true;
        const CaptureSeen seen = flyCapture(c, 460);
        EXPECT_EQ(seen.broken, "") << c.name;
    }
}

// Captures from intercept headings of 10 to 135 degrees, from either side,
// 0.3 to 20 NM off, the intercept point 2 to 30 NM before the fix, at each
// level, calm and with 30 kt across.
TEST(LnavSweepCapture, FromAnInterceptHeading) {
    const double angles[] = {10, 30, 45, 60, 90, 135};
    const double offsets[] = {0.3, 1, 3, 8, 20};
    const double befores[] = {2, 10, 30};
    const bool whole = sweepWholeGrid();
    for (const SweepLevel& level : SWEEP_LEVELS)
        for (double across : SWEEP_WINDS)
            for (double angle : angles)
                for (double offset : offsets)
                    for (double before : befores)
                        for (int side : {1, -1}) {
                            // CI's corners: the steepest and shallowest at the
                            // lowest and highest levels, near the fix; one in
                            // the wind across.
                            const bool calmCorner = side == 1 && across == 0 && before == 10 &&
                                                    ((angle == 45 && offset == 3) || (angle == 135 && offset == 1)) &&
                                                    (&level == &SWEEP_LEVELS[1] || &level == &SWEEP_LEVELS[3]);
                            const bool windCorner = side == 1 && across == -90 && before == 10 && angle == 60 &&
                                                    offset == 3 && &level == &SWEEP_LEVELS[1];
                            // And the shallowest near the line, 0.3 NM off
                            // at 10 degrees: held, not steepened for a few
                            // seconds and eased at once again; at 250 kt, and
                            // at M.78 in the wind (6 degrees closing), where
                            // the turn between the rolls is slow.
                            const bool shallowCorner =
                                angle == 10 && offset == 0.3 &&
                                ((across == 0 && before == 2 && &level == &SWEEP_LEVELS[1]) ||
                                 (side == -1 && across == -90 && before == 30 && &level == &SWEEP_LEVELS[3]));
                            // And that one at altitude in the wind, rolled to
                            // LNAV's limit and handed to the straight steering
                            // while still rolling in: handed over without a
                            // step, not rolled on past the limit.
                            const bool highCorner = across == 90 && side == -1 && before == 2 && angle == 10 &&
                                                    offset == 0.3 && &level == &SWEEP_LEVELS[3];
                            // And one at M.78 that passes its fix still
                            // turning onto the line: the turn after the fix
                            // laid for the speed flown, and, out of the
                            // arc's reach, left for a capture of the next
                            // line.
                            const bool passedCorner = side == -1 && across == -90 && angle == 60 && offset == 8 &&
                                                      before == 2 && &level == &SWEEP_LEVELS[3];
                            // And a capture at 135 degrees 2 NM before the
                            // fix, which passes it well off the line: the
                            // line beyond it stays where it was laid as the
                            // predictions come in.
                            const bool passedOffCorner = across == 0 && side == -1 && angle == 135 &&
                                                         offset == 1 && before == 2 && &level == &SWEEP_LEVELS[1];
                            // And one at FL220 whose capture, begun inside
                            // its lead, still rolls out over the fix, banked
                            // away from the turn laid there: the next line is
                            // captured, not that turn chased.
                            const bool rollingCorner = across == -90 && side == -1 && angle == 30 && offset == 0.3 &&
                                                       before == 2 && &level == &SWEEP_LEVELS[2];
                            // And one at 135 degrees at M.78 whose heading
                            // meets the line past the fix: LNAV sequences the
                            // fix at once and turns 138 degrees onto the next
                            // leg, reaching its end 9.6 NM off the line, abeam
                            // it on the straight laid to it.
                            const bool pastFixCorner = across == 90 && side == 1 && angle == 135 && offset == 8 &&
                                                       before == 2 && &level == &SWEEP_LEVELS[3];
                            // And one at 250 kt 2 NM before the fix whose
                            // DIRECT TO left a discontinuity after it: closed
                            // by the crew, the capture flies on past FIROM.
                            const bool closedCorner = across == 0 && side == 1 && angle == 90 && offset == 1 &&
                                                      before == 2 && &level == &SWEEP_LEVELS[1];
                            // And two 2 NM before the fix that pass it on
                            // the line still turning, the turn over it and
                            // the join onto FIROM-GAMUR laid from the fix:
                            // at M.78 rolling out the other way, at FL220
                            // rolling out the same way. Laid again from the
                            // aircraft, GAMUR, the route's end, is reached
                            // wings level, not in the join's turn.
                            const bool rolledOutCorner =
                                across == 0 && before == 2 &&
                                ((side == -1 && angle == 30 && offset == 0.3 && &level == &SWEEP_LEVELS[3]) ||
                                 (side == 1 && angle == 60 && offset == 8 && &level == &SWEEP_LEVELS[2]));
                            // And two at 180 kt whose heading meets the line
                            // past the fix, the wind across from the side
                            // they come from: the turn after it, laid in two
                            // halves, flown round as one turn, not handed on
                            // to the second half 53 degrees early and chased
                            // on its chords at twice the arc's bank (318
                            // degrees into a headwind); and held on its arc
                            // where a tailwind carried it outside at LNAV's
                            // bank limit, not closed on it 40 degrees ahead
                            // of its track and through it (236 degrees).
                            const bool halvesCorner = across == -90 * side && angle == 135 && offset == 8 &&
                                                      before == 2 && &level == &SWEEP_LEVELS[0];
                            // And one at M.78 whose 240 degree turn past
                            // the fix is laid steeper than LNAV's bank limit
                            // at its start, in a tailwind: flown at the limit
                            // without the turn-rate loop winding up, so that
                            // the rest of the turn is not held tight inside
                            // its arc and rolled out onto the next line with
                            // a swing each way.
                            const bool limitedCorner = across == -90 && side == 1 && angle == 135 && offset == 3 &&
                                                       before == 2 && &level == &SWEEP_LEVELS[3];
                            // And one at M.78 turning back to the line it
                            // passed as it reaches the fix, the next leg's
                            // turn the same way round: the bank held through
                            // the fix, not rolled out for a moment and back
                            // to LNAV's limit, past it.
                            const bool turnBackCorner = across == -90 && side == 1 && angle == 30 && offset == 1 &&
                                                        before == 2 && &level == &SWEEP_LEVELS[3];
                            // And one at M.78 that passes the fix still
                            // turning the other way, its capture of the next
                            // line not ending before GAMUR: the turn laid from
                            // the aircraft is entered on its arc, after the
                            // straight LNAV rolls the bank out on, and GAMUR,
                            // the route's end, is reached wings level.
                            const bool lateTurnCorner = across == 90 && side == -1 && angle == 90 && offset == 1 &&
                                                        before == 2 && &level == &SWEEP_LEVELS[3];
                            // And one at 250 kt begun inside its lead in the
                            // wind across, 60 degrees 1 NM off 2 NM before the
                            // fix: carried past the line, it was reached; what
                            // is left beyond it as the fix is sequenced is the
                            // capture's overshoot, not a line never reached.
                            const bool overshootCorner = across == -90 && side == -1 && angle == 60 && offset == 1 &&
                                                         before == 2 && &level == &SWEEP_LEVELS[1];
                            const bool corner = calmCorner || windCorner || shallowCorner || highCorner ||
                                                passedCorner || passedOffCorner || rollingCorner || pastFixCorner ||
                                                closedCorner || rolledOutCorner || halvesCorner || limitedCorner ||
                                                turnBackCorner || lateTurnCorner || overshootCorner;
                            if (!whole && !corner) continue;
                            char name[160];
                            std::snprintf(name, sizeof name, "%s %s %s %.0f deg %.1f NM off %.0f NM before",
                                          level.name, windAcrossName(across).c_str(), side > 0 ? "from left" : "from right",
                                          angle, offset, before);
                            Capture c{name, withWindAcross(level.level, 29, across), 29, side * angle, offset, before, 1,
                                      true};
                            const CaptureSeen seen = flyCapture(c, level.trueKnots);
                            EXPECT_EQ(seen.broken, "") << name;
                            // CI's corners are all flown: one refused would
                            // pass its watch unflown. (The halves' from the
                            // right is abeam past FIROM 8 NM off when the
                            // keys are done, FIROM sequenced in HDG SEL: the
                            // turn onto the next line is laid from the
                            // aircraft for LNAV to engage on.)
                            if (corner) EXPECT_FALSE(seen.refused) << name;
                        }
}


// DIR INTC with FIROM, the active fix, on INTC LEG TO is a DIRECT TO; 2 NM
// before FIROM at 250 kt its turn onto FIROM-GAMUR does not fit, and a
// discontinuity goes in after FIROM. The intercept course typed next changes
// only the active leg: the discontinuity stays, on LEGS for the crew to
// close. Closed (GAMUR from 3L onto 2L), LNAV flies the capture through
// FIROM onto GAMUR; left open, LNAV ends at FIROM with DISCONTINUITY.
TEST(LnavSweepCapture, TheDiscontinuityADirectLegsTurnLeftStaysUntilTheCrewClosesIt) {
    const TurnsFlightLevel level = SWEEP_LEVELS[1].level;
    const Capture c{"250 kt 8000 ft 90 deg 1 NM off 2 NM before", level, 29, 90, 1, 2, 1, true};
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "left open");
        TurnsFlightBed b(level, placeFor(c, SWEEP_LEVELS[1].trueKnots), 119);
        routeInHdgSel(b, 119);
        b.keys("run 1\n");
        b.interceptCourseTyped("FIROM", 29);
        const FlightPlan& mod = b.fms.route.modFpl;
        ASSERT_LT(mod.activeLegIndex + 2, mod.legCount());
        EXPECT_EQ(mod.legs[mod.activeLegIndex].wpt.ident, "FIROM");
        EXPECT_EQ(mod.legs[mod.activeLegIndex].pathMode, PATH_INTERCEPT);
        EXPECT_TRUE(mod.legs[mod.activeLegIndex + 1].isDiscontinuity());
        EXPECT_TRUE(std::any_of(b.fms.messages.begin(), b.fms.messages.end(),
                                [](const auto& m) { return m.text == "DISCO INSRTD AFTR FIROM"; }));
        if (closed) {
            b.keys("cdu key 3L\nrun 0.2\ncdu key 2L\nrun 0.2\n");
            EXPECT_EQ(mod.legs[mod.activeLegIndex + 1].wpt.ident, "GAMUR");
            EXPECT_FALSE(mod.legs[mod.activeLegIndex + 1].isDiscontinuity());
        }
        b.keys("cdu key EXEC\nrun 0.2\n");
        b.ap->pressLnav();
        b.bed.frame(0.05);
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
        const FlightPlan& plan = b.fms.route.actFpl;
        const auto activeFix = [&] {
            return plan.activeLegIndex < plan.legCount() ? plan.legs[plan.activeLegIndex].wpt.ident : std::string();
        };
        b.flyUntil(
            120, [&] { return activeFix() == "GAMUR" || b.ap->rollMode != ROLL_LNAV; }, [] {});
        if (closed) {
            EXPECT_EQ(activeFix(), "GAMUR");
            EXPECT_EQ(b.ap->rollMode, ROLL_LNAV);
        } else {
            EXPECT_NE(b.ap->rollMode, ROLL_LNAV);
            EXPECT_TRUE(std::any_of(b.fms.messages.begin(), b.fms.messages.end(),
                                    [](const auto& m) { return m.text == "DISCONTINUITY"; }));
        }
    }
}

// The leg after the intercept leg's fix, the route's last: its length and
// its course where it arrives at GAMUR.
const GeoPoint GAMUR{48.0, 8.6};
double firomGamurNm() { return host::distanceNm(FIROM, GAMUR); }
double firomGamurCourseAtGamur() { return normalize360(host::courseDeg(GAMUR, FIROM) + 180); }

// The turn over FIROM onto FIROM-GAMUR (63 degrees left, 14.5 NM) after a
// capture of the 029 line: where the leg has room, its line is joined well
// before GAMUR and GAMUR passed along it, not reached on a slant from the
// turn's end beside the line. Watched from the world's position.
TEST(LnavSweepCapture, TheLineAfterTheInterceptLegsFixJoinedBeforeItsFix) {
    const double legLength = firomGamurNm();
    const double legCourse = firomGamurCourseAtGamur();
    struct Row {
        const char* name;
        TurnsFlightLevel level;
        double trueKnots;
        bool corner;  // flown in CI
    };
    const Row rows[] = {
        {"180 kt 5000 ft calm", {5000, 180, 0, 0, 0}, 195, false},
        {"250 kt 8000 ft calm", {8000, 250, 0, 0, 0}, 283, false},
        {"250 kt 8000 ft wind 240/30", {8000, 250, 0, 240, 30}, 283, true},
    };
    for (const Row& r : rows) {
        const std::string name = std::string("joined after FIROM ") + r.name;
        if ((!r.corner && !sweepWholeGrid()) || !sweepCaseWanted(name)) continue;
        const Capture c{name, r.level, 29, 45, 3, 10, 1, true};
        const double heading = normalize360(c.course + c.angle);
        TurnsFlightBed b(c.level, placeFor(c, r.trueKnots), heading);
        traceSweepCase(b.bed, name);
        routeInHdgSel(b, heading);
        b.keys("run 1\n");
        LnavWatch watch(b.bed);
        b.interceptLegTo("FIROM", c.course);
        b.ap->pressLnav();
        b.bed.frame(0.05);
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV) << name;
        // NM along FIROM-GAMUR where the aircraft came within 0.1 NM of it
        // for good; the track's angle to it abeam GAMUR.
        double within = -1, trackAtFix = -1;
        b.flyUntil(
            1200, [&] { return trackAtFix >= 0 || b.ap->rollMode != ROLL_LNAV; },
            [&] {
                const host::FlightState& s = b.world().flight.state;
                const WorldLinePosition p = worldOnLine(FIROM, GAMUR, s.position);
                if (p.alongTrack <= 0) return;
                if (std::fabs(p.crossTrack) > 0.1) within = -1;
                else if (within < 0) within = p.alongTrack;
                if (p.alongTrack >= legLength)
                    trackAtFix = std::fabs(normalize180(s.track - legCourse));
            });
        std::printf("[ sweep    ] %s: on the line %.2f NM after FIROM (leg %.2f), track %.1f deg off at GAMUR\n",
                    name.c_str(), within, legLength, trackAtFix);
        EXPECT_GE(within, 0) << name << ": never on FIROM-GAMUR before GAMUR";
        EXPECT_LT(within, legLength - 3) << name << ": on FIROM-GAMUR only near GAMUR";
        EXPECT_LT(trackAtFix, 3) << name << ": GAMUR reached off the leg's course";
        EXPECT_EQ(watch.broken(), "") << name;
    }
}

// High up, the turn law's bank (19.5 degrees above FL350) lays the turn over
// FIROM onto FIROM-GAMUR (63 degrees left, 14.5 NM) some 9 NM round at
// M.78-.82, and GAMUR, the route's end, lies inside its circle: no join and
// no straight to GAMUR. The turn is laid with more bank, up to LNAV's own:
// the least that joins the line before GAMUR, or else leaves a straight to
// it to roll out on. GAMUR is passed wings level, on the leg's course where
// it was joined, and LNAV ends there without leaving the roll hold banked.
TEST(LnavSweepCapture, TheTurnAfterTheInterceptLegsFixHighUpReachesTheNextFixRolledOut) {
    const double legLength = firomGamurNm();
    const double legCourse = firomGamurCourseAtGamur();
    struct Row {
        const char* name;
        TurnsFlightLevel level;
        double trueKnots;
        bool corner;  // flown in CI
        double angle, offset, before;  // the capture: degrees, NM off, NM before FIROM
        double mcpMach;                // the crew's Mach on the MCP, SPEED on; 0: the level's
        bool joined;                   // FIROM-GAMUR joined before GAMUR, else a straight to it
    };
    const TurnsFlightLevel fl350{35000, 270, 0.78, 0, 0};
    const Row rows[] = {
        {"FL350 M.78 calm 90 deg 2.5 NM off", fl350, 450, true, 90, 2.5, 25, 0, true},
        {"FL350 MCP M.82 calm 90 deg 2.5 NM off", fl350, 470, false, 90, 2.5, 25, 0.82, false},
        {"FL350 MCP M.82 wind 209/30 45 deg 3 NM off", inWind(fl350, 209, 30), 470, true, 45, 3, 10, 0.82, false},
        {"FL350 M.78 wind 029/30 45 deg 3 NM off", inWind(fl350, 29, 30), 450, false, 45, 3, 10, 0, true},
        {"FL370 M.80 wind 120/60 45 deg 10.8 NM off", inWind({37000, 257, 0.80, 0, 0}, 120, 60), 460, false, 45,
         10.8, 10, 0, false},
    };
    for (const Row& r : rows) {
        const std::string name = std::string("turn after FIROM ") + r.name;
        if ((!r.corner && !sweepWholeGrid()) || !sweepCaseWanted(name)) continue;
        const Capture c{name, r.level, 29, r.angle, r.offset, r.before, 1, true};
        const double heading = normalize360(c.course + c.angle);
        TurnsFlightBed b(c.level, placeFor(c, r.trueKnots), heading);
        traceSweepCase(b.bed, name);
        if (r.mcpMach > 0) b.ap->setMcpMach(float(r.mcpMach));
        routeInHdgSel(b, heading);
        b.keys("run 1\n");
        LnavWatch watch(b.bed);
        b.interceptLegTo("FIROM", c.course);
        b.ap->pressLnav();
        b.bed.frame(0.05);
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV) << name;
        // Where the aircraft came within 0.1 NM of FIROM-GAMUR for good (NM
        // along it); its track's angle to the leg and its bank at GAMUR
        // (abeam, or where LNAV ends the route there).
        double within = -1, trackAtFix = -1, bankAtFix = 0;
        b.flyUntil(
            1200, [&] { return trackAtFix >= 0; },
            [&] {
                const host::FlightState& s = b.world().flight.state;
                const WorldLinePosition p = worldOnLine(FIROM, GAMUR, s.position);
                if (p.alongTrack > 0) {
                    if (std::fabs(p.crossTrack) > 0.1) within = -1;
                    else if (within < 0) within = p.alongTrack;
                }
                if (p.alongTrack >= legLength || b.ap->rollMode != ROLL_LNAV) {
                    trackAtFix = std::fabs(normalize180(s.track - legCourse));
                    bankAtFix = std::fabs(s.bank);
                }
            });
        const double distanceToFix = host::distanceNm(b.here(), GAMUR);
        // The roll hold LNAV leaves at the route's end.
        b.keys("run 30\n");
        const double bankAfter = std::fabs(b.world().flight.state.bank);
        std::printf("[ sweep    ] %s: on the line %.2f NM after FIROM (leg %.2f); at GAMUR (%.2f NM) track %.1f deg "
                    "off, bank %.1f; 30 s on, bank %.1f\n",
                    name.c_str(), within, legLength, distanceToFix, trackAtFix, bankAtFix, bankAfter);
        EXPECT_LT(distanceToFix, 1.0) << name << ": LNAV left the route away from GAMUR";
        EXPECT_LT(bankAtFix, 3) << name << ": GAMUR reached banked";
        EXPECT_LT(bankAfter, 3) << name << ": the roll hold left banked";
        if (r.joined) {
            EXPECT_GE(within, 0) << name << ": never on FIROM-GAMUR before GAMUR";
            EXPECT_LT(trackAtFix, 3) << name << ": GAMUR reached off the leg's course";
        } else {
            // The slant from the turn laid by the turn law's bank met it 37-46
            // degrees off, banked.
            EXPECT_LT(trackAtFix, 35) << name << ": GAMUR reached far off the leg's course";
        }
        EXPECT_EQ(watch.broken(), "") << name;
    }
}

const GeoPoint ADLOX{47.2, 8.3};

// Parallel to a line and beside it: its course; NM right of it (negative
// left); the line LNAV flies: the route's leg ADLOX-FIROM, or an intercept
// leg to FIROM on the course (the aircraft 12 NM before FIROM).
struct Offset {
    std::string name;
    TurnsFlightLevel level;
    double offset;
    bool interceptLeg;
    double trueKnots = 283;  // about, for the crab into the wind
    double course = 29;
};

// Beside the leg ADLOX-FIROM 5 NM past ADLOX, or 12 NM before FIROM.
CaptureSeen flyParallel(const Offset& o) {
    if (!sweepCaseWanted(o.name)) return {};
    const double course = o.interceptLeg ? o.course : host::courseDeg(ADLOX, FIROM);
    const GeoPoint abeam = o.interceptLeg ? host::travel(FIROM, course + 180, 12) : host::travel(ADLOX, course, 5);
    const double heading = crabbedHeading(course, o.level, o.trueKnots);
    TurnsFlightBed b(o.level, host::travel(abeam, course + 90, o.offset), heading);
    traceSweepCase(b.bed, o.name);
    routeInHdgSel(b, heading);
    LnavWatch watch(b.bed);
    if (o.interceptLeg) b.interceptLegTo("FIROM", course);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    CaptureSeen seen;
    const LnavState& l = b.fms.lnavState;
    if (b.ap->rollMode == ROLL_LNAV) seen.engagedOff = std::fabs(l.crossTrack);
    const FlightPlan& plan = b.fms.route.actFpl;
    const int toFix = plan.activeLegIndex;
    // The parallel's own, on the line to FIROM before the turn at it: NM flown
    // from engagement to where the aircraft came within 0.1 NM of the line
    // for good, the most bank, NM beyond the line. Flown on through FIROM.
    double flown = 0, within = -1, bank = 0, settled = 0, beyond = 0;
    b.flyUntil(
        1800, [&] { return settled > SETTLED || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            const host::FlightState& s = b.world().flight.state;
            flown += s.groundSpeed * 0.05 / 3600;
            const FlightPlanLeg* leg = plan.activeLegIndex == toFix ? &plan.legs[toFix] : nullptr;
            const int piece = leg ? leg->carriedValue : -1;
            if (leg && !l.arcSteering &&
                (leg->pathMode == PATH_INTERCEPT ||
                 (piece >= 0 && piece < int(leg->path.size()) && leg->path[piece].turnDirection == TURN_NONE))) {
                bank = std::max(bank, std::fabs(s.bank));
                beyond = watch.beyondLine;
                if (std::fabs(l.crossTrack) > 0.1) within = -1;
                else if (within < 0) within = flown;
            }
            settled = plan.activeLegIndex > toFix && watch.onLine() ? settled + 0.05 : 0;
        });
    if (b.ap->rollMode != ROLL_LNAV) b.keys("run 60\n");
    seen.onTheLine = settled > SETTLED;
    const bool unsettled = !seen.onTheLine && b.ap->rollMode == ROLL_LNAV;
    const bool low = o.level.feet < 10000;
    const double withinBound = low ? 5 : o.level.feet < 30000 ? 6 : 7.5;
    std::vector<SweepFigure> more = {{"unsettledAtTimeUp", unsettled ? 1.0 : 0.0, 0},
                                     {"beyondParallelNm", beyond, 0.05}};
    // From 0.2 to 1.5 NM off, the line is reached within 5 NM flown at low
    // level, 6 NM in the twenties, 7.5 NM higher.
    if (std::fabs(o.offset) >= 0.2 && std::fabs(o.offset) <= 1.5)
        more.push_back({"nmToWithin0.1", within < 0 ? 99 : within, withinBound});
    if (std::fabs(o.offset) < 0.5) more.push_back({"bankBelowHalfNmDeg", bank, 20});
    seen.broken = watch.report("offset", o.name, more);
    std::printf("[ sweep    ] %s: engaged %.2f off, within 0.1 NM %.1f NM on, bank %.1f, reversals %d of %d, beyond "
                "%.3f, off %.3f\n",
                o.name.c_str(), seen.engagedOff, within, bank, watch.reversals, watch.reversalsAllowed,
                watch.beyondLine, watch.offLine);
    return seen;
}


// The issue's offsets: parallel to the 029 line through FIROM on an
// intercept leg, 0.32 and 0.39 NM off at 250 kt at 8000 ft and at FL220.
TEST(LnavSweepOffset, SmallOffsetsClosedWithoutAStep) {
    const TurnsFlightLevel low{8000, 250, 0, 0, 0}, fl220{22000, 291, 0, 0, 0};
    const Offset cases[] = {
        {"250 kt 8000 ft intercept leg 0.32 NM right", low, 0.32, true},
        {"250 kt 8000 ft intercept leg 0.39 NM right", low, 0.39, true},
        {"FL220 intercept leg 0.39 NM left", fl220, -0.39, true},
    };
    for (const Offset& o : cases) EXPECT_EQ(flyParallel(o).broken, "") << o.name;
}

// Parallel offsets of 0.1 to 2.9 NM either side of the route's leg
// ADLOX-FIROM at each level, calm and with 30 kt across. (Engaged parallel
// beyond 3 NM, LNAV holds its engage heading as it always has: no capture
// is ever due from a heading that never meets the line.)
TEST(LnavSweepOffset, ParallelToTheLeg) {
    const double offsets[] = {0.1, 0.2, 0.25, 0.3, 0.32, 0.35, 0.4, 0.5, 0.75, 1, 1.5, 2, 2.9};
    const bool whole = sweepWholeGrid();
    for (const SweepLevel& level : SWEEP_LEVELS)
        for (double across : SWEEP_WINDS)
            for (double offset : offsets)
                for (int side : {1, -1}) {
                    // And the smallest at 180 kt in the wind, placed at the
                    // edge of the bound on the line and carried out by the
                    // wind before LNAV's bank takes hold: not yet on the line.
                    const bool corner = (side == 1 && across == 0 && (offset == 0.25 || offset == 1.5) &&
                                         (&level == &SWEEP_LEVELS[1] || &level == &SWEEP_LEVELS[2])) ||
                                        (side == -1 && across == -90 && offset == 1.5 && &level == &SWEEP_LEVELS[3]) ||
                                        (side == -1 && across == -90 && offset == 0.1 && &level == &SWEEP_LEVELS[0]);
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "%s %s %.2f NM %s", level.name, windAcrossName(across).c_str(),
                                  offset, side > 0 ? "right" : "left");
                    const CaptureSeen seen =
                        flyParallel({name, withWindAcross(level.level, 30, across), side * offset, false, level.trueKnots});
                    EXPECT_EQ(seen.broken, "") << name;
                }
}

}  // namespace lnav_sweep_capture
