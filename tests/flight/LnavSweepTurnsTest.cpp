// LNAV's turns at fixes over their envelope, flown closed loop on CMD A as
// a crew sets them up: fly-by turns of a route typed on the CDU, the turn
// after a departure's fly-over fix, and a fly-by turn laid again in its
// middle when the crew changes the fix after it (DEL, the new fix typed onto
// the discontinuity, EXEC). Every case is held to the LNAV watch's
// invariants (tests/flight/LnavFlightBed.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "module/DefaultTurnLaw.h"
#include "tests/flight/FlyOverSid.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/LnavSweepLevels.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TurnsFlightBed.h"
#include "tests/support/RouteBuilder.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace lnav_sweep_turns {


using host::GeoPoint;


// NM before a fix a fly-by turn of the angle begins at the level, with 30 kt
// of wind behind: where the aircraft is placed ahead of it.
double anticipationOf(const SweepLevel& l, double turn) {
    double anticipation = 0;
    defaultTurnRadiusForHeadingChange(std::min(std::fabs(turn), 150.0), l.trueKnots + 30, &anticipation,
                                      l.level.feet);
    return anticipation;
}

// The route planned at the speed flown: PERF INIT with the level for CRZ
// ALT and the MCP's speed typed on CRZ, from which the predictions plan
// every leg (at a Mach, without the performance data, every leg is planned
// at the plan's 250 kt, as the fly-by flights do).
void planAsFlown(TurnsFlightBed& b, const TurnsFlightLevel& level) {
    if (level.mach > 0) return;
    b.keys(perfInitKeys(std::to_string(int(level.feet))) + "cdu key CRZ\nrun 0.2\ncdu type " +
           std::to_string(int(level.knots)) + "\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 0.2\ncdu key LEGS\nrun 0.2\n");
}

// Seconds on a line that end a case: the turn is over.
constexpr double SETTLED = 40;
// A piece of the path starting this close to a leg's line (NM) lies on it.
constexpr double ON_THE_LINE = 0.02;
// Seconds of flight before the point of a turn a route change is executed
// at that the crew begins typing it: a little more than its keys take.
constexpr double KEYS_AHEAD = 1;

// Flies on in LNAV until the aircraft has been on a line of the leg after
// `fix` for a while, or LNAV has ended, or the time is up; the case's line
// to the sweep.
std::string flyThrough(TurnsFlightBed& b, LnavWatch& watch, const std::string& law, const std::string& name,
                       const std::string& fix, double seconds) {
    const FlightPlan& plan = b.fms.route.actFpl;
    bool passed = false;
    double settled = 0;
    // NM off the line after the turn, from where its straight piece is
    // reached on: the turn's roll out onto it.
    double offNext = 0;
    b.flyUntil(
        seconds, [&] { return (passed && settled > SETTLED) || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            const int i = plan.activeLegIndex;
            if (i > 0 && i < plan.legCount() && plan.legs[i - 1].wpt.ident == fix) {
                passed = true;
                const FlightPlanLeg& leg = plan.legs[i];
                const int piece = leg.carriedValue;
                // A straight piece on the leg's line (not a fly-over's
                // join towards it).
                const GeoPoint from{plan.legs[i - 1].wpt.latitude, plan.legs[i - 1].wpt.longitude};
                const GeoPoint to{leg.wpt.latitude, leg.wpt.longitude};
                if (piece >= 0 && piece < int(leg.path.size()) && leg.path[piece].turnDirection == TURN_NONE &&
                    !b.fms.lnavState.arcSteering &&
                    std::fabs(worldOnLine(from, to, startOf(leg.path[piece])).crossTrack) < ON_THE_LINE)
                    offNext = std::max(offNext, std::fabs(b.fms.lnavState.crossTrack));
            }
            settled = passed && watch.onLine() ? settled + 0.05 : 0;
        });
    const bool unsettled = !(passed && settled > SETTLED) && b.ap->rollMode == ROLL_LNAV;
    std::printf("[ sweep    ] %s: reversals %d of %d, corrections %d (%.1f deg), beyond %.3f, off %.3f, off the "
                "next line %.3f, track beyond %.1f, bank over %.1f\n",
                name.c_str(), watch.reversals, watch.reversalsAllowed, watch.corrections, watch.correctionSize,
                watch.beyondLine, watch.offLine, offNext, watch.headingBeyond, watch.bankOverLimit);
    // The fly-by bounds: the roll out within 0.15 NM of the line after the
    // turn (a fly-over joins its line from where its turn ends).
    std::vector<SweepFigure> more = {{"unsettledAtTimeUp", unsettled ? 1.0 : 0.0, 0}};
    if (law == "fly-by") more.push_back({"offNextLineNm", offNext, 0.15});
    return watch.report(law, name, more);
}

