#include <sqlite3.h>

#include <functional>

#include "nav/GcNav.h"
#include "fms/FmsStatics.h"
#include "platform/db/Connection.h"
#include "tests/navdb/NavDbBed.h"

namespace {

// The SQL texts the FMS runs on its connection while an action runs.
std::vector<std::string> textsRunBy(sqlite3* db, const std::function<void()>& action) {
    std::vector<std::string> texts;
    // A lambda with no captures converts to the plain function pointer that sqlite3_trace_v2
    // takes. For SQLITE_TRACE_STMT the last argument is the statement's unexpanded SQL, so each
    // text keeps its '?' placeholders and can be planned again by planOf.
    auto record = [](unsigned, void* context, void*, void* text) {
        static_cast<std::vector<std::string>*>(context)->push_back(static_cast<const char*>(text));
        return 0;
    };
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, record, &texts);
    action();
    // Tracing stops before returning, because a later statement would otherwise push into the
    // local vector after it is destroyed.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return texts;
}

// SQLite's plan for a text, one line per step.
std::vector<std::string> planOf(sqlite3* db, const std::string& text) {
    std::vector<std::string> steps;
    sqlite3_stmt* statement = nullptr;
    // If preparing fails, the error message comes back as the plan's only step, so a failing plan
    // assertion prints the cause.
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + text).c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return {std::string("cannot plan: ") + sqlite3_errmsg(db)};
    while (sqlite3_step(statement) == SQLITE_ROW)
        steps.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    sqlite3_finalize(statement);
    return steps;
}

// One value of a pragma.
std::int64_t pragma(sqlite3* db, const char* name) {
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = 0;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// A set keeps one entry per ident, so count() below is 0 or 1 however many rows share an ident.
std::set<std::string> setOf(const std::vector<Waypoint>& list) {
    std::set<std::string> idents;
    for (const Waypoint& w : list) idents.insert(w.ident);
    return idents;
}

}  // namespace

