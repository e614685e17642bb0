// Building a departure or an arrival into a 150-leg route, as one key press
// on DEPARTURES or ARRIVALS does: each must stay well inside a 55 ms tick.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/DatabaseRig.h"
#include "nav/GcNav.h"

namespace {

// The fixture database and a SID whose DME search finds nothing: from 495 NM
// west of the VOR ALP (47.05 N 8.1 E) east past it, for a distance of 1 NM
// that the course never comes near, until it is 500 NM out on the other
// side (about 4000 steps of 0.25 NM).
const char* kWorstDmeSid = R"SQL(
INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
    (900, 1, 'XALP', 2, 'DME9Z', NULL, NULL, NULL);
INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir, NavID,
                          NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES
    (90001, 900, '2', NULL, 'TF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (90002, 900, '2', NULL, 'FD', NULL, 47.13, -4.0, NULL, 1, 47.05, 8.1, NULL, 1.0, 90.0, NULL, NULL, NULL);
)SQL";

// From XBRV to XALP over 150 fixes 10 NM apart, zigzagging south-west.
void fillRoute(Fms& fms) {
    FlightPlan& plan = fms.route.modFpl;
    plan.clear();
    Airport origin, destination;
    fms.getAirportInfo(2, origin);
    fms.getAirportInfo(1, destination);
    plan.org = origin;
    plan.dest = destination;
    double lat = origin.latitude, lon = origin.longitude;
    for (int i = 0; i < 150; ++i) {
        GcNav(lat, lon).project(i % 2 ? 200.0 : 250.0, 10.0, lat, lon);
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.ident = "F" + std::to_string(i);
        leg.wpt.databaseId = 10000 + i;
        leg.wpt.latitude = lat;
        leg.wpt.longitude = lon;
        plan.legs.push_back(leg);
    }
    plan.recomputeGeometry();
}

DatabaseRig& rig() {
    static DatabaseRig r({"schema.sql", "fixture.sql"}, {{"worst DME", kWorstDmeSid}}, 48.5, 11.0);
    return r;
}

// Each call removes what the one before built and builds it again.
template <class Build>
void repeatBuild(benchmark::State& state, Build build) {
    Fms& fms = *rig().fms;
    build(fms);
    const int legs = fms.route.modFpl.legCount();
    for (auto _ : state) build(fms);
    if (fms.route.modFpl.legCount() != legs) state.SkipWithError("the rebuilt plan differs");
    state.counters["legs"] = legs;
}

// The route flown from XALP instead, runway 27L and the SID chosen as the
// DEPARTURES page leaves them.
void departFromXalp(Fms& fms, const std::string& sid, const std::string& transition) {
    fillRoute(fms);
    Airport xalp;
    fms.getAirportInfo(1, xalp);
    fms.route.modFpl.org = xalp;
    fms.loadDepartureLists("XALP", true);
    Runway runway;
    fms.getRunwayInfo(14, runway);  // 27L
    fms.route.modFpl.setOriginRunway(runway);
    PerfData& p = fms.modPerf;
    p.departureRunwaySelected = 1;
    p.sid = sid;
    p.sidSelected = 1;
    p.sidTransition = transition;
    p.sidTransitionSelected = !transition.empty();
}

void BM_BuildSidLegs(benchmark::State& state) {
    departFromXalp(*rig().fms, "BRK1A", "DOBAX");
    repeatBuild(state, [](Fms& fms) { fms.buildSidLegs(); });
}
BENCHMARK(BM_BuildSidLegs)->Unit(benchmark::kMillisecond);

void BM_BuildSidLegsWithTheWorstDmeSearch(benchmark::State& state) {
    Fms& fms = *rig().fms;
    departFromXalp(fms, "DME9Z", "");
    repeatBuild(state, [](Fms& f) { f.buildSidLegs(); });
    // The search must have run its whole way.
    bool searchedOut = false;
    for (const FlightPlanLeg& leg : fms.route.modFpl.legs)
        if (leg.wpt.ident == "(ALP-1)") searchedOut = gcDistance(47.05, 8.1, leg.wpt.latitude, leg.wpt.longitude) > 500;
    if (!searchedOut) state.SkipWithError("no DME point 500 NM out");
}
BENCHMARK(BM_BuildSidLegsWithTheWorstDmeSearch)->Unit(benchmark::kMillisecond);

// STAR with its enroute transition, the ILS with its transition, the
// procedure turn, the missed approach and its hold.
void BM_BuildArrivalLegs(benchmark::State& state) {
    Fms& fms = *rig().fms;
    fillRoute(fms);
    fms.loadArrivalLists("XALP", true, false);
    fms.selectStar(0);
    fms.selectStar(1);
    fms.selectApproach(0);
    fms.selectApproach(1);
    repeatBuild(state, [](Fms& f) { f.buildArrivalLegs(); });
}
BENCHMARK(BM_BuildArrivalLegs)->Unit(benchmark::kMillisecond);

}  // namespace