// A route typed from the origin: the turn's fix ahead of the aircraft on
// the first leg, east from XALP; the fix after the turn, and one beyond it
// straight on.
struct FlyBy {
    std::string name;
    SweepLevel level;
    double across;
    double turn;  // degrees, right positive
};

constexpr double EAST = 90;
// The aircraft's place on the first leg, and the turn's fix ahead of it
// beyond the turn's anticipation.
GeoPoint placeOnFirstLeg() { return host::travel(TurnsFlightBed::START, EAST, 5); }

// The track the first leg arrives at its fix on.
double courseInAtFix(const GeoPoint& fix) {
    return host::courseDeg(fix, host::travel(fix, host::courseDeg(fix, placeOnFirstLeg()) + 180, 1));
}
GeoPoint turnFixAhead(const SweepLevel& level, double turn) {
    return host::travel(placeOnFirstLeg(), EAST, anticipationOf(level, turn) + 6);
}

std::string flyByTurn(const FlyBy& c) {
    if (!sweepCaseWanted(c.name)) return "";
    const GeoPoint fix = turnFixAhead(c.level, c.turn);
    const double in = host::courseDeg(placeOnFirstLeg(), fix);
    const double out = in + c.turn;
    const GeoPoint after = host::travel(fix, out, std::max(20.0, 2 * anticipationOf(c.level, c.turn) + 6));
    const GeoPoint beyond = host::travel(after, out, 30);
    TurnsFlightLevel level = withWindAcross(c.level.level, in, c.across);
    // Placed crabbed into the wind, on the leg's course: placed on the
    // course's heading, it drifted off the line before the turn was near.
    TurnsFlightBed b(level, placeOnFirstLeg(), headingOnCourse(EAST, level, c.level.trueKnots));
    traceSweepCase(b.bed, c.name);
    b.typeRoute({fix, after, beyond});
    planAsFlown(b, level);
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    return flyThrough(b, watch, "fly-by", c.name, "WPT01", 1800);
}

// A fly-over fix of a departure, FOVR, reached direct from XALP 20 NM away;
// its next fix FNX at the turn from the way in.
const GeoPoint FOVR = host::travel({47.0, 8.0}, 30, 20);

// The departure's leg after FOVR: its type, and whether FOVR is flown over
// (else the turn at it is the fly-by at the end of the DIRECT TO leg).
struct AfterFovr {
    const char* type;
    bool flownOver;
};

std::string flyOverSql(double turn, const AfterFovr& after) {
    return flyOverSidSql(FOVR, {{"FOV1", "FNX", host::travel(FOVR, 30 + turn, 25), after.type, after.flownOver}}, "");
}

