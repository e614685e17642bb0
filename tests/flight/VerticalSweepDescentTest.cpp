// The descent's envelope, flown closed loop from a placed aircraft in the
// whole flight's arrival (UY300 to SOVIL, the STAR to LARIK), held to the
// vertical watch: descents entered on the path, above it and below it; the
// speed brake extended and stowed on the path and in ALT HOLD; the
// constraints at, at or above and at or below, with speed restrictions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/flight/ArrivalFlightBed.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TraceFile.h"
#include "tests/flight/VerticalBounds.h"

using namespace arrival;

namespace {

// Level at FL220 this far before SOVIL, some 12 NM before the T/D of the
// STAR's path (SOVIL at or below 15000 ft, LARIK at 10000 ft and 250 kt).
constexpr double START_BEFORE_SOVIL_NM = 35;
// The crew stows the speed brake this far below VNAV's target speed, kt.
constexpr double SLOW_KT = 20;
// The engines reach idle this long after the A/T's retard ends, s.
constexpr double IDLE_SETTLED_S = 10;
// Where the path's level-off at its constraint begins, ft above it.
constexpr double LEVEL_OFF_FT = 500;

// The altitude of the plan's next AT constraint, ft; 0 when none is left.
double nextConstraintAltitude(const FlightPlan& plan) {
    const int l = plan.nextAtConstraintLeg();
    return l >= 0 && l < plan.legCount() ? plan.legs[std::size_t(l)].vnav.altitude : 0.0;
}

// The arrival from FL220 before its T/D, cleared to LARIK's 10000 ft (or held
// at FL220 when said), the watch measuring after every frame.
struct Arrival {
    explicit Arrival(int mcpFeet = 10000, const std::string& crewFirst = "")
        : b(MUDEK, SOVIL, START_BEFORE_SOVIL_NM, start(mcpFeet, crewFirst)), watch(*b.aircraft) {}
    static ArrivalStart start(int mcpFeet, const std::string& crewFirst) {
        ArrivalStart s;
        s.mcpFeet = mcpFeet;
        s.crewFirst = crewFirst;
        return s;
    }
    // Flies until done() or the time is up, the watch and each() after every frame.
    template <class Done, class Each>
    void fly(double seconds, Done done, Each each) {
        b.flyUntil(seconds, done, [&] {
            watch.measure(b.bed.sim());
            each();
        });
    }
    template <class Done>
    void fly(double seconds, Done done) {
        fly(seconds, done, [] {});
    }
    // Down the STAR past LARIK, the MCP at 5000 ft (OSMAN's) once LARIK is
    // near, as VNAV needs; each() after every frame.
    template <class Each>
    void flyPastLarik(Each each) {
        const int larik = legTo(b.plan(), "LARIK");
        ASSERT_GE(larik, 0);
        bool cleared = false;
        fly(
            1200, [&] { return b.plan().activeLegIndex > larik; },
            [&] {
                if (!cleared && b.plan().activeLegIndex == larik && b.fms.lnavState.distanceToGo < 3) {
                    cleared = true;
                    b.ap->setMcpAltitude(5000);
                }
                each();
            });
        EXPECT_GT(b.plan().activeLegIndex, larik) << "LARIK not passed";
    }
    double verticalDeviation() const { return b.fms.actVnav.verticalDeviation; }

    ArrivalFlight b;
    VerticalBounds watch;
};

// ---- Descents entered on the path, above it and below it -----------------

// SOVIL's ceiling, at or below.
constexpr double SOVIL_FEET = 15000;

// The path VNAV's VERT DEV gives (the altitude less it) while the path law
// flies: no step from one frame to the next on the same leg (held up 3000
// or 4000 ft above it, VERT DEV fell by 500 to 1500 ft and came back within
// a second as the angle laid to the restriction zone's top steepened), and
// the path at SOVIL, seen as the next leg begins, at or below its ceiling
// (15 ft above it, as that VERT DEV read it).
struct PathSeen {
    static constexpr double STEP_FT = 50;
    // VERT DEV in whole feet, the aircraft's altitude a frame on.
    static constexpr double ABOVE_CEILING_FT = 10;

