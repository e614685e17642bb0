// The go-around's sweep: TO/GA pressed on the ILS 05 of flight.sql's XTAL
// (field 1750 ft) on both channels, from the heights, MCP altitudes, engines,
// flaps and weights a crew meets, each case held to the vertical bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/flight/ApproachBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/VerticalBounds.h"

namespace go_around_sweep {

constexpr double FIELD_FT = 1750;
// The missed approach's first leg: straight ahead to 3000 ft, then a left
// turn back to OSMAN.
constexpr double FIRST_ALTITUDE_FT = 3000;

enum class Mcp { BELOW, AT, ABOVE };

struct GoAroundCase {
    double height;  // ft above the field, the radio altimeter's
    Mcp mcp;
    bool oneEngine;
    int flaps;      // the approach's: 15 or 30
    bool heavy;
    bool lnav = false;  // LNAV pressed once the gear is up: the missed approach flown
    bool gearDown = false;  // the gear left down for the first minute
    std::string crewKeys{};  // scenario lines run right after TO/GA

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
        std::snprintf(text, sizeof text, "from %.0f ft, MCP %s (%d), %s, flaps %d, %s%s", height,
                      mcps[int(mcp)], mcpAltitude(), oneEngine ? "one engine" : "two engines", flaps,
                      heavy ? "heavy" : "light", lnav ? ", LNAV" : "");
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
    // With LNAV: s after TO/GA the climb leg was passed (-1 never), the
    // altitude there, and the track off the course to OSMAN at the end.
    double climbLegPassed = -1, climbLegPassedFt = 0, offOsmanCourse = 180;
    bool lnavKept = true;
    // The N1 of the engines burning 30 s after TO/GA, %; ft gained from 20 to
    // 60 s; the slowest after TO/GA, kt, the speed it began at and VREF.
    double n1 = 0, gained = 0, slowest = 999, began = 0;
    int vref = 0;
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
    b.traceTo(c.name() + (c.gearDown ? " gear down" : ""));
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
    GoAroundFlight f;
    f.began = indicatedAirspeed(b.aircraft);
    f.vref = vref;
    b.run("call autopilot pressToga\nevent 65698 10239\n" + c.crewKeys);
    double at20 = 0;
    bool gearUp = false, lnavPressed = false;
    std::unique_ptr<LnavWatch> lnav;
    f.seconds = b.flyUntil(120, [] { return false; }, [&] {
        const double now = b.bed.sim().simTime() - startTime;
        if (!gearUp && s.verticalSpeed > 0 && !s.onGround && (!c.gearDown || now >= 60)) {
            b.run("call mechanisation setGearLever -1\n");
            gearUp = true;
        }
        f.slowest = std::min(f.slowest, double(indicatedAirspeed(b.aircraft)));
        if (now < 20) at20 = s.altitude;
        if (now < 60) f.gained = s.altitude - at20;
        if (now < 30) {
            double burning = 0;
            int engines = 0;
            for (int e = 1; e <= 2; ++e)
                if (isEngineBurning(b.aircraft, e)) {
                    burning += b.world().engines.engine[e - 1].n1;
                    ++engines;
                }
            f.n1 = engines > 0 ? burning / engines : 0;
        }
        f.highest.keep(s.altitude - start, now);
        if (!c.lnav) return;
        if (f.climbLegPassed < 0 && !b.activeIs("(3000)")) {
            f.climbLegPassed = now;
            f.climbLegPassedFt = s.altitude;
        }
        if (!lnavPressed && gearUp && radioAltitude(b.aircraft) > 400) {
            lnav = std::make_unique<LnavWatch>(b.bed);
            b.ap->pressLnav();
            lnavPressed = true;
        } else if (lnavPressed) {
            f.lnavKept = f.lnavKept && b.ap->rollMode == ROLL_LNAV;
        }
    });
    if (c.lnav) {
        f.lnavKept = f.lnavKept && lnavPressed;
        f.offOsmanCourse = std::fabs(headingDelta(float(s.track), float(host::courseDeg(b.here(), ils05::OSMAN))));
    }
    f.endSpeed = indicatedAirspeed(b.aircraft);
    f.mcpSpeed = b.ap->mcpIas;
    f.pitchMode = b.ap->pitchMode;
    f.report = b.vertical.report();
    f.figures = b.vertical.figures();
    if (lnav) {
        for (const SweepFigure& figure : lnav->figures()) f.figures.push_back(figure);
        f.report += lnav->broken();
    }
    return f;
}

GoAroundFlight expectHeld(const GoAroundCase& c) {
    const GoAroundFlight f = flyGoAround(c);
    const std::string broken = reportSweepCase("vertical", "go-around " + c.name(), f.figures);
    std::printf("[ flight   ] %s: %.0f ft above the start at most, %.0f s on\n", c.name().c_str(), f.highest.value,
                f.highest.time);
    EXPECT_EQ(broken, "") << c.name() << "\n" << f.report;
    if (c.lnav) {
        // The missed approach in LNAV: a go-around begun above its first
        // altitude passes its climb leg at once and turns back to OSMAN;
        // one begun below flies the climb leg to its altitude.
        const bool above = FIELD_FT + c.height > FIRST_ALTITUDE_FT;
        std::printf("[ flight   ] %s: the climb leg passed %.1f s after TO/GA at %.0f ft; %.0f degrees off the course "
                    "to OSMAN at the end\n",
                    c.name().c_str(), f.climbLegPassed, f.climbLegPassedFt, f.offOsmanCourse);
        EXPECT_TRUE(f.lnavKept) << c.name() << ": LNAV dropped";
        if (above) {
            EXPECT_GE(f.climbLegPassed, 0) << c.name() << ": the climb leg passed";
            EXPECT_LT(f.climbLegPassed, 1) << c.name() << ": the climb leg passed at once";
            EXPECT_LT(f.offOsmanCourse, 10) << c.name() << ": turned back to OSMAN";
        } else if (f.climbLegPassed >= 0) {
            EXPECT_GT(f.climbLegPassedFt, FIRST_ALTITUDE_FT - 20) << c.name() << ": the climb leg ends at its altitude";
        }
    }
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
    for (const SweepFigure& figure : f.figures)
        EXPECT_FALSE(sweepFigureBroken(figure)) << c.name() << "\n" << f.report;
    EXPECT_GE(f.slowest - f.vref, CLEAR_KT) << c.name() << "\n" << f.report;
}

// One engine (engine 2's fuel cut on the localizer), flaps 30 at VREF + 5,
// TO/GA at 750 ft above the field (2,500 ft) with the MCP below (2000 ft)
// or above (3000 ft), the gear raised at a positive rate or left down for a
// minute. With the MCP below, the go-around's level change kept the reduced
// go-around thrust, 6 % under the go-around limit and under the climb limit
// it went to with the MCP above (engine 2 at 89.3 % N1, not 91.8): with the
// gear down the aircraft sank 35-40 fpm for a minute and the speed fell
// from 137 to 132.7 kt (VREF 132). The thrust does not depend on where the
// MCP altitude is: the go-around's, whole, on one engine; it climbs, no
// slower than the speed it began at (the vertical bounds).
TEST(VerticalSweepGoAround, OneEngineClimbsAtTheSameThrustWhereverTheMcpIs) {
    for (bool gearDown : {true, false}) {
        GoAroundFlight flown[2];
        for (Mcp mcp : {Mcp::BELOW, Mcp::ABOVE}) {
            GoAroundCase c{750, mcp, true, 30, false};
            c.gearDown = gearDown;
            const GoAroundFlight f = expectHeld(c);
            std::printf("[ flight   ] %s%s: N1 %.1f %%, %.0f ft gained from 20 to 60 s, slowest %.1f kt from %.1f "
                        "(VREF %d)\n",
                        c.name().c_str(), gearDown ? ", gear down a minute" : "", f.n1, f.gained, f.slowest, f.began,
                        f.vref);
            EXPECT_GT(f.gained, 0) << c.name() << ": the climb";
            flown[mcp == Mcp::BELOW ? 0 : 1] = f;
        }
        EXPECT_NEAR(flown[0].n1, flown[1].n1, 0.3) << (gearDown ? "gear down" : "gear up")
                                                   << ": the thrust with the MCP below and above";
    }
}

// The whole grid (LOGIC_SWEEP=full): from 50, 200, 500, 1000 and 1500 ft,
// the MCP below (from 1000 ft up), at (from 200 ft up: at 50 ft it is the
// runway's) and above, on one engine and two, flaps 15 and 30, light and
// heavy; from 1000 and 1500 ft (below and above the missed approach's first
// altitude) with LNAV pressed too. Under CTest its corners.
TEST(VerticalSweepGoAround, HoldsTheBoundsAcrossTheGrid) {
    std::vector<GoAroundCase> cases;
    if (sweepWholeGrid()) {
        for (double height : {50.0, 200.0, 500.0, 1000.0, 1500.0})
            for (Mcp mcp : {Mcp::BELOW, Mcp::AT, Mcp::ABOVE}) {
                if ((mcp == Mcp::BELOW && height < 1000) || (mcp == Mcp::AT && height < 200)) continue;
                for (bool oneEngine : {false, true})
                    for (int flaps : {15, 30})
                        for (bool heavy : {false, true})
                            // From 1000 ft (below the missed approach's
                            // first altitude) and 1500 ft (above) in LNAV too.
                            for (bool lnav : {false, true})
                                if (!lnav || height >= 1000) cases.push_back({height, mcp, oneEngine, flaps, heavy, lnav});
            }
    } else {
        // The corners: the lowest on one engine, heavy (a touch of the
        // runway); the whole flight's one-engine go-around from 200 ft;
        // one engine begun above the MCP altitude; the MCP at the
        // go-around's altitude, light; a light climb's capture.
        cases = {{50, Mcp::ABOVE, true, 30, true},     {200, Mcp::ABOVE, true, 30, true},
                 {1500, Mcp::BELOW, true, 15, true},   {1000, Mcp::AT, false, 30, false},
                 {500, Mcp::ABOVE, false, 30, false},
                 // Begun above the missed approach's first altitude, in
                 // LNAV: two engines above the MCP, one engine below it.
                 {1500, Mcp::BELOW, false, 15, true, true}, {1500, Mcp::ABOVE, true, 15, true, true},
                 // Two engines, heavy, from a touch of the runway: the
                 // capture held 2,400 fpm at the thrust's limit and the speed
                 // sagged 3.4 kt under the go-around's. Light, flaps 30, the
                 // MCP at the go-around's altitude, in LNAV: the turn to
                 // OSMAN was laid for the MCP's speed a tick before the
                 // go-around's (129 kt for 149) and ran 0.38 NM beyond it.
                 {50, Mcp::ABOVE, false, 15, true}, {1500, Mcp::AT, false, 30, false, true}};
    }
    for (const GoAroundCase& c : cases) expectHeld(c);
}

}  // namespace go_around_sweep
