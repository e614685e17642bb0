// The reversal at a fix over its envelope: a typed route (XALP/XBRV, its
// fixes typed as latitudes and longitudes on LEGS, EXEC) turns back 155 to 180
// degrees at a fix 12 NM ahead, onto a track-to-fix leg 25 NM long, the fix a
// route's fly-by fix or the fix of a DIRECT TO keyed on the way to it; at
// 250 kt at 8000 ft, 300 kt at FL220 and M.78 at FL350, calm and with 30 kt
// across. The aircraft flies over the fix and back onto the next leg's line
// in LNAV on CMD A, held to the LNAV watch's invariants
// (tests/flight/LnavFlightBed.h), and is on that line 2 NM before its fix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/MathUtil.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TurnsFlightBed.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace lnav_sweep_reversal {

using host::GeoPoint;

// The leg after the fix is long enough for the turn back and the join at
// the level's radius (at M.78 about 6 NM).
struct Level {
    const char* name;
    TurnsFlightLevel level;
    double leg;  // NM
};
const Level LEVELS[] = {
    {"250 kt 8000 ft", {8000, 250, 0, 0, 0}, 25},
    {"300 kt FL220", {22000, 300, 0, 0, 0}, 35},
    {"M.78 FL350", {35000, 270, 0.78, 0, 0}, 50},
};

// The turn back at the fix: degrees, right positive.
const double TURNS[] = {155, -170, 180};

struct Reversal {
    std::string name;
    TurnsFlightLevel level;
    double turn;
    bool directFix;
    double leg;  // the fix of a DIRECT TO keyed 4 NM along, else the route's own
};

// NM: the fix ahead of the start, where the DIRECT TO is keyed, and how far
// before the next fix the aircraft is on its line.
constexpr double TO_FIX = 12, KEYED_AT = 4, ON_LINE_BEFORE = 2;

std::string flyReversal(const Reversal& c) {
    TurnsFlightBed b(c.level);
    traceSweepCase(b.bed, c.name);
    const GeoPoint fix = host::travel(TurnsFlightBed::START, 0, TO_FIX);
    const GeoPoint next = host::travel(fix, c.turn, c.leg);
    b.typeRoute({fix, next, host::travel(next, c.turn, 40)});
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    if (c.directFix) {
        b.flyUntil(300, [&] { return worldOnLine(TurnsFlightBed::START, fix, b.here()).alongTrack >= KEYED_AT; },
                   [] {});
        b.keys("cdu key DIR_INTC\ncdu type WPT01\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    }
    // Over the fix, round and onto the leg's line, to 2 NM before its fix.
    double offThere = -1;
    b.flyUntil(
        1200, [&] { return offThere >= 0; },
        [&] {
            const WorldLinePosition x = worldOnLine(fix, next, b.here());
            if (b.fms.lnavState.ident == "WPT02" && x.alongTrack >= c.leg - ON_LINE_BEFORE)
                offThere = std::fabs(x.crossTrack);
        });
    return watch.report("reversal", c.name,
                        {{"offLineBeforeNextFixNm", offThere < 0 ? 99.0 : offThere, 0.1}});
}

TEST(LnavSweepReversal, AtAFixOntoTheNextLegsLine) {
    const bool whole = sweepWholeGrid();
    for (const Level& level : LEVELS)
        for (double across : {0.0, 90.0})
            for (double turn : TURNS)
                for (bool directFix : {false, true}) {
                    // CI's corners: the reversal at a route's fix low and
                    // calm, a direct fix's high with the wind across.
                    const bool corner = (&level == &LEVELS[0] && across == 0 && turn == -170 && !directFix) ||
                                        (&level == &LEVELS[2] && across != 0 && turn == 180 && directFix);
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "%s %s turn %+.0f at a %s", level.name,
                                  across == 0 ? "calm" : "30 kt across", turn,
                                  directFix ? "direct fix" : "route fix");
                    const TurnsFlightLevel l = inWind(level.level, 270, across == 0 ? 0 : 30);
                    EXPECT_EQ(flyReversal({name, l, turn, directFix, level.leg}), "") << name;
                }
}

}  // namespace lnav_sweep_reversal