    explicit PathSeen(double ceiling) : ceiling_(ceiling) {}
    void see(ArrivalFlight& b) {
        const int leg = b.plan().activeLegIndex;
        const bool flown = pathLawFlies(*b.aircraft);
        const double path = b.altitude() - b.fms.actVnav.verticalDeviation;
        if (flown && leg == lastLeg_ && std::isfinite(last_))
            largestStep = std::max(largestStep, std::fabs(path - last_));
        if (flown && lastLeg_ >= 0 && leg == lastLeg_ + 1 && b.plan().legs[std::size_t(lastLeg_)].wpt.ident == "SOVIL")
            aboveCeiling = std::max(aboveCeiling, path - ceiling_);
        last_ = flown ? path : NAN;
        lastLeg_ = leg;
    }
    double largestStep = 0;
    double aboveCeiling = -1e9;  // ft, -1e9 never seen

private:
    double ceiling_;
    double last_ = NAN;
    int lastLeg_ = -1;
};

// Held at FL220 past the T/D until VERT DEV reads `aboveFt`, then cleared to
// 10000 ft and VNAV (aboveFt 0: cleared before the T/D); or, below the path,
// a spell of LVL CHG from the path of `belowS` seconds before VNAV again. The
// speed brake out at the entry, in as the path is regained.
struct EntryCase {
    double aboveFt;
    double belowS;
    bool speedBrake;
    bool corner;
};

std::string entryName(const EntryCase& c) {
    char text[96];
    if (c.belowS > 0)
        std::snprintf(text, sizeof text, "below the path after %.0f s of LVL CHG", c.belowS);
    else if (c.aboveFt > 0)
        std::snprintf(text, sizeof text, "%.0f ft above the path", c.aboveFt);
    else
        std::snprintf(text, sizeof text, "on the path");
    return std::string(text) + (c.speedBrake ? ", speed brake" : "");
}

std::vector<EntryCase> entryGrid() {
    std::vector<EntryCase> grid{{0, 0, false, false}};
    for (double above : {1000.0, 2000.0, 3000.0, 4000.0})
        for (bool speedBrake : {false, true})
            // Held up 3000 ft above it, the speed brake out: the mend's case;
            // 4000 ft, where VERT DEV fell away near the zone's top.
            grid.push_back({above, 0, speedBrake, above >= 3000 && speedBrake});
    for (double below : {30.0, 60.0, 90.0}) grid.push_back({0, below, false, below == 60});
    return sweepCasesFlown(grid);
}

class VerticalSweepDescentEntry : public ::testing::TestWithParam<EntryCase> {};

}  // namespace