std::string flyOverTurn(const FlyBy& c, const AfterFovr& after = {"TF", true}) {
    if (!sweepCaseWanted(c.name)) return "";
    // From XALP, where the departure starts, as the fly-over flights do.
    TurnsFlightLevel level = withWindAcross(c.level.level, 30, c.across);
    TurnsFlightBed b(level, flyOverSql(c.turn, after));
    traceSweepCase(b.bed, c.name);
    // Planned for the climb to FL220 (the fly-over flights'), or for the
    // level flown: planned to climb while held level, a fly-by turn is laid
    // for the speed and height predicted at its fix (at 5000 ft, 400 kt at
    // FL200) and laid again for those flown as the fix is passed.
    const bool climbPlanned = std::string(after.type) == "TF" && after.flownOver;
    if (climbPlanned) b.keys(perfInitKeys("FL220"));
    // The SID as chosen before take-off: chosen in flight it would follow
    // the active leg after a discontinuity.
    b.fms.inFlight = 0;
    RouteBuilder(b.fms).origin("XALP").runway("27L").destination("XBRV").sid("FOV1").activate().exec();
    b.fms.inFlight = 1;
    b.keys("cdu key LEGS\ncdu key DIR_INTC\ncdu type FOVR\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    if (!climbPlanned) planAsFlown(b, level);
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    return flyThrough(b, watch, after.flownOver ? "fly-over" : "fly-by", c.name, "FOVR", 1200);
}

// A fly-by turn laid again in its middle: the route turns `turn` at the
// fix; once the aircraft has turned `turned` degrees of it, the crew
// deletes the fix after it and types another onto the discontinuity, for a
// turn of `newTurn` at the fix, and executes it.
struct MidTurn {
    std::string name;
    SweepLevel level;
    double across;
    double turn, newTurn, turned;
    double before = 0;  // NM before the fix: executed there instead, when above 0
};

std::string changedInTurn(const MidTurn& c, const GeoPoint& fix, const GeoPoint& after, const GeoPoint& changed) {
    if (!sweepCaseWanted(c.name)) return "";
    const double in = host::courseDeg(placeOnFirstLeg(), fix);
    TurnsFlightLevel level = withWindAcross(c.level.level, in, c.across);
    // Crabbed on the first leg, as a route flown up to the turn is.
    TurnsFlightBed b(level, placeOnFirstLeg(), crabbedHeading(in, level, c.level.trueKnots));
    traceSweepCase(b.bed, c.name);
    b.typeRoute({fix, after, host::travel(after, host::courseDeg(fix, after), 30)});
    planAsFlown(b, level);
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    // Into the turn: the track turned that far from the course in.
    const double inAtFix = courseInAtFix(fix);
    b.flyUntil(
        900,
        [&] {
            return (c.before > 0 ? host::distanceNm(b.here(), fix) < c.before
                                 : std::fabs(host::wrap180(b.world().flight.state.track - inAtFix)) >= c.turned) ||
                   b.ap->rollMode != ROLL_LNAV;
        },
        [] {});
    const FlightPlan& plan = b.fms.route.actFpl;
    EXPECT_EQ(plan.activeLegIndex < plan.legCount() ? plan.legs[plan.activeLegIndex].wpt.ident : "", "WPT01")
        << c.name << ": still on the leg to the turn's fix";
    b.keys("cdu key LEGS\nrun 0.2\ncdu key DEL\ncdu key 2L\nrun 0.2\ncdu type " +
           b.fms.parser.formatLatLonCompact(changed.latitude, changed.longitude) + "\ncdu key 2L\nrun 0.2\n" +
           "cdu key EXEC\nrun 0.2\n");
    std::printf("[ sweep    ] %s: the new line %.2f NM off after the EXEC\n", c.name.c_str(), b.fms.lnavState.crossTrack);
    const int next = plan.activeLegIndex + 1;
    EXPECT_TRUE(next < plan.legCount() &&
                host::distanceNm({plan.legs[next].wpt.latitude, plan.legs[next].wpt.longitude}, changed) < 0.1)
        << c.name << ": the new fix after the turn";
    return flyThrough(b, watch, "mid-turn", c.name, "WPT01", 1200);
}

std::string midTurn(const MidTurn& c) {
    const GeoPoint fix = turnFixAhead(c.level, c.turn);
    const double in = host::courseDeg(placeOnFirstLeg(), fix);
    const GeoPoint after = host::travel(fix, in + c.turn, 30);
    const GeoPoint changed = host::travel(fix, in + c.newTurn, 40);
    return changedInTurn(c, fix, after, changed);
}


// A route changed in a fly-by turn by the crew: the fix after the turn's
// deleted (the route then goes on to a fix typed after it), a fix inserted
// after the turn's, or DIRECT TO a fix; the new line, from the turn's fix
// (DIRECT TO: the fix's line from the turn's), passing the aircraft some
// NM to its left or right as the crew executes it.
enum class Change { Delete, Insert, DirectTo };
struct ChangedInTurn {
    std::string name;
    SweepLevel level;
    double across;
    double turn;      // degrees, right positive
    double fraction;  // of the turn turned at the EXEC
    double off;       // NM the new line passes the aircraft, right of it positive
    Change change;
};

// The place a fly-by turn laid at a leg's end has turned a fraction of its
// whole turn (its two halves, this leg's last piece and the next's first).
std::optional<GeoPoint> pointOfTurn(const FlightPlan& plan, int leg, double fraction) {
    if (leg + 1 >= plan.legCount() || plan.legs[leg].path.empty() || plan.legs[leg + 1].path.empty()) return {};
    const PathSegment& first = plan.legs[leg].path.back();
    const PathSegment& second = plan.legs[leg + 1].path.front();
    if (first.turnDirection == TURN_NONE || !(first.radius > 0)) return {};
    const double sweep = first.sweep + (second.turnDirection == first.turnDirection ? second.sweep : 0);
    return host::travel(centreOf(first), first.startBearing + fraction * sweep, first.radius);
}

// The course from the fix of a line that passes the place `off` NM to its
// left (the place right of the line positive), the place behind the fix on
// it; none where no line does within 0.05 NM.
std::optional<double> courseOff(const GeoPoint& fix, const GeoPoint& place, double off) {
    std::optional<double> best;
    double error = 0.05;
    for (double c = 0; c < 360; c += 0.1) {
        const WorldLinePosition p = worldOnLine(fix, host::travel(fix, c, 25), place);
        if (p.alongTrack < 0 && std::fabs(p.crossTrack - off) < error) {
            error = std::fabs(p.crossTrack - off);
            best = c;
        }
    }
    return best;
}

std::string routeChangedInTurn(const ChangedInTurn& c) {
    if (!sweepCaseWanted(c.name)) return "";
    const GeoPoint fix = turnFixAhead(c.level, c.turn);
    const double in = host::courseDeg(placeOnFirstLeg(), fix);
    const GeoPoint after = host::travel(fix, in + c.turn, 30);
    TurnsFlightLevel level = withWindAcross(c.level.level, in, c.across);
    TurnsFlightBed b(level, placeOnFirstLeg(), crabbedHeading(in, level, c.level.trueKnots));
    b.typeRoute({fix, after, host::travel(after, in + c.turn, 30)});
    planAsFlown(b, level);
    // Where the crew will execute the change, on the turn as laid, and the
    // new line's fix from there.
    const FlightPlan& plan = b.fms.route.actFpl;
    const std::optional<GeoPoint> there = pointOfTurn(plan, 0, c.fraction);
    const std::optional<double> course = there ? courseOff(fix, *there, c.off) : std::nullopt;
    if (!course) return "";  // the turn passes nearer its fix than the line
    const GeoPoint changed = host::travel(fix, *course, 25);
    const std::string typed = b.fms.parser.formatLatLonCompact(changed.latitude, changed.longitude);
    // The fix after the deleted one typed beforehand.
    bool afterBypassed = false;
    if (c.change == Change::Delete) {
        b.keys("cdu key LEGS\nrun 0.2\ncdu type " + typed + "\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        // A fix typed where the route reverses at the fix after the turn's,
        // too near for both turns: the turn's fix is bypassed and there is
        // no turn to change the route in.
        if (plan.legCount() > 0 && plan.legs[0].merged) {
            std::printf("[ sweep    ] %s: the turn's fix bypassed by the route typed, no turn flown\n", c.name.c_str());
            return "";
        }
        afterBypassed = plan.legCount() > 1 && plan.legs[1].merged;
    }
    traceSweepCase(b.bed, c.name);
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    // The crew types the change as the aircraft comes up to the point and
    // executes it there: the keys timed against the distance flown, so the
    // EXEC lands where the case asks, in the turn's second half too (its
    // fix sequenced in the middle of the turn, the change pending follows).
    const double inAtFix = courseInAtFix(fix);
    const auto atThePoint = [&] {
        return std::fabs(host::wrap180(b.world().flight.state.track - inAtFix)) >=
                   std::max(0.5, c.fraction * std::fabs(c.turn)) ||
               b.ap->rollMode != ROLL_LNAV;
    };
    b.flyUntil(
        900,
        [&] {
            const double reach = b.world().flight.state.groundSpeed / 3600 * KEYS_AHEAD;
            return host::distanceNm(b.here(), *there) < reach || atThePoint();
        },
        [] {});
    // WPT01 still active, or sequenced just now in the turn's middle: the
    // keys change the fixes the case names.
    const auto turnFixActiveOrJustPassed = [&] {
        const int i = plan.activeLegIndex;
        return i < plan.legCount() && (plan.legs[i].wpt.ident == "WPT01" || (i > 0 && plan.legs[i - 1].wpt.ident == "WPT01"));
    };
    const auto activeIdent = [&] {
        const int i = plan.activeLegIndex;
        return i < plan.legCount() ? plan.legs[i].wpt.ident + (i > 0 ? " after " + plan.legs[i - 1].wpt.ident : "")
                                   : std::string("none");
    };
    // Keys landing elsewhere are the set-up's fault, not the flight's: no
    // row for the sweep.
    if (!turnFixActiveOrJustPassed()) {
        // Where the route reverses at the fix typed, too near the one after
        // the turn's, that fix is bypassed, and LNAV may pass on beyond it
        // before the point: no fix left to delete.
        if (afterBypassed) {
            std::printf("[ sweep    ] %s: the fix after the turn's bypassed and passed, none to delete\n",
                        c.name.c_str());
            return "";
        }
        return "set-up: the keys typed past the turn's fix, " + activeIdent() + " active";
    }
    std::string through = "WPT01";
    switch (c.change) {
        // DEL leaves a discontinuity in the fix's place; the crew deletes
        // that too, for the route to go on to the fix typed after it.
        case Change::Delete:
            b.keys("cdu key LEGS\nrun 0.2\ncdu key DEL\ncdu key 2L\nrun 0.2\ncdu key DEL\ncdu key 2L\nrun 0.2\n");
            break;
        case Change::Insert: b.keys("cdu key LEGS\nrun 0.2\ncdu type " + typed + "\ncdu key 2L\nrun 0.2\n"); break;
        case Change::DirectTo: b.keys("cdu key LEGS\ncdu key DIR_INTC\ncdu type " + typed + "\ncdu key 6L\nrun 0.2\n"); break;
    }
    b.flyUntil(900, atThePoint, [] {});
    if (!turnFixActiveOrJustPassed()) return "set-up: executed past the turn's fix, " + activeIdent() + " active";
    b.keys("cdu key EXEC\nrun 0.2\n");
    if (c.change == Change::DirectTo && plan.activeLegIndex < plan.legCount())
        through = plan.legs[plan.activeLegIndex].wpt.ident;
    std::printf("[ sweep    ] %s: the new line %.2f NM off at the EXEC\n", c.name.c_str(),
                plan.activeLegIndex < plan.legCount() ? b.fms.lnavState.crossTrack : 0.0);
    return flyThrough(b, watch, "route-change", c.name, through, 1200);
}

// A route changed at every point of a fly-by turn (from its first degrees
// to its last quarter), the new line 0.5 to 4 NM to either side, by a fix
// deleted, one inserted, or DIRECT TO, at each level, calm and with 30 kt
// across. CI flies the whole flight's (the turn at KAT01 laid again 3.4 NM
// before it, below) and a larger turn at FL220 changed half way round with
// the new line 2 NM outside: its fix after it deleted, or a fix inserted (a
// turn back through 160 degrees, far off the curve it is steered onto, in
// one steady turn), a fix deleted as the turn rolls in and two changes a
// quarter of the way round (each named where it is chosen).
TEST(LnavSweepMidTurn, ARouteChangedAtEveryPointOfTheTurn) {
    const double turns[] = {-90, 60};
    const double fractions[] = {0, 0.25, 0.5, 0.75};
    const double offs[] = {0.5, 1, 2, 4};
    const Change changes[] = {Change::Delete, Change::Insert, Change::DirectTo};
    const char* changeNames[] = {"fix after deleted", "fix inserted", "DIRECT TO"};
    const bool whole = sweepWholeGrid();
    for (const SweepLevel& level : SWEEP_LEVELS)
        for (double across : SWEEP_WINDS)
            for (double turn : turns)
                for (double fraction : fractions)
                    for (double off : offs)
                        for (int side : {1, -1})
                            for (Change change : changes) {
                                const bool corner = across == 0 && turn == -90 && fraction == 0.5 && off == 2 &&
                                                    side == 1 &&
                                                    (change == Change::Delete || change == Change::Insert) &&
                                                    &level == &SWEEP_LEVELS[2];
                                // And a fix deleted as the turn rolls in at
                                // 250 kt, 30 kt from the right: the new line's
                                // intercept, steeper than LNAV's own, kept as
                                // the old turn's roll leaves it, not rolled
                                // back against.
                                const bool rollingIn = across == 90 && turn == -90 && fraction == 0 && off == 2 &&
                                                       side == 1 && change == Change::Delete &&
                                                       &level == &SWEEP_LEVELS[1];
                                // And two a quarter of the way round at
                                // 250 kt: the turn's fix sequenced at the
                                // EXEC, and a new line the old turn's roll
                                // out leaves at a shallow intercept (towards
                                // it first, then onto it).
                                const bool quarter =
                                    across == 0 && turn == -90 && fraction == 0.25 && &level == &SWEEP_LEVELS[1] &&
                                    ((change == Change::Delete && off == 0.5 && side == 1) ||
                                     (change == Change::Insert && off == 1 && side == -1));
                                if (!whole && !corner && !rollingIn && !quarter) continue;
                                char name[200];
                                std::snprintf(name, sizeof name, "route change %s %s %+.0f deg turn %.0f%% turned, %s, new line %.1f NM %s",
                                              level.name, windAcrossName(across).c_str(), turn, fraction * 100,
                                              changeNames[int(change)], off, side > 0 ? "left" : "right");
                                EXPECT_EQ(routeChangedInTurn({name, level, across, turn, fraction, side * off, change}), "")
                                    << name;
                            }
}

// The turn laid again in its middle, the whole flight's geometry at
// FL220 (291 kt, 400 kt true, the wind from 330 at 12 kt): on the leg east
// to KAT01 (KAT 090/10), the turn onto KAT01-MUDEK (72 degrees left) begun,
// MUDEK deleted and SOVIL typed onto the discontinuity, EXEC 8 degrees into
// the turn: a turn of 65 degrees; and EXEC 3.4 NM before KAT01 (laid out
// here, the aircraft some degrees into the turn), the new leg's line 3.08
// NM off, which LNAV once left for the roll hold.
TEST(LnavSweepMidTurn, TheWholeFlightsTurnAtKat01) {
    const GeoPoint kat{47.059144, 7.907842}, mudek{47.585191, 8.405287}, sovil{47.985986, 8.792467};
    const GeoPoint kat01 = host::travel(kat, 90, 10);
    const SweepLevel fl220{"FL220 291 kt", {22000, 291, 0, 330, 12}, 400};
    // Laid out east from XALP as from KAT: the fixes after KAT01 at their
    // bearings and distances from it.
    const double turn = host::wrap180(host::courseDeg(kat01, mudek) - host::courseDeg(kat, kat01));
    const double newTurn = host::wrap180(host::courseDeg(kat01, sovil) - host::courseDeg(kat, kat01));
    const GeoPoint fix = turnFixAhead(fl220, turn);
    const double in = host::courseDeg(placeOnFirstLeg(), fix);
    const GeoPoint after = host::travel(fix, in + turn, host::distanceNm(kat01, mudek));
    const GeoPoint changed = host::travel(fix, in + newTurn, host::distanceNm(kat01, sovil));
    const MidTurn cases[] = {
        {"FL220 291 kt KAT01 turn laid again from MUDEK to SOVIL", fl220, 0, turn, newTurn, 8},
        {"FL220 291 kt KAT01 turn laid again from MUDEK to SOVIL 3.4 NM before KAT01", fl220, 0, turn, newTurn, 0, 3.4},
    };
    for (const MidTurn& c : cases) EXPECT_EQ(changedInTurn(c, fix, after, changed), "") << c.name;
}

// Fly-by turns of 15 to 150 degrees right and left at each level, calm and
// with 30 kt across the leg into the turn.
TEST(LnavSweepTurns, FlyBy) {
    const double turns[] = {15, 30, 45, 60, 90, 120, 150};
    const bool whole = sweepWholeGrid();
    for (const SweepLevel& level : SWEEP_LEVELS)
        for (double across : SWEEP_WINDS)
            for (double turn : turns)
                for (int side : {1, -1}) {
                    const bool corner = across == 0 && ((side == -1 && turn == 90 && (&level == &SWEEP_LEVELS[1] ||
                                                                                       &level == &SWEEP_LEVELS[3])) ||
                                                        (side == 1 && turn == 120 && &level == &SWEEP_LEVELS[2]));
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "fly-by %s %s %.0f deg %s", level.name, windAcrossName(across).c_str(),
                                  turn, side > 0 ? "right" : "left");
                    EXPECT_EQ(flyByTurn({name, level, across, side * turn}), "") << name;
                }
}

// The turn after a fly-over fix of 15 to 180 degrees right and left at each
// level below FL250, calm and with 30 kt across the way in.
TEST(LnavSweepTurns, FlyOver) {
    const double turns[] = {15, 30, 60, 90, 120, 150, 180};
    const bool whole = sweepWholeGrid();
    for (const SweepLevel& level : SWEEP_LEVELS)
        for (double across : SWEEP_WINDS)
            for (double turn : turns)
                for (int side : {1, -1}) {
                    if (level.level.feet > 25000) continue;
                    // And the DIRECT TO's roll out onto its line with 30 kt
                    // from the right at the slowest level, ending a few
                    // metres past the line: the correction back is not
                    // steepened into a swing through it.
                    const bool corner = (across == 0 && side == 1 && turn == 60 && &level == &SWEEP_LEVELS[1]) ||
                                        (across > 0 && side == 1 && turn == 90 && &level == &SWEEP_LEVELS[0]);
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "fly-over %s %s %.0f deg %s", level.name,
                                  windAcrossName(across).c_str(), turn, side > 0 ? "right" : "left");
                    EXPECT_EQ(flyOverTurn({name, level, across, side * turn}), "") << name;
                }
}