// Each row searches with a 40 NM radius and checks only whether one ident is in the result. The
// rows pin down where the box reaches a pole, how it wraps at ±180, and that a longitude given
// beyond 180 is still accepted.
TEST_F(NavDb, BoxSearchesNearThePolesAndAcrossTheDateLine) {
    struct Row {
        double latitude, longitude;
        const char* ident;
        bool found;
        const char* why;
    } rows[] = {
        {80.0, 10.0, "NORTH", true, "at 80 the box reaches the pole"},
        {79.99, 10.0, "NORTH", false, "below 80 it reaches 40 NM north"},
        {-80.0, 10.0, "SOUTH", true, "at -80 the box reaches the south pole"},
        {-79.99, 10.0, "SOUTH", false, "above -80 it does not"},
        {89.8, 0.0, "POLAR", true, "a box over the pole holds every longitude"},
        {10.0, 180.0, "EASTO", true, "west of the date line"},
        {10.0, 180.0, "WESTO", true, "east of the date line"},
        {10.0, -179.99, "EASTO", true, "from the other side"},
        {10.0, -179.99, "WESTO", true, "from the other side"},
        {10.0, 539.99, "WESTO", true, "a centre given beyond 180"},
        {10.0, 180.0, "DATEL", false, "two degrees away"},
        {47.0, 8.0, "CORNA", true, "a corner of the box, farther than the distance"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        std::vector<Waypoint> list;
        f().getClosestWaypoints(r.latitude, r.longitude, 40, list);
        EXPECT_EQ(setOf(list).count(r.ident), r.found ? 1u : 0u) << r.ident;
    }
    EXPECT_GT(GcNav(47, 8).distanceTo(47.6, 8.9), 40.0);

    std::vector<Waypoint> list;
    f().getClosestWaypoints(10, 180, 40, list);
    EXPECT_EQ(setOf(list), (std::set<std::string>{"EASTO", "WESTO"}));
    for (const Waypoint& w : list) {
        EXPECT_EQ(w.kind, WAYPOINT_FIX);
        EXPECT_EQ(w.strType, "WPT");
        EXPECT_NE(w.databaseId, 0);
    }
    // The same list is reused for an empty area, so a result can only be empty if the search
    // clears the list before it adds anything.
    f().getClosestWaypoints(0, -30, 40, list);
    EXPECT_TRUE(list.empty()) << "the list is emptied first";
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, TheFixBoxSearchReadsTheCoveringIndexAloneInAWideCache) {
    Fms& fms = f();
    ASSERT_NE(fms.navConnection, nullptr);
    // The raw handle under the FMS's own connection, so the trace and plan helpers see exactly the
    // statements the FMS prepares.
    sqlite3* db = fms.navConnection->session()->handle();
    std::vector<Waypoint> list;
    // Across the date line the box is searched as two ranges: one text, run twice.
    std::vector<std::string> texts = textsRunBy(db, [&] { fms.getClosestWaypoints(10, 180, 40, list); });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(list.size(), 2u);
    // Planning the first text alone is enough, since both runs use one text with different bounds.
    std::vector<std::string> plan = planOf(db, texts[0]);
    ASSERT_EQ(plan.size(), 1u) << texts[0];
    EXPECT_NE(plan[0].find("USING COVERING INDEX WaypointsPosition (Latitude>? AND Latitude<?)"), std::string::npos)
        << plan[0] << "\nfor " << texts[0];

    // A negative cache_size counts KiB rather than pages: -8192 means 8192 KiB, which is 8 MiB.
    EXPECT_EQ(pragma(db, "cache_size"), -8192) << "8 MB of pages for the nearby refresh's searches";
}

TEST_F(NavDb, ClosestAirportsAndNavaids) {
    // The vector starts with two entries and ends with one, so the call replaces the contents
    // rather than appending.
    std::vector<Airport> airports(2);
    f().getClosestAirports(47, 8, 40, airports);
    ASSERT_EQ(airports.size(), 1u);
    EXPECT_EQ(airports[0].ident, "XALP");
    EXPECT_EQ(airports[0].aptIdent, "");
    EXPECT_EQ(airports[0].primaryId, 101);
    EXPECT_EQ(airports[0].strType, "ARPT");
    f().getClosestAirports(48.5, 11, 40, airports);
    ASSERT_EQ(airports.size(), 1u);
    EXPECT_EQ(airports[0].primaryId, 0);

    std::vector<Navaid> navaids;
    f().getClosestNavaids(47, 8, 40, navaids);
    // identSet gives a multiset, so a navaid returned twice would fail this comparison.
    EXPECT_EQ(identSet(navaids), (std::multiset<std::string>{"ALP", "DLP", "IALP"})) << "no NDB";
    for (const Navaid& n : navaids) {
        SCOPED_TRACE(n.ident);
        if (n.ident == "DLP") {
            EXPECT_EQ(n.frequency, 0x01137500) << "from its channel";
            EXPECT_EQ(n.strType, "DME");
        }
        if (n.ident == "IALP") {
            EXPECT_EQ(n.kind, WAYPOINT_ILS);
            EXPECT_EQ(n.navaidClass, NAVAID_DME);
            EXPECT_EQ(n.usage, "T");
            EXPECT_EQ(n.typeCode, " IT");
            EXPECT_EQ(n.strType, "ILSDME");
            EXPECT_EQ(n.frequency, 0x01103000);
            EXPECT_EQ(n.channel, "040X");
        }
    }
    // Only the last entry is checked for order, which is enough with a single ILS DME among the
    // results.
    EXPECT_EQ(navaids.back().ident, "IALP") << "the ILS DMEs come after the navaids";
    f().getClosestNavaids(48.5, 11, 40, navaids);
    EXPECT_EQ(identSet(navaids), (std::multiset<std::string>{"BRV", "MEG"})) << "NDB/DME yes, ILS without DME no";
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, IdentifierSearchesAppendEveryRowOfTheirIdent) {
    // The list starts with a "kept" entry and every search below adds to it, so the identifier
    // searches append where the closest searches replace.
    std::vector<Waypoint> list(1);
    list[0].ident = "kept";
    f().searchWpts("BEREK", list);
    f().searchVors("ALP", list);
    f().searchIlses("IALP", list);
    f().searchAirports("XALP", list);
    EXPECT_EQ(identsOf(list), (std::vector<std::string>{"kept", "BEREK", "BEREK", "ALP", "ALP", "IALP", "XALP"}));
    // The two ALP rows may come back in either order, so their types are compared as a multiset.
    EXPECT_EQ((std::multiset<std::string>{list[3].strType, list[4].strType}), (std::multiset<std::string>{"VOR", "NDB"}));
    EXPECT_EQ(list[5].strType, "ILSDME");
    EXPECT_EQ(list[5].frequency, 0x01103000);
    EXPECT_EQ(list[6].aptIdent, "XALP");
    EXPECT_EQ(list[6].elevation, 1400);

    // The ident of a result is the one asked for.
    list.clear();
    // The fixture holds HOLDA, and asking in lower case returns both rows with the ident as asked.
    f().searchWpts("holda", list);
    EXPECT_EQ(identsOf(list), (std::vector<std::string>{"holda", "holda"}));
}

TEST_F(NavDb, CandidatesForAnIdentNearestFirstWithoutDuplicates) {
    // findWaypoints measures each candidate's distance from fmsPosition, so the aircraft is placed
    // at 47/8 before the nearest-first order is checked.
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.0;
    std::vector<Waypoint> list;
    f().findWaypoints("BEREK", list, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].databaseId, 2) << "the nearer one first";
    EXPECT_EQ(list[1].databaseId, 9);
    EXPECT_LT(list[0].distance, list[1].distance);
    // The distance is the great-circle distance from the aircraft to the candidate, as computed by
    // GcNav.
    EXPECT_NEAR(list[0].distance, GcNav(47, 8).distanceTo(47.3, 8.6), 1e-9);

    f().findWaypoints("KOR", list, false);
    ASSERT_EQ(list.size(), 1u) << "a navaid and a fix of one ident at one place are one candidate";
    f().findWaypoints("HOLDA", list, false);
    ASSERT_EQ(list.size(), 2u) << "two fixes at one place with two IDs stay two";
    EXPECT_EQ((std::set<std::int32_t>{list[0].databaseId, list[1].databaseId}), (std::set<std::int32_t>{11, 12}));

    // Up to four characters the airports count too.
    f().findWaypoints("XALP", list, false);
    // An airport and a fix share the four-character ident XALP, and the airport comes first.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(list[1].kind, WAYPOINT_FIX);
    f().findWaypoints("ALP", list, false);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strType, "VOR");
    f().findWaypoints("NONE", list, false);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, FiveCharacterIdentsNeverFindAnAirport) {
    // The fixture gets an airport with a five-character ICAO code that matches an existing fix, to
    // show that findWaypoints leaves airports out for five characters while searchAirports still
    // finds the airport.
    useVariant("INSERT INTO Airports (ID, ICAO, Latitude, Longtitude, Elevation) VALUES (3, 'ADLOX', 47.2, 8.3, 900);");
    std::vector<Waypoint> list;
    f().findWaypoints("ADLOX", list, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, WAYPOINT_FIX);
    list.clear();
    f().searchAirports("ADLOX", list);
    EXPECT_EQ(list.size(), 1u) << "the airport is there to be found";
}

