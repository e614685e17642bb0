#include <filesystem>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "platform/os/Paths.h"
#include "fms/FmsStatics.h"
#include "tests/navdb/NavDbBed.h"

// Plans on the fixture database through the aircraft's own services: the
// FMS's look-ups, its pilot-defined waypoints, and the host's GPS module.
namespace {

std::string idents(const FlightPlan& plan) {
    std::string s;
    for (const FlightPlanLeg& l : plan.legs) s += (s.empty() ? "" : " ") + (l.isDiscontinuity() ? "--" : l.wpt.ident);
    return s;
}

// The message is on the FMS's CDU message stack.
bool posted(const Fms& fms, const std::string& text) {
    for (const CduMessage& m : fms.messages)
        if (m.text == text) return true;
    return false;
}

void gpsAt(host::GpsPlan& gps, const std::string& ident, double lat, double lon, double course, double distance) {
    GcNav(lat, lon).project(course, distance, lat, lon);
    gps.add({ident, lat, lon, ""});
}

}  // namespace

TEST_F(NavDb, ImportOfTheSimulatorsPlan) {
    f();
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.0;
    host::GpsPlan& gps = bed.sim().gps();
    gps.add({"XALP", 47.0, 8.0, ""});
    gpsAt(gps, "ADLOX", 47.2, 8.3, 90, 5.0);  // named like the fix, 5 NM from it
    gpsAt(gps, "BEREK", 47.3, 8.6, 90, 2.0);  // 2 NM from the nearer BEREK
    gps.add({"BEREK", 47.3, 8.6, "UZ100"});   // the same fix again
    gps.add({"EDGE", 10.0, 180.0, ""});
    gps.add({"XBRV", 48.5, 11.0, ""});

    FlightPlan plan;
    ASSERT_TRUE(plan.importSimulatorPlan());
    EXPECT_EQ(plan.org.ident, "XALP");
    EXPECT_EQ(plan.org.kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(plan.dest.ident, "XBRV");
    ASSERT_EQ(idents(plan), "WPT01 BEREK WPT02 XBRV") << "the duplicate BEREK collapses";
    EXPECT_EQ(plan.legs[0].wpt.kind, WAYPOINT_PILOT);
    EXPECT_EQ(plan.legs[1].wpt.databaseId, 2) << "the database's fix within 3 NM";
    EXPECT_EQ(plan.legs[1].via(), "UZ100");
    EXPECT_EQ(plan.legs[2].wpt.longitude, -180.0) << "+180 is -180 on the simulator's grid";
    EXPECT_EQ(f().pilotWaypoints.count("WPT01"), 1u) << "registered with the FMS";
    EXPECT_EQ(f().pilotWaypoints.count("WPT02"), 1u);
    EXPECT_EQ(f().pilotWaypoints.at("WPT01").ppType, 1);

    // The messages go to the CDU.
    gps.clear();
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_TRUE(posted(f(), "FLIGHT PLAN IS EMPTY"));
    // The service is the one the FMS found when it was built.
    SimGpsService* service = gpsService;
    gpsService = nullptr;
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_TRUE(posted(f(), "CAN NOT IMPORT PLAN"));
    gpsService = service;
    gps.add({"XALP", 47.0, 8.0, ""});
    gps.add({"ADLOX", 47.2, 8.3, ""});
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_TRUE(posted(f(), "FLIGHT PLAN IS INVALID"));
}

TEST_F(NavDb, ImportTakesTheCandidateNearerTheAircraft) {
    useVariant("INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
               "(40, 'TWINA', 47.50, 8.50, 0, NULL), (41, 'TWINA', 47.53, 8.50, 0, NULL);");
    f();
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.5;
    host::GpsPlan& gps = bed.sim().gps();
    gps.add({"XALP", 47.0, 8.0, ""});
    gps.add({"TWINA", 47.52, 8.50, ""});  // nearer the second, both within 3 NM
    gps.add({"XBRV", 48.5, 11.0, ""});
    FlightPlan plan;
    ASSERT_TRUE(plan.importSimulatorPlan());
    EXPECT_EQ(plan.legs[0].wpt.databaseId, 40);
}

TEST_F(NavDb, CompanyRouteRoundTrip) {
    // XALP gets a runway 20 too: a route's runway leg must still be XBRV's.
    useVariant("INSERT INTO Runways (ID, AirportID, Ident, Latitude, Longtitude, Elevation, TrueHeading, Length, "
               "Width) VALUES (15, 1, '20', 47.0200, 8.0100, 1400, 200.0, 6000, 100);");
    Fms& fms = f();
    FlightPlan plan;
    std::vector<Waypoint> found;
    fms.searchAirports("XALP", found);
    ASSERT_EQ(found.size(), 1u);
    plan.setOrigin(found[0]);
    Runway departure;
    fms.getRunwayInfoByIdent("XALP", "27L", departure);
    ASSERT_NE(departure.databaseId, 0);
    plan.setOriginRunway(departure);
    fms.searchAirports("XBRV", found);
    Runway arrival;
    fms.getRunwayInfoByIdent("XBRV", "20", arrival);
    plan.setDestinationRunway(arrival);
    for (const char* ident : {"ADLOX", "BEREK", "CUMOL"}) {
        fms.findWaypoints(ident, found, false);
        ASSERT_FALSE(found.empty()) << ident;
        ASSERT_TRUE(plan.insertFix(found[0], plan.legCount(), false));
    }
    ASSERT_TRUE(plan.insertFix(arrival, plan.legCount(), false));
    std::filesystem::create_directories(bed.folder().path() + "/Kovrant/CustomDB");
    const std::string file = fms.customDbFolder + "R1.U10.fpl";
    ASSERT_TRUE(plan.saveRouteFile(file));

    fms.pilotWaypoints["OLD"] = PilotPoint();
    FlightPlan loaded;
    ASSERT_TRUE(loaded.loadRouteFile(file));
    ASSERT_EQ(idents(loaded), "ADLOX BEREK CUMOL RW20");
    EXPECT_EQ(loaded.legs[1].wpt.databaseId, 2) << "refreshed from the database";
    EXPECT_EQ(loaded.legs[3].wpt.databaseId, 22) << "the runway of the route's destination";
    EXPECT_EQ(loaded.orgRwy.ident, "RW27L");
    EXPECT_NEAR(loaded.org.latitude, plan.org.latitude, 1e-9) << "the far end of the runway again";
    EXPECT_EQ(loaded.destRwy.ident, "RW20");
    EXPECT_EQ(loaded.destIls.ident, "IBRV");
    EXPECT_TRUE(fms.pilotWaypoints.empty());
    EXPECT_GT(loaded.totalDistance, 0);
    EXPECT_TRUE(fms.messages.empty()) << "the whole route loaded";

    // Into the modified plan, whose destination was XALP: the route's ends
    // are loaded before its legs, so its runway leg is again XBRV's.
    FlightPlan& modified = fms.route.modFpl;
    std::vector<Waypoint> xbrv, xalp;  // the search appends
    fms.searchAirports("XBRV", xbrv);
    fms.searchAirports("XALP", xalp);
    ASSERT_EQ(xalp.size(), 1u);
    modified.setOrigin(xbrv.at(0));
    modified.setDestination(xalp[0]);
    ASSERT_TRUE(modified.loadRouteFile(file));
    ASSERT_EQ(idents(modified), "ADLOX BEREK CUMOL RW20");
    EXPECT_EQ(modified.dest.aptIdent, "XBRV");
    EXPECT_EQ(modified.legs[3].wpt.databaseId, 22);
    EXPECT_EQ(modified.legs[3].wpt.latitude, arrival.latitude);
    EXPECT_FALSE(posted(fms, "PARTIAL ROUTE LOADED"));

    // A fix the database no longer holds is left out.
    std::string text = bed.folder().read("Kovrant/CustomDB/R1.U10.fpl");
    text.replace(text.find("Wpt.01.ident=BEREK"), 18, "Wpt.01.ident=GONEX");
    bed.folder().write("Kovrant/CustomDB/R1.U10.fpl", text);
    ASSERT_TRUE(loaded.loadRouteFile(file));
    EXPECT_EQ(idents(loaded), "ADLOX CUMOL RW20");
    EXPECT_TRUE(posted(fms, "PARTIAL ROUTE LOADED"));
}
