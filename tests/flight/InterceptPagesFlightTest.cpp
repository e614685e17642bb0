// The pages while an intercept leg is active (HDG SEL, DIR INTC, the fix on
// INTC LEG TO, the course on INTC CRS, EXEC, LNAV): the fixture route
// XALP/XBRV via ADLOX FIROM GAMUR, the aircraft at FL350 on heading 117, 88
// degrees to the 029 course through FIROM, 11.7 NM off it. Measured from the
// intercept leg's start, 2000 NM behind its fix, PROGRESS read the
// destination at -1868 NM and T/D at 0 NM, now; CRZ and DES the same 0 NM.
// Every page reads the way to the fix, then the route: what it reads for a
// DIRECT TO the same fix from the same place, which flies the same route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "guidance/AutopilotModes.h"
#include "tests/flight/TurnsFlightBed.h"
#include "tests/support/ScenarioRun.h"

namespace {

// The NM a row reads: the number before "NM" ("1211Z/  83NM"), or, with
// none, the one after the first word ("XBRV      125 1220Z").
double distanceOn(const std::string& row) {
    const std::size_t nm = row.find("NM");
    if (nm != std::string::npos) {
        std::size_t start = row.find_last_not_of("-0123456789", nm - 1);
        return std::atof(row.c_str() + (start == std::string::npos ? 0 : start + 1));
    }
    const std::size_t gap = row.find(' ');
    return gap == std::string::npos ? std::nan("") : std::atof(row.c_str() + gap);
}

// The row below the one whose text holds a label, on the screen printed.
std::string rowBelow(const std::vector<std::string>& rows, const std::string& label) {
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        if (rows[r].find(label) != std::string::npos) return rows[r + 1];
    return "";
}
std::string rowWith(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return row;
    return "";
}

// What the crew reads of the route ahead: the destination's DTG and T/D on
// PROGRESS, T/D on CRZ and DES, and whether CRZ offers the STEP field.
struct RouteAhead {
    double destination = 0, progressTod = 0, cruiseTod = 0, descentTod = 0;
    bool step = false;
    std::vector<std::string> progress;
};

RouteAhead readPages(TurnsFlightBed& b) {
    const auto screen = [&](const char* key) {
        return cduRows(runLines(b.bed, std::string("cdu key ") + key + "\nrun 0.2\nprint cdu\n"));
    };
    RouteAhead r;
    r.progress = screen("PROG");
    r.destination = distanceOn(rowWith(r.progress, "XBRV"));
    r.progressTod = distanceOn(rowBelow(r.progress, "TO T/D"));
    const std::vector<std::string> cruise = screen("CRZ");
    r.cruiseTod = distanceOn(rowBelow(cruise, "TO T/D"));
    r.step = !rowWith(cruise, "STEP").empty();
    r.descentTod = distanceOn(rowBelow(screen("DES"), "TO T/D"));
    return r;
}

}  // namespace

TEST(InterceptPagesFlight, EveryPageReadsTheWayToTheInterceptsFixThenTheRoute) {
    const TurnsFlightLevel level{35000, 270, 0.78, 0, 0};
    TurnsFlightBed b(level, {47.861349, 8.510384}, 117.0);
    b.ap->setHeadingBug(117.0f);
    b.ap->pressHdgSel();
    b.keys("cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\nrun 0.2\n"
           "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\ncdu type FIROM\ncdu key 2L\ncdu type GAMUR\ncdu key 3L\n"
           "cdu key RTE\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
           perfInitKeys("FL150") + "run 10\n");
    b.interceptLegTo("FIROM", 29);
    const FlightPlan& plan = b.fms.route.actFpl;
    ASSERT_EQ(plan.legs[plan.activeLegIndex].pathMode, PATH_INTERCEPT);
    b.ap->pressLnav();
    b.flyUntil(60, [&] { return b.ap->rollMode == ROLL_LNAV; }, [] {});
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV) << "LNAV engaged on the intercept leg";
    b.keys("run 2\n");
    const RouteAhead intercept = readPages(b);

    b.keys("cdu key DIR_INTC\ncdu type FIROM\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 2\n");
    ASSERT_EQ(plan.legs[plan.activeLegIndex].pathMode, PATH_DIRECT);
    const RouteAhead direct = readPages(b);
    std::printf("[ flight   ] intercept leg: XBRV %.0f, T/D %.0f %.0f %.0f NM (PROGRESS, CRZ, DES); DIRECT TO: XBRV "
                "%.0f, T/D %.0f %.0f %.0f NM\n",
                intercept.destination, intercept.progressTod, intercept.cruiseTod, intercept.descentTod,
                direct.destination, direct.progressTod, direct.cruiseTod, direct.descentTod);

    EXPECT_GT(intercept.destination, 100) << "the destination, over 100 NM ahead";
    EXPECT_NEAR(intercept.destination, direct.destination, 2) << "the destination on PROGRESS";
    EXPECT_GT(intercept.progressTod, 20) << "T/D ahead";
    EXPECT_NEAR(intercept.progressTod, direct.progressTod, 2) << "T/D on PROGRESS";
    EXPECT_NEAR(intercept.cruiseTod, direct.cruiseTod, 2) << "T/D on CRZ";
    EXPECT_NEAR(intercept.descentTod, direct.descentTod, 2) << "T/D on DES";
    EXPECT_EQ(intercept.step, direct.step) << "CRZ's STEP field";
}
