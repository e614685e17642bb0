#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "nav/GcNav.h"
#include "tests/nav/PlanFixtures.h"
#include "host/MagDevFile.h"
#include "tests/support/NavDbFixture.h"
#include "tests/support/TestBed.h"

// Terminal-leg ids of the tests' procedures, clear of the fixture's.
inline int testLegId(int terminalId, int row) { return 20000 + terminalId * 10 + row; }

// A procedure of XALP: its Proc, then Name, FullName, Rwy and RwyID as SQL
// values; each leg the SQL values of Type, Transition, TrackCode, WptID,
// WptLat, WptLon, TurnDir, NavID, NavLat, NavLon, NavBear, NavDist, Course,
// Distance, Alt and Vnav.
inline std::string procedureSql(int id, int proc, const std::string& terminal, const std::vector<std::string>& legs) {
    std::string sql = "INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES (" +
                      std::to_string(id) + ", 1, 'XALP', " + std::to_string(proc) + ", " + terminal + ");\n";
    for (size_t n = 0; n < legs.size(); ++n)
        sql += "INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir, "
               "NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES (" +
               std::to_string(testLegId(id, static_cast<int>(n))) + ", " + std::to_string(id) + ", " + legs[n] +
               ");\n";
    return sql;
}

// An aircraft on ground power whose FMS reads the fixture navigation
// database with a few SQL lines of the test's added, and a route of that
// database in the modified plan. XALP (47 N, 8 E) has the procedures.
class ProcedureBed {
public:
    // variation: a uniform magnetic variation, degrees east.
    explicit ProcedureBed(const std::string& extraSql = "", double variation = 0.0) {
        if (!extraSql.empty()) bed.navDatabase(buildNavDb(bed.folder(), extraSql));
        if (variation != 0.0)
            host::writeMagDevFile(bed.folder().path(), [&](int, int) { return host::rawVariation(variation); });
        bed.groundPowerConnected().start();
        fms = bed.aircraft()->fms();
        if (!fms) throw std::runtime_error("no FMS in slot 21");
        // Until LNAV computes it, the present position is the test's.
        fmsPosition.latitude = 47.0;
        fmsPosition.longitude = 8.0;
    }

    Fms& f() { return *fms; }
    FlightPlan& plan() { return fms->route.modFpl; }
    PerfData& perf() { return fms->modPerf; }

    Airport airport(int id) {
        Airport a;
        fms->getAirportInfo(id, a);
        return a;
    }
    Waypoint fix(int id) {
        Waypoint w;
        fms->getWaypointInfo(id, w);
        return w;
    }
    Runway runway(int id) {
        Runway r;
        fms->getRunwayInfo(id, r);
        return r;
    }
    // From one airport to another over database fixes.
    void route(int originId, int destinationId, const std::vector<int>& fixIds = {}) {
        plan().setOrigin(airport(originId));
        plan().setDestination(airport(destinationId));
        for (int id : fixIds) plan().insertFix(fix(id), plan().legCount(), false);
    }
    // The position of a list's entry by its text, as the page's line index.
    static std::int32_t line(const std::vector<std::string>& list, const std::string& name) {
        auto at = std::find(list.begin(), list.end(), name);
        if (at == list.end()) throw std::runtime_error("not listed: " + name);
        return static_cast<std::int32_t>(at - list.begin());
    }
    std::string idents() { return plans::idents(plan()); }
    // The legs' procedure parts, one digit each.
    std::string parts() {
        std::string s;
        for (const FlightPlanLeg& l : plan().legs) s += char('0' + l.trmLeg.procKind);
        return s;
    }
    // The first leg whose fix has the ident; fails the test when there is none.
    const FlightPlanLeg& leg(const std::string& ident) {
        for (const FlightPlanLeg& l : plan().legs)
            if (!l.isDiscontinuity() && l.wpt.ident == ident) return l;
        ADD_FAILURE() << "no leg to " << ident << " in " << idents();
        static const FlightPlanLeg none;
        return none;
    }
    static double distance(const Waypoint& a, const Waypoint& b) {
        return gcDistance(a.latitude, a.longitude, b.latitude, b.longitude);
    }
    static double course(const Waypoint& a, const Waypoint& b) {
        double c = gcCourse(a.latitude, a.longitude, b.latitude, b.longitude);
        return c < 0 ? c + 360.0 : c;
    }

    TestBed bed;
    Fms* fms = nullptr;
};
