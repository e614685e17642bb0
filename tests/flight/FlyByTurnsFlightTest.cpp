// Fly-by turns of a route typed on the CDU and flown in LNAV on CMD A, closed
// loop in the simulator's world, without performance data: the plan's legs
// keep its default speed of 250 kt, while the aircraft flies what the MCP
// asks, at low level and at a Mach number high up, calm and in a wind across
// the first leg. The world's true position is measured against the legs'
// own paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "module/SystemQueries.h"
#include "nav/PathGeometry.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/LnavSweepLevels.h"
#include "tests/flight/TurnsFlightBed.h"

namespace {

using host::GeoPoint;

// The turns at the route's four fixes, degrees, right positive.
using Turns = std::array<double, 4>;
constexpr Turns TURNS = {16, -45, 90, -120};

struct Condition {
    const char* name;
    double feet;
    double knots;  // indicated, on the MCP
    double mach;   // on the MCP instead of the knots, when above 0
    double windFrom, windKnots;
    // NM from the start to the first fix, between the fixes and beyond the
    // last: room for each turn's anticipation and a straight part after it.
    double legs[5];
    // NM, the most seen beyond the next leg, off its straight part and off
    // the arc while the arc is flown.
    double beyondBound, straightBound, arcBound;
    // The route planned at the speed flown: PERF INIT completed with the
    // flight level for CRZ ALT and the MCP's speed typed on CRZ, from which
    // the predictions plan every leg. Else, without the performance data,
    // every leg is planned at the plan's 250 kt.
    bool plannedAsFlown = false;
    // The speed typed on CRZ instead of the MCP's, when above 0.
    int plannedKnots = 0;
};

// What one turn showed, NM: the farthest the aircraft went beyond the next
// leg on the turn's outer side, from the turn's start on; the farthest off
// the next leg's straight part once abeam it; the farthest off the arc.
struct TurnSeen {
    double beyond = -1;
    double straight = -1;
    double arc = 0;
};

struct FlightSeen {
    std::vector<TurnSeen> turns;
    double bankWorst = 0;
    // Degrees, the most the bank changed over one second.
    double bankStep = 0;
    int sequenced = 0;
};

// The route's fixes: the legs of the condition, turning by the turns at each.
std::vector<GeoPoint> routeOf(const Condition& c, const Turns& turns) {
    std::vector<GeoPoint> fixes;
    GeoPoint p = TurnsFlightBed::START;
    double course = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) course += turns[i - 1];
        p = host::travel(p, course, c.legs[i]);
        fixes.push_back(p);
    }
    return fixes;
}

