/*
 * Tests of the Fms navigation-database queries on the NavDb fixture. They cover walking an airway
 * from an entry point to an exit fix, refreshing stored waypoints against the database, matching
 * runways through the flight plan destination, and registering pilot-defined points with their
 * per-prefix ident numbers. Some tests first alter the fixture data with an SQL statement through
 * useVariant. newLogLines returns the log lines written since the last call, and tests use it to
 * check that queries ran quietly or reported a failure.
 */
#include <cmath>

#include "tests/navdb/NavDbBed.h"
#include "host/MagDevFile.h"

namespace {

// v moved by d, so that the two differ by d or more in doubles too.
double movedBy(double v, double d) {
    // For a negative d the condition compares a non-negative gap with a negative number and is
    // never true, so r stays v + d; the -0.05 longitude shift relies on this.
    double r = v + d;
    while (std::fabs(r - v) < d) r = std::nextafter(r, HUGE_VAL);
    return r;
}

}  // namespace

TEST_F(NavDb, AirwayWalksForwardAndBack) {
    Fms& fms = f();
    Navaid kor = navaid(3), alp = navaid(1);
    // Each row gives the entry waypoint, airway and exit ident, plus the idents expected in the
    // result, which never includes the entry itself.
    struct Row {
        Waypoint entry;
        const char* airway;
        const char* exit;
        std::vector<std::string> fixes;
        const char* why;
    } rows[] = {
        {fix(2), "UZ100", "DOBAX", {"CUMOL", "DOBAX"}, "along the run"},
        {fix(4), "UZ100", "BEREK", {"CUMOL", "BEREK"}, "against it: the reverse walk"},
        {fix(1), "UZ100", "BEREK", {"BEREK"}, "one leg"},
        {fix(2), "UZ100", "FIROM", {}, "entry and exit on different runs"},
        {kor, "UZ100", "GAMUR", {"FIROM", "GAMUR"}, "from a navaid, through its fix"},
        {kor, "UZ100", "ELVAS", {"ELVAS"}, "from a navaid, backwards"},
        {alp, "UZ100", "BEREK", {}, "a navaid without a fix"},
        {airport(1), "UZ100", "BEREK", {}, "an airport"},
        {fix(8), "UZ200", "HOLDA", {"HOLDA"}, "a run of one leg"},
        {fix(11), "UZ200", "GAMUR", {"GAMUR"}, "the same, backwards"},
        {fix(9), "UZ100", "DOBAX", {}, "the entry is matched by ID, not ident"},
        {fix(1), "UZ100", "cumol", {}, "the exit is matched exactly"},
        {fix(1), "UZ999", "BEREK", {}, "no such airway"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // The result starts with one element, so the empty expectations also show that
        // getAirwayPoints replaces the vector's contents rather than appending.
        std::vector<Waypoint> result(1);
        fms.getAirwayPoints(r.entry, r.airway, r.exit, result);
        EXPECT_EQ(identsOf(result), r.fixes);
        for (const Waypoint& w : result) {
            // Even when the walk starts at a navaid, every point returned is a fix with a database
            // ID.
            EXPECT_EQ(w.kind, WAYPOINT_FIX);
            EXPECT_NE(w.databaseId, 0);
        }
    }
    // None of these cases, including the ones that find nothing, writes to the log.
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, UnpairedStartLegIsSkipped) {
    // Clearing IsEnd on leg 106 leaves the second run of UZ100 without an end. Walks on that run
    // find nothing while the first run still works, and neither case logs.
    useVariant("UPDATE AirwayLegs SET IsEnd = 0 WHERE ID = 106;");
    Navaid kor = navaid(3);
    std::vector<Waypoint> result;
    f().getAirwayPoints(kor, "UZ100", "GAMUR", result);
    EXPECT_TRUE(result.empty()) << "the second run has no end";
    f().getAirwayPoints(fix(2), "UZ100", "DOBAX", result);
    EXPECT_EQ(identsOf(result), (std::vector<std::string>{"CUMOL", "DOBAX"})) << "the first run is still walked";
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, AWalkWithAFixThatCannotBeReadFails) {
    useVariant("UPDATE Waypoints SET Latitude = NULL WHERE ID = 3;");
    std::vector<Waypoint> result;
    f().getAirwayPoints(fix(2), "UZ100", "DOBAX", result);
    // One unreadable fix makes the whole walk return empty, and the failure is logged under
    // "getWaypointInfo".
    EXPECT_TRUE(result.empty()) << "no nameless fix at 0/0 in the route";
    std::vector<std::string> lines = newLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "getWaypointInfo"), lines.end());
}

