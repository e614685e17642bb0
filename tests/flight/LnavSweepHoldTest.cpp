// LNAV's hold entries over their envelope: an HM hold at H (inbound 360,
// one-minute legs) reached along the arrival course, entered direct, by a
// teardrop and by a parallel entry, right and left, at 150 to 250 kt (the
// parallel entry at flaps 15 too), calm and with 30 kt across the way in;
// flown through the entry and one circuit, held to the LNAV watch's
// invariants (tests/flight/LnavFlightBed.h). And DIRECT TO keyed in the
// hold's turn outbound, banked, to a fix beyond the hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/MathUtil.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TurnsFlightBed.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace lnav_sweep_hold {


using host::GeoPoint;

const GeoPoint H{47.3, 8.6};
// Seconds LNAV flies the way in before the watch begins.
constexpr double SETTLE_SECONDS = 30;

struct HoldEntry {
    std::string name;
    double knots;
    double arrival;  // degrees true, the course into H
    bool right;
    double across;  // the wind across the way in: 0, -90 from its left, 90
    bool flaps15;
};

const char* windName(double across) {
    return across == 0 ? "calm" : across < 0 ? "30 kt from the left" : "30 kt from the right";
}

// The bed 12 NM before H on the arrival course, in the case's wind.
LnavFlightBed bedFor(const HoldEntry& c, const std::string& extraSql = "") {
    const double windFrom = c.across == 0 ? 0 : normalize360(c.arrival + c.across);
    return LnavFlightBed(host::travel(H, c.arrival + 180, 12), c.arrival, windFrom, c.across == 0 ? 0 : 30, extraSql);
}

// The route S, H, F with the hold at H, the aircraft on its way to H at the
// case's speed and flaps, LNAV engaged and settled: the hold leg's index.
int flyToTheHold(LnavFlightBed& b, const HoldEntry& c) {
    b.ap->setMcpIas(float(c.knots));
    if (c.flaps15) runLines(b.bed, "event 65698 10240\nwait call mechanisation getFlapAngle = 15 60\n");
    RouteBuilder route = b.route();
    // The racetrack and its entry laid out for the speed flown over the ground.
    b.fms.route.modFpl.defaultSpeed = std::int32_t(c.knots * 1.15);
    route.leg(b.fixLeg(host::travel(H, c.arrival + 180, 20), "S"))
        .leg(b.fixLeg(H, "H"))
        .leg(b.fixLeg(host::travel(H, 0, 20), "F"))
        .hold("H", 0.0, c.right, 1.0, LEG_HM)
        .activate()
        .exec();
    int hold = 0;
    for (int i = 0; i < b.act().legCount(); ++i)
        if (b.act().legs[i].isHold()) hold = i;
    b.startOn(hold - 1);
    // LNAV on the way in before the watch begins: flown on heading while the
    // flaps ran out, the aircraft drifted off it in the wind across.
    EXPECT_TRUE(b.engageLnav()) << c.name;
    b.fly(SETTLE_SECONDS, [] { return false; }, [] {});
    return hold;
}

std::string flyHoldEntry(const HoldEntry& c) {
    if (!sweepCaseWanted(c.name)) return "";
    LnavFlightBed b = bedFor(c);
    traceSweepCase(b.bed, c.name);
    const int hold = flyToTheHold(b, c);
    LnavWatch watch(b.bed);
    // Through the entry and one circuit: until the second turn outbound.
    int turnsOutbound = 0, phase = -1;
    b.fly(
        1200, [&] { return turnsOutbound >= 2 || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            if (b.act().activeLegIndex != hold) return;
            const HoldRecord& h = b.act().legs[hold].holding;
            if (h.entered && h.holdPhase == 1 && phase != 1) ++turnsOutbound;
            phase = h.entered ? h.holdPhase : -1;
        });
    std::printf("[ sweep    ] %s: entry %d, reversals %d of %d, corrections %d (%.1f deg), beyond %.3f, off %.3f, "
                "track beyond %.1f, bank over %.1f\n",
                c.name.c_str(), b.act().legs[hold].holding.entry, watch.reversals, watch.reversalsAllowed,
                watch.corrections, watch.correctionSize, watch.beyondLine, watch.offLine, watch.headingBeyond,
                watch.bankOverLimit);
    return watch.report("hold", c.name, {{"circuitNotFlown", turnsOutbound >= 2 ? 0.0 : 1.0, 0}});
}