// Flies the route to its last fix in LNAV, watching every frame.
FlightSeen flyRoute(const Condition& c, const Turns& turns = TURNS) {
    TurnsFlightBed b({c.feet, c.knots, c.mach, c.windFrom, c.windKnots});
    b.typeRoute(routeOf(c, turns));
    if (c.plannedAsFlown) {
        const int planned = c.plannedKnots > 0 ? c.plannedKnots : int(c.knots);
        b.keys(perfInitKeys(std::to_string(int(c.feet))) + "cdu key CRZ\nrun 0.2\ncdu type " +
               std::to_string(planned) + "\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        EXPECT_EQ(b.fms.route.actFpl.legs[0].vnav.speed, planned) << c.name << ": planned at the speed typed";
    }
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name << ": LNAV engaged";

    FlightSeen seen;
    seen.turns.resize(turns.size());
    const FlightPlan& plan = b.fms.route.actFpl;
    const int last = plan.legCount() - 1;
    int active = plan.activeLegIndex;
    // On to the last leg's fix, past the last turn's straight part. Only on
    // that straight: a tight turn's fix is sequenced within 2 NM of it.
    const auto done = [&] {
        if (plan.activeLegIndex > last) return true;
        const FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
        return plan.activeLegIndex == last && leg.carriedValue >= int(leg.path.size()) - 1 &&
               b.fms.lnavState.distanceToGo >= 0 && b.fms.lnavState.distanceToGo < 2;
    };
    double bankBefore = b.world().flight.state.bank;
    int frames = 0;
    for (double t = 0; t < 1800 && !done() && b.ap->rollMode == ROLL_LNAV; t += 0.05) {
        b.bed.frame(0.05);
        const GeoPoint p = b.world().flight.state.position;
        const double bank = b.world().flight.state.bank;
        seen.bankWorst = std::max(seen.bankWorst, std::fabs(bank));
        if (++frames % 20 == 0) {
            seen.bankStep = std::max(seen.bankStep, std::fabs(bank - bankBefore));
            bankBefore = bank;
        }
        if (plan.activeLegIndex != active) {
            ++seen.sequenced;
            active = plan.activeLegIndex;
        }
        const FlightPlanLeg& leg = plan.legs[active];
        const int piece = leg.carriedValue;
        if (piece >= int(leg.path.size())) continue;
        // The turn being flown: the one ending this leg once its first half
        // is the piece flown, else the one this leg began with.
        const bool ending = piece == int(leg.path.size()) - 1 && leg.path[piece].turnDirection != TURN_NONE;
        const int turn = ending ? active : active - 1;
        if (turn < 0 || turn >= int(turns.size())) continue;
        const FlightPlanLeg& next = plan.legs[turn + 1];
        if (next.path.size() < 2 || next.path[0].turnDirection == TURN_NONE) continue;
        TurnSeen& seenHere = seen.turns[turn];
        const PathSegment& out = next.path[1];
        const WorldLinePosition x = worldOnLine(startOf(out), endOf(out), p);
        const bool right = next.path[0].turnDirection == TURN_RIGHT;
        seenHere.beyond = std::max(seenHere.beyond, right ? -x.crossTrack : x.crossTrack);
        if (!ending && leg.path[piece].turnDirection == TURN_NONE && x.alongTrack >= 0)
            seenHere.straight = std::max(seenHere.straight, std::fabs(x.crossTrack));
        const PathSegment& s = leg.path[piece];
        if (s.turnDirection != TURN_NONE)
            seenHere.arc = std::max(seenHere.arc, std::fabs(host::distanceNm(centreOf(s), p) - s.radius));
    }
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name << ": still in LNAV";
    EXPECT_TRUE(done()) << c.name << ": on leg " << plan.activeLegIndex << ", " << b.fms.lnavState.distanceToGo
                        << " NM to go";
    expectWatchHeld(watch, c.name);
    return seen;
}

// Prints what each turn showed and checks it against the condition's bounds.
void expectWithinBounds(const Condition& c, const Turns& turns, const FlightSeen& seen) {
    EXPECT_EQ(seen.sequenced, 4) << c.name;
    std::printf("[ flight   ] %s: bank %.1f, changed by %.1f a second at most;", c.name, seen.bankWorst,
                seen.bankStep);
    for (std::size_t k = 0; k < seen.turns.size(); ++k) {
        const TurnSeen& t = seen.turns[k];
        std::printf(" %+.0f: beyond %.3f straight %.3f arc %.3f;", turns[k], t.beyond, t.straight, t.arc);
    }
    std::printf("\n");
    for (std::size_t k = 0; k < seen.turns.size(); ++k) {
        const TurnSeen& t = seen.turns[k];
        const std::string which = std::string(c.name) + ", turn of " + std::to_string(int(turns[k]));
        EXPECT_LT(t.beyond, c.beyondBound) << which << ": beyond the next leg";
        EXPECT_GE(t.straight, 0) << which << ": its straight part never reached";
        EXPECT_LT(t.straight, c.straightBound) << which << ": off the straight part";
        EXPECT_LT(t.arc, c.arcBound) << which << ": off the arc";
    }
    EXPECT_LT(seen.bankWorst, 30 + 0.5) << c.name;
}

}  // namespace