TEST_F(NavDb, TheRouteAheadAndThePilotsPointsComeFirst) {
    // The legs carry only ident, kind and latitude, so each latitude tells which leg a match came
    // from.
    auto legTo = [](const char* ident, double latitude) {
        FlightPlanLeg leg;
        leg.wpt.ident = ident;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.latitude = latitude;
        return leg;
    };
    Fms& fms = f();
    // CUMOL is at indexes 1 and 3, and BEREK is only at index 0, behind the active leg 1. The
    // first search must therefore return the leg-1 CUMOL with latitude 2.0, and a BEREK search
    // falls through to the database's two rows.
    fms.route.modFpl.legs = {legTo("BEREK", 1.0), legTo("CUMOL", 2.0), legTo("(INTC)", 3.0), legTo("CUMOL", 4.0)};
    fms.route.modFpl.activeLegIndex = 1;
    std::vector<Waypoint> list;
    fms.findWaypoints("CUMOL", list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].latitude, 2.0) << "the first one at or after the active leg";
    fms.findWaypoints("BEREK", list, true);
    EXPECT_EQ(list.size(), 2u) << "behind the active leg: the database is asked";
    fms.findWaypoints("(INTC)", list, true);
    EXPECT_TRUE(list.empty()) << "not a named fix";
    fms.findWaypoints("CUMOL", list, false);
    EXPECT_EQ(list.size(), 2u) << "without the route";

    // With an active index of -1 the route is read from leg 0, so BEREK at latitude 1.0 is taken
    // from the route.
    fms.route.modFpl.activeLegIndex = -1;
    fms.findWaypoints("BEREK", list, true);
    ASSERT_EQ(list.size(), 1u) << "a negative active index starts at the first leg";
    EXPECT_EQ(list[0].latitude, 1.0);

    PilotPoint wpt;
    wpt.ident = "WPT01";
    wpt.latitude = 47.1;
    wpt.ppType = 1;
    fms.addPilotPoint(wpt);
    fms.findWaypoints("WPT01", list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, WAYPOINT_PILOT);
    fms.findWaypoints("WPT01", list, false);
    EXPECT_TRUE(list.empty());
}

