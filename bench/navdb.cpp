// The navigation database's queries on a database of a real one's size:
// what one CDU entry, one map refresh, one airway entry and one reconnection
// cost inside a tick of about 55 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/DatabaseRig.h"

namespace {

// 50,000 fixes (half of them in a 10-degree square, each ident five times),
// 5,000 navaids, 2,000 airports with two runways each and 500 airways of 40
// legs each (airway n runs through fixes 41 (n - 1) + 1 to 41 n).
const char* kGeneratedData = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)
INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID)
SELECT i, printf('F%04d', i % 10000),
       CASE WHEN i % 2 = 0 THEN 45 + (i * 7919 % 10000) / 1000.0 ELSE -80 + (i * 7919 % 16000) / 100.0 END,
       CASE WHEN i % 2 = 0 THEN (i * 104729 % 10000) / 1000.0 ELSE -180 + (i * 104729 % 36000) / 100.0 END,
       0, NULL FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO Navaids (ID, Ident, Latitude, Longtitude, Elevation, Freq, Channel, Usage, Type, SlavedVar)
SELECT i, printf('N%03d', i % 1000),
       CASE WHEN i % 2 = 0 THEN 45 + (i * 7919 % 10000) / 1000.0 ELSE -80 + (i * 7919 % 16000) / 100.0 END,
       CASE WHEN i % 2 = 0 THEN (i * 104729 % 10000) / 1000.0 ELSE -180 + (i * 104729 % 36000) / 100.0 END,
       500, 0x01080000 + (i % 200) * 0x500, printf('%03dX', 17 + i % 40), 'H',
       CASE i % 6 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 4 WHEN 3 THEN 5 WHEN 4 THEN 7 ELSE 9 END, NULL FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO Airports (ID, ICAO, Latitude, Longtitude, Elevation, PrimaryID)
SELECT i, printf('Z%03d', i),
       CASE WHEN i % 2 = 0 THEN 45 + (i * 7919 % 10000) / 1000.0 ELSE -60 + (i * 7919 % 12000) / 100.0 END,
       CASE WHEN i % 2 = 0 THEN (i * 104729 % 10000) / 1000.0 ELSE -180 + (i * 104729 % 36000) / 100.0 END,
       100, i FROM n;
INSERT INTO Runways (ID, AirportID, Ident, Latitude, Longtitude, Elevation, TrueHeading, Length, Width)
SELECT ID * 2, ID, '09', Latitude, Longtitude - 0.01, 100, 90.0, 9000, 150 FROM Airports;
INSERT INTO Runways (ID, AirportID, Ident, Latitude, Longtitude, Elevation, TrueHeading, Length, Width)
SELECT ID * 2 + 1, ID, '27', Latitude, Longtitude + 0.01, 100, 270.0, 9000, 150 FROM Airports;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499)
INSERT INTO Airways (ID, Ident) SELECT i + 1, printf('U%d', i + 1) FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)
INSERT INTO AirwayLegs (ID, AirwayID, Waypoint1ID, Waypoint2ID, IsStart, IsEnd)
SELECT i + 1, i / 40 + 1, (i / 40) * 41 + i % 40 + 1, (i / 40) * 41 + i % 40 + 2, i % 40 = 0, i % 40 = 39
FROM n;
)SQL";

// One simulator whose FMS has opened the generated database.
DatabaseRig& rig() {
    static DatabaseRig r({"schema.sql"}, "generated", kGeneratedData, 50, 5);
    return r;
}

void BM_FindWaypointsOfADuplicatedIdent(benchmark::State& state) {
    Fms& fms = *rig().fms;
    std::vector<Waypoint> list;
    for (auto _ : state) {
        fms.findWaypoints("F0100", list, false);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["found"] = double(list.size());
}
BENCHMARK(BM_FindWaypointsOfADuplicatedIdent)->Unit(benchmark::kMicrosecond);

void BM_BoxSearch40Nm(benchmark::State& state) {
    std::vector<Waypoint> fixes;
    std::vector<Navaid> navaids;
    std::vector<Airport> airports;
    Fms& fms = *rig().fms;
    for (auto _ : state) {
        fms.getClosestWaypoints(50, 5, 40, fixes);
        fms.getClosestNavaids(50, 5, 40, navaids);
        fms.getClosestAirports(50, 5, 40, airports);
    }
    state.counters["fixes"] = double(fixes.size());
    state.counters["navaids"] = double(navaids.size());
    state.counters["airports"] = double(airports.size());
}
BENCHMARK(BM_BoxSearch40Nm)->Unit(benchmark::kMicrosecond);

void BM_AirwayExpansion30Fixes(benchmark::State& state) {
    Fms& fms = *rig().fms;
    Waypoint entry, exit;
    fms.getWaypointInfo(4101, entry);  // the first fix of airway U101
    fms.getWaypointInfo(4131, exit);   // 30 fixes on
    std::vector<Waypoint> list;
    for (auto _ : state) fms.getAirwayPoints(entry, "U101", exit.ident, list);
    state.counters["fixes"] = double(list.size());
}
BENCHMARK(BM_AirwayExpansion30Fixes)->Unit(benchmark::kMicrosecond);

void BM_ConnectAndProbe(benchmark::State& state) {
    Fms& fms = *rig().fms;
    fms.permanentConnect = false;
    for (auto _ : state) {
        fms.disconnectNavDatabase();
        fms.probeSpeedRestrictions();
    }
    fms.permanentConnect = true;
}
BENCHMARK(BM_ConnectAndProbe)->Unit(benchmark::kMicrosecond);

}  // namespace