// Turns of 16, 45, 90 and 120 degrees at 250 kt at 8000 ft (about 280 kt
// true; the 16 degrees an arc of half a mile, about as long as the roll into
// its bank) and at M.78 at FL350 (about 450 kt true, the plan's 250 kt made
// true there being 427 kt), calm and with 20 kt across the first leg, and at
// 210 kt at 3000 ft, where the 16 degrees are an arc of under half a mile:
// laid for the speed flown over the ground, each is flown without going far
// beyond the next leg, close to its arc and to the next leg's straight part
// once abeam it, and the bank within the autopilot's limit (the world's roll
// settling a few tenths past the command). A roll begun a fixed 0.4 NM before
// the arc, not at half the roll, turns the short arc's 16 degrees before it
// and cuts 0.18 NM inside; one begun at half the roll but not the roll loop's
// lag earlier starts the arc with the heading behind its tangent, 0.16 NM
// beyond the next leg at FL350. Handed to the straight after the fourth chord
// of its second half, the 45 degree turn at FL350 still ran 0.12 NM beyond
// the next leg; flown on its arc to the roll out (the bank trailing its
// command by 2 s from wings level and back, as a direct leg's start turn),
// every turn here stays within 0.05 NM of the next leg's straight part.
TEST(FlyByTurnsFlight, TurnsAreLaidForTheSpeedFlownAndFlownOnTheirPaths) {
    const Condition conditions[] = {
        {"250 kt at 8000 ft, calm", 8000, 250, 0, 0, 0, {6, 8, 10, 14, 10}, 0.08, 0.08, 0.08},
        {"250 kt at 8000 ft, 20 kt from the west", 8000, 250, 0, 270, 20, {6, 8, 10, 14, 10}, 0.08, 0.08, 0.08},
        {"M.78 at FL350, calm", 35000, 266, 0.78, 0, 0, {8, 12, 18, 30, 22}, 0.135, 0.135, 0.09},
        {"M.78 at FL350, 20 kt from the west", 35000, 266, 0.78, 270, 20, {8, 12, 18, 30, 22}, 0.135, 0.135, 0.09},
        // Laid for the 210 kt flown, not the plan's 250, the 45 degree turn
        // 6 NM after the 16 is a tighter arc, flown at 25-30 degrees where
        // the wider one took 22: up to 0.054 NM off it.
        {"210 kt at 3000 ft, calm", 3000, 210, 0, 0, 0, {5, 6, 8, 12, 14}, 0.05, 0.05, 0.06},
    };
    for (const Condition& c : conditions) expectWithinBounds(c, TURNS, flyRoute(c));
}

// Fly-by turns of 30 to 120 degrees below LNAV's bank speed (184 kt, its
// arc law holding 24.5 degrees) at 150 and 180 kt under 5000 ft, and at 280
// to 320 kt at FL220 and FL250 (400 to 470 kt true), calm and with 20 kt
// across the first leg, each planned at the speed flown (the cruise speed
// typed on CRZ).
// Laid for the turn law's 30 degrees, the turns at 180 kt ran 0.28 NM beyond
// the next leg; handed to the straight after the fourth chord of their
// second half, the high ones rolled out with a sixth of the turn to go and
// settled 0.12 to 0.13 NM beyond it. Laid for LNAV's bank and flown on their
// arc to the roll out, each stays within 0.06 NM of the next leg's straight
// part (the bound: under 0.1 NM there, never 0.15 NM beyond the next leg, nor
// off the arc; the long arc of 120 degrees at FL250 is flown within 0.1 NM).
TEST(FlyByTurnsFlight, TurnsAtLowSpeedAndAtAltitudeRollOutOnTheNextLeg) {
    const Turns turns = {30, -60, 90, -120};
    const double low[5] = {5, 7, 8, 10, 8};
    const double high[5] = {10, 10, 15, 22, 18};
    const Condition conditions[] = {
        {"150 kt at 3000 ft, calm", 3000, 150, 0, 0, 0, {}, 0.15, 0.1, 0.15, true},
        {"180 kt at 4000 ft, 20 kt from the west", 4000, 180, 0, 270, 20, {}, 0.15, 0.1, 0.15, true},
        {"280 kt at FL250, calm", 25000, 280, 0, 0, 0, {}, 0.15, 0.1, 0.15, true},
        {"300 kt at FL220, 20 kt from the west", 22000, 300, 0, 270, 20, {}, 0.15, 0.1, 0.15, true},
        {"320 kt at FL250, 20 kt from the west", 25000, 320, 0, 270, 20, {}, 0.15, 0.1, 0.15, true},
    };
    for (Condition c : conditions) {
        const double* legs = c.knots < 200 ? low : high;
        std::copy(legs, legs + 5, c.legs);
        expectWithinBounds(c, turns, flyRoute(c, turns));
    }
}

