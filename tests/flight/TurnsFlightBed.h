#pragma once

// The aircraft level on heading 360 at a route's start (or elsewhere), engaged in ALT HOLD
// with the A/T in MCP SPD (or Mach), calm or in a uniform wind, for flights
// that type their route on the CDU and fly it in LNAV: the FMS finds its
// position as it does in flight, from its IRSs (without drift).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "host/world/Earth.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/NavDbFixture.h"
#include "tests/support/ScenarioRun.h"

// A fix of the test's own for the navigation database (extraSql).
inline std::string fixSql(int id, const char* ident, const host::GeoPoint& p) {
    char row[200];
    std::snprintf(row, sizeof row,
                  "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
                  "(%d, '%s', %.6f, %.6f, 0, NULL);\n",
                  id, ident, p.latitude, p.longitude);
    return row;
}

// Where and how the aircraft flies.
struct TurnsFlightLevel {
    double feet;
    double knots;  // indicated, on the MCP
    double mach;   // on the MCP instead of the knots, when above 0
    double windFrom, windKnots;
};

// The level in a uniform wind, blowing from a direction (calm at 0 kt).
inline TurnsFlightLevel inWind(TurnsFlightLevel level, double windFrom, double windKnots) {
    level.windFrom = windFrom;
    level.windKnots = windKnots;
    return level;
}

class TurnsFlightBed : public EngagedBed {
public:
    // extraSql: lines of the test's added to the fixture navigation database.
    explicit TurnsFlightBed(const TurnsFlightLevel& c, const std::string& extraSql = "")
        : TurnsFlightBed(c, START, 0, extraSql) {}
    // Elsewhere, on another heading (degrees true).
    TurnsFlightBed(const TurnsFlightLevel& c, const host::GeoPoint& start, double heading,
                   const std::string& extraSql = "")
        : EngagedBed({c.knots, c.feet, heading}, true, {{"IRS/enableDrift", "0"}},
                     [&](TestBed& b) {
                         if (!extraSql.empty()) b.navDatabase(buildNavDb(b.folder(), extraSql));
                     }),
          fms(*aircraft->fms()) {
        char text[200];
        std::snprintf(text, sizeof text, "fly %.0f %.0f %.3f %.6f %.6f\nwind %.0f %.0f\n", c.feet, c.knots, heading,
                      start.latitude, start.longitude, c.windFrom, c.windKnots);
        const ScenarioOutcome placed = runScenario(bed, text);
        EXPECT_TRUE(placed.ok) << placed.error;
        ap->setMcpAltitude(std::int32_t(c.feet));
        ap->setMcpIas(float(c.knots));
        ap->pressAltHold();
        if (c.mach > 0) {
            ap->toggleIasMach();
            ap->adjustMach(float(c.mach) - ap->getMcpMach());
        }
        bed.frame(0.05);
    }

    host::GeoPoint here() { return world().flight.state.position; }

    // Scenario lines run on the bed; a line that fails fails the test.
    void keys(const std::string& lines) { runLines(bed, lines); }

    // RTE: XALP to XBRV, each fix typed as a latitude/longitude on LEGS
    // (WPT01, WPT02, ...), ACTIVATE and EXEC, as a crew types it.
    void typeRoute(const std::vector<host::GeoPoint>& fixes) {
        std::string lines =
            "cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\nrun 0.2\ncdu key LEGS\n";
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            if (i > 0 && i % 5 == 0) lines += "cdu key NEXT_PAGE\n";
            lines += "cdu type " + fms.parser.formatLatLonCompact(fixes[i].latitude, fixes[i].longitude) + "\n";
            lines += "cdu key " + std::to_string(i % 5 + 1) + "L\nrun 0.2\n";
        }
        lines += "cdu key RTE\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\ncdu key LEGS\nrun 0.2\n";
        keys(lines);
        EXPECT_EQ(fms.route.actFpl.legCount(), int(fixes.size())) << "the route typed";
    }

    // The fixture route as the DIRECT TO flights type it: RTE XALP to XBRV,
    // ADLOX, FIROM and GAMUR on LEGS, ACTIVATE and EXEC; then PERF INIT with
    // the cruise altitude typed ("FL150"), and LEGS shown.
    void typeFixtureRoute(const std::string& cruise) {
        keys("cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\nrun 0.2\n"
             "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\ncdu type FIROM\ncdu key 2L\ncdu type GAMUR\ncdu key 3L\n"
             "cdu key RTE\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
             perfInitKeys(cruise) + "cdu key LEGS\n");
    }

    // HDG SEL on the heading the aircraft was placed on, then the fixture
    // route typed as above.
    void fixtureRouteInHdgSel(double heading, const std::string& cruise = "FL150") {
        ap->setHeadingBug(float(heading));
        ap->pressHdgSel();
        bed.frame(0.05);
        typeFixtureRoute(cruise);
    }

    // DIR INTC, the fix on INTC LEG TO, the course on INTC CRS (not executed).
    void interceptCourseTyped(const char* fix, double course) {
        char typed[16];
        std::snprintf(typed, sizeof typed, "%03.0f", normalize360(course));
        keys(std::string("cdu key DIR_INTC\ncdu type ") + fix + "\ncdu key 6R\nrun 0.2\ncdu type " + typed +
             "\ncdu key 6R\nrun 0.2\n");
        // The course is taken at the first press or, from the direct leg INTC
        // LEG TO made, at the second.
        if (!fms.scratchpad.empty()) keys("cdu key 6R\nrun 0.2\n");
    }

    // The course typed as above, the discontinuity a direct leg's turn left
    // after the fix closed, EXEC.
    void interceptLegTo(const char* fix, double course) {
        interceptCourseTyped(fix, course);
        // A direct leg whose turn did not fit left a discontinuity after the
        // fix (DISCO INSRTD AFTR): the intercept leg keeps it, and the crew
        // closes it as LEGS shows it, the next fix copied from 3L onto 2L.
        if (closesDiscontinuityAfterFix()) keys("cdu key 3L\nrun 0.2\ncdu key 2L\nrun 0.2\n");
        keys("cdu key EXEC\nrun 0.2\n");
    }

    // The leg after the active one in the modification is a discontinuity
    // with a fix after it.
    bool closesDiscontinuityAfterFix() const {
        const FlightPlan& mod = fms.route.modFpl;
        const int next = mod.activeLegIndex + 1;
        return fms.route.modPending && next + 1 < mod.legCount() && mod.legs[next].isDiscontinuity() &&
               !mod.legs[next + 1].isDiscontinuity();
    }

    // XALP, where the route starts.
    static constexpr host::GeoPoint START{47.0, 8.0};
    Fms& fms;
};
