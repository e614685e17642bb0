// The coupled ILS 05 into XTAL (flight.sql's world, field elevation 1750 ft)
// across its envelope, flown from a placed aircraft as the whole flight
// flies its approach: the landing configuration selected late on the glide
// slope, and the speed brake extended and stowed on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Units.h"
#include "guidance/AutopilotModes.h"
#include "host/world/FlightQuantities.h"
#include "module/SystemQueries.h"
#include "tests/flight/IlsTuning.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TraceFile.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/ScenarioRun.h"

namespace {

constexpr double FIELD_FT = 1750;

// Where the whole flight's crew would be at 4000 ft: 19.9 NM out, 30 degrees
// to the localizer, heading 016 (018 true) at 210 kt.
const host::GeoPoint INTERCEPT{48.318529, 9.079807};

// logic734 on CMD A with the A/T, level at 4000 ft in ALT HOLD at 210 kt on
// HDG SEL 016 toward ILS 05 (both receivers tuned by the crew to ITAL
// 109.90), APP armed once the localizer is received, in the whole flight's
// world and its wind from the start.
class IlsApproach : public EngagedBed {
public:
    explicit IlsApproach(const char* wind = "wind 330 12\n")
        : EngagedBed({210, 4000, 18}, true, {{"IRS/enableDrift", "0"}},
                     [wind](TestBed& b) {
                         b.sim().world().flight.state.position = INTERCEPT;
                         const ScenarioOutcome world =
                             runScenario(b, "navdb flight.sql\nvariation 2\n" + std::string(wind));
                         EXPECT_TRUE(world.ok) << world.error;
                         b.sim().useFolderDatabase();
                     }),
          watch(*aircraft) {
        ap->setMcpAltitude(4000);
        ap->setMcpIas(210);
        ap->pressAltHold();
        run("call autopilot adjustHeading " + std::to_string(16 - int(ap->mcpHeading)) +
            "\ncall autopilot pressHdgSel\n" + ilsTunedByTheCrew(aircraft, 1) + ilsTunedByTheCrew(aircraft, 2));
        flyUntil(600, [&] { return isLocalizerValid(aircraft, 1); }, [] {});
        run("call autopilot pressApp\nrun 1\nexpect call autopilot getArmedRollMode 2\n"
            "wait call autopilot getRollMode = 2 600\n");
    }

    // Scenario lines, the watch measuring after every timer call.
    void run(const std::string& lines) { runWatched(bed, watch, lines); }
    // Flies until done() or the time is up, the watch and each() after every frame.
    template <class Done, class Each>
    void fly(double seconds, Done done, Each each) {
        flyUntil(seconds, done, [&] {
            watch.measure(bed.sim());
            each();
        });
    }
    double radioAltitudeFt() { return radioAltitude(aircraft); }
    double aboveField() { return world().flight.state.altitude - FIELD_FT; }
    double quantity(const char* name) {
        double value = NAN;
        host::FlightQuantities::value(world(), name, value);
        return value;
    }

    // Flaps 1 slowing to 190 kt, flaps 5 at 180 kt, level before the glide
    // slope: down it so.
    void flapsFiveAt180() {
        run("call autopilot adjustIas -20\nwait flight ias < 195 300\nevent 65698 2048\n"
            "call autopilot adjustIas -10\nwait flight ias < 185 300\nevent 65698 6144\n");
    }
    // The whole flight's landing configuration: gear down, flaps 15, 25
    // below 175 kt, 30 below 165 kt, the MCP at VREF + 5 (137 kt), the speed
    // brake armed (CMD B is engaged at the glide slope's capture, as a channel
    // engaged below 1000 ft comes without its modes).
    void landingConfiguration() {
        run("call mechanisation sendGearDownEvent\nevent 65698 10239\n"
            "call autopilot adjustIas -20\nwait flight ias < 175 300\nevent 65698 12287\n"
            "call autopilot adjustIas " + std::to_string(137 - 160) +
            "\nwait flight ias < 165 300\nevent 65698 14335\nevent 66066\n");
    }

    VerticalBounds watch;
};

// The glide slope flown below 1000 ft and 500 ft above the field, FLARE and
// the touchdown.
struct LandingSeen {
    double worstBelow1000 = 0;  // dots off the glide slope, either way
    double worstBelow500 = 0;
    bool flare = false;
    double sink = NAN;          // ft/min at touchdown
};

LandingSeen flyToTouchdown(IlsApproach& b) {
    LandingSeen seen;
    b.fly(
        600, [&] { return b.world().flight.state.onGround; },
        [&] {
            const double above = b.aboveField();
            const double dots = std::fabs(b.quantity("gs dots"));
            // Above the flare's 50 ft: below it the flare leaves the beam.
            if (b.radioAltitudeFt() > 60 && std::isfinite(dots)) {
                if (above < 1000) seen.worstBelow1000 = std::max(seen.worstBelow1000, dots);
                if (above < 500) seen.worstBelow500 = std::max(seen.worstBelow500, dots);
            }
            seen.flare |= b.ap->pitchMode == PITCH_FLARE;
        });
    seen.sink = b.quantity("touchdown sink");
    return seen;
}

// The landing configuration selected on the glide slope at a height above
// the field, from flaps 5 at 180 kt. Selected at 1300 ft the pitch went to
// -4 degrees and the descent to -1300 fpm, 1.24 dot low at 470 ft, then 2.5
// dots high at 180 ft; the touchdown at 750 fpm.
struct LateFlapsCase {
    double configureAtFt;
    const char* wind;
    bool corner;
};

std::vector<LateFlapsCase> lateFlapsGrid() {
    std::vector<LateFlapsCase> grid;
    for (double feet : {2000.0, 1500.0, 1300.0, 1000.0})
        for (const char* wind : {"wind 330 12\n", "wind 0 0\n"})
            // The whole flight's wind at 1300 ft (the mend's case) and at
            // the lowest selection.
            grid.push_back({feet, wind, wind[5] == '3' && (feet == 1300 || feet == 1000)});
    return sweepCasesFlown(grid);
}

class VerticalSweepLateFlaps : public ::testing::TestWithParam<LateFlapsCase> {};

}  // namespace