// Fly-by turns flown at an MCP speed far from the plan's, at FL250 to FL330:
// 320 kt against the plan's 250 (460 kt true against 365); 240 kt against
// 300 typed on CRZ; 340 kt beyond the Mach limit at FL330, flown at the
// A/T's highest Mach (its limit's CAS there, 465 kt true), against the
// plan's 250. Laid for the plan's speed ahead of the aircraft, the turn at
// the active fix asked a faster aircraft for more bank than LNAV gives and
// was flown outside its arc and beyond the next leg. The turns at the
// active fix and at the next are laid for the speed the A/T brings the
// aircraft to; the bank changes smoothly from one turn to the next.
TEST(FlyByTurnsFlight, TurnsAheadAreLaidForTheMcpSpeedNotThePlans) {
    const Turns turns = {30, -60, 90, -120};
    const Condition conditions[] = {
        {"MCP 320 kt at FL250, the plan's 250 kt, 20 kt from the west", 25000, 320, 0, 270, 20,
         {10, 12, 17, 24, 20}, 0.15, 0.1, 0.15},
        {"MCP 240 kt at FL300, 300 kt typed on CRZ, calm", 30000, 240, 0, 0, 0, {10, 12, 17, 24, 20}, 0.15, 0.1,
         0.15, true, 300},
        {"MCP 340 kt at FL330, beyond the Mach limit, the plan's 250 kt, calm", 33000, 340, 0, 0, 0,
         {10, 12, 20, 30, 24}, 0.15, 0.1, 0.15},
    };
    for (const Condition& c : conditions) {
        const FlightSeen seen = flyRoute(c, turns);
        expectWithinBounds(c, turns, seen);
        EXPECT_LT(seen.bankStep, 6) << c.name << ": the bank stepped";
    }
}