// Entries count as duplicates only when they are next to each other and have the same ident and
// latitude. After that, a different kind is still dropped, while the same kind is dropped only
// when the database ID also matches. The third-row case keeps A/6 because B separates it from A/1.
TEST(NavDbDuplicates, OnlyNeighboursOfOneIdentPlaceAndKindAreDropped) {
    auto w = [](const char* ident, double latitude, std::int32_t kind, std::int32_t id) {
        Waypoint p;
        p.ident = ident;
        p.latitude = latitude;
        p.kind = kind;
        p.databaseId = id;
        return p;
    };
    struct Row {
        std::vector<Waypoint> in;
        std::vector<std::int32_t> keptIds;
        const char* why;
    } rows[] = {
        {{}, {}, "empty"},
        {{w("A", 1, 4, 1)}, {1}, "one"},
        {{w("A", 1, 4, 1), w("A", 1, 3, 2)}, {1}, "other kind, same place: one"},
        {{w("A", 1, 4, 1), w("A", 1, 4, 2)}, {1, 2}, "same kind, other ID: two"},
        {{w("A", 1, 4, 1), w("A", 1, 4, 1)}, {1}, "the same fix twice"},
        {{w("A", 1, 4, 1), w("A", 2, 4, 1)}, {1, 1}, "other place: two"},
        {{w("A", 1, 4, 1), w("B", 1, 4, 1)}, {1, 1}, "other ident: two"},
        {{w("A", 1, 4, 1), w("B", 1, 4, 5), w("A", 1, 3, 6)}, {1, 5, 6}, "only neighbours are compared"},
    };
    // A default-built Fms outside the NavDb fixture, since removeDuplicateWaypoints works only on
    // the list it is given.
    Fms fms;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        std::vector<Waypoint> list = r.in;
        fms.removeDuplicateWaypoints(list);
        std::vector<std::int32_t> ids;
        for (const Waypoint& p : list) ids.push_back(p.databaseId);
        EXPECT_EQ(ids, r.keptIds);
    }
}

TEST_F(NavDb, PointsOnAnAirway) {
    Fms& fms = f();
    PilotPoint pilot;
    pilot.ident = "BEREK";
    // The pilot point copies the ident and database ID of fix 2, which is on UZ100, yet it must
    // not count, so membership depends on the point's kind and not only its ID.
    pilot.databaseId = 2;
    struct Row {
        Waypoint point;
        const char* airway;
        bool on;
        const char* why;
    } rows[] = {
        {fix(2), "UZ100", true, "a fix of the airway"},
        {fix(4), "UZ100", true, "its last fix"},
        {fix(2), "UZ200", false, "another airway"},
        {fix(9), "UZ100", false, "the same ident elsewhere"},
        {navaid(3), "UZ100", true, "a navaid through its fix"},
        {navaid(1), "UZ100", false, "a navaid without a fix"},
        {airport(1), "UZ100", false, "an airport"},
        {runway(14), "UZ100", false, "a runway"},
        {pilot, "UZ100", false, "a pilot-defined point"},
    };
    for (const Row& r : rows) EXPECT_EQ(fms.isPointOnAirway(r.point, r.airway), r.on) << r.why;
    EXPECT_TRUE(newLogLines().empty());
}
