// DIRECT TO MUDEK flown in LNAV, then a fix the crew puts before it: typed
// on LEGS 1L (inserted before the active leg, a discontinuity after it), the
// discontinuity closed by bringing MUDEK up or deleted, EXEC, and DIRECT TO
// the new fix. The leg to MUDEK is then flown from the new fix: it had kept
// the direct's start, the point behind the aircraft where the DIRECT TO was
// keyed, and LEGS read the distance from there (9.5 NM where the fixes lie
// 7.2 NM apart) and LNAV, past the new fix, steered back onto that old line
// (5.5 NM off the leg).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/flight/ArrivalFlightBed.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace direct_to_fix_before {

using namespace arrival;

TEST(DirectToFixBeforeFlight, TheDirectLegIsFlownFromTheFixPutBeforeIt) {
    const struct Row {
        const char* what;
        const char* close;  // keys closing the discontinuity after the typed fix
    } rows[] = {
        {"MUDEK brought up into the discontinuity", "cdu key 3L\nrun 0.2\ncdu key 2L\nrun 0.2\n"},
        {"the discontinuity deleted", "cdu key DEL\ncdu key 2L\nrun 0.2\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ArrivalFlight c(arrival::KAT, arrival::MUDEK, 10);
        ASSERT_TRUE(c.plan().legs[std::size_t(c.plan().activeLegIndex)].isDirectLeg()) << c.legIdents();
        // 4 NM right of the way to MUDEK, 6 NM before it.
        const double course = host::courseDeg(c.world().flight.state.position, arrival::MUDEK.at);
        const GeoPoint fix = host::travel(host::travel(arrival::MUDEK.at, course + 180, 6), course + 90, 4);
        c.cdu("cdu key LEGS\nrun 0.2\ncdu type " + typedPosition(fix) + "\ncdu key 1L\nrun 0.2\n" + r.close +
              "cdu key EXEC\nrun 0.5\n");
        // The new fix is the active leg's, from the fix before; the crew
        // goes direct to it.
        const int first = c.plan().activeLegIndex;
        c.cdu("cdu key DIR_INTC\nrun 0.1\ncdu type " + c.activeIdent() + "\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.5\n");
        ASSERT_EQ(c.plan().activeLegIndex, first) << c.legIdents();
        ASSERT_TRUE(c.plan().legs[std::size_t(first)].isDirectLeg()) << c.legIdents();
        ASSERT_LT(host::distanceNm({c.plan().legs[std::size_t(first)].wpt.latitude,
                                    c.plan().legs[std::size_t(first)].wpt.longitude},
                                   fix),
                  0.1)
            << c.legIdents();
        ASSERT_EQ(c.plan().legs[std::size_t(first) + 1].wpt.ident, "MUDEK") << c.legIdents();
        // LEGS: the leg to MUDEK from the typed fix.
        const std::vector<std::string> rowsShown = c.screen();
        ASSERT_GT(rowsShown.size(), 4u);
        double shown = NAN;
        std::sscanf(rowsShown[3].c_str() + std::min<std::size_t>(rowsShown[3].size(), 10), "%lf", &shown);
        const double apart = host::distanceNm(fix, arrival::MUDEK.at);
        EXPECT_NEAR(shown, apart, 0.15) << rowsShown[3];
        // Flown in LNAV past MUDEK: on the leg to it from the typed fix the
        // aircraft keeps to the way laid from that fix.
        double worstOff = 0;
        c.flyUntil(
            600, [&] { return c.plan().activeLegIndex > first + 1; },
            [&] {
                if (c.plan().activeLegIndex == first + 1 && c.fms.lnavState.distanceToGo > 0.5)
                    worstOff = std::max(worstOff, std::fabs(double(c.fms.lnavState.crossTrack)));
            });
        ASSERT_GT(c.plan().activeLegIndex, first + 1) << "MUDEK not passed: " << c.legIdents();
        EXPECT_EQ(c.ap->rollMode, ROLL_LNAV);
        EXPECT_LT(worstOff, 0.3) << "NM off the leg to MUDEK";
        std::printf("%s: LEGS %.1f NM for %.2f apart, %.2f NM off the leg at most\n", r.what, shown, apart, worstOff);
    }
}

}  // namespace direct_to_fix_before
