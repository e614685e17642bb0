// DIRECT TO flown in LNAV on CMD A, closed loop in the simulator's world, as a
// crew does it: on a straight leg of a typed route, DIR/INTC, the fix typed,
// 6L and EXEC. The direct leg begins with a turn from the present track; the
// world's true position is measured against the leg's own path, its turn and
// the straight part after it. Halfway round the turn the crew adds a fix
// after the direct one and executes it, which lays the plan again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "nav/PathGeometry.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"

namespace {

using host::GeoPoint;

struct DirectTo {
    const char* name;
    TurnsFlightLevel level;
    double turn;      // degrees from the present track to the fix, right positive
    double distance;  // NM to the fix
    // NM off the straight part from 3 NM after the turn's end; for the 150
    // degree turn at FL350 the straight's steering settles at 0.13 NM.
    double straightBound;
};

// What a direct-to turn showed: the turn onto its straight part, the most
// bank, and whether the turn stayed where it was laid.
struct DirectToSeen {
    TurnOntoLineWatch turn;
    double bankWorst = 0;
    bool turnKept = true;
    double plannedSpeed = 0, radius = 0;  // kt of the direct leg, NM of its turn
};

// Along the leg from the start north, the DIR is keyed here, NM.
constexpr double DIRECT_TO_AT = 4.0;
// The straight part is watched this far, NM.
constexpr double STRAIGHT_WATCHED = 12.0;

// Laid again at another altitude, a turn's radius differs by a few feet.
constexpr double SAME_PLACE = 0.01;  // NM
bool samePiece(const PathSegment& a, const PathSegment& b) {
    return host::distanceNm(startOf(a), startOf(b)) < SAME_PLACE && host::distanceNm(endOf(a), endOf(b)) < SAME_PLACE;
}

// With the performance data entered on PERF INIT, as every crew has it: the
// predictions then plan the legs' speeds.
DirectToSeen flyDirectTo(const DirectTo& d, bool perfInit) {
    TurnsFlightBed b(d.level);
    LnavWatch lnavWatch(b.bed);
    const GeoPoint keyed = host::travel(TurnsFlightBed::START, 0, DIRECT_TO_AT);
    // North on and on: the route's own turns lie far beyond the direct-to.
    const GeoPoint onward = host::travel(TurnsFlightBed::START, 0, 80);
    const GeoPoint fix = host::travel(keyed, d.turn, d.distance);
    b.typeRoute({onward, host::travel(TurnsFlightBed::START, 0, 160), fix});
    if (perfInit)
        b.keys(perfInitKeys(d.level.feet > 20000 ? "FL370" : "FL150") + "cdu key LEGS\nrun 0.2\n");
    b.ap->pressLnav();
    b.bed.frame(0.05);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << d.name << ": LNAV engaged";

    DirectToSeen seen;
    b.flyUntil(300, [&] { return worldOnLine(TurnsFlightBed::START, onward, b.here()).alongTrack >= DIRECT_TO_AT; },
               [] {});
    b.keys("cdu key DIR_INTC\ncdu type WPT03\ncdu key 6L\nrun 0.2\ncdu key EXEC\n");

    const FlightPlan& plan = b.fms.route.actFpl;
    EXPECT_EQ(plan.activeLegIndex, 0) << d.name;
    if (plan.activeLegIndex != 0 || plan.legCount() < 1) return seen;
    EXPECT_EQ(plan.legs[0].wpt.ident, "WPT03") << d.name;
    EXPECT_EQ(plan.legs[0].pathMode, PATH_DIRECT) << d.name;
    const std::vector<PathSegment> path = plan.legs[0].path;
    // The turn (more than half round, in two halves), then the straight
    // part to the fix.
    const std::size_t first = firstTurn(path);
    const std::size_t turn = first < path.size() ? lastPieceOfTurn(path, first) : first;
    EXPECT_LT(turn + 1, path.size()) << d.name << ": a turn, then the straight";
    if (turn + 1 >= path.size()) return seen;
    PathSegment arc = path[first];
    for (std::size_t k = first + 1; k <= turn; ++k) arc.sweep += path[k].sweep;
    seen.plannedSpeed = plan.legs[0].speed;
    seen.radius = arc.radius;
    TurnOntoLineWatch& watch = seen.turn;
    watch.arc = arc;
    watch.lineStart = startOf(path[turn + 1]);
    // The straight part's end: the fix as typed (to a tenth of a minute), or,
    // once a fix follows, the start of the turn onto the next leg.
    watch.lineEnd = endOf(path.back());
    const double straightLength = host::distanceNm(watch.lineStart, watch.lineEnd);

    bool changed = false;
    b.flyUntil(
        900,
        [&] {
            const WorldLinePosition x = worldOnLine(watch.lineStart, watch.lineEnd, b.here());
            return b.ap->rollMode != ROLL_LNAV || x.alongTrack >= std::min(STRAIGHT_WATCHED, straightLength - 1.0);
        },
        [&] {
            seen.bankWorst = std::max(seen.bankWorst, std::fabs(b.world().flight.state.bank));
            watch.see(b.here());
            // Halfway round: a fix after the direct one, 30 NM on, and EXEC.
            if (!changed && watch.abeam && std::fabs(watch.swept) >= std::fabs(arc.sweep) / 2) {
                changed = true;
                const GeoPoint next = host::travel(fix, host::courseDeg(watch.lineStart, watch.lineEnd) + 20, 30);
                b.keys("cdu type " + b.fms.parser.formatLatLonCompact(next.latitude, next.longitude) +
                       "\ncdu key 2L\nrun 0.2\ncdu key EXEC\n");
                EXPECT_EQ(plan.legCount() >= 2 ? plan.legs[1].wpt.ident : "", "WPT04") << d.name << ": the fix added";
            }
            const std::vector<PathSegment>& now = plan.legs[0].path;
            for (std::size_t k = 0; k <= turn; ++k)
                seen.turnKept = seen.turnKept && k < now.size() && samePiece(now[k], path[k]);
            for (std::size_t k = turn + 1; k < now.size() && now[k].turnDirection == TURN_NONE; ++k)
                watch.lineEnd = endOf(now[k]);
        });
    EXPECT_TRUE(changed) << d.name << ": the fix was never added";
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << d.name << ": still in LNAV";
    expectWatchHeld(lnavWatch, d.name);
    return seen;
}

// Turns of about 30, 90 and 150 degrees at 250 kt at 8000 ft and at M.78 at
// FL350, calm and with 20 kt across the first track.
const std::vector<DirectTo>& directToRows() {
    static const TurnsFlightLevel low{8000, 250, 0, 0, 0}, lowWind{8000, 250, 0, 270, 20};
    static const TurnsFlightLevel high{35000, 266, 0.78, 0, 0}, highWind{35000, 266, 0.78, 270, 20};
    static const std::vector<DirectTo> rows = {
        {"250 kt at 8000 ft, calm, 30 right", low, 30, 12, 0.1},
        {"250 kt at 8000 ft, calm, 90 left", low, -90, 14, 0.1},
        {"250 kt at 8000 ft, calm, 150 right", low, 150, 20, 0.1},
        {"250 kt at 8000 ft, 20 kt from the west, 30 right", lowWind, 30, 12, 0.1},
        {"250 kt at 8000 ft, 20 kt from the west, 90 left", lowWind, -90, 14, 0.1},
        {"250 kt at 8000 ft, 20 kt from the west, 150 right", lowWind, 150, 20, 0.1},
        {"M.78 at FL350, calm, 30 right", high, 30, 18, 0.1},
        {"M.78 at FL350, calm, 90 left", high, -90, 25, 0.1},
        {"M.78 at FL350, calm, 150 right", high, 150, 36, 0.13},
        {"M.78 at FL350, 20 kt from the west, 30 right", highWind, 30, 18, 0.1},
        {"M.78 at FL350, 20 kt from the west, 90 left", highWind, -90, 25, 0.1},
        {"M.78 at FL350, 20 kt from the west, 150 right", highWind, 150, 36, 0.13},
    };
    return rows;
}

void printSeen(const DirectTo& d, const DirectToSeen& seen) {
    std::printf("[ flight   ] %s: planned %.0f kt, turn of %.2f NM; outside %.3f, within 0.1 NM %.2f NM after the "
                "turn, %.3f off from 3 NM on, bank %.1f\n",
                d.name, seen.plannedSpeed, seen.radius, seen.turn.outside, seen.turn.within, seen.turn.settled,
                seen.bankWorst);
}

}  // namespace