TEST_P(VerticalSweepLateFlaps, TheGlideSlopeIsHeldToTheFlareAndTheTouchdown) {
    const LateFlapsCase& c = GetParam();
    char name[96];
    std::snprintf(name, sizeof name, "configured at %.0f ft above the field, %s", c.configureAtFt,
                  c.wind[5] == '3' ? "wind 330/12" : "calm");
    IlsApproach b(c.wind);
    traceFlight(b.bed, std::string("late flaps ") + name);
    b.flapsFiveAt180();
    b.run("wait call autopilot getPitchMode = 7 900\ncall autopilot setApB 1\n");
    b.fly(600, [&] { return b.aboveField() <= c.configureAtFt; }, [] {});
    b.landingConfiguration();
    const LandingSeen seen = flyToTouchdown(b);
    std::printf("late flaps %s: %.2f dots below 1000 ft, %.2f below 500 ft, FLARE %d, touchdown %.0f fpm\n", name,
                seen.worstBelow1000, seen.worstBelow500, int(seen.flare), seen.sink);
    std::vector<SweepFigure> figures = b.watch.figures();
    figures.push_back({"gsBelow1000ftDots", seen.worstBelow1000, 1});
    figures.push_back({"gsBelow500ftDots", seen.worstBelow500, 0.5});
    figures.push_back({"noFlare", seen.flare ? 0.0 : 1.0, 0});
    figures.push_back({"touchdownSinkFpm", seen.sink, 700});
    EXPECT_EQ(reportSweepCase("vertical", std::string("late flaps: ") + name, figures), "") << b.watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepLateFlaps, ::testing::ValuesIn(lateFlapsGrid()));

// ---- The speed brake on the glide slope ------------------------------------

namespace {

// Down the glide slope (captured at 2250 ft above the field) at flaps 5 and
// 180 kt, or at flaps 15 and 160 kt, the speed brake out at a height above
// the field and in again some seconds on.
struct GlideSlopeSpeedBrakeCase {
    double extendAtFt;
    bool flapsFifteen;
    double stowAfterS;
    bool corner;
};

std::vector<GlideSlopeSpeedBrakeCase> glideSlopeSpeedBrakeGrid() {
    std::vector<GlideSlopeSpeedBrakeCase> grid;
    for (double feet : {2000.0, 1500.0})
        for (bool fifteen : {false, true})
            for (double stow : {10.0, 25.0}) grid.push_back({feet, fifteen, stow, feet == 2000 && !fifteen && stow == 25});
    return sweepCasesFlown(grid);
}

class VerticalSweepSpeedBrakeOnTheGlideSlope : public ::testing::TestWithParam<GlideSlopeSpeedBrakeCase> {};

}  // namespace

TEST_P(VerticalSweepSpeedBrakeOnTheGlideSlope, TheGlideSlopeIsHeld) {
    const GlideSlopeSpeedBrakeCase& c = GetParam();
    char name[96];
    std::snprintf(name, sizeof name, "extended at %.0f ft above the field, flaps %s, stowed after %.0f s",
                  c.extendAtFt, c.flapsFifteen ? "15" : "5", c.stowAfterS);
    IlsApproach b;
    traceFlight(b.bed, std::string("speed brake on the glide slope ") + name);
    b.flapsFiveAt180();
    b.run("wait call autopilot getPitchMode = 7 900\n");
    if (c.flapsFifteen) b.run("event 65698 10239\ncall autopilot adjustIas -20\n");
    b.fly(600, [&] { return b.aboveField() <= c.extendAtFt + 150; }, [] {});
    double worstDots = 0, worstRate = 0;
    const auto watch = [&] {
        worstDots = std::max(worstDots, std::fabs(b.quantity("gs dots")));
        const double nominal = -knotsToFeetPerMinute(gpsGroundSpeed(b.aircraft)) * std::tan(3 * M_PI / 180);
        worstRate = std::max(worstRate, std::fabs(b.world().flight.state.verticalSpeed - nominal));
    };
    b.fly(120, [&] { return b.aboveField() <= c.extendAtFt; }, watch);
    b.run("event 66064\n");
    b.fly(c.stowAfterS, [] { return false; }, watch);
    b.run("event 66065\n");
    b.fly(30, [] { return false; }, watch);
    std::printf("speed brake on the glide slope %s: %.2f dots, V/S %.0f fpm off the beam's at worst\n", name,
                worstDots, worstRate);
    EXPECT_EQ(b.ap->pitchMode, PITCH_GS);
    std::vector<SweepFigure> figures = b.watch.figures();
    figures.push_back({"speedBrakeGsDots", worstDots, 0.3});
    figures.push_back({"speedBrakeVsOffBeamFpm", worstRate, 500});
    EXPECT_EQ(reportSweepCase("vertical", std::string("speed brake on the glide slope: ") + name, figures), "")
        << b.watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepSpeedBrakeOnTheGlideSlope, ::testing::ValuesIn(glideSlopeSpeedBrakeGrid()));
