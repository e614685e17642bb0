#pragma once
// The ILS 05 of flight.sql's XTAL flown closed loop in the simulator's world,
// from a placed aircraft: the bed of the missed approach's and the
// go-arounds' flights.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "module/SystemQueries.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/support/FmsSetup.h"

namespace ils05 {

inline std::string flightDatabaseSql() { return fileText(std::string(SCENARIO_DIR) + "/../data/navdb/flight.sql"); }

// OSMAN, where the approach begins and the missed approach ends.
inline constexpr host::GeoPoint OSMAN{48.422377, 9.105047};

// Scenario lines: engine 1 lost (its fuel cut off), the APU started and its
// generator put on bus 1 for the radio altimeters.
inline const std::string ENGINE_ONE_LOST =
    "call engine1 setFuelLeverCutoff\ncall apu setApuSwitch 2\nwait call apu isGeneratorAvailable = 1 120\n"
    "call electric setApuGen1Switch 2\n";

}  // namespace ils05

// On the ILS 05's final course at 4000 ft, 2 NM past OSMAN, on CMD A with
// the A/T: the route XVEN to XTAL with the ILS 05, direct to TALIF. Or
// elsewhere at another height and speed, direct to another fix.
struct ApproachStart {
    double feet = 4000, knots = 170, heading = 48;
    host::GeoPoint place = host::travel(ils05::OSMAN, 48, 2);
    const char* directTo = "TALIF";
    const char* cruise = "FL220";
    double weight = 0;                  // lb, the world's; 0 keeps its own
    const char* zeroFuelWeight = "100";  // PERF INIT's, thousands of lb
    int flapDetent = 0;                 // the lever's detent, 0 up .. 8 (5 degrees is 3)
    // Scenario lines run standing on a runway (TAKEOFF REF's), the plan and
    // PERF INIT entered first, before the flight is placed in the air; none:
    // placed there at once.
    std::string onTheRunway;
};

class ApproachBed : public EngagedBed {
public:
    explicit ApproachBed(const ApproachStart& at = {})
        : EngagedBed({at.knots, at.feet, at.heading, !at.onTheRunway.empty()}, true, {{"IRS/enableDrift", "0"}},
                     [](TestBed& b) { b.navDatabase(buildNavDb(b.folder(), ils05::flightDatabaseSql(), false)); }),
          fms(*aircraft->fms()) {
        bed.sim().useFolderDatabase();
        const std::string plan =
            "cdu key RTE\ncdu type XVEN\ncdu key 1L\ncdu type XTAL\ncdu key 1R\nrun 0.2\n"
            "cdu key DEP_ARR\ncdu key 2R\nrun 0.2\ncdu key 1R\nrun 0.2\n"
            "cdu key LEGS\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key DIR_INTC\ncdu type " + std::string(at.directTo) +
            "\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n" + perfInitKeys(at.cruise, 45, at.zeroFuelWeight) +
            "cdu key LEGS\nrun 0.2\n";
        if (at.weight > 0) run("set aircraft weight " + std::to_string(at.weight) + "\n");
        if (!at.onTheRunway.empty()) run(plan + at.onTheRunway);
        if (at.flapDetent > 0)
            run("event 65698 " + std::to_string(at.flapDetent * 2048) + "\nset aircraft flaps " +
                std::to_string(at.flapDetent) + "\n");
        char text[120];
        std::snprintf(text, sizeof text, "fly %.0f %.0f %.0f %.6f %.6f\n", at.feet, at.knots, at.heading,
                      at.place.latitude, at.place.longitude);
        run(text);
        if (!at.onTheRunway.empty()) {
            // CMD once in the air.
            ap->setApA(CHANNEL_CMD);
            bed.frame(0.05);
        }
        ap->setMcpAltitude(float(at.feet));
        ap->setMcpIas(float(at.knots));
        ap->pressAltHold();
        if (at.onTheRunway.empty()) run(plan);
    }

    // With LOGIC_SWEEP_TRACE naming a folder, the flight from here is traced
    // there (a row every 0.25 s) as NAME.csv, for scripts/plot.
    void traceTo(std::string name) {
        const char* folder = std::getenv("LOGIC_SWEEP_TRACE");
        if (!folder) return;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        std::string error;
        bed.sim().worldBinding().trace.setEvery(0.25);
        EXPECT_TRUE(bed.sim().worldBinding().trace.open(std::string(folder) + "/" + name + ".csv", error)) << error;
    }
    ~ApproachBed() { bed.sim().worldBinding().trace.close(); }

    // Scenario lines and frames flown, each watched by the vertical bounds.
    void run(const std::string& lines) { runWatched(bed, vertical, lines); }
    template <class Done, class Each>
    double flyUntil(double seconds, Done done, Each each) {
        return ::flyUntil(bed, seconds, done, [&] {
            vertical.measure(bed.sim());
            each();
        });
    }
    host::GeoPoint here() { return world().flight.state.position; }
    bool activeIs(const char* ident) const {
        const FlightPlan& plan = fms.route.actFpl;
        return plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount() &&
               plan.legs[plan.activeLegIndex].wpt.ident == ident;
    }

    // The ILS tuned on both receivers and APP pressed; at the glide slope's
    // capture the gear down, the missed approach's altitude (or another) on
    // the MCP, CMD B, flaps 15 and the MCP speed 30 kt down.
    void onTheIls(int mcpAltitude = 3000) {
        run("call radio1 adjustNavActiveFrequency 1 900\ncall radio2 adjustNavActiveFrequency 1 900\nrun 1\n"
            "call autopilot pressApp\nwait call autopilot getPitchMode = 7 600\n"
            "call mechanisation sendGearDownEvent\ncall autopilot adjustAltitude " +
            std::to_string(mcpAltitude - 4000) +
            "\ncall autopilot setApB 1\n"
            "event 65698 10239\ncall autopilot adjustIas -30\n");
    }
    // The ILS on both channels to 300 ft, TO/GA, flaps 15, the gear up at a
    // positive rate, LNAV at 400 ft and VNAV at 1000 ft; the missed
    // approach's altitude on the MCP, or another.
    void goAround(int mcpAltitude = 3000) {
        ap->pressLnav();
        onTheIls(mcpAltitude);
        run("wait call autopilot getArmedPitchMode = 9 600\n"
            "wait call radalt getAltitude < 300 120\n"
            "call autopilot pressToga\nevent 65698 10239\nwait flight vs > 300 30\n"
            "call mechanisation setGearLever -1\nwait call radalt getAltitude > 400 60\ncall autopilot pressLnav\n"
            "wait call radalt getAltitude > 1000 120\ncall autopilot pressVnav\n");
    }
    // I05 chosen again on ARRIVALS and executed.
    void chooseTheApproachAgain() {
        run("cdu key DEP_ARR\ncdu key 2R\nrun 0.2\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    }
    bool messageShown(const char* text) const { return ::messageShown(fms, text); }

    Fms& fms;
    VerticalBounds vertical{*aircraft};
};