// The turn after the departure's fix FOVR, reached by a DIRECT TO, of 15 to
// 180 degrees right and left, calm and with 30 kt across the way in: FOVR
// flown over before a direct-to-fix leg and a course-to-fix leg, and flown by
// (the DIRECT TO's fix) before a track-to-fix and a course-to-fix leg; the
// course-to-fix legs below 10,000 ft, the others at each level below FL250.
// (Flown over before a track-to-fix leg: FlyOver above. A fix before a
// direct-to-fix leg is flown over whatever its mark.)
TEST(LnavSweepTurns, AtADirectFixBeforeTfDfAndCf) {
    const double turns[] = {15, 30, 60, 90, 120, 150, 180};
    const AfterFovr afters[] = {{"DF", true}, {"CF", true}, {"TF", false}, {"CF", false}};
    const bool whole = sweepWholeGrid();
    for (const AfterFovr& after : afters)
        for (const SweepLevel& level : SWEEP_LEVELS)
            for (double across : SWEEP_WINDS)
                for (double turn : turns)
                    for (int side : {1, -1}) {
                        const bool courseToFix = std::string(after.type) == "CF";
                        if (level.level.feet > (courseToFix ? 10000 : 25000)) continue;
                        // CI's corners, right turns in 30 kt of wind: a
                        // course-to-fix leg after a fix flown over at 180 kt,
                        // 150 degrees (its capture from over the fix carried
                        // beyond the line by the wind) and 180 (flown over and
                        // back onto the line); one after a fix flown by at
                        // 250 kt. And the 150 degree fly-by before a
                        // track-to-fix leg at FL220, calm: the longest arc,
                        // whose swing about it left the roll out 0.17 NM off
                        // the next line.
                        const bool corner =
                            side == 1 &&
                            ((courseToFix && ((after.flownOver && &level == &SWEEP_LEVELS[0] && across == -90 &&
                                               (turn == 150 || turn == 180)) ||
                                              (!after.flownOver && &level == &SWEEP_LEVELS[1] && across == 90 &&
                                               turn == 90))) ||
                             (!courseToFix && !after.flownOver && &level == &SWEEP_LEVELS[2] && across == 0 &&
                              turn == 150));
                        // And a 15 degree turn at 180 kt, whose arc hands the
                        // roll to the next line's capture while still rolling
                        // in: without a step, within LNAV's bank limit.
                        const bool shortCorner = side == -1 && courseToFix && !after.flownOver &&
                                                 &level == &SWEEP_LEVELS[0] && across == 90 && turn == 15;
                        if (!whole && !corner && !shortCorner) continue;
                        char name[180];
                        std::snprintf(name, sizeof name, "%s before %s %s %s %.0f deg %s",
                                      after.flownOver ? "fly-over" : "fly-by at a direct fix", after.type, level.name,
                                      windAcrossName(across).c_str(), turn, side > 0 ? "right" : "left");
                        EXPECT_EQ(flyOverTurn({name, level, across, side * turn}, after), "") << name;
                    }
}