// Direct (arrival 010), teardrop (135 right, 225 left) and parallel (225
// right, 135 left) entries at 150, 200 and 250 kt, calm and with 30 kt
// across; the parallel entries at flaps 15 at 150 and 200 kt. CI's corners:
// a direct entry; the teardrop that ran farthest beyond the inbound course
// (1.5 NM, a minute's path at 250 kt with the wind behind in its turn
// back); the parallel entry at flaps 15 that banked 30 degrees; the one at
// 150 kt clean, flown faster than laid (the autothrottle's floor in a bank).
TEST(LnavSweepHold, EntriesDirectTeardropParallel) {
    struct Way {
        const char* entry;
        double arrival;
        bool right;
    } ways[] = {{"direct", 10, true},     {"direct", 10, false},     {"teardrop", 135, true},
                {"teardrop", 225, false}, {"parallel", 225, true}, {"parallel", 135, false}};
    const double speeds[] = {150, 200, 250};
    const double winds[] = {0, -90, 90};
    const bool whole = sweepWholeGrid();
    for (const Way& w : ways)
        for (double knots : speeds)
            for (double across : winds)
                for (bool flaps : {false, true}) {
                    if (flaps && (std::string(w.entry) != "parallel" || knots > 200)) continue;
                    const std::string entry = w.entry;
                    const bool corner =
                        (entry == "direct" && w.right && knots == 200 && across == 0 && !flaps) ||
                        (entry == "teardrop" && !w.right && knots == 250 && across > 0) ||
                        (entry == "parallel" && w.right && knots == 200 && across < 0 && flaps) ||
                        (entry == "parallel" && w.right && knots == 150 && across == 0 && !flaps);
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "%s entry %s hold %.0f kt%s %s", w.entry,
                                  w.right ? "right" : "left", knots, flaps ? " flaps 15" : "", windName(across));
                    EXPECT_EQ(flyHoldEntry({name, knots, w.arrival, w.right, across, flaps}), "") << name;
                }
}

// DIRECT TO keyed in the hold's turn outbound (the hold entered direct),
// once the track has turned the given degrees, banked the hold's way, to a
// fix 20 NM beyond H on the way on: from the end of the turn a turn back of
// about 160 degrees the other way. Held to the watch until the aircraft is
// on the line to the fix, close to it.
constexpr double DIRECT_TO_FIX = 20;
// The case ends this close to the fix, NM.
constexpr double NEAR_FIX = 3;

std::string flyDirectToInTheTurn(const HoldEntry& c, double turned) {
    if (!sweepCaseWanted(c.name)) return "";
    const GeoPoint fix = host::travel(H, 0, DIRECT_TO_FIX);
    LnavFlightBed b = bedFor(c, fixSql(71, "HLDDT", fix));
    traceSweepCase(b.bed, c.name);
    const int hold = flyToTheHold(b, c);
    LnavWatch watch(b.bed);
    const double side = c.right ? 1 : -1;
    b.fly(
        600,
        [&] {
            const FlightPlan& plan = b.act();
            if (plan.activeLegIndex != hold || plan.legs[hold].holding.holdPhase != 1) return false;
            const double track = b.world().flight.state.track;
            return side * headingDelta(float(plan.legs[hold].holding.inboundCourse), float(track)) >= turned;
        },
        [] {});
    const double bankKeyed = b.world().flight.state.bank;
    EXPECT_EQ(b.act().activeLegIndex, hold) << c.name << ": in the hold's turn";
    runLines(b.bed, "cdu key DIR_INTC\ncdu type HLDDT\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    double offNear = -1;
    b.fly(
        900, [&] { return offNear >= 0 || b.fms.lnavState.ident != "HLDDT" || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            if (host::distanceNm(b.here(), fix) < NEAR_FIX)
                offNear = std::fabs(headingDelta(float(host::courseDeg(b.here(), fix)),
                                                 float(b.world().flight.state.track)));
        });
    std::printf("[ sweep    ] %s: keyed banked %.1f, reversals %d of %d, corrections %d (%.1f deg), beyond %.3f, "
                "track beyond %.1f\n",
                c.name.c_str(), bankKeyed, watch.reversals, watch.reversalsAllowed, watch.corrections,
                watch.correctionSize, watch.beyondLine, watch.headingBeyond);
    return watch.report("hold", c.name, {{"trackOffFixNearItDeg", offNear < 0 ? 180.0 : offNear, 5}});
}

// Halfway round the turn outbound and near its end, right and left holds,
// at 150 to 250 kt, calm and with 30 kt across.
TEST(LnavSweepHold, DirectToInTheTurnOutbound) {
    const bool whole = sweepWholeGrid();
    for (bool right : {true, false})
        for (double knots : {150.0, 200.0, 250.0})
            for (double across : {0.0, -90.0, 90.0})
                for (double turned : {90.0, 150.0}) {
                    const bool corner = right && knots == 200 && across == 0 && turned == 150;
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "DIRECT TO in the turn outbound of a %s hold %.0f deg round %.0f kt %s",
                                  right ? "right" : "left", turned, knots, windName(across));
                    EXPECT_EQ(flyDirectToInTheTurn({name, knots, 10, right, across, false}, turned), "") << name;
                }
}