TEST_P(VerticalSweepDescentEntry, ThePathIsRegainedOrAnAlertSaysWhy) {
    const EntryCase& c = GetParam();
    const std::string name = entryName(c);
    Arrival a(c.aboveFt > 0 ? 22000 : 10000);
    ArrivalFlight& b = a.b;
    traceFlight(b.bed, "descent entered " + name);
    double enteredAt = 0;
    if (c.aboveFt > 0) {
        a.fly(900, [&] { return b.fms.actPerf.descentPhase && a.verticalDeviation() >= c.aboveFt; });
        ASSERT_GE(a.verticalDeviation(), c.aboveFt) << "not held up so far above the path";
        enteredAt = a.verticalDeviation();
        b.cdu("call autopilot adjustAltitude -12000\nrun 0.2\n");
        if (b.ap->pitchMode != PITCH_VNAV) b.cdu("call autopilot pressVnav\nrun 0.2\n");
    } else if (c.belowS > 0) {
        a.fly(900, [&] { return b.altitude() < 19000; });
        b.cdu("call autopilot pressLvlChg\n");
        a.fly(c.belowS, [] { return false; });
        enteredAt = a.verticalDeviation();
        b.cdu("call autopilot pressVnav\nrun 0.2\n");
    }
    EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV) << name;
    bool extended = false, stowed = !c.speedBrake;
    double idleFor = 0;
    double steepestShare = 0, regainedNm = -1;
    PathSeen path(SOVIL_FEET);
    a.flyPastLarik([&] {
        const double deviation = a.verticalDeviation();
        path.see(b);
        // Out once the thrust has come back to idle, in as the path is
        // regained or the speed has fallen well below VNAV's.
        if (b.ap->atMode == AT_RETARD) idleFor = 0;
        idleFor += 0.05;
        if (c.speedBrake && !extended && idleFor > IDLE_SETTLED_S) {
            b.cdu("event 66064\n");
            extended = true;
        }
        if (extended && !stowed && (deviation < 200 || b.ias() < b.fms.actVnav.targetCas - SLOW_KT)) {
            b.cdu("event 66065\n");
            stowed = true;
        }
        if (regainedNm < 0 && std::fabs(deviation) < 200)
            regainedNm = host::distanceNm(b.world().flight.state.position, LARIK.at);
        if (pathLawFlies(*b.aircraft))
            steepestShare = std::max(steepestShare, b.world().flight.state.verticalSpeed /
                                                        nominalPathRate(*b.aircraft, nextConstraintAngle(b.plan())));
    });
    if (!stowed) b.cdu("event 66065\n");
    std::printf("descent entered %s (VERT DEV %.0f ft): the path regained %.1f NM before LARIK, %.2f of its rate at "
                "the steepest; the path %.0f ft from one frame to the next at most, %.0f ft above SOVIL's ceiling\n%s",
                name.c_str(), enteredAt, regainedNm, steepestShare, path.largestStep, path.aboveCeiling,
                a.watch.report().c_str());
    std::vector<SweepFigure> figures = a.watch.figures();
    figures.push_back({"pathStepFt", path.largestStep, PathSeen::STEP_FT});
    figures.push_back({"pathAboveCeilingFt", path.aboveCeiling, PathSeen::ABOVE_CEILING_FT});
    EXPECT_EQ(reportSweepCase("vertical", "descent entered " + name, figures), "") << a.watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepDescentEntry, ::testing::ValuesIn(entryGrid()));

// ---- The speed brake on the path -------------------------------------------

namespace {

// Down the path to LARIK (AT 10000 ft and 250 kt), which idle cannot slow
// the aircraft on: the speed brake extended where DRAG REQUIRED asks for it,
// and stowed some time later, or kept.
struct SpeedBrakeCase {
    double extendNm;  // before LARIK
    double stowAfterS;
    bool corner;
};

std::vector<SpeedBrakeCase> speedBrakeGrid() {
    return sweepCasesFlown<SpeedBrakeCase>({{4.4, 1e9, true}, {6, 20, false}, {3, 10, false}, {8, 30, false}});
}

class VerticalSweepSpeedBrakeOnThePath : public ::testing::TestWithParam<SpeedBrakeCase> {};

}  // namespace

