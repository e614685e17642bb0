// DIRECT TO over its envelope, keyed as a crew does it (DIR INTC, the fix,
// 6L, EXEC) on a typed route flown in LNAV on CMD A: given wings level on
// the route's first leg, banked in the fly-by turn of 60 degrees at its
// first fix, right or left, or banked in the capture turn onto the first
// leg's line from an intercept leg, right or left; to a fix of the test's
// own ahead (30 degrees off the track), beside (90 degrees either way) or
// behind (160 degrees); at
// 250 kt at 8000 ft, 300 kt at FL220 and M.78 at FL350, calm and with 30 kt
// across. Each case is held to the LNAV watch's invariants
// (tests/flight/LnavFlightBed.h) until the aircraft is on the line to the
// fix, close to it.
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
namespace lnav_sweep_direct_to {

using host::GeoPoint;

struct Level {
    const char* name;
    TurnsFlightLevel level;
    double toFix;  // NM from where the DIRECT TO is keyed to its fix
};
const Level LEVELS[] = {
    {"250 kt 8000 ft", {8000, 250, 0, 0, 0}, 20},
    {"300 kt FL220", {22000, 300, 0, 0, 0}, 30},
    {"M.78 FL350", {35000, 270, 0.78, 0, 0}, 40},
};

// Where the DIRECT TO is keyed: wings level on the first leg north, in the
// fly-by turn at its fix (12 NM on) to the right or left, or in the capture
// turn onto the first leg's line from an intercept leg to its fix, the
// aircraft coming from the line's right (a right turn) or left.
enum class Keyed { LEVEL, TURN_RIGHT, TURN_LEFT, CAPTURE_RIGHT, CAPTURE_LEFT };
const char* keyedName(Keyed k) {
    switch (k) {
        case Keyed::LEVEL: return "wings level";
        case Keyed::TURN_RIGHT: return "banked right";
        case Keyed::TURN_LEFT: return "banked left";
        case Keyed::CAPTURE_RIGHT: return "capturing right";
        case Keyed::CAPTURE_LEFT: return "capturing left";
    }
    return "";
}

struct DirectTo {
    std::string name;
    TurnsFlightLevel level;
    Keyed keyed;
    double relative;  // degrees from the track where the DIRECT TO is keyed, right positive
    double toFix;
    // Feet the crew climbs (positive) or descends by in LVL CHG once the
    // DIRECT TO is executed, with the cruise typed on PERF INIT: the direct
    // leg flown while the predictions move with the altitude.
    double altitudeChange = 0;
};

constexpr double FIRST_FIX = 12, FLY_BY_TURN = 60, KEYED_LEVEL_AT = 4;
// The capture: 45 degrees onto the first leg's line from 3 NM off it,
// meeting it 8 NM along; keyed halfway round its turn.
constexpr double CAPTURE_ANGLE = 45, CAPTURE_OFF = 3, CAPTURE_MEETS = 8;
// The case ends this close to the fix, NM, on the line to it.
constexpr double NEAR_FIX = 3;

std::string flyDirectTo(const DirectTo& c) {
    if (!sweepCaseWanted(c.name)) return "";
    const GeoPoint first = host::travel(TurnsFlightBed::START, 0, FIRST_FIX);
    const bool capture = c.keyed == Keyed::CAPTURE_RIGHT || c.keyed == Keyed::CAPTURE_LEFT;
    const double side = c.keyed == Keyed::TURN_LEFT || c.keyed == Keyed::CAPTURE_LEFT ? -1 : 1;
    // The track where it is keyed, about: half the fly-by turn round, half
    // the capture turn, or north.
    const double track = c.keyed == Keyed::LEVEL ? 0 : capture ? -side * CAPTURE_ANGLE / 2 : side * FLY_BY_TURN / 2;
    const GeoPoint meets = host::travel(TurnsFlightBed::START, 0, CAPTURE_MEETS);
    const GeoPoint keyedAt = c.keyed == Keyed::LEVEL ? host::travel(TurnsFlightBed::START, 0, KEYED_LEVEL_AT)
                             : capture                ? meets
                                                      : first;
    const GeoPoint fix = host::travel(keyedAt, track + c.relative, c.toFix);
    // Capturing, the aircraft starts on its intercept heading in HDG SEL.
    const double heading = capture ? normalize360(-side * CAPTURE_ANGLE) : 0;
    const GeoPoint start =
        capture ? host::travel(meets, heading + 180, CAPTURE_OFF / std::sin(CAPTURE_ANGLE * host::kDegToRad))
                : TurnsFlightBed::START;
    TurnsFlightBed b(c.level, start, heading, fixSql(71, "DCTGT", fix));
    traceSweepCase(b.bed, c.name);
    const GeoPoint second = host::travel(first, (capture ? 1 : side) * FLY_BY_TURN, 40);
    if (capture) {
        b.ap->setHeadingBug(float(heading));
        b.ap->pressHdgSel();
        b.bed.frame(0.05);
    }
    b.typeRoute({first, second});
    if (c.altitudeChange != 0) {
        char cruise[16];
        std::snprintf(cruise, sizeof cruise, "FL%03.0f", c.level.feet / 100);
        b.keys(perfInitKeys(cruise) + "run 0.2\n");
    }
    if (capture) {
        // DIR INTC, the first fix on INTC LEG TO, its course on INTC CRS (at
        // the first press or, from the direct leg INTC LEG TO made, the
        // second), EXEC.
        b.keys("cdu key DIR_INTC\ncdu type WPT01\ncdu key 6R\nrun 0.2\ncdu type 000\ncdu key 6R\nrun 0.2\n");
        if (!b.fms.scratchpad.empty()) b.keys("cdu key 6R\nrun 0.2\n");
        b.keys("cdu key EXEC\nrun 0.2\n");
    }
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    if (capture) {
        // Halfway round the capture turn.
        b.flyUntil(600, [&] {
            return side * headingDelta(float(heading), float(b.world().flight.state.track)) >= CAPTURE_ANGLE / 2;
        }, [] {});
    } else if (c.keyed == Keyed::LEVEL) {
        b.flyUntil(
            300, [&] { return worldOnLine(TurnsFlightBed::START, first, b.here()).alongTrack >= KEYED_LEVEL_AT; },
            [] {});
    } else {
        // Halfway round the fly-by turn.
        b.flyUntil(600, [&] {
            const double turned = headingDelta(0.f, float(b.world().flight.state.track));
            return side * turned >= FLY_BY_TURN / 2;
        }, [] {});
    }
    const double bankKeyed = b.world().flight.state.bank;
    b.keys("cdu key DIR_INTC\ncdu type DCTGT\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    if (c.altitudeChange != 0) {
        b.ap->setMcpAltitude(std::int32_t(c.level.feet + c.altitudeChange));
        b.ap->pressLvlChg();
    }
    double offNear = -1;
    b.flyUntil(900, [&] { return offNear >= 0 || b.fms.lnavState.ident != "DCTGT"; }, [&] {
        if (host::distanceNm(b.here(), fix) < NEAR_FIX)
            offNear = std::fabs(headingDelta(float(host::courseDeg(b.here(), fix)),
                                             float(b.world().flight.state.track)));
    });
    std::printf("[ flight   ] %s: keyed banked %.1f\n", c.name.c_str(), bankKeyed);
    // Near the fix the track leads straight to it.
    return watch.report("directTo", c.name, {{"trackOffFixNearItDeg", offNear < 0 ? 180.0 : offNear, 5}});
}

TEST(LnavSweepDirectTo, AheadBesideAndBehindWingsLevelAndBanked) {
    const bool whole = sweepWholeGrid();
    for (const Level& level : LEVELS)
        for (double across : {0.0, 90.0})
            for (Keyed keyed : {Keyed::LEVEL, Keyed::TURN_RIGHT, Keyed::TURN_LEFT, Keyed::CAPTURE_RIGHT,
                                Keyed::CAPTURE_LEFT})
                for (double relative : {30.0, 90.0, -90.0, 160.0}) {
                    // CI's corners: behind from a bank low and calm, beside
                    // the other way from a bank at FL220 with the wind across
                    // and at M.78 (the turn back laid for the roll through
                    // level), beside from a capture turn low and calm.
                    const bool corner =
                        (&level == &LEVELS[0] && across == 0 && keyed == Keyed::TURN_RIGHT && relative == 160) ||
                        (&level != &LEVELS[0] && across != 0 && keyed == Keyed::TURN_RIGHT && relative == -90) ||
                        (&level == &LEVELS[0] && across == 0 && keyed == Keyed::CAPTURE_LEFT && relative == 90);
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "%s %s %s fix %+.0f deg", level.name,
                                  across == 0 ? "calm" : "30 kt across", keyedName(keyed), relative);
                    if (!sweepCaseWanted(name)) continue;
                    const TurnsFlightLevel l = inWind(level.level, 270, across == 0 ? 0 : 30);
                    EXPECT_EQ(flyDirectTo({name, l, keyed, relative, level.toFix}), "") << name;
                }
}

