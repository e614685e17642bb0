/*
 * Tests that the FMS loads routes from company route files and from the simulator's GPS plan,
 * using RouteRig to build plans and a TestBed that supplies the file folder and a simulated GPS.
 * The describe overloads flatten plans, performance records, ident numbering and the FMS state
 * into strings. A test can then take a snapshot before a load and compare it with the state
 * afterwards. activeRouteInFlight sets up the shared starting state, and routePath and writeRoute
 * must name the same file for a load to find what was written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/fms/RouteRig.h"

namespace {

// snprintf stops at the buffer size, so an over-long header is shortened rather than overrunning
// the buffer, and the same state still gives the same text.
std::string describe(const FlightPlan& plan) {
    char head[128];
    std::snprintf(head, sizeof head, "%s/%s-%s/%s '%s' active %d:", plan.org.ident.c_str(),
                  plan.orgRwy.ident.c_str(), plan.dest.ident.c_str(), plan.destRwy.ident.c_str(),
                  plan.name.c_str(), plan.activeLegIndex);
    std::string text = head;
    for (const FlightPlanLeg& leg : plan.legs) {
        char one[96];
        // A discontinuity leg prints "--" in place of its ident but still shows its kind and
        // coordinates.
        std::snprintf(one, sizeof one, " %s(%d %.6f %.6f)", leg.isDiscontinuity() ? "--" : leg.wpt.ident.c_str(),
                      leg.wpt.kind, leg.wpt.latitude, leg.wpt.longitude);
        text += one;
    }
    return text;
}

// The two phase digits are joined without a separator, so cruise 1 and descent 1 give "11" and a
// reset record gives "00 . . /. ext 0.000000".
std::string describe(const PerfData& perf) {
    return std::to_string(perf.cruisePhase) + std::to_string(perf.descentPhase) + " " + perf.sid + "." +
           perf.sidTransition + " " + perf.star + "." + perf.starTransition + " " + perf.iap + "/" + perf.iapFull +
           "." + perf.iapTransition + " ext " + std::to_string(perf.runwayExtension);
}

std::string describe(const std::map<std::string, std::int32_t>& numbers) {
    std::string text;
    // std::map iterates in key order, so the text is deterministic; an empty map gives "".
    for (const auto& [prefix, number] : numbers) text += prefix + "=" + std::to_string(number) + " ";
    return text;
}

// Everything a failed load must leave as it found it.
std::string describe(const Fms& fms) {
    // Pilot waypoints are compared by ident only, not by position.
    std::string pilots;
    for (const auto& [ident, point] : fms.pilotWaypoints) pilots += ident + " ";
    // routeActive and modPending are appended as two bare digits.
    return "act " + describe(fms.route.actFpl) + "\nmod " + describe(fms.route.modFpl) + "\nact numbers " +
           describe(fms.actIdentNumbers) + "\nmod numbers " + describe(fms.modIdentNumbers) + "\npilots " + pilots +
           "\nact perf " + describe(fms.actPerf) + "\nmod perf " + describe(fms.modPerf) +
           "\nactive/pending " + std::to_string(fms.route.routeActive) + std::to_string(fms.route.modPending);
}

// An active route in flight, with a pilot waypoint and the descent begun.
void activeRouteInFlight(RouteRig& rig) {
    rig.build().origin("XALP").runway("27L").destination("XBRV").fixes({"ADLOX", "BEREK"});
    // The second build call appends a coordinate point and DOBAX to the same plan, then activates
    // and executes it.
    rig.build().point(47.5, 9.5).fix("DOBAX").activate().exec();
    // Setting both plans to leg 2 keeps active and modified identical, so a load that touches
    // either one shows up in the snapshot.
    rig.mod().activeLegIndex = rig.act().activeLegIndex = 2;
    rig.fms.inFlight = 1;
    // Both records get the same non-default values, so a reset of either would change
    // describe(fms).
    for (PerfData* perf : {&rig.fms.modPerf, &rig.fms.actPerf}) {
        perf->cruisePhase = perf->descentPhase = 1;
        perf->sid = "BRK1A";
        perf->star = "KOR1E";
        perf->iap = "I27L";
        perf->iapFull = "ILS 27L";
        perf->runwayExtension = 5.0;
    }
}

// customDbFolder is joined directly to the name, so it must end with a separator and match the bed
// folder's "Kovrant/CustomDB/" used by writeRoute.
std::string routePath(RouteRig& rig, const std::string& name) { return rig.fms.customDbFolder + name + ".U10.fpl"; }

void writeRoute(RouteRig& rig, const std::string& name, const std::string& text) {
    rig.bed.folder().write("Kovrant/CustomDB/" + name + ".U10.fpl", text);
}

}  // namespace

// A load that fails, over an active route in flight, leaves the plans, their
// numbering, the pilot waypoints and the performance records as they were,
// with the loader's message.
TEST(RouteLoad, AFailedLoadKeepsTheRouteInUse) {
    // prepare, when not nullptr, is handed to the RouteRig constructor to change the bed before
    // the FMS is built; load returns the load call's result.
    struct Row {
        const char* why;
        std::function<void(TestBed&)> prepare;
        std::function<bool(RouteRig&)> load;
        const char* message;
    } rows[] = {
        {"a damaged file", nullptr,
         [](RouteRig& rig) {
             // The count is not a number, so the file is read but cannot be parsed.
             writeRoute(rig, "BAD", "[Origin]\nairport=XALP\n[Destination]\nairport=XBRV\n[Route]\ncountOfPoints=x\n");
             return rig.fms.loadCompanyRoute(routePath(rig, "BAD"));
         },
         "ROUTE NOT LOADED"},
        {"no such file", nullptr, [](RouteRig& rig) { return rig.fms.loadCompanyRoute(routePath(rig, "NONE")); },
         "ROUTE NOT LOADED"},
        {"an unknown airport", nullptr,
         [](RouteRig& rig) {
             writeRoute(rig, "APT", "[Origin]\nairport=ZZZZ\n[Destination]\nairport=XBRV\n");
             return rig.fms.loadCompanyRoute(routePath(rig, "APT"));
         },
         "ROUTE NOT LOADED"},
        {"an unknown runway", nullptr,
         [](RouteRig& rig) {
             writeRoute(rig, "RWY", "[Origin]\nairport=XALP\nrunway=99\n[Destination]\nairport=XBRV\n");
             return rig.fms.loadCompanyRoute(routePath(rig, "RWY"));
         },
         "ROUTE NOT LOADED"},
        {"an empty simulator plan", nullptr,
         [](RouteRig& rig) {
             rig.bed.sim().gps().clear();
             // The simulator's plan is cleared, so the import finds no entries at all.
             return rig.fms.requestSimulatorRoute();
         },
         "FLIGHT PLAN IS EMPTY"},
        {"a simulator plan without airports at its ends, read half-way", nullptr,
         [](RouteRig& rig) {
             rig.bed.sim().gps().clear();
             // Neither entry is an airport, and the loader gets part way through before rejecting
             // the plan; the snapshot check shows nothing it read is kept.
             rig.bed.sim().gps().add({"QQQ1", 47.7, 9.7, ""});
             rig.bed.sim().gps().add({"QQQ2", 47.8, 9.8, ""});
             return rig.fms.requestSimulatorRoute();
         },
         "FLIGHT PLAN IS INVALID"},
        {"no GPS module", [](TestBed& bed) { bed.sim().setGpsPresent(false); },
         [](RouteRig& rig) { return rig.fms.requestSimulatorRoute(); }, "CAN NOT IMPORT PLAN"},
    };
    for (const Row& r : rows) {
        // A fresh rig per row stops one row's leftovers from hiding another row's changes.
        RouteRig rig(r.prepare);
        activeRouteInFlight(rig);
        const std::string before = describe(rig.fms);
        EXPECT_FALSE(r.load(rig)) << r.why;
        EXPECT_EQ(describe(rig.fms), before) << r.why;
        EXPECT_EQ(rig.message(), r.message) << r.why;
    }
}

TEST(RouteLoad, ACompanyRouteReplacesBothPlansAndKeepsItsNumbers) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.build().origin("XALP").runway("27L").destination("XBRV").fixes({"ADLOX", "BEREK"});
    // The two coordinate points become pilot waypoints WPT01 and WPT02 when the file is loaded.
    rig.build().point(47.5, 9.5).point(47.6, 9.6).fix("DOBAX");
    const std::string saved = describe(rig.mod());
    std::filesystem::create_directories(rig.bed.folder().path() + "/Kovrant/CustomDB");
    // ASSERT ends the test here, because without the saved file every later check is meaningless.
    ASSERT_TRUE(rig.mod().saveRouteFile(routePath(rig, "GOOD")));

    // A different route is made active, and its numbering is set to 7, so the checks below can
    // tell replacement apart from merging.
    rig.build().origin("XBRV").destination("XALP").fix("FIROM").activate().exec();
    fms.inFlight = 1;
    fms.modPerf.descentPhase = fms.actPerf.descentPhase = 1;
    fms.modPerf.star = "KOR1E";
    fms.modIdentNumbers["WPT"] = fms.actIdentNumbers["WPT"] = 7;
    ASSERT_TRUE(fms.loadCompanyRoute(routePath(rig, "GOOD")));
    EXPECT_EQ(describe(rig.mod()), saved);
    // The load leaves the active plan empty, with no origin, even though the aircraft is in
    // flight.
    EXPECT_EQ(rig.act().legCount(), 0);
    EXPECT_EQ(rig.act().org.kind, WAYPOINT_NONE);
    // The count comes from the two points in the file, not from the earlier 7.
    EXPECT_EQ(describe(fms.modIdentNumbers), "WPT=2 ") << "the numbers the load raised";
    EXPECT_EQ(describe(fms.actIdentNumbers), "");
    EXPECT_EQ(describe(fms.modPerf), "00 . . /. ext 0.000000");
    EXPECT_EQ(describe(fms.actPerf), "00 . . /. ext 0.000000");
    EXPECT_EQ(fms.pilotWaypoints.count("WPT01") + fms.pilotWaypoints.count("WPT02"), 2u);

    // No name the route uses is given out again.
    fms.insertWaypoint(rig.mod().legCount(), "N4800.0E01000.0");
    EXPECT_EQ(rig.mod().legs.back().wpt.ident, "WPT03");
}

// A route ending on the destination's runway is loaded whole over an active
// route to another airport: its runway is looked for at its own destination.
TEST(RouteLoad, ARunwayLegResolvesAtTheDestinationOfTheFile) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.build().origin("XALP").destination("XBRV").fixes({"ADLOX", "DOBAX"}).destinationRunway("20");
    FlightPlanLeg runway;
    runway.wpt = rig.mod().destRwy;
    // The last leg copies the destination runway waypoint, so the saved file ends on a runway leg.
    rig.build().leg(runway);
    const std::string saved = describe(rig.mod());
    std::filesystem::create_directories(rig.bed.folder().path() + "/Kovrant/CustomDB");
    ASSERT_TRUE(rig.mod().saveRouteFile(routePath(rig, "RWY20")));

    // The active route lands at XALP, so resolving the runway against the active destination would
    // fail.
    rig.build().origin("XBRV").destination("XALP").fix("FIROM").activate().exec();
    rig.clearMessages();
    ASSERT_TRUE(fms.loadCompanyRoute(routePath(rig, "RWY20")));
    EXPECT_EQ(rig.message(), "");
    EXPECT_EQ(describe(rig.mod()), saved);
    const FlightPlanLeg& last = rig.mod().legs.back();
    EXPECT_EQ(last.wpt.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(last.wpt.databaseId, 22);
    // The load also fills in the destination ILS from the file's destination runway.
    EXPECT_EQ(rig.mod().destIls.ident, "IBRV");
}

TEST(RouteLoad, TheSimulatorsPlanStartsANewRoute) {
    RouteRig rig;
    Fms& fms = rig.fms;
    activeRouteInFlight(rig);
    host::GpsPlan& gps = rig.bed.sim().gps();
    gps.clear();
    // The first and last GPS entries become origin and destination, with the origin kept out of
    // the legs.
    gps.add({"XALP", 47.0, 8.0, ""});
    gps.add({"ADLOX", 47.2, 8.3, "UZ100"});
    // QQQ is not a known fix, so it becomes pilot waypoint WPT01 at its coordinates.
    gps.add({"QQQ", 47.9, 9.9, ""});
    gps.add({"XBRV", 48.5, 11.0, ""});
    ASSERT_TRUE(fms.requestSimulatorRoute());
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX WPT01 XBRV");
    EXPECT_EQ(rig.mod().org.ident, "XALP");
    // The airway text of the ADLOX entry is carried over as that leg's via text.
    EXPECT_EQ(rig.mod().legs[0].viaText, "UZ100");
    EXPECT_EQ(rig.act().legCount(), 0);
    EXPECT_EQ(describe(fms.modIdentNumbers), "WPT=1 ");
    // The import resets the modified performance record that activeRouteInFlight had filled.
    EXPECT_EQ(describe(fms.modPerf), "00 . . /. ext 0.000000");
}