// Holds laid for the speed they are flown at: the hold at H entered direct
// (arrival 010) with its speed typed on RTE HOLD, the A/T holding it in MCP
// SPD, or the crew holding a faster one there, clean or at flaps 15, calm or
// in 60 kt across the way in; the route planned at 300 kt over the ground,
// as a plan's predictions lay it beyond a slower hold. Flown through two
// circuits; each inbound side passes 1 NM before the fix close to its line.
// And EXIT HOLD executed at each quarter of the circuit, the inbound turn
// included: nothing changes until the fix, and the hold is left there.
struct HoldSpeed {
    std::string name;
    double holdKnots;  // typed on RTE HOLD
    double mcpKnots;   // the A/T's target
    bool flaps15;
    double windKnots;  // from the right of the way in
    int exitQuarter;   // the phase EXIT HOLD is executed in; -1 never
    double onward = 0;  // the course (true) of the leg after the hold, from H
};

// Seconds into its quarter the crew executes EXIT HOLD: in a turn, banked.
constexpr double KEYED_INTO_QUARTER = 10;
// NM off the inbound side 1 NM before the fix: laid for the plan's 300 kt
// and flown at 180 at flaps 15 the hold passed 0.099 NM off, laid for the
// speed flown 0.012.
constexpr double INBOUND_BOUND = 0.05;
// Kt between the true airspeed the hold is laid for and the one flown on
// its inbound side: laid for MCP 230 kt and flown at flaps 15's placard
// (203 kt), 29 kt.
constexpr double LAID_SPEED_BOUND = 5;

