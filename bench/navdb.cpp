// The navigation database's queries on a database of a real one's size:
// what one CDU entry, one map refresh, one airway entry and one reconnection
// cost inside a tick of about 55 ms.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/DatabaseRig.h"
#include "nav/GcNav.h"
#include "platform/db/Connection.h"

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

// A band of a real database's density beside it: 8,000 fixes within 40 NM of
// one point, as around a busy airport (a disc of pseudo-random points), and
// 67,000 spread over 20 by 30 degrees around it; invented five-letter idents.
// With the 50,000 above the database holds about 125,000 fixes.
const double kBusyLatitude = 40, kBusyLongitude = -90;
const char* kRealisticBand = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10186),
square(i, x, y) AS (SELECT i, (i * 7919 % 10007) / 5003.5 - 1, (i * 104729 % 10009) / 5004.5 - 1 FROM n)
INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID)
SELECT 50000 + i, char(65 + i % 26, 65 + i / 26 % 26, 65 + i / 676 % 26, 65 + i / 17576 % 26, 65 + i % 7),
       40 + y * 40 / 60.0, -90 + x * 40 / (60.0 * 0.766044443), 0, NULL
FROM square WHERE x * x + y * y <= 1;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 67000)
INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID)
SELECT 70000 + i, char(75 + i % 16, 65 + i / 16 % 26, 65 + i / 416 % 26, 65 + i / 10816 % 26, 65 + i % 11),
       30 + (i * 7919 % 20011) * 20.0 / 20011, -105 + (i * 104729 % 30011) * 30.0 / 30011, 0, NULL
FROM n;
)SQL";

// One simulator whose FMS has opened the generated database.
DatabaseRig& rig() {
    static DatabaseRig r({"schema.sql"}, {{"generated", kGeneratedData}, {"realistic band", kRealisticBand}}, 50, 5);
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

// The nearest fixes of the nearby refresh over the realistic band.
void BM_NearestFixesRealisticBand(benchmark::State& state) {
    Fms& fms = *rig().fms;
    std::vector<Waypoint> fixes;
    for (auto _ : state) fms.getClosestWaypoints(kBusyLatitude, kBusyLongitude, 40, fixes);
    state.counters["fixes"] = double(fixes.size());
}
BENCHMARK(BM_NearestFixesRealisticBand)->Unit(benchmark::kMicrosecond);

// The FMS's nearby lists queried anew, as when its position has moved half a
// degree (inside one tick): fixes within 80 NM, airports and navaids within
// 360 NM of the busy point of the realistic band.
void BM_NearbyRequeryRealisticBand(benchmark::State& state) {
    Fms& fms = *rig().fms;
    fmsPosition.latitude = kBusyLatitude;
    fmsPosition.longitude = kBusyLongitude;
    for (auto _ : state) {
        fms.nearbyNavdata.loaded = false;
        fms.updateNearbyNavdata();
    }
    state.counters["fixes"] = double(fms.nearbyNavdata.waypoints.size());
    state.counters["airports"] = double(fms.nearbyNavdata.airports.size());
    state.counters["navaids"] = double(fms.nearbyNavdata.navaids.size());
}
BENCHMARK(BM_NearbyRequeryRealisticBand)->Unit(benchmark::kMillisecond);

// The same query on plain SQLite, for the layer's share: the text the FMS runs
// (caught on its connection), prepared, bound to the same box and read
// column by column each time, as the layer does.
class PlainNearestFixes {
public:
    PlainNearestFixes() {
        Fms& fms = *rig().fms;
        sqlite3_trace_v2(
            fms.navConnection->session()->handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* sql) {
                *static_cast<std::string*>(context) = static_cast<const char*>(sql);
                return 0;
            },
            &text_);
        std::vector<Waypoint> fixes;
        fms.getClosestWaypoints(kBusyLatitude, kBusyLongitude, 40, fixes);
        sqlite3_trace_v2(fms.navConnection->session()->handle(), 0, nullptr, nullptr);

        sqlite3_open_v2((rig().root + "/Kovrant/Nd/nd.mdb").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(db_, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
        // The box 40 NM north, south, east and west of the centre, as the FMS's.
        GcNav centre(kBusyLatitude, kBusyLongitude);
        double unused = 0;
        centre.project(180, 40, south_, unused);
        centre.project(0, 40, north_, unused);
        centre.project(-90, 40, unused, west_);
        centre.project(90, 40, unused, east_);
    }
    ~PlainNearestFixes() { sqlite3_close(db_); }
    PlainNearestFixes(const PlainNearestFixes&) = delete;
    PlainNearestFixes& operator=(const PlainNearestFixes&) = delete;

    // One query; the rows read.
    std::int64_t run() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, text_.c_str(), -1, &statement, nullptr);
        sqlite3_bind_double(statement, 1, south_);
        sqlite3_bind_double(statement, 2, north_);
        sqlite3_bind_double(statement, 3, west_);
        sqlite3_bind_double(statement, 4, east_);
        std::int64_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(statement, 3));
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    std::string text_;
    sqlite3* db_ = nullptr;
    double south_ = 0, north_ = 0, west_ = 0, east_ = 0;
};

void BM_NearestFixesRealisticBandPlainSqlite(benchmark::State& state) {
    PlainNearestFixes plain;
    std::int64_t rows = 0;
    for (auto _ : state) rows = plain.run();
    state.counters["fixes"] = double(rows);
}
BENCHMARK(BM_NearestFixesRealisticBandPlainSqlite)->Unit(benchmark::kMicrosecond);

// This thread's processor time (s): a busy machine's other work stays out of it.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The FMS's nearest search over the realistic band against plain SQLite on
// the same query, the two taken in turn in one run: "ratio" is the median of
// each turn's layer time over plain SQLite's (processor time of this thread),
// so that the machine's other work weighs on neither (the target is at most 1.3).
void BM_NearestFixesRealisticBandAgainstPlainSqlite(benchmark::State& state) {
    Fms& fms = *rig().fms;
    PlainNearestFixes plain;
    std::vector<Waypoint> fixes;
    std::vector<double> ratios;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        fms.getClosestWaypoints(kBusyLatitude, kBusyLongitude, 40, fixes);
        const double t1 = threadSeconds();
        rows = plain.run();
        ratios.push_back((t1 - t0) / (threadSeconds() - t1));
    }
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["fixes"] = double(fixes.size());
    state.counters["plain fixes"] = double(rows);
}
BENCHMARK(BM_NearestFixesRealisticBandAgainstPlainSqlite)->Unit(benchmark::kMicrosecond);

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