// On the path to SOVIL at some 19000 ft, 9 NM before it, the crew goes
// direct to LARIK, as the whole flight did; the speed brake then comes out
// before LARIK. Out, it took the aircraft 230 ft below the path at -3700
// fpm: the stand-in world's spoilers took a third of the wing's lift (4
// degrees of angle of attack), and the laws found what was left only
// through the sink.
TEST_P(VerticalSweepSpeedBrakeOnThePath, TheAircraftStaysOnThePath) {
    const SpeedBrakeCase& c = GetParam();
    char name[96];
    std::snprintf(name, sizeof name, "extended %.1f NM before LARIK, %s", c.extendNm,
                  c.stowAfterS > 1000 ? "kept" : ("stowed after " + std::to_string(int(c.stowAfterS)) + " s").c_str());
    Arrival a(5000);
    ArrivalFlight& b = a.b;
    a.fly(600, [&] { return host::distanceNm(b.world().flight.state.position, SOVIL.at) < 9; });
    b.cdu("cdu key LEGS\nrun 0.2\ncdu type LARIK\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    traceFlight(b.bed, std::string("speed brake on the path ") + name);
    const int larik = legTo(b.plan(), "LARIK");
    double now = 0, extendedAt = -1, worstBelow = 0, worstAbove = 0, worstRate = 0;
    bool stowed = false;
    a.fly(
        900, [&] { return b.plan().activeLegIndex > larik; },
        [&] {
            now += 0.05;
            const host::FlightState& s = b.world().flight.state;
            if (extendedAt < 0 && host::distanceNm(s.position, LARIK.at) <= c.extendNm) {
                b.cdu("event 66064\n");
                extendedAt = now;
            }
            if (extendedAt >= 0 && !stowed && now - extendedAt >= c.stowAfterS) {
                b.cdu("event 66065\n");
                stowed = true;
            }
            // On the path, in its deceleration segment too, down to where it
            // levels off at LARIK.
            if (extendedAt < 0 || b.plan().activeLegIndex != larik || b.ap->pitchMode != PITCH_VNAV ||
                b.fms.actVnav.phase != VNAV_PATH || b.fms.actVnav.todFound ||
                s.altitude < nextConstraintAltitude(b.plan()) + LEVEL_OFF_FT)
                return;
            const double deviation = a.verticalDeviation();
            worstBelow = std::max(worstBelow, -deviation);
            worstAbove = std::max(worstAbove, deviation);
            const double path = nominalPathRate(*b.aircraft, nextConstraintAngle(b.plan()));
            worstRate = std::max(worstRate, std::fabs(s.verticalSpeed - path));
        });
    std::printf("speed brake on the path %s: VERT DEV %.0f ft below, %.0f above at worst, V/S %.0f fpm off the "
                "path's\n",
                name, worstBelow, worstAbove, worstRate);
    std::vector<SweepFigure> figures = a.watch.figures();
    figures.push_back({"speedBrakeBelowPathFt", worstBelow, 100});
    figures.push_back({"speedBrakeAbovePathFt", worstAbove, 100});
    figures.push_back({"speedBrakeVsOffPathFpm", worstRate, 500});
    EXPECT_GT(extendedAt, 0);
    EXPECT_EQ(reportSweepCase("vertical", std::string("speed brake on the path: ") + name, figures), "")
        << a.watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepSpeedBrakeOnThePath, ::testing::ValuesIn(speedBrakeGrid()));

// ---- The speed brake in ALT HOLD --------------------------------------------

namespace {

// Level in ALT HOLD and MCP SPD, slowing down as crews do: the MCP's speed
// turned down, the speed brake out, and in again as the new speed comes
// (against the speed brake's drag at speed the engines cannot hold any
// speed: it is there to slow down).
struct AltHoldCase {
    double feet, knots;
    double slowerKt;  // the MCP's speed turned down by
    bool corner;
};

std::vector<AltHoldCase> altHoldGrid() {
    return sweepCasesFlown<AltHoldCase>({{10000, 280, 30, true},
                                    {20000, 300, 40, false},
                                    {5000, 250, 40, false},
                                    {10000, 250, 20, false},
                                    {30000, 280, 30, false}});
}

// The speed brake goes in this far above the new speed, kt, the rest lost at idle.
constexpr double STOW_ABOVE_KT = 15;

class VerticalSweepSpeedBrakeInAltHold : public ::testing::TestWithParam<AltHoldCase> {};

}  // namespace

// Out, the speed brake took the aircraft 150 ft down at 1300 fpm.
TEST_P(VerticalSweepSpeedBrakeInAltHold, TheAltitudeIsHeld) {
    const AltHoldCase& c = GetParam();
    char name[96];
    std::snprintf(name, sizeof name, "%.0f ft, %.0f kt slowing to %.0f", c.feet, c.knots, c.knots - c.slowerKt);
    EngagedBed b({c.knots, c.feet, 40});
    VerticalBounds watch(*b.aircraft);
    b.ap->setMcpIas(int(c.knots));
    runWatched(b.bed, watch, "call autopilot pressAltHold\nrun 20\nexpect call autopilot getAtMode 6\n");
    traceFlight(b.bed, std::string("speed brake in ALT HOLD ") + name);
    const double held = b.ap->targetAltitude;
    double worstFeet = 0, worstRate = 0;
    const auto each = [&] {
        watch.measure(b.bed.sim());
        const host::FlightState& s = b.world().flight.state;
        worstFeet = std::max(worstFeet, std::fabs(s.altitude - held));
        worstRate = std::max(worstRate, std::fabs(s.verticalSpeed));
    };
    b.ap->setMcpIas(int(c.knots - c.slowerKt));
    runWatched(b.bed, watch, "event 66064\n");
    b.flyUntil(120, [&] { return indicatedAirspeed(b.aircraft) < c.knots - c.slowerKt + STOW_ABOVE_KT; }, each);
    runWatched(b.bed, watch, "event 66065\n");
    b.flyUntil(60, [] { return false; }, each);
    std::printf("speed brake in ALT HOLD %s: %.0f ft off at worst, V/S %.0f fpm\n", name, worstFeet, worstRate);
    EXPECT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD);
    std::vector<SweepFigure> figures = watch.figures();
    figures.push_back({"speedBrakeOffAltitudeFt", worstFeet, 100});
    figures.push_back({"speedBrakeVsFpm", worstRate, 500});
    EXPECT_EQ(reportSweepCase("vertical", std::string("speed brake in ALT HOLD: ") + name, figures), "")
        << watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepSpeedBrakeInAltHold, ::testing::ValuesIn(altHoldGrid()));

