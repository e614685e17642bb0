// The engine failure's sweep: an engine lost in the climb out of flight.sql's
// XVEN (runway 03, 820 ft) at 400 ft and 1300 ft above the runway with the
// flaps at 5, and at FL100 clean, in VNAV, level change and V/S, at three
// weights; each case held to the vertical bounds and to the speed the crew
// or VNAV asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fms/FmsStatics.h"
#include "module/SystemQueries.h"
#include "tests/flight/ApproachBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/VerticalBounds.h"

namespace engine_out_sweep {

constexpr double FIELD_FT = 820;
// Runway 03's threshold and its true heading.
constexpr host::GeoPoint RUNWAY_03{45.49, 6.49};
constexpr double RUNWAY_HEADING = 32;
// On UY300 between RALON and BEKOS.
constexpr host::GeoPoint RALON{46.000793, 6.941843};
constexpr host::GeoPoint BEKOS{46.530985, 7.420137};

enum class Mode { VNAV, LVL_CHG, VS };
const char* const MODE_NAMES[] = {"VNAV", "LVL CHG", "V/S"};

struct EngineOutCase {
    double height;  // ft above the runway; 0 for FL100
    Mode mode;
    double weight;  // lb
    std::string name() const {
        char text[96];
        std::snprintf(text, sizeof text, "engine lost %s in %s at %.0f lb",
                      height > 0 ? (std::to_string(int(height)) + " ft above the runway").c_str() : "at FL100",
                      MODE_NAMES[int(mode)], weight);
        return text;
    }
};

// PERF INIT's zero fuel weight, thousands of lb, for the world's weight (the
// tanks hold some 10,000 lb).
std::string zeroFuelWeight(double weight) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", weight / 1000 - 10);
    return text;
}

struct EngineOutFlight {
    double v2 = 0;
    double target = 0;        // kt, what the crew or VNAV asks for at the end
    double endSpeed = 0;      // kt
    double descent = 0;       // ft, the most below the highest since the failure
    double flapsUpSeconds = -1;  // VNAV: when the crew had the flaps up; -1 never
    std::string report;
    std::vector<SweepFigure> figures;
};

// How long each case flies on one engine, s: at FL100 the speed to gain is
// VNAV's climb speed, 60 kt and more.
constexpr double FLOWN_S = 300, FLOWN_HIGH_S = 600;
// The lowest case's height: where VNAV engages (above 400 ft).
constexpr double LOWEST_FT = 430;
// The seconds after a flap selection whose height lost is not counted.
constexpr double FLAPS_SINK_S = 20;
// A climb given up for the speed, fpm.
constexpr double LEAST_CLIMB_FPM = 100;

