// The go-around's sweep: TO/GA pressed on the ILS 05 of flight.sql's XTAL
// (field 1750 ft) on both channels, from the heights, MCP altitudes, engines,
// flaps and weights a crew meets, each case held to the vertical bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/flight/ApproachBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/VerticalBounds.h"

namespace go_around_sweep {

constexpr double FIELD_FT = 1750;

enum class Mcp { BELOW, AT, ABOVE };

struct GoAroundCase {
    double height;  // ft above the field, the radio altimeter's
    Mcp mcp;
    bool oneEngine;
    int flaps;      // the approach's: 15 or 30
    bool heavy;

    // Below: 2000 ft, under a go-around from 1000 ft and higher; at: the
    // go-around's own altitude to the next 100 ft; above: the missed
    // approach's 3000 ft, or 4000 ft over a go-around from 1500 ft.
    int mcpAltitude() const {
        const double start = FIELD_FT + height;
        switch (mcp) {
            case Mcp::BELOW: return 2000;
            case Mcp::AT: return int(start / 100 + 0.5) * 100;
            case Mcp::ABOVE: return start < 3000 ? 3000 : 4000;
        }
        return 3000;
    }
    std::string name() const {
        static const char* const mcps[] = {"below", "at", "above"};
        char text[96];
        std::snprintf(text, sizeof text, "from %.0f ft, MCP %s (%d), %s, flaps %d, %s", height,
                      mcps[int(mcp)], mcpAltitude(), oneEngine ? "one engine" : "two engines", flaps,
                      heavy ? "heavy" : "light");
        return text;
    }
};

// The weights: the world's and PERF INIT's zero fuel weight (the tanks hold
// about 10,000 lb).
constexpr double LIGHT_LB = 95000, HEAVY_LB = 120000;

struct GoAroundFlight {
    VerticalBounds::Worst highest;  // ft above the start, and when
    double seconds = 0;             // flown after TO/GA
    double endSpeed = 0, mcpSpeed = 0;  // kt, at the end
    int pitchMode = 0;                  // at the end
    std::string report;
    std::vector<SweepFigure> figures;
};

// Scenario lines: APPROACH REF's VREF for the flaps (15 on 1R, 30 on 2R)
// selected, its line pressed twice.
std::string vrefSelected(int flaps) {
    const std::string key = flaps == 15 ? "cdu key 1R\n" : "cdu key 2R\n";
    return "cdu key INIT_REF\ncdu key 6L\ncdu key 5L\n" + key + key + "run 0.2\n";
}

// The case flown: placed on the localizer at 4000 ft, engine 2 cut there
// for one engine (engine 1 keeps the radio altimeters' bus), APP, at the
// glide slope's capture the gear down, the case's MCP altitude, CMD B, the
// flaps and VREF + 5 as the whole flight's crew sets them; TO/GA at the
// height, flaps 15, the gear up at a positive rate, and two minutes flown.
GoAroundFlight flyGoAround(const GoAroundCase& c) {
    ApproachStart at;
    at.weight = c.heavy ? HEAVY_LB : LIGHT_LB;
    at.zeroFuelWeight = c.heavy ? "110" : "85";
    ApproachBed b(at);
    b.traceTo(c.name());
    b.run(vrefSelected(c.flaps));
    const int vref = fmsApproachRef(b.aircraft).vref;
    EXPECT_GT(vref, 100) << c.name() << ": VREF selected";
    if (c.oneEngine) b.run("call engine2 setFuelLeverCutoff\nrun 10\n");
    b.run("call radio1 adjustNavActiveFrequency 1 900\ncall radio2 adjustNavActiveFrequency 1 900\nrun 1\n"
          "call autopilot pressApp\nwait call autopilot getPitchMode = 7 600\n"
          "call mechanisation sendGearDownEvent\ncall autopilot adjustAltitude " +
          std::to_string(c.mcpAltitude() - 4000) + "\ncall autopilot setApB 1\nevent 65698 10239\n");
    const int speed = vref + 5;
    b.run("call autopilot adjustIas " + std::to_string(speed - int(b.ap->mcpIas)) + "\n");
    if (c.flaps == 30)
        b.run("wait flight ias < 175 120\nevent 65698 12287\nwait flight ias < 165 120\nevent 65698 14335\n");
    const host::FlightState& s = b.world().flight.state;
    b.flyUntil(600, [&] { return radioAltitude(b.aircraft) < c.height; }, [] {});
    const double start = s.altitude, startTime = b.bed.sim().simTime();
    b.run("call autopilot pressToga\nevent 65698 10239\n");
    GoAroundFlight f;
    bool gearUp = false;
    f.seconds = b.flyUntil(120, [] { return false; }, [&] {
        if (!gearUp && s.verticalSpeed > 0 && !s.onGround) {
            b.run("call mechanisation setGearLever -1\n");
            gearUp = true;
        }
        f.highest.keep(s.altitude - start, b.bed.sim().simTime() - startTime);
    });
    f.endSpeed = indicatedAirspeed(b.aircraft);
    f.mcpSpeed = b.ap->mcpIas;
    f.pitchMode = b.ap->pitchMode;
    f.report = b.vertical.report();
    f.figures = b.vertical.figures();
    return f;
}

GoAroundFlight expectHeld(const GoAroundCase& c) {
    const GoAroundFlight f = flyGoAround(c);
    const std::string broken = reportSweepCase("vertical", "go-around " + c.name(), f.figures);
    std::printf("[ flight   ] %s: %.0f ft above the start at most, %.0f s on\n", c.name().c_str(), f.highest.value,
                f.highest.time);
    EXPECT_EQ(broken, "") << c.name() << "\n" << f.report;
    return f;
}


// The go-around begun above the MCP altitude (the whole flight's ILS, TO/GA
// at 1500 ft with the MCP at 3000 or 2000 ft, at 700 ft with it at 2000 ft):
// go-around thrust held while the speed-on-pitch law, descending towards the
// MCP, pitched 7.6 degrees down at -50 to -70 fpm and the speed ran from 149
// to 320 kt with the flaps at 15 (placard 205 kt). The go-around climbs away
// at its speed, never descends at go-around thrust, never beyond the flaps'
// placard.
TEST(VerticalSweepGoAround, BegunAboveTheMcpClimbsAwayAtItsSpeed) {
    for (const GoAroundCase& c : {GoAroundCase{1500, Mcp::BELOW, false, 15, true},
                                  GoAroundCase{700, Mcp::BELOW, false, 15, true}}) {
        const GoAroundFlight f = expectHeld(c);
        EXPECT_GT(f.highest.value, 2000) << c.name() << ": the climb away";
        EXPECT_EQ(f.pitchMode, PITCH_GO_AROUND_CMD) << c.name();
        EXPECT_NEAR(f.endSpeed, f.mcpSpeed, 5) << c.name() << ": at the go-around's speed";
    }
}

// One engine, flaps 15, heavy (VREF 155 kt, the go-around begun at 160), from
// 500 ft with the MCP at the go-around's altitude: the attitude phase pitched
// on until the aircraft climbed at 500 fpm before the speed law took over,
// and the speed fell under the go-around's floor to within 1.6 kt of VREF,
// once 0.04 kt under it (from 1500 ft with the MCP below, to 0.6 kt over it).
// The speed law takes the last of the sink's arrest, and the speed stays
// clear of VREF.
TEST(VerticalSweepGoAround, OneEngineStaysClearOfVref) {
    constexpr double CLEAR_KT = 2;
    const GoAroundCase c{500, Mcp::AT, true, 15, true};
    const GoAroundFlight f = flyGoAround(c);
    for (const SweepFigure& figure : f.figures) {
        EXPECT_FALSE(sweepFigureBroken(figure)) << c.name() << "\n" << f.report;
        if (figure.name == "belowVrefKt") {
            EXPECT_LE(figure.value, -CLEAR_KT) << c.name() << "\n" << f.report;
        }
    }
}

// The whole grid (LOGIC_SWEEP=full): from 50, 200, 500, 1000 and 1500 ft,
// the MCP below (from 1000 ft up), at (from 200 ft up: at 50 ft it is the
// runway's) and above, on one engine and two, flaps 15 and 30, light and
// heavy. Under CTest its corners.
TEST(VerticalSweepGoAround, HoldsTheBoundsAcrossTheGrid) {
    std::vector<GoAroundCase> cases;
    if (sweepWholeGrid()) {
        for (double height : {50.0, 200.0, 500.0, 1000.0, 1500.0})
            for (Mcp mcp : {Mcp::BELOW, Mcp::AT, Mcp::ABOVE}) {
                if ((mcp == Mcp::BELOW && height < 1000) || (mcp == Mcp::AT && height < 200)) continue;
                for (bool oneEngine : {false, true})
                    for (int flaps : {15, 30})
                        for (bool heavy : {false, true}) cases.push_back({height, mcp, oneEngine, flaps, heavy});
            }
    } else {
        // The corners: the lowest on one engine, heavy (a touch of the
        // runway); the whole flight's one-engine go-around from 200 ft;
        // one engine begun above the MCP altitude; the MCP at the
        // go-around's altitude, light; a light climb's capture.
        cases = {{50, Mcp::ABOVE, true, 30, true},     {200, Mcp::ABOVE, true, 30, true},
                 {1500, Mcp::BELOW, true, 15, true},   {1000, Mcp::AT, false, 30, false},
                 {500, Mcp::ABOVE, false, 30, false}};
    }
    for (const GoAroundCase& c : cases) expectHeld(c);
}

}  // namespace go_around_sweep