// ---- Constraints --------------------------------------------------------------

namespace {

// SOVIL's constraint as the crew types it on RTE LEGS before the T/D (the
// STAR's own is at or below 15000 ft), LARIK's AT 10000 ft and 250 kt after it.
struct ConstraintCase {
    const char* entry;
    bool corner;
};

// The corners: an at-or-above constraint, and a speed constraint with an
// at-or-below one (slowed to it 34 NM before the fix in the cruise, the
// aircraft was sped up again with climb thrust at the top of descent).
std::vector<ConstraintCase> constraintGrid() {
    return sweepCasesFlown<ConstraintCase>({{"/15000B", false},
                                       {"/15000", false},
                                       {"/16000A", true},
                                       {"/13000B", false},
                                       {"250/15000B", true},
                                       {"270/16000", false},
                                       {"240/17000A", false}});
}

class VerticalSweepConstraints : public ::testing::TestWithParam<ConstraintCase> {};

}  // namespace

TEST_P(VerticalSweepConstraints, EachIsMetOrAnnounced) {
    const ConstraintCase& c = GetParam();
    Arrival a;
    ArrivalFlight& b = a.b;
    b.cdu(std::string("cdu key LEGS\nrun 0.2\ncdu type ") + c.entry + "\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    traceFlight(b.bed, std::string("constraint at SOVIL ") + c.entry);
    a.flyPastLarik([] {});
    std::printf("SOVIL %s: %d constraints passed\n%s", c.entry, a.watch.constraintsPassed, a.watch.report().c_str());
    EXPECT_GE(a.watch.constraintsPassed, 2) << "SOVIL and LARIK";
    EXPECT_EQ(reportSweepCase("vertical", std::string("constraint at SOVIL ") + c.entry, a.watch.figures()), "")
        << a.watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepConstraints, ::testing::ValuesIn(constraintGrid()));
