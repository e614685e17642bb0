#pragma once

// Procedure changes made in flight on ARRIVALS, in the whole flight's world
// with runway 23's arrival at XTAL (flight.sql with ils23.sql and sov1c.sql):
// the UY300 fixes, the STARs SOV1B (any runway) and SOV1C (runway 23), the
// approaches I05 and I23 (transitions OSMAN and KIRAS). A flight is placed
// where a change is made, the crew having loaded the company route with an
// arrival, completed PERF INIT and engaged LNAV and VNAV on CMD A; what the
// change leaves is read from the active plan as LEGS lists it.

#include <string>
#include <vector>

#include "fms/Fms.h"
#include "host/world/Earth.h"
#include "tests/flight/RouteFixes.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/ScenarioRun.h"

// The database's text: runway 23's arrival, and with it the STARs' enroute
// transition KAT (star-transitions.sql) when asked.
std::string runway23WorldSql(bool withStarTransitions = false);

// Scenario lines that open XTAL's ARRIVALS (DEP/ARR INDEX 2R).
extern const char* const kXtalArrivals;
// Scenario lines: the keys given, each followed by a fifth of a second, then
// EXEC.
std::string arrivalKeys(const std::vector<const char*>& keys, bool exec = true);

// Where a flight is placed: `before` NM short of `to` on the line from
// `from`, level at `feet` and `knots`, the arrival chosen on ARRIVALS in the
// preflight (its keys after 2R), PERF INIT's cruise altitude, the MCP's
// altitude, flaps (scenario lines), then DIRECT TO `to` and LNAV and VNAV.
struct Placement {
    RouteFix from, to;
    double before = 5;
    double feet = 22000, knots = 290;
    std::vector<const char*> arrival = {"1R", "1L"};  // I05, then SOV1B
    std::string cruise = "FL220";
    int mcpFeet = 10000;
    std::string flaps;
    bool starTransitions = false;
};

host::GeoPoint shortOf(const RouteFix& from, const RouteFix& to, double nm);

class ProcedureChangeFlight : public EngagedBed {
public:
    explicit ProcedureChangeFlight(const Placement& at);

    std::string run(const std::string& lines) { return runLines(bed, lines); }
    const FlightPlan& plan() const { return fms.route.actFpl; }
    const FlightPlanLeg& activeLeg() const { return plan().legs[plan().activeLegIndex]; }
    std::string activeIdent() const;
    host::GeoPoint here() { return world().flight.state.position; }

    Fms& fms;
};

// A flight saved in a bed of its own and loaded into a fresh one, with the
// world it was flown in: each case of a sweep starts from the same moment.
class LoadedFlight {
public:
    LoadedFlight(const std::string& flightFile, bool starTransitions);
    std::string run(const std::string& lines) { return runLines(bed, lines); }
    Aircraft* aircraft() { return bed.aircraft(); }
    Fms& fms() { return *bed.aircraft()->fms(); }

    TestBed bed;
};

// One leg as LEGS shows it: "SOVIL /15000B", "NEBOR 250/9000", "HOLD OSMAN
// /5000", "--" for a discontinuity.
std::string legText(const FlightPlanLeg& leg);
// The legs from `first` on.
std::vector<std::string> legTexts(const FlightPlan& plan, int first);
std::string joined(const std::vector<std::string>& texts);