std::string flyHoldAtItsSpeed(const HoldSpeed& c) {
    if (!sweepCaseWanted(c.name)) return "";
    const double arrival = 10;
    LnavFlightBed b(host::travel(H, arrival + 180, 12), arrival, normalize360(arrival + 90), c.windKnots);
    traceSweepCase(b.bed, c.name);
    b.ap->setMcpIas(float(c.mcpKnots));
    if (c.flaps15) runLines(b.bed, "event 65698 10240\nwait call mechanisation getFlapAngle = 15 60\n");
    b.route()
        .leg(b.fixLeg(host::travel(H, arrival + 180, 20), "S"))
        .leg(b.fixLeg(H, "H"))
        .leg(b.fixLeg(host::travel(H, c.onward, 20), "F"))
        .hold("H", 0.0, true, 1.0, LEG_HM)
        .activate()
        .exec();
    int hold = 0;
    for (int i = 0; i < b.act().legCount(); ++i)
        if (b.act().legs[i].isHold()) hold = i;
    char typed[160];
    // The speed alone: a speed/altitude entry with a trailing slash is
    // refused, and the hold would be flown at the plan's speed unseen.
    std::snprintf(typed, sizeof typed, "cdu key HOLD\nrun 0.2\ncdu type %.0f\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n",
                  c.holdKnots);
    const std::string page = runLines(b.bed, typed + std::string("print cdu\n"));
    EXPECT_TRUE(b.act().legs[hold].holding.speedEntered && b.act().legs[hold].vnav.speed == int(c.holdKnots))
        << c.name << "\n" << page;
    b.startOn(hold - 1);
    EXPECT_TRUE(b.engageLnav()) << c.name << "\n" << page << b.messageLine() << " active " << b.act().activeLegIndex;
    b.fly(SETTLE_SECONDS, [] { return false; }, [] {});
    LnavWatch watch(b.bed);
    // Two circuits after the entry, measured 1 NM before the fix on each
    // inbound side; then, where the case asks, EXIT HOLD in the quarter
    // of the third circuit and on to the leg after the hold.
    int turnsOutbound = 0, phase = -1;
    double inboundOff = 0, along = 0, laidOff = 0;
    bool exitKeyed = false;
    int phaseBefore = -1;
    double inPhase = 0;
    double bankAtExit = 0, bankAfterExit = 0, exitSeconds = 0;
    // NM beyond the leg after the hold, on the outer side of the turn onto it.
    const host::GeoPoint onwardFix = host::travel(H, c.onward, 20);
    double exitBeyond = 0;
    const double flown = b.fly(
        1800,
        [&] {
            if (b.ap->rollMode != ROLL_LNAV) return true;
            if (c.exitQuarter < 0) return turnsOutbound >= 3;
            return b.act().activeLegIndex > hold &&
                   host::distanceNm(b.here(), H) > 5;
        },
        [&] {
            if (b.act().activeLegIndex > hold) {
                const double x = worldOnLine(H, onwardFix, b.here()).crossTrack;
                exitBeyond = std::max(exitBeyond, c.onward == 0 ? std::fabs(x) : c.onward < 180 ? -x : x);
            }
            if (b.act().activeLegIndex != hold) return;
            const HoldRecord& h = b.act().legs[hold].holding;
            if (h.entered && h.holdPhase == 1 && phase != 1) ++turnsOutbound;
            phase = h.entered ? h.holdPhase : -1;
            const double before = along;
            along = worldOnLine({h.cornerLatitude[0], h.cornerLongitude[0]}, H, b.here()).alongTrack;
            // The exit turn, a fly-by, begins on the inbound side: not measured.
            const int exitTurn = b.act().legs[hold].holdExitTurn();
            const bool exiting = exitTurn >= 0 && b.act().legs[hold].carriedValue >= exitTurn;
            if (turnsOutbound >= 1 && phase == 0 && !exiting && before < h.legLength - 1 &&
                along >= h.legLength - 1) {
                inboundOff = std::max(inboundOff, std::fabs(worldOnLine({h.cornerLatitude[0], h.cornerLongitude[0]},
                                                                         H, b.here()).crossTrack));
                laidOff = std::max(laidOff, std::fabs(h.speed - b.world().flight.state.trueAirspeed));
            }
            if (exitKeyed) {
                exitSeconds += 0.05;
                if (exitSeconds <= 10) bankAfterExit = std::max(bankAfterExit, std::fabs(b.world().flight.state.bank));
            }
            inPhase = phase == phaseBefore ? inPhase + 0.05 : 0.0;
            phaseBefore = phase;
            if (!exitKeyed && c.exitQuarter >= 0 && turnsOutbound >= 3 && phase == c.exitQuarter &&
                inPhase >= KEYED_INTO_QUARTER) {
                exitKeyed = true;
                bankAtExit = std::fabs(b.world().flight.state.bank);
                runLines(b.bed, "cdu key HOLD\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
            }
        });
    const bool left = b.act().activeLegIndex > hold;
    std::printf("[ sweep    ] %s: %.0f s, inbound off %.3f NM, exit keyed at %.1f deg then at most %.1f, left %d, "
                "reversals %d of %d, corrections %d (%.1f deg), beyond %.3f, off %.3f, bank over %.1f\n",
                c.name.c_str(), flown, inboundOff, bankAtExit, bankAfterExit, left, watch.reversals,
                watch.reversalsAllowed, watch.corrections, watch.correctionSize, watch.beyondLine, watch.offLine,
                watch.bankOverLimit);
    std::vector<SweepFigure> more = {{"inboundOffNm", inboundOff, INBOUND_BOUND},
                                     {"laidSpeedOffKt", laidOff, LAID_SPEED_BOUND},
                                     {"circuitsNotFlown", turnsOutbound >= (c.exitQuarter < 0 ? 3 : 2) ? 0.0 : 1.0, 0}};
    if (c.exitQuarter >= 0) {
        more.push_back({"holdNotLeft", left ? 0.0 : 1.0, 0});
        more.push_back({"exitBeyondNm", exitBeyond, LnavWatch::BEYOND_BOUND});
        // The bank keyed in, or the turn's own where the quarter is a turn:
        // EXIT HOLD changes nothing there.
        more.push_back({"bankStepAtExitDeg", bankAfterExit - std::max(bankAtExit, 25.0), 1});
    }
    return watch.report("hold", c.name, more);
}

const char* quarterName(int q) {
    static const char* names[] = {"on the inbound side", "in the turn outbound", "on the outbound side",
                                  "in the inbound turn"};
    return q < 0 ? "" : names[q];
}

// 150 to 250 kt: the A/T at the hold's speed, or 30 kt faster in MCP SPD,
// or at flaps 15 (up to 200 kt), or at flaps 15 with the MCP at 230 kt,
// beyond their placard, where the A/T holds the aircraft under it; calm
// and 60 kt. CI's corners: the MCP beyond the placard at 180 kt calm; 180 kt
// typed and flown at flaps 15, calm (the parallel entry at OSMAN's speed)
// and in the wind (the direct entry's first turn outbound, begun 10
// degrees off the racetrack's tangent, put the first inbound side 0.14 NM
// inside its line); 210 kt typed, the MCP 30 kt faster, in the wind.
TEST(LnavSweepHold, HoldsAreLaidForTheSpeedFlown) {
    const bool whole = sweepWholeGrid();
    for (double knots : {150.0, 180.0, 210.0, 250.0})
        for (int how = 0; how < 4; ++how)
            for (double wind : {0.0, 60.0}) {
                const bool flaps = how >= 2;
                if (flaps && knots > 200) continue;
                const double mcp = how == 1 ? knots + 30 : how == 3 ? 230 : knots;
                const bool corner = (knots == 180 && how == 2) || (knots == 210 && how == 1 && wind == 60) ||
                                    (knots == 180 && how == 3 && wind == 0);
                if (!whole && !corner) continue;
                char name[160];
                std::snprintf(name, sizeof name, "hold typed %.0f kt flown at %.0f kt%s %s", knots, mcp,
                              flaps ? " flaps 15" : "", wind > 0 ? "60 kt across" : "calm");
                EXPECT_EQ(flyHoldAtItsSpeed({name, knots, mcp, flaps, wind, -1}), "") << name;
            }
}

// EXIT HOLD in each quarter, at 210 and 250 kt, calm and 60 kt, onto a
// leg straight ahead, 60 degrees right or 90 degrees left of the inbound
// course: the turn onto it is flown as a fly-by, begun before the fix (left
// at the fix, it ran up to 1.4 NM beyond the leg). CI's corner: in the
// inbound turn at 250 kt in the wind, straight ahead.
TEST(LnavSweepHold, ExitHoldInEachQuarter) {
    const bool whole = sweepWholeGrid();
    for (int quarter = 0; quarter < 4; ++quarter)
        for (double knots : {210.0, 250.0})
            for (double wind : {0.0, 60.0})
                for (double onward : {0.0, 60.0, 270.0}) {
                    const bool corner = quarter == 3 && knots == 250 && wind == 60 && onward == 0;
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "EXIT HOLD %s, %.0f kt %s%s", quarterName(quarter), knots,
                                  wind > 0 ? "60 kt across" : "calm",
                                  onward == 0 ? "" : onward < 180 ? ", onto a leg 60 right" : ", onto a leg 90 left");
                    EXPECT_EQ(flyHoldAtItsSpeed({name, knots, knots, false, wind, quarter, onward}), "") << name;
                }
}

}  // namespace lnav_sweep_hold