// A fly-by turn laid again once 5 to 20 degrees of it are turned: to a
// smaller turn, a larger one, the other way, at each level, calm and with
// 30 kt across.
TEST(LnavSweepMidTurn, ARouteChangedInTheTurn) {
    struct Change {
        double turn, newTurn;
    };
    const Change changes[] = {{-75, -60}, {-75, -30}, {-60, -90}, {-45, 30}, {90, 60}, {90, 120}};
    const double turneds[] = {5, 20};
    const bool whole = sweepWholeGrid();
    for (const SweepLevel& level : SWEEP_LEVELS)
        for (double across : SWEEP_WINDS)
            for (const Change& ch : changes)
                for (double turned : turneds) {
                    // CI's corners at 250 kt, calm: a smaller turn and a
                    // larger one, each laid again 5 degrees in.
                    const bool corner = across == 0 && turned == 5 && &level == &SWEEP_LEVELS[1] &&
                                        ((ch.turn == -75 && ch.newTurn == -60) || (ch.turn == 90 && ch.newTurn == 120));
                    if (!whole && !corner) continue;
                    if (turned >= std::fabs(ch.turn)) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "mid-turn %s %s %+.0f to %+.0f deg after %.0f", level.name,
                                  windAcrossName(across).c_str(), ch.turn, ch.newTurn, turned);
                    EXPECT_EQ(midTurn({name, level, across, ch.turn, ch.newTurn, turned}), "") << name;
                }
}

}  // namespace lnav_sweep_turns