// The turns onto a direct leg without the performance data (every leg
// planned at the plan's 250 kt). The aircraft, which can bank only once EXEC is pressed, begins to roll
// there: the turn starts where that roll is half done, as the roll into a
// fly-by turn is centred on its start, and ends on the course that leads on
// to the fix. Laid from where EXEC was pressed, the turn alone was flown 0.20
// to 0.35 NM outside, the straight part met 6 to 9 NM after it, and at FL350
// the 150 degree turn left LNAV (NOT ON INTERCEPT HEADING) as it handed over
// two thirds of the way round. The turn's last sixth is left to the
// straight's steering, its roll out never later than centred on its end.
// Executing a change halfway round lays the plan again: the turn stays where
// it was laid, from the track flown when the direct-to began (laid from the
// track flown halfway round, it put the aircraft up to 1.7 NM off).
// From wings level the bank trails its command by about 2 s (its rise is
// centred 1.9 to 2.0 s later than a roll at the roll rate), not the roll
// loop's half second; and the arc's turn-rate correction, winding up by half
// a degree of bank while the aircraft rolled in, swung slowly at 450 kt: on
// 150 degrees (an arc of 175 degrees, three minutes of turning) the aircraft
// drifted 0.12 NM outside, came back and was 0.3 NM inside at the arc's end,
// 0.19 to 0.23 NM off the straight part 3 NM on; on 30 degrees 0.14 NM
// outside and 0.13 off. The start turn now allows for the 2 s and the
// correction holds while the aircraft rolls into it: laid for 2 s alone, the
// 150 degree turn at FL350 still ends 0.2 NM inside and is 0.15 NM off 3 NM
// on; the correction held alone, the turns at FL350 run 0.17 to 0.19 NM
// outside. Both, the arc is flown within 0.07 NM; what is left at FL350 on
// 150 degrees is the straight's steering, which banks 30 degrees through the
// turn's last sixth and takes the bank off over some 30 s (0.10 NM off 3 NM
// on, calm), the settling at that level that is accepted. The fix added
// halfway round lays the turn onto it on the straight part, from the direct
// leg's turn's end (laid for the course from where the direct-to began, on
// 150 degrees the straight part left the turn's end with a corner, 2.5
// degrees right of the line to the fix, and ended 1.3 NM beside it).
TEST(DirectToTurnsFlight, TheTurnOntoADirectLegIsFlownOnItsPath) {
    for (const DirectTo& d : directToRows()) {
        const DirectToSeen seen = flyDirectTo(d, false);
        printSeen(d, seen);
        EXPECT_TRUE(seen.turn.lineReached) << d.name;
        EXPECT_TRUE(seen.turnKept) << d.name << ": the turn was laid again elsewhere";
        EXPECT_LT(seen.turn.outside, 0.15) << d.name << ": outside the direct leg's path";
        EXPECT_LT(seen.turn.settled, d.straightBound) << d.name << ": off the straight part";
        EXPECT_LT(seen.bankWorst, 30 + 0.5) << d.name;
    }
}