// A DIRECT TO a fix behind, flown while the aircraft climbs or descends
// along the direct leg: the turn already flown, and the line it leads to,
// stay where they were laid as the predictions move with the altitude.
TEST(LnavSweepDirectTo, BehindWhileClimbingOrDescending) {
    const bool whole = sweepWholeGrid();
    for (const Level& level : LEVELS)
        for (double across : {0.0, 90.0})
            for (double change : {-9000.0, 4000.0}) {
                if (level.level.feet + change < 3000 || level.level.feet + change > 37000) continue;
                // CI's corners: the descent from M.78 in the wind, and the
                // climb from 8000 ft calm.
                const bool corner = (&level == &LEVELS[2] && across != 0 && change < 0) ||
                                    (&level == &LEVELS[0] && across == 0 && change > 0);
                if (!whole && !corner) continue;
                char name[160];
                std::snprintf(name, sizeof name, "%s %s wings level fix +160 deg, %s %.0f ft", level.name,
                              across == 0 ? "calm" : "30 kt across", change < 0 ? "descending" : "climbing",
                              std::fabs(change));
                if (!sweepCaseWanted(name)) continue;
                const TurnsFlightLevel l = inWind(level.level, 270, across == 0 ? 0 : 30);
                DirectTo c{name, l, Keyed::LEVEL, 160, level.toFix};
                c.altitudeChange = change;
                EXPECT_EQ(flyDirectTo(c), "") << name;
            }
}

}  // namespace lnav_sweep_direct_to
