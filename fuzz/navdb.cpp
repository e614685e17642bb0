// The navigation database (Kovrant\Nd\nd.mdb): rows of any values in the
// schema's tables, then the FMS's look-ups, searches, runways, airways and
// procedures on the idents the input names. Each answers, or raises the
// database layer's error, which its callers catch; nothing else escapes.
//
// The input, one row a line: "Table|value|value|...", an empty value NULL,
// a number a number, anything else text; a line "?IDENT" is an ident to look up.
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "module/ModuleGlobals.h"
#include "platform/db/ComError.h"
#include "platform/os/Paths.h"

namespace {

// The schema is read once per process. A missing file gives "", the database then has no tables,
// and insertRow skips every row.
const std::string& schemaSql() {
    static const std::string sql = [] {
        std::ifstream in(std::string(HOST_DATA_DIR) + "/navdb/schema.sql", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return sql;
}

// Empty parts are kept and the last part runs to the end: "A||B" gives "A", "", "B", and a line
// without the separator gives one part.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The tries go NULL, then integer, then real, then text. Base 0 reads "0x10" as 16; "1.5" stops
// strtoll at the dot and binds 1.5; an integer that overflows sets errno and is tried as a real;
// "nan" and "inf" are not finite and bind as text.
void bindValue(sqlite3_stmt* statement, int index, const std::string& value) {
    if (value.empty()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    char* end = nullptr;
    errno = 0;
    const long long whole = std::strtoll(value.c_str(), &end, 0);
    if (errno == 0 && end && *end == '\0') {
        sqlite3_bind_int64(statement, index, whole);
        return;
    }
    const double real = std::strtod(value.c_str(), &end);
    if (end && *end == '\0' && std::isfinite(real)) {
        sqlite3_bind_double(statement, index, real);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes before the call returns.
    sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

void insertRow(sqlite3* db, const std::vector<std::string>& row) {
    const std::string& table = row[0];
    sqlite3_stmt* info = nullptr;
    int columns = 0;
    // Each row of table_info is one column, so an unknown table gives 0 columns.
    if (sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &info, nullptr) == SQLITE_OK)
        while (sqlite3_step(info) == SQLITE_ROW) ++columns;
    sqlite3_finalize(info);
    // A double quote in the name would close the quoted identifier of the INSERT, so such rows are
    // left out.
    if (columns == 0 || table.find('"') != std::string::npos) return;
    std::string sql = "INSERT INTO \"" + table + "\" VALUES (";
    // One placeholder per column: 3 columns give "VALUES (?,?,?)".
    for (int c = 0; c < columns; ++c) sql += c ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK) {
        for (int c = 0; c < columns; ++c)
            bindValue(insert, c + 1, c + 1 < int(row.size()) ? row[std::size_t(c) + 1] : std::string());
        sqlite3_step(insert);  // a row the schema refuses is left out
    }
    sqlite3_finalize(insert);
}

// The database of the input's rows; the idents it names.
std::string buildDatabase(const std::string& input, std::vector<std::string>& idents) {
    // The directories and an empty file are made to get the module's path, and the file is then
    // removed so that sqlite3_open creates the database anew.
    const std::string path = writeSimFile("Kovrant/Nd/fuzz.mdb", "");
    const std::string hostPath = platform::os::toHostPath(path);
    std::remove(hostPath.c_str());
    sqlite3* db = nullptr;
    // If the open fails, no row is inserted and the path is still returned; the look-ups then run
    // against whatever that path holds.
    if (sqlite3_open(hostPath.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(db, schemaSql().c_str(), nullptr, nullptr, nullptr);
        // All inserts go into one transaction, committed after the last line.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& line : split(input, '\n')) {
            if (line.empty()) continue;
            if (line[0] == '?') {
                // At most 8 idents are kept and later "?" lines are dropped; a bare "?" gives the
                // ident "".
                if (idents.size() < 8) idents.push_back(line.substr(1));
                continue;
            }
            insertRow(db, split(line, '|'));
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return path;
}

// A look-up answers or raises the layer's error.
template <class Call>
void lookUp(Call call) {
    // Only the database layer's error is caught, so any other exception leaves the fuzzer and ends
    // the run.
    try {
        call();
    } catch (const platform::db::ComError&) {
    }
}

void lookUpIdent(Fms& fms, const std::string& ident) {
    std::vector<Waypoint> places;
    lookUp([&] { fms.searchAirports(ident, places); });
    lookUp([&] { fms.searchIlses(ident, places); });
    lookUp([&] { fms.searchVors(ident, places); });
    lookUp([&] { fms.searchWpts(ident, places); });
    // Every search appends to the same list, so the loop below follows up the places from all
    // five.
    lookUp([&] { fms.findWaypoints(ident, places, false); });
    for (const Waypoint& place : places) {
        // refreshWaypoint works on a copy, so the list being walked is not changed.
        Waypoint copy = place;
        lookUp([&] { fms.refreshWaypoint(copy, ident); });
        lookUp([&] { fms.isPointOnAirway(place, ident); });
        std::vector<Waypoint> airway;
        lookUp([&] { fms.getAirwayPoints(place, ident, ident, airway); });
        // Once more than 4 places are found, only the first is followed up: with 3 places all 3
        // are, with 6 just one.
        if (places.size() > 4) break;
    }
    std::vector<Runway> runways;
    lookUp([&] { fms.getAirportRunways(ident, runways); });
    // A default runway is added so the procedures are also asked without a runway, even when the
    // airport has none.
    runways.push_back(Runway());
    for (const Runway& runway : runways) {
        Runway byIdent;
        lookUp([&] { fms.getRunwayInfoByIdent(ident, runway.identAfterPrefix(), byIdent); });
        Ils ils;
        lookUp([&] { fms.getIlsInfoForRunway(runway.databaseId, ils); });
        std::vector<std::string> sids, stars, names;
        lookUp([&] { fms.getSids(ident, runway, sids); });
        lookUp([&] { fms.getStars(ident, runway, stars); });
        for (const std::string& sid : sids) {
            lookUp([&] { fms.getSidRunways(ident, sid, names); });
            std::vector<std::string> transitions;
            lookUp([&] { fms.getSidEnrouteTransitions(ident, sid, transitions); });
            // The empty transition asks for the SID's legs without one.
            transitions.push_back("");
            for (const std::string& t : transitions) {
                std::vector<TerminalLegRecord> legs;
                lookUp([&] { fms.getSidLegs(ident, runway, sid, t, legs); });
            }
        }
        std::vector<std::string> iaps, fullNames;
        std::vector<Runway> iapRunways;
        lookUp([&] { fms.getAirportIaps(ident, runways, iaps, fullNames, iapRunways); });
        // The empty STAR lets the approaches be asked without a STAR.
        stars.push_back("");
        for (const std::string& star : stars) {
            lookUp([&] { fms.getStarRunways(ident, star, names); });
            std::vector<std::string> transitions;
            lookUp([&] { fms.getStarEnrouteTransitions(ident, star, transitions); });
            // The two lists are walked together, as far as the shorter one goes.
            for (std::size_t i = 0; i < iaps.size() && i < fullNames.size(); ++i) {
                std::vector<std::string> iapTransitions;
                lookUp([&] { fms.getIapTransitions(ident, iaps[i], fullNames[i], iapTransitions); });
                iapTransitions.push_back("");
                std::vector<TerminalLegRecord> legs;
                lookUp([&] {
                    // Only the first STAR transition, or "" when there is none, and the first
                    // approach transition or the "" pushed above.
                    fms.getStarIapLegs(ident, runway, star, transitions.empty() ? "" : transitions[0], iaps[i],
                                       fullNames[i], iapTransitions[0], legs);
                });
                TerminalLegRecord mapPoint{};
                lookUp([&] { fms.getIapMapPoint(ident, iaps[i], fullNames[i], mapPoint); });
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fms& fms = sharedFms();
    std::vector<std::string> idents;
    const std::string path = buildDatabase(bytesText(data, size), idents);
    // Dropping the open connection and the failure flag makes the next look-up connect to the fuzz
    // database; the old connection string is kept so it can be put back.
    const std::string kept = fms.navConnectionString;
    fms.navConnection.reset();
    navConnectFailed = false;
    fms.navConnectionString = "driver={Microsoft Access Driver (*.mdb)};dbq=" + path;

    // Ids from -1 to 39 cover a negative id and the first rows the input may have added.
    for (std::int32_t id = -1; id < 40; ++id) {
        Waypoint waypoint;
        Airport airport;
        Runway runway;
        Ils ils;
        Navaid navaid;
        lookUp([&] { fms.getWaypointInfo(id, waypoint); });
        lookUp([&] { fms.getAirportInfo(id, airport); });
        lookUp([&] { fms.getRunwayInfo(id, runway); });
        lookUp([&] { fms.getIlsInfo(id, ils); });
        lookUp([&] { fms.getNavaidInfo(id, navaid); });
    }
    std::vector<Waypoint> waypoints;
    std::vector<Airport> airports;
    std::vector<Navaid> navaids;
    // Around the bed's position (47 N, 8 E) within 200.
    lookUp([&] { fms.getClosestWaypoints(47.0, 8.0, 200.0, waypoints); });
    lookUp([&] { fms.getClosestAirports(47.0, 8.0, 200.0, airports); });
    lookUp([&] { fms.getClosestNavaids(47.0, 8.0, 200.0, navaids); });
    for (const std::string& ident : idents) lookUpIdent(fms, ident);

    // The FMS is left as it was for the next input: its own database again and none of the
    // messages these look-ups may have raised.
    fms.navConnection.reset();
    navConnectFailed = false;
    fms.navConnectionString = kept;
    fms.messages.clear();
    return 0;
}
