#pragma once

// The whole flight's arrival (flight.sql's world: UY300, the STAR SOV1B and
// ILS 05 into XTAL) begun from a placed aircraft, the crew acting on the CDU
// and the MCP.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "tests/flight/RouteFixes.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace arrival {

using host::GeoPoint;

// UY300's and the STAR's fixes.
using AirwayFix = RouteFix;
using fix::BEKOS;
using fix::KAT;
using fix::MUDEK;
using fix::SOVIL;
using fix::LARIK;
using fix::OSMAN;
constexpr double ARRIVAL_CRUISE_FT = 22000;
constexpr double ARRIVAL_CRUISE_KT = 290;
constexpr int ARRIVAL_MCP_FT = 10000;  // cleared to LARIK's altitude, as the whole flight is
// The path is watched down to here: below, the deviation is measured against
// the speed restriction's zone (240 kt below 10000 ft, 2000 ft above it).
constexpr double PATH_WATCHED_ABOVE_FT = 12500;

// The plan's leg to a fix, from the active leg on; -1 when none.
inline int legTo(const FlightPlan& plan, const char* ident) {
    for (int i = plan.activeLegIndex; i < plan.legCount(); ++i)
        if (plan.legs[std::size_t(i)].wpt.ident == ident) return i;
    return -1;
}

// A position as typed on the CDU: N4746.0E00837.0.
inline std::string typedPosition(const GeoPoint& p) {
    const auto part = [](double value, char positive, char negative, int width) {
        const double a = std::fabs(value);
        int degrees = int(a);
        double minutes = std::round((a - degrees) * 600.0) / 10.0;
        if (minutes >= 60.0) {
            minutes = 0;
            ++degrees;
        }
        char text[24];
        std::snprintf(text, sizeof text, "%c%0*d%04.1f", value >= 0 ? positive : negative, width, degrees, minutes);
        return std::string(text);
    };
    return part(p.latitude, 'N', 'S', 2) + part(p.longitude, 'E', 'W', 3);
}

inline GeoPoint shortOfFix(const AirwayFix& from, const AirwayFix& to, double nm) {
    return host::travel(to.at, host::courseDeg(to.at, from.at), nm);
}

// Where the arrival begins: level at the cruise altitude and speed.
struct ArrivalStart {
    double feet = ARRIVAL_CRUISE_FT;
    double knots = ARRIVAL_CRUISE_KT;
    int mcpFeet = ARRIVAL_MCP_FT;
    std::string cruise = "FL220";  // PERF INIT's CRZ ALT, as typed
    std::string crewFirst;         // scenario lines before LNAV and VNAV
    std::string directTo;          // DIRECT TO this fix instead of `to`
    std::string moreWorld;         // tests/data/navdb's file added to the world, when named
};

// The navigation database's scenario line: the whole flight's world, with
// `more` (a file of tests/data/navdb) added to it in the bed's folder.
inline std::string arrivalWorld(TestBed& b, const std::string& more) {
    if (more.empty()) return "navdb flight.sql\n";
    const std::string sql = fileText(std::string(HOST_DATA_DIR) + "/navdb/flight.sql") +
                            fileText(std::string(LOGIC_TEST_DATA) + "/navdb/" + more);
    b.folder().write("world.sql", sql);
    return "navdb " + b.folder().path() + "/world.sql\n";
}

// logic734 level at FL220 and 290 kt (or as `start` says) on UY300, `before`
// NM short of `to` on the airway from `from`, CMD A and FD 1 on, the A/T
// armed, in a wind from 330 at 12 kt (the whole flight's world, with its
// learned performance file). The crew loads the company route XVEN-XTAL with
// the STAR SOV1B and ILS 05, completes PERF INIT with its cruise altitude
// (the start's), goes direct to `to`, sets the MCP altitude (10000 ft) and
// engages LNAV and VNAV.
class ArrivalFlight : public EngagedBed {
public:
    ArrivalFlight(const AirwayFix& from, const AirwayFix& to, double before, const ArrivalStart& start = {})
        : EngagedBed({start.knots, start.feet, host::courseDeg(shortOfFix(from, to, before), to.at)}, true,
                     {{"IRS/enableDrift", "0"}},
                     [&](TestBed& b) {
                         b.sim().world().flight.state.position = shortOfFix(from, to, before);
                         const ScenarioOutcome world =
                             runScenario(b, arrivalWorld(b, start.moreWorld) + "perf learned\nvariation 2\n");
                         EXPECT_TRUE(world.ok) << world.error;
                         b.sim().useFolderDatabase();
                     }),
          fms(*aircraft->fms()),
          direct(start.directTo.empty() ? std::string(to.ident) : start.directTo) {
        cdu("wind 330 12\n"
            "cdu key RTE\ncdu type XVEN-XTAL\ncdu key 2L\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key DEP_ARR\nrun 0.2\ncdu key 2R\nrun 0.2\ncdu key 1L\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
            perfInitKeysForWeightFlown(aircraft, start.cruise) + "cdu key LEGS\nrun 0.2\ncdu type " + direct +
            "\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n" + mcpTurnedTo(*ap, start.mcpFeet, start.knots) +
            start.crewFirst +
            "call autopilot pressLnav\nrun 0.05\ncall autopilot pressVnav\nrun 1\n"
            "expect call autopilot getRollMode 3\nexpect call autopilot getPitchMode 6\n");
        EXPECT_EQ(activeIdent(), direct);
        const char* ahead = direct == "OSMAN" ? "OSMAN TALIF RW05" : direct == "LARIK" ? "LARIK OSMAN" : "SOVIL LARIK OSMAN";
        EXPECT_NE(legIdents().find(ahead), std::string::npos) << legIdents();
    }

    // Runs scenario lines on the bed; their failures are the test's.
    std::string cdu(const std::string& lines) { return runLines(bed, lines); }
    std::vector<std::string> screen() { return cduRows(cdu("print cdu\n")); }
    const FlightPlan& plan() const { return fms.route.actFpl; }
    std::string activeIdent() const { return plan().legs[plan().activeLegIndex].wpt.ident; }
    std::string legIdents() const {
        std::string idents;
        for (int i = plan().activeLegIndex; i < plan().legCount(); ++i)
            idents += (idents.empty() ? "" : " ") + plan().legs[i].wpt.ident;
        return idents;
    }
    // NM along the route from the aircraft to the predicted T/D.
    double toTopOfDescent() const {
        const int a = plan().activeLegIndex;
        double before = 0;
        for (int i = 0; i < a; ++i) before += plan().legs[i].distance;
        const Waypoint start = plan().legStartFix(a);
        const Waypoint& fix = plan().legs[a].wpt;
        double cross = 0, along = 0;
        gcCrossTrack(start.latitude, start.longitude, fix.latitude, fix.longitude, fmsPosition.latitude,
                     fmsPosition.longitude, cross, along);
        return fms.actPerf.summaries[0].topOfDescent.distance - before - along;
    }
    bool messageSeen(const std::string& text) const { return messageShown(fms, text); }
    double altitude() { return world().flight.state.altitude; }
    double ias() { return indicatedAirspeed(aircraft); }
    double n1() { return (world().engines.engine[0].n1 + world().engines.engine[1].n1) / 2; }

    Fms& fms;
    const std::string direct;  // the fix gone direct to
};

}  // namespace arrival
