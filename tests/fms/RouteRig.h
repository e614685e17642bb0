#pragma once

#include <string>

#include "fms/FmsStatics.h"
#include "nav/GcNav.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/NavDbFixture.h"
#include "tests/support/RouteBuilder.h"

// The fixture database with what the route tests need beside it: a fix of a
// three-letter ident and one ident at three places.
inline const char* const ROUTE_TEST_SQL =
    "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
    "(40, 'SEA', 47.3500, 8.2000, 0, NULL), "
    "(41, 'TRIPL', 47.1000, 8.1000, 0, NULL), "
    "(42, 'TRIPL', 46.5000, 7.5000, 0, NULL), "
    "(43, 'TRIPL', 48.5000, 9.5000, 0, NULL);";

// A powered FMS on that database with its position at XALP, where the
// identifier search measures from (nothing computes the position yet).
class RouteRig : public FmsRig {
public:
    explicit RouteRig(const std::function<void(TestBed&)>& prepare = nullptr)
        : FmsRig([prepare](TestBed& bed) {
              bed.navDatabase(buildNavDb(bed.folder(), ROUTE_TEST_SQL));
              if (prepare) prepare(bed);
          }) {
        powerOn();
        fmsPosition.latitude = 47.0;
        fmsPosition.longitude = 8.0;
        fmsPosition.valid = 1;
    }

    FlightPlan& mod() { return fms.route.modFpl; }
    FlightPlan& act() { return fms.route.actFpl; }
    RouteBuilder build() { return RouteBuilder(fms); }
    // XALP to XBRV over ADLOX BEREK CUMOL DOBAX.
    RouteBuilder basicRoute() {
        return build().origin("XALP").destination("XBRV").fixes({"ADLOX", "BEREK", "CUMOL", "DOBAX"});
    }

    // The legs as text: idents, "--" for a discontinuity, "H" after a hold's ident.
    static std::string idents(const FlightPlan& plan) {
        std::string text;
        for (const FlightPlanLeg& leg : plan.legs) {
            if (!text.empty()) text += ' ';
            text += leg.isDiscontinuity() ? std::string("--") : leg.wpt.ident + (leg.isHold() ? "H" : "");
        }
        return text;
    }
    // Plain fixes 10 NM apart on one great circle: appendFixes goes on east
    // from the last fix (the origin without legs); appendFixesTo arrives from
    // the west 10 NM short of the point. Long routes without turns that
    // would break them.
    void appendFixes(int count) {
        const Waypoint& from = mod().legs.empty() ? mod().org : mod().legs.back().wpt;
        const double latitude = from.latitude, longitude = from.longitude;
        for (int i = 0; i < count; ++i) appendFix(latitude, longitude, 90.0, 10.0 * (i + 1));
        mod().recomputeGeometry();
    }
    void appendFixesTo(int count, double latitude, double longitude) {
        for (int i = 0; i < count; ++i) appendFix(latitude, longitude, 270.0, 10.0 * (count - i));
        mod().recomputeGeometry();
    }
    std::string message() const { return fms.messages.empty() ? std::string() : fms.messages.back().text; }
    // The text is on the message stack, on top or covered.
    bool shown(const std::string& text) const {
        for (const CduMessage& m : fms.messages)
            if (m.text == text) return true;
        return false;
    }
    void clearMessages() { fms.messages.clear(); }

private:
    void appendFix(double latitude, double longitude, double course, double distance) {
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.ident = "F" + std::to_string(mod().legCount());
        leg.wpt.databaseId = 1000 + mod().legCount();
        GcNav(latitude, longitude).project(course, distance, leg.wpt.latitude, leg.wpt.longitude);
        mod().legs.push_back(leg);
    }
};