TEST_F(NavDb, RefreshingStoredWaypoints) {
    Fms& fms = f();
    Ils ils;
    fms.getIlsInfo(1, ils);
    // Mimics a saved waypoint: the position is shifted and databaseId and elevation are cleared,
    // so a refresh must restore them from the database.
    auto stored = [](Waypoint w, double dLatitude, double dLongitude) {
        w.latitude = movedBy(w.latitude, dLatitude);
        w.longitude = movedBy(w.longitude, dLongitude);
        w.databaseId = 0;
        w.elevation = 0;
        return w;
    };
    struct Row {
        Waypoint point;
        bool refreshed;
        std::int32_t databaseId;
        double latitude;  // as the database has it
        const char* why;
    } rows[] = {
        {stored(airport(1), 1.0, 1.0), true, 1, 47.0, "an airport by its ident alone"},
        {stored(ils, 0.09, 0.0), true, 1, 46.9955, "an ILS 0.09 degree off"},
        {stored(ils, 0.1, 0.0), false, 0, 0.0, "an ILS 0.1 degree off"},
        {stored(ils, 0.0, 0.1), false, 0, 0.0, "0.1 degree off in longitude"},
        {stored(navaid(3), 0.05, -0.05), true, 3, 47.5, "a navaid"},
        {stored(fix(9), 0.0, 0.0), true, 9, 35.2, "a fix: the one of the ident near the point"},
        {stored(fix(2), 0.5, 0.0), false, 0, 0.0, "a fix away from every one of its ident"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Waypoint point = r.point;
        EXPECT_EQ(fms.refreshWaypoint(point), r.refreshed);
        EXPECT_EQ(point.databaseId, r.databaseId);
        EXPECT_EQ(point.latitude, r.refreshed ? r.latitude : r.point.latitude);
        EXPECT_EQ(point.ident, r.point.ident);
    }
    // An ident absent from the database gives false.
    Waypoint gone = airport(1);
    gone.ident = "XXXX";
    EXPECT_FALSE(fms.refreshWaypoint(gone));
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, RefreshingRunwaysAtTheDestination) {
    Fms& fms = f();
    Runway stored = runway(14);
    stored.rwData.length = 1234;
    stored.latitude = 0;
    stored.databaseId = 0;

    // Runways are looked up at the flight plan destination. Only the waypoint part is refreshed,
    // so the stored rwData length of 1234 survives.
    fms.route.modFpl.dest = airport(1);
    Runway point = stored;
    EXPECT_TRUE(fms.refreshWaypoint(point));
    EXPECT_EQ(point.databaseId, 14);
    EXPECT_EQ(point.latitude, 46.994);
    EXPECT_EQ(point.rwData.length, 1234) << "only the waypoint part is taken";

    fms.route.modFpl.dest = airport(2);
    point = stored;
    EXPECT_FALSE(fms.refreshWaypoint(point)) << "a runway of the origin while the destination is another airport";
    // Changing just the destination's aptIdent is enough to make the lookup fail.
    fms.route.modFpl.dest.aptIdent = "XXXX";
    EXPECT_FALSE(fms.refreshWaypoint(point));
}

TEST_F(NavDb, RefreshingPilotPointsRaisesTheirIdentNumbers) {
    Fms& fms = f();
    auto pilot = [](const char* ident) {
        Waypoint w;
        w.kind = WAYPOINT_PILOT;
        w.ident = ident;
        w.latitude = 47.5;
        w.longitude = 8.5;
        return w;
    };
    // Refreshing a pilot point with a numbered ident registers it with ppType 1 and records its
    // number under the prefix, so nextIdentNumber then returns 6.
    Waypoint wpt05 = pilot("WPT05");
    EXPECT_TRUE(fms.refreshWaypoint(wpt05));
    EXPECT_EQ(fms.modIdentNumbers.at("WPT"), 5);
    ASSERT_EQ(fms.pilotWaypoints.count("WPT05"), 1u);
    EXPECT_EQ(fms.pilotWaypoints.at("WPT05").ppType, 1);
    EXPECT_EQ(fms.pilotWaypoints.at("WPT05").latitude, 47.5);
    EXPECT_EQ(fms.nextIdentNumber("WPT"), 6) << "the next point of the prefix is numbered after it";

    fms.modIdentNumbers["PBD"] = 7;
    Waypoint pbd03 = pilot("PBD03");
    EXPECT_TRUE(fms.refreshWaypoint(pbd03));
    // The number stored per prefix only grows: PBD03 leaves the recorded 7 in place.
    EXPECT_EQ(fms.modIdentNumbers.at("PBD"), 7) << "a higher number stays";

    // These idents still refresh successfully but register nothing and record no number.
    for (const char* ident : {"ABC", "W5", "1205", "WPT5", "WPT0A"}) {
        Waypoint other = pilot(ident);
        EXPECT_TRUE(fms.refreshWaypoint(other)) << ident;
        EXPECT_EQ(fms.pilotWaypoints.count(ident), 0u) << ident << ": no number, nothing registered";
    }
    // Only the modified-plan map changes; actIdentNumbers stays empty.
    EXPECT_EQ(fms.modIdentNumbers.size(), 2u);
    EXPECT_TRUE(fms.actIdentNumbers.empty());
}

TEST(NavDbRefresh, OtherKindsAndLegsWithoutANamedFixRunNoQuery) {
    TestBed bed;
    // Without a database every query logs its label, so an unchanged log count proves no query
    // ran.
    bed.withoutNavDatabase();  // every query would log its label
    bed.start().runFor(0.2);
    Fms& fms = *bed.aircraft()->fms();
    size_t logged = bed.logLines().size();
    Waypoint none, seven;
    seven.kind = 7;
    seven.ident = "BEREK";
    EXPECT_FALSE(fms.refreshWaypoint(none));
    EXPECT_FALSE(fms.refreshWaypoint(seven));
    FlightPlanLeg discontinuity;
    discontinuity.setDiscontinuity(true);
    discontinuity.wpt.kind = WAYPOINT_FIX;
    discontinuity.wpt.ident = "BEREK";
    FlightPlanLeg intercept;
    intercept.wpt.kind = WAYPOINT_FIX;
    intercept.wpt.ident = "(INTC)";
    // Discontinuity legs and "(INTC)" legs count as refreshed without a query, while kind NONE or
    // an unknown kind such as 7 gives false, also without a query.
    EXPECT_TRUE(fms.refreshLegWaypoint(discontinuity));
    EXPECT_TRUE(fms.refreshLegWaypoint(intercept));
    EXPECT_EQ(bed.logLines().size(), logged);

    FlightPlanLeg named;
    named.wpt.kind = WAYPOINT_FIX;
    named.wpt.ident = "BEREK";
    // A leg with a named fix does query; the failed search is logged and returns false.
    EXPECT_FALSE(fms.refreshLegWaypoint(named)) << "a failed search finds nothing";
    EXPECT_EQ(bed.logLines().back().empty(), false);
    EXPECT_GT(bed.logLines().size(), logged);
}

TEST_F(NavDb, PilotPointsAndIdentNumbers) {
    // Writes a magnetic deviation file giving -2.8125 everywhere, so the variation filled into
    // pilot points can be checked exactly.
    ASSERT_TRUE(host::writeMagDevFile(bed.folder().path(), [](int, int) { return host::rawVariation(-2.8125); }));
    Fms& fms = start();
    PilotPoint point;
    point.ident = "HOLD1";
    point.latitude = 10;
    point.ppType = 0;
    // A point with ppType 0 is ignored. A later point with the same ident replaces the earlier
    // one, and the magnetic variation is taken from the file.
    fms.addPilotPoint(point);
    EXPECT_TRUE(fms.pilotWaypoints.empty()) << "not a valid pilot-defined point";
    point.ppType = 3;
    fms.addPilotPoint(point);
    point.latitude = 20;
    point.ppType = 1;
    fms.addPilotPoint(point);
    ASSERT_EQ(fms.pilotWaypoints.size(), 1u);
    EXPECT_EQ(fms.pilotWaypoints.at("HOLD1").latitude, 20.0) << "the same ident is replaced";
    EXPECT_EQ(fms.pilotWaypoints.at("HOLD1").ppType, 1);
    EXPECT_EQ(fms.pilotWaypoints.at("HOLD1").magneticVariation, -2.8125);

    // Numbers start at 1 for each prefix, and each call advances only its own prefix.
    EXPECT_EQ(fms.nextIdentNumber("WPT"), 1);
    EXPECT_EQ(fms.nextIdentNumber("WPT"), 2);
    EXPECT_EQ(fms.nextIdentNumber("PBD"), 1);
    EXPECT_EQ(fms.nextIdentNumber("WPT"), 3);
}
