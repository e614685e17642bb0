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
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"

namespace {

using host::GeoPoint;

struct DirectTo {
    const char* name;
    TurnsFlightLevel level;
    double turn;      // degrees from the present track to the fix, right positive
    double distance;  // NM to the fix
    // NM: the most outside the path, and off the straight part from 3 NM
    // after the turn's end.
    double outsideBound, straightBound;
};

// What a direct-to turn showed: the turn onto its straight part, the most
// bank, and whether the turn stayed where it was laid.
struct DirectToSeen {
    TurnOntoLineWatch turn;
    double bankWorst = 0;
    bool turnKept = true;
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

DirectToSeen flyDirectTo(const DirectTo& d) {
    TurnsFlightBed b(d.level);
    const GeoPoint keyed = host::travel(TurnsFlightBed::START, 0, DIRECT_TO_AT);
    // North on and on: the route's own turns lie far beyond the direct-to.
    const GeoPoint onward = host::travel(TurnsFlightBed::START, 0, 80);
    const GeoPoint fix = host::travel(keyed, d.turn, d.distance);
    b.typeRoute({onward, host::travel(TurnsFlightBed::START, 0, 160), fix});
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
    // The turn, then the straight part to the fix.
    std::size_t turn = 0;
    while (turn < path.size() && path[turn].turnDirection == TURN_NONE) ++turn;
    EXPECT_LT(turn + 1, path.size()) << d.name << ": a turn, then the straight";
    if (turn + 1 >= path.size()) return seen;
    const PathSegment arc = path[turn];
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
    return seen;
}

}  // namespace

// Turns of about 30, 90 and 150 degrees onto a direct leg at 250 kt at
// 8000 ft and at M.78 at FL350, calm and with 20 kt across the first track.
// The aircraft, which can bank only once EXEC is pressed, begins to roll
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
    const TurnsFlightLevel low{8000, 250, 0, 0, 0}, lowWind{8000, 250, 0, 270, 20};
    const TurnsFlightLevel high{35000, 266, 0.78, 0, 0}, highWind{35000, 266, 0.78, 270, 20};
    const DirectTo rows[] = {
        {"250 kt at 8000 ft, calm, 30 right", low, 30, 12, 0.15, 0.1},
        {"250 kt at 8000 ft, calm, 90 left", low, -90, 14, 0.15, 0.1},
        {"250 kt at 8000 ft, calm, 150 right", low, 150, 20, 0.15, 0.1},
        {"250 kt at 8000 ft, 20 kt from the west, 30 right", lowWind, 30, 12, 0.15, 0.1},
        {"250 kt at 8000 ft, 20 kt from the west, 90 left", lowWind, -90, 14, 0.15, 0.1},
        {"250 kt at 8000 ft, 20 kt from the west, 150 right", lowWind, 150, 20, 0.15, 0.1},
        {"M.78 at FL350, calm, 30 right", high, 30, 18, 0.15, 0.1},
        {"M.78 at FL350, calm, 90 left", high, -90, 25, 0.15, 0.1},
        {"M.78 at FL350, calm, 150 right", high, 150, 36, 0.15, 0.13},
        {"M.78 at FL350, 20 kt from the west, 30 right", highWind, 30, 18, 0.15, 0.1},
        {"M.78 at FL350, 20 kt from the west, 90 left", highWind, -90, 25, 0.15, 0.1},
        {"M.78 at FL350, 20 kt from the west, 150 right", highWind, 150, 36, 0.15, 0.13},
    };
    for (const DirectTo& d : rows) {
        const DirectToSeen seen = flyDirectTo(d);
        std::printf("[ flight   ] %s: outside %.3f, within 0.1 NM %.2f NM after the turn, %.3f off from 3 NM on, "
                    "bank %.1f\n",
                    d.name, seen.turn.outside, seen.turn.within, seen.turn.settled, seen.bankWorst);
        EXPECT_TRUE(seen.turn.lineReached) << d.name;
        EXPECT_TRUE(seen.turnKept) << d.name << ": the turn was laid again elsewhere";
        EXPECT_LT(seen.turn.outside, d.outsideBound) << d.name << ": outside the direct leg's path";
        EXPECT_LT(seen.turn.settled, d.straightBound) << d.name << ": off the straight part";
        EXPECT_LT(seen.bankWorst, 30 + 0.5) << d.name;
    }
}