// A 76 degree left fly-by turn at FL220, planned at the speed flown, under
// way when the crew gives the plan other predictions: a new cruise level on
// CRZ, executed, and the MCP's altitude set to it in LVL CHG. Each new
// prediction laid the turn again for the new level's speed, round another
// centre, and the EXEC's took the aircraft off the arc it was flying and
// onto a capture of the next leg's line. Once LNAV rolls into it, the turn
// and the line it leads to stay as laid until the crew edits those legs.
TEST(FlyByTurnsFlight, ATurnUnderWayStaysAsLaidWhenThePredictionsChange) {
    struct Row {
        const char* name;
        const char* cruise;
        int level;
        double windKnots;
    };
    const Row rows[] = {
        {"FL260 on CRZ, climbing to it, calm", "FL260", 26000, 0},
        {"FL180 on CRZ, descending to it, 30 kt from the north", "FL180", 18000, 30},
    };
    for (const Row& r : rows) {
        const TurnsFlightLevel fl220{22000, 291, 0, 360, r.windKnots};
        const GeoPoint start = host::travel(TurnsFlightBed::START, 90, 5);
        const GeoPoint fix = host::travel(start, 90, 16);
        const double east = host::courseDeg(start, fix);
        const GeoPoint after = host::travel(fix, east - 76, 25);
        TurnsFlightBed b(fl220, start, headingOnCourse(east, fl220, 400));
        b.typeRoute({fix, after, host::travel(after, host::courseDeg(fix, after), 30)});
        b.keys(perfInitKeys("FL220") + "cdu key CRZ\nrun 0.2\ncdu type 291\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        LnavWatch watch(b.bed);
        b.ap->pressLnav();
        b.bed.frame(0.05);
        const FlightPlan& plan = b.fms.route.actFpl;
        const auto firstHalfFlown = [&] {
            const FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
            return leg.carriedValue + 1 == int(leg.path.size()) && leg.path.back().turnDirection != TURN_NONE;
        };
        b.flyUntil(600, [&] { return firstHalfFlown() && b.world().flight.state.bank < -10; }, [] {});
        ASSERT_TRUE(firstHalfFlown()) << r.name << ": never in the turn";
        const int active = plan.activeLegIndex;
        ASSERT_LT(active + 1, plan.legCount()) << r.name;
        // The whole arc as laid when the crew keyed the change.
        PathSegment arc = plan.legs[active].path.back();
        const PathSegment secondHalf = plan.legs[active + 1].path.front();
        arc.sweep += secondHalf.sweep;
        arc.endLatitude = secondHalf.endLatitude;
        arc.endLongitude = secondHalf.endLongitude;
        const std::string nextIdent = plan.legs[active + 1].wpt.ident;
        const GeoPoint lineStart{secondHalf.endLatitude, secondHalf.endLongitude};
        const GeoPoint lineEnd{plan.legs[active + 1].wpt.latitude, plan.legs[active + 1].wpt.longitude};
        TurnOntoLineWatch line{arc, lineStart, lineEnd};

        b.keys(std::string("cdu key CRZ\nrun 0.2\ncdu type ") + r.cruise + "\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        b.ap->setMcpAltitude(r.level);
        b.ap->pressLvlChg();
        double offArc = 0, bankStep = 0, bankBefore = b.world().flight.state.bank;
        bool kept = true;
        int frames = 0;
        b.flyUntil(180, [] { return false; }, [&] {
            const GeoPoint here = b.here();
            line.see(here);
            if (line.abeam) offArc = std::max(offArc, std::fabs(host::distanceNm(centreOf(arc), here) - arc.radius));
            // The bank's change over each second.
            if (++frames % 20 == 0) {
                const double bank = b.world().flight.state.bank;
                bankStep = std::max(bankStep, std::fabs(bank - bankBefore));
                bankBefore = bank;
            }
            // The turn's second half, wherever the active leg is now.
            for (const FlightPlanLeg& leg : plan.legs)
                if (leg.wpt.ident == nextIdent && !leg.path.empty())
                    kept = kept && leg.path.front().centreLatitude == secondHalf.centreLatitude &&
                           leg.path.front().centreLongitude == secondHalf.centreLongitude &&
                           leg.path.front().radius == secondHalf.radius;
        });
        std::printf("[ flight   ] %s: off the arc %.3f NM, outside it or beyond the line %.3f NM, off the line %.3f NM "
                    "from 3 NM on, bank changed by %.1f degrees a second at most; the turn %s\n",
                    r.name, offArc, line.outside, line.settled, bankStep, kept ? "kept" : "laid again");
        EXPECT_TRUE(kept) << r.name << ": the turn under way laid again";
        EXPECT_LT(offArc, 0.1) << r.name << ": off the arc being flown";
        EXPECT_LT(line.outside, 0.15) << r.name << ": beyond the line after the turn";
        EXPECT_LT(line.settled, 0.1) << r.name << ": off the line from 3 NM on";
        EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << r.name;
        EXPECT_EQ(watch.broken(), "") << r.name;
    }
}

// The crew has just brought the MCP speed down (or the aircraft was placed
// faster than the Mach set): the A/T is slowing it, and the route typed
// ahead turns 60 and 100 degrees at its first two fixes, calm or with 30 kt
// behind or 60 kt ahead on the first leg. Laid for the speed the aircraft is
// brought to, a fly-by at 250 kt at 8000 ft (the turn law's 27.6 degrees)
// asked the aircraft still at 265 kt for more than LNAV's 30 degrees, and
// one at 180 kt (widened to LNAV's 24.5 there) for more at 190. Each arc of
// the turns ahead asks, at the speed flown now and the wind most behind on
// it, for no more bank than LNAV gives at the slower of the speed flown and
// the MCP's. Laid only: no flight.
TEST(FlyByTurnsFlight, TurnsAheadAskNoMoreBankThanLnavGivesAtTheSpeedStillFlown) {
    struct Level {
        const char* name;
        TurnsFlightLevel placed;  // the speed flown at the start
        double mcpKnots;          // the lower speed set on the MCP; 0: the Mach placed
    };
    const Level levels[] = {
        {"180 kt at 5000 ft, flying 190", {5000, 190, 0, 0, 0}, 180},
        {"250 kt at 8000 ft, flying 265", {8000, 265, 0, 0, 0}, 250},
        {"M.78 at FL350, flying 270 kt (M.80)", {35000, 270, 0.78, 0, 0}, 0},
    };
    struct Wind {
        const char* name;
        double from, knots;
    };
    // The first leg runs north.
    const Wind winds[] = {{"calm", 0, 0}, {"30 kt behind", 180, 30}, {"60 kt ahead", 360, 60}};
    for (const Level& l : levels)
        for (const Wind& w : winds) {
            const std::string name = std::string(l.name) + ", " + w.name;
            TurnsFlightBed b(inWind(l.placed, w.from, w.knots));
            if (l.mcpKnots > 0) b.ap->setMcpIas(float(l.mcpKnots));
            const Condition shape{"", 0, 0, 0, 0, 0, {8, 10, 12, 10, 10}};
            b.typeRoute(routeOf(shape, {60, -100, 0, 0}));
            b.ap->pressLnav();
            b.bed.frame(0.05);
            ASSERT_EQ(b.ap->rollMode, ROLL_LNAV) << name;
            const double trueAirspeed = b.world().flight.state.trueAirspeed;
            const double limit = std::min(b.ap->lnavBankLimit(indicatedAirspeed(b.aircraft)),
                                          l.mcpKnots > 0 ? b.ap->lnavBankLimit(l.mcpKnots) : 90.0);
            const FlightPlan& plan = b.fms.route.actFpl;
            int arcs = 0;
            for (int n = plan.activeLegIndex; n < std::min(plan.legCount(), plan.activeLegIndex + 3); ++n)
                for (const PathSegment& s : plan.legs[n].path) {
                    if (s.turnDirection == TURN_NONE || !(s.radius > 0)) continue;
                    ++arcs;
                    // The wind most behind on the arc's tracks.
                    double behind = -w.knots;
                    const double side = s.sweep >= 0 ? 90 : -90;
                    for (double t = 0; std::fabs(t) <= std::fabs(s.sweep); t += s.sweep >= 0 ? 1 : -1)
                        behind = std::max(behind, w.knots * std::cos((s.startBearing + t + side - w.from - 180) *
                                                                     host::kDegToRad));
                    const double needed = bankForTurn(trueAirspeed + behind, s.radius);
                    EXPECT_LE(needed, limit + 0.05)
                        << name << ": leg " << n << ", an arc of " << s.radius << " NM at " << trueAirspeed + behind
                        << " kt over the ground";
                }
            EXPECT_GE(arcs, 2) << name << ": the turns at the first fixes laid";
        }
}

// A route that turns back at a fix too near the next for both turns (at
// M.78, the fix after it typed on LEGS with its discontinuity, 30 kt across):
// the fix is bypassed (BYPASS on LEGS) and the way goes on from the fix
// before it. Once the bypassed fix is sequenced, at its share of the way,
// the next leg keeps that way: laid again from the bypassed fix, its line
// moved 10 NM across under the aircraft, and LNAV turned to capture a line
// the route never flew.
TEST(FlyByTurnsFlight, ABypassedFixSequencedLeavesTheWayWhereItWasLaid) {
    struct Row {
        const char* name;
        double back;          // degrees from the way in to the fix after the bypassed one
        double bypassedSide;  // degrees from the way in to the bypassed fix
        double windFrom, windKnots;
    };
    const Row rows[] = {
        {"bypassed fix left, 30 kt from the right", 12.6, -90, 180, 30},
        {"bypassed fix right, 30 kt from the left", -12.6, 90, 0, 30},
    };
    for (const Row& r : rows) {
        const TurnsFlightLevel level{35000, 270, 0.78, r.windFrom, r.windKnots};
        const GeoPoint start = host::travel(TurnsFlightBed::START, 90, 5);
        const GeoPoint fix = host::travel(start, 90, 8);
        const double east = host::courseDeg(start, fix);
        const GeoPoint bypassed = host::travel(fix, east + r.bypassedSide, 30);
        const GeoPoint beyond = host::travel(fix, east + r.back, 25);
        TurnsFlightBed b(level, start, headingOnCourse(east, level, 450));
        b.typeRoute({fix, bypassed, host::travel(bypassed, east + r.bypassedSide, 30)});
        b.keys("cdu key LEGS\nrun 0.2\ncdu type " + b.fms.parser.formatLatLonCompact(beyond.latitude, beyond.longitude) +
               "\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        const FlightPlan& plan = b.fms.route.actFpl;
        ASSERT_EQ(plan.legCount(), 5) << r.name;
        ASSERT_TRUE(plan.legs[1].merged) << r.name << ": the turn back at WPT02 does not fit";
        LnavWatch watch(b.bed);
        b.ap->pressLnav();
        b.bed.frame(0.05);
        b.flyUntil(300, [&] { return plan.activeLegIndex == 1 || b.ap->rollMode != ROLL_LNAV; }, [] {});
        ASSERT_EQ(plan.activeLegIndex, 1) << r.name << ": WPT01 passed";
        // The way as laid before the bypassed fix is passed.
        const PathSegment laid = plan.legs[2].path.front();
        b.flyUntil(300, [&] { return plan.activeLegIndex == 2 || b.ap->rollMode != ROLL_LNAV; }, [] {});
        ASSERT_EQ(plan.activeLegIndex, 2) << r.name << ": WPT02 sequenced abeam";
        const PathSegment now = plan.legs[2].path.front();
        EXPECT_LT(host::distanceNm(startOf(now), startOf(laid)), 0.01) << r.name << ": the way's start moved";
        double offWay = 0, bank = 0;
        b.flyUntil(15, [] { return false; }, [&] {
            offWay = std::max(offWay, std::fabs(b.fms.lnavState.crossTrack));
            bank = std::max(bank, std::fabs(b.world().flight.state.bank));
        });
        EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << r.name;
        EXPECT_LT(offWay, 0.05) << r.name << ": NM off the way after the sequencing";
        EXPECT_LT(bank, 3.0) << r.name << ": degrees of bank on the straight way";
        // On to the fix after it, the watch's bounds held all the way.
        b.flyUntil(300, [&] { return plan.activeLegIndex == 3 || b.ap->rollMode != ROLL_LNAV; }, [] {});
        EXPECT_EQ(plan.activeLegIndex, 3) << r.name;
        EXPECT_EQ(watch.broken(), "") << r.name;
    }
}

// The same flight saved just after the bypassed fix is sequenced and loaded
// in a fresh simulator: the plan comes back without its geometry, and the
// next leg laid again from the bypassed fix would put its line 10 NM across
// under the aircraft. Loaded, the leg keeps the way laid past the fix.
TEST(FlyByTurnsFlight, ABypassedFixSequencedStaysBypassedInASavedFlight) {
    const TurnsFlightLevel level{35000, 270, 0.78, 180, 30};
    TempFolder files;
    const std::string path = files.path() + "/bypassed.flt";
    PathSegment laid;
    {
        const GeoPoint start = host::travel(TurnsFlightBed::START, 90, 5);
        const GeoPoint fix = host::travel(start, 90, 8);
        const double east = host::courseDeg(start, fix);
        const GeoPoint bypassed = host::travel(fix, east - 90, 30);
        const GeoPoint beyond = host::travel(fix, east + 12.6, 25);
        TurnsFlightBed b(level, start, headingOnCourse(east, level, 450));
        b.typeRoute({fix, bypassed, host::travel(bypassed, east - 90, 30)});
        b.keys("cdu key LEGS\nrun 0.2\ncdu type " + b.fms.parser.formatLatLonCompact(beyond.latitude, beyond.longitude) +
               "\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        const FlightPlan& plan = b.fms.route.actFpl;
        ASSERT_EQ(plan.legCount(), 5);
        ASSERT_TRUE(plan.legs[1].merged) << "the turn back at WPT02 does not fit";
        b.ap->pressLnav();
        b.bed.frame(0.05);
        b.flyUntil(600, [&] { return plan.activeLegIndex == 2 || b.ap->rollMode != ROLL_LNAV; }, [] {});
        ASSERT_EQ(plan.activeLegIndex, 2) << "WPT02 sequenced";
        laid = plan.legs[2].path.front();
        std::string error;
        ASSERT_TRUE(b.bed.sim().saveFlight(path, error)) << error;
    }
    TestBed bed;
    bed.preference("Startup", "startupMode", "2");
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(path, error)) << error;
    bed.start();
    double offWay = 0, bank = 0;
    flyUntil(bed, 15, [] { return false; }, [&] {
        offWay = std::max(offWay, std::fabs(bed.aircraft()->fms()->lnavState.crossTrack));
        bank = std::max(bank, std::fabs(bed.sim().world().flight.state.bank));
    });
    const Fms& fms = *bed.aircraft()->fms();
    const Autopilot& ap = *bed.aircraft()->autopilot();
    const FlightPlan& plan = fms.route.actFpl;
    ASSERT_EQ(plan.activeLegIndex, 2);
    ASSERT_FALSE(plan.legs[2].path.empty());
    EXPECT_LT(host::distanceNm(startOf(plan.legs[2].path.front()), startOf(laid)), 0.01) << "the way's start moved";
    EXPECT_EQ(ap.rollMode, ROLL_LNAV);
    EXPECT_LT(offWay, 0.05) << "NM off the way after the load";
    EXPECT_LT(bank, 3.0) << "degrees of bank on the straight way";
}