// Placed in the climb, the company route with the SID RAL1A on the CDU and
// TAKEOFF REF's speeds selected (flaps 5 below FL100), the crew's mode
// engaged climbing; engine 2 lost, and the flight flown on for FLOWN_S, the
// crew retracting the flaps on the whole flight's schedule (flaps 1 at
// V2 + 23 kt, up at V2 + 43 kt).
EngineOutFlight flyEngineOut(const EngineOutCase& c) {
    const bool low = c.height > 0;
    ApproachStart at;
    at.weight = c.weight;
    const std::string zfw = zeroFuelWeight(c.weight);
    at.zeroFuelWeight = zfw.c_str();
    at.feet = low ? FIELD_FT + c.height : 10000;
    at.knots = low ? 160 : 250;
    at.heading = low ? RUNWAY_HEADING : host::courseDeg(RALON, BEKOS);
    at.place = low ? host::travel(RUNWAY_03, RUNWAY_HEADING, 2.5) : host::travel(RALON, at.heading, 10);
    at.directTo = low ? "VEXAR" : "BEKOS";
    at.flapDetent = low ? 3 : 0;
    // On the runway: the SID RAL1A from runway 03, TAKEOFF REF's flaps 5 and
    // its speeds selected (each line pressed twice).
    at.onTheRunway = "cdu key DEP_ARR\ncdu key 1L\nrun 0.2\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
                     "cdu key INIT_REF\ncdu key 6L\ncdu key 4L\nrun 0.2\ncdu type 5\ncdu key 1L\n"
                     "cdu key 1R\ncdu key 1R\ncdu key 2R\ncdu key 2R\ncdu key 3R\ncdu key 3R\nrun 0.2\n"
                     "cdu key EXEC\nrun 0.2\n";
    ApproachBed b(at);
    b.traceTo(c.name());
    EngineOutFlight f;
    f.v2 = fmsTakeoffSpeeds(b.aircraft).v2;
    EXPECT_GT(f.v2, 100) << c.name() << ": V2 selected";
    const double climbSpeed = low ? f.v2 + 15 : 250;
    // Placed again at the speed, with the flaps as the climb has them.
    char text[160];
    std::snprintf(text, sizeof text, "fly %.0f %.0f %.1f %.6f %.6f\n", at.feet, climbSpeed, at.heading,
                  b.here().latitude, b.here().longitude);
    b.run(text);
    b.ap->setMcpIas(float(climbSpeed));
    const int mcpAltitude = c.mode == Mode::VNAV ? 22000 : low ? 10000 : 22000;
    b.ap->setMcpAltitude(float(mcpAltitude));
    switch (c.mode) {
        case Mode::VNAV: b.run("call autopilot pressLnav\ncall autopilot pressVnav\nrun 1\n"); break;
        case Mode::LVL_CHG: b.run("call autopilot pressLvlChg\nrun 1\n"); break;
        case Mode::VS: b.run("call autopilot pressVs\ncall autopilot adjustVerticalSpeed 1500\nrun 1\n"); break;
    }
    b.run("call engine2 setFuelLeverCutoff\n");
    const host::FlightState& s = b.world().flight.state;
    double highest = s.altitude, lastMinuteSpeed = 0, flapsMoved = -1e9;
    const double flown = low ? FLOWN_S : FLOWN_HIGH_S;
    bool flaps1 = false, flapsUp = !low;
    f.flapsUpSeconds = low ? -1 : 0;
    const double start = b.bed.sim().simTime();
    b.flyUntil(flown, [] { return false; }, [&] {
        if (lastMinuteSpeed == 0 && b.bed.sim().simTime() - start >= flown - 60)
            lastMinuteSpeed = indicatedAirspeed(b.aircraft);
        highest = std::max(highest, s.altitude);
        // A flap selection's lift is the crew's: its sink, some 50 ft at
        // 138,000 lb, is the law's to take back, not to count.
        if (b.bed.sim().simTime() - flapsMoved > FLAPS_SINK_S) f.descent = std::max(f.descent, highest - s.altitude);
        else highest = s.altitude;
        if (c.mode != Mode::VNAV || flapsUp) return;
        const double ias = indicatedAirspeed(b.aircraft);
        if (!flaps1 && ias >= f.v2 + 23) {
            b.run("event 65698 2048\n");
            flaps1 = true;
            flapsMoved = b.bed.sim().simTime();
        } else if (flaps1 && ias >= f.v2 + 43) {
            b.run("event 65698 0\n");
            flapsUp = true;
            flapsMoved = b.bed.sim().simTime();
            f.flapsUpSeconds = b.bed.sim().simTime() - start;
        }
    });
    f.target = b.ap->mcpIas;
    f.endSpeed = indicatedAirspeed(b.aircraft);
    f.report = b.vertical.report();
    f.figures = b.vertical.figures();
    // The speed asked for, captured: VNAV's and level change's.
    // The speed asked for, captured, or the climb given up for it: VNAV's
    // and level change's, short of it at the end while still climbing
    // more than LEAST_CLIMB_FPM without gaining a knot a minute.
    const bool parked = s.verticalSpeed > LEAST_CLIMB_FPM && f.endSpeed - lastMinuteSpeed < 1;
    if (c.mode != Mode::VS) f.figures.push_back({"parkedShortKt", parked ? f.target - f.endSpeed : 0, 5});
    f.figures.push_back({"climbLostFt", f.descent, 20});
    if (c.mode == Mode::VNAV && low) f.figures.push_back({"flapsUpS", f.flapsUpSeconds < 0 ? 1e9 : f.flapsUpSeconds, 240});
    return f;
}

void expectHeld(const EngineOutCase& c) {
    if (!sweepCaseWanted(c.name())) return;
    const EngineOutFlight f = flyEngineOut(c);
    const std::string broken = reportSweepCase("vertical", c.name(), f.figures);
    std::printf("[ flight   ] %s: V2 %.0f, %.1f kt at the end for %.0f, %.0f ft lost in the climb, flaps up after "
                "%.0f s\n",
                c.name().c_str(), f.v2, f.endSpeed, f.target, f.descent, f.flapsUpSeconds);
    EXPECT_EQ(broken, "") << c.name() << "\n" << f.report;
}


// The whole grid (LOGIC_SWEEP=full): lost at 400 ft and 1300 ft above the
// runway and at FL100, in VNAV, level change and V/S, at 95,000, 120,000
// and 138,000 lb. Under CTest its corners.
TEST(VerticalSweepEngineOut, HoldsTheBoundsAcrossTheGrid) {
    std::vector<EngineOutCase> cases;
    if (sweepWholeGrid()) {
        for (double height : {LOWEST_FT, 1300.0, 0.0})
            for (Mode mode : {Mode::VNAV, Mode::LVL_CHG, Mode::VS})
                for (double weight : {95000.0, 120000.0, 138000.0}) cases.push_back({height, mode, weight});
    } else {
        // The whole flight's takeoffs at 95,000 lb in level change and at
        // 120,000 lb in VNAV; V/S heavy, which gives way at V2; VNAV's climb
        // at FL100 heavy, where one engine barely climbs at 250 kt (the
        // speed held, it sank 26 ft).
        cases = {{1300, Mode::LVL_CHG, 95000},
                 {1300, Mode::VNAV, 120000},
                 {LOWEST_FT, Mode::VS, 138000},
                 {0, Mode::VNAV, 138000}};
    }
    for (const EngineOutCase& c : cases) expectHeld(c);
}

}  // namespace engine_out_sweep