// The same with the performance data entered. The predictions plan the legs
// at a speed of the cruise, 368 kt true at 8000 ft (CRZ ALT FL150, CI 45)
// where the aircraft flies 283, and 425 at FL350 where it flies 450. A
// direct leg's turn is flown from where the aircraft is, at the speed it is
// brought to: laid for the planned speed it was 4.13 NM wide at 8000 ft
// where 2.4 do, flown at 15 to 19 degrees of bank, and with 20 kt across
// 0.12 NM outside on 150 degrees; at FL350 the 150 degree turn moved when
// the fix added halfway round changed the predictions. The turn is laid for
// the speed the aircraft is brought to when the direct-to is made, kept
// with the leg as its track is, and its roll for the ground speed on the
// present track, not the strongest tailwind of the turn (so laid, at FL350
// with the wind across, the roll began early, ended a degree inside and the
// arc's law let the aircraft drift 0.45 NM outside).
TEST(DirectToTurnsFlight, WithThePerformanceDataTheTurnIsLaidForTheSpeedFlown) {
    for (const DirectTo& d : directToRows()) {
        const DirectToSeen seen = flyDirectTo(d, true);
        printSeen(d, seen);
        EXPECT_TRUE(seen.turn.lineReached) << d.name;
        EXPECT_TRUE(seen.turnKept) << d.name << ": the turn was laid again elsewhere";
        EXPECT_LT(seen.turn.outside, d.straightBound) << d.name << ": outside the direct leg's path";
        // Within 0.1 NM of the straight part from its start (its first tenth
        // of a mile, where the roll out ends, aside).
        EXPECT_LT(seen.turn.within, 0.1) << d.name << ": more than 0.1 NM off the straight part after the turn";
        EXPECT_LT(seen.turn.settled, d.straightBound) << d.name << ": off the straight part";
        EXPECT_LT(seen.bankWorst, 30 + 0.5) << d.name;
        // Below 10000 ft the turn law banks 27.6 degrees: laid for the speed
        // flown the turn takes most of it.
        if (d.level.feet < 10000) {
            EXPECT_GT(seen.bankWorst, 24.0) << d.name << ": laid wider than flown";
        }
    }
}
