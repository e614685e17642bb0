// Climb legs flown closed loop in the simulator's world: the fixture's SID
// BRK1A from XALP's runway 27L (a climb on runway heading to 1900 ft, then a
// left turn of some 230 degrees direct to ADLOX), chosen on the ground and
// flown from just past the runway's end, as a crew flies it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "tests/flight/LnavFlightBed.h"

namespace {

using host::GeoPoint;

constexpr GeoPoint ADLOX_FIX{47.2, 8.3};

// Engines running on the threshold of XALP's 27L, both IRSs in NAV, the
// world's stations on the air; RTE XALP to XBRV with the runway, BRK1A and
// its transition DOBAX chosen on DEPARTURES, activated and executed.
class SidBed {
public:
    SidBed() {
        bed.preference("Startup", "startupMode", "2");
        bed.sim().useFolderDatabase();
        run("runway 46.9940 8.0300 275 1395 11000\nset aircraft engines 1\nstart\nrun 2\n"
            "cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\nrun 0.2\n"
            "cdu key DEP_ARR\ncdu key 1L\nrun 0.2\ncdu key 3R\nrun 0.2\ncdu key 1L\nrun 0.2\ncdu key 3L\nrun 0.2\n"
            "cdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        aircraft = bed.aircraft();
        ap = aircraft->autopilot();
    }
    void run(const std::string& lines) { runLines(bed, lines); }
    // Placed 0.5 NM past the runway's end at the speed and altitude given,
    // the MCP taking the speed: CMD A, LNAV, and LVL CHG to 9000 ft.
    void flyAway(int knots, int feet = 1700) {
        run("fly " + std::to_string(feet) + " " + std::to_string(knots) + " 275 46.9970 7.9740\nrun 0.5\n");
        if (!ap->fd1On) ap->toggleFd1();
        if (!ap->atArmed) ap->toggleAtArm();
        ap->setApA(CHANNEL_CMD);
        ap->setMcpIas(float(knots));
        ap->setMcpAltitude(9000);
        ap->pressLnav();
        ap->pressLvlChg();
        bed.frame(0.05);
    }
    template <class Done, class Each>
    void flyUntil(double seconds, Done done, Each each) {
        ::flyUntil(bed, seconds, done, each);
    }
    const FlightPlan& plan() { return aircraft->fms()->route.actFpl; }
    bool activeIs(const char* ident) {
        const FlightPlan& p = plan();
        return p.activeLegIndex >= 0 && p.activeLegIndex < p.legCount() && p.legs[p.activeLegIndex].wpt.ident == ident;
    }
    const host::FlightState& state() { return bed.sim().world().flight.state; }
    GeoPoint here() { return state().position; }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Autopilot* ap = nullptr;
};

}  // namespace

// The climb to 1900 ft ends at 1900 ft, however slowly it is flown (LVL CHG
// at the MCP's 300 kt from 1700 ft climbs at some 130 ft/min at first), and
// the turn to ADLOX starts there; that turn is one roll-in, a steady bank
// and one roll-out at 250 and at 300 kt, in LNAV. The climb leg ended where
// its fix foresaw it, 2.9 NM from the threshold, at 1713 ft. From 1860 ft
// the climb ends within seconds, while the FMS position, left 2.4 NM behind
// where the IRSs were aligned, was still being pulled after the aircraft by
// the radio fix: it chased it through the turn, which broke into pieces
// (wings almost level twice) or, from there, lost LNAV 4 NM off its path.
TEST(ClimbLegFlight, TheSidsClimbLegEndsAtItsAltitudeAndTheTurnAfterItIsOneTurn) {
    struct Row {
        int knots, feet;  // where the aircraft is placed, 0.5 NM past the runway's end
    };
    for (const Row r : {Row{250, 1700}, Row{300, 1700}, Row{300, 1860}}) {
        SCOPED_TRACE(std::to_string(r.knots) + " kt from " + std::to_string(r.feet) + " ft");
        SidBed b;
        b.flyAway(r.knots, r.feet);
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
        b.flyUntil(300, [&] { return b.activeIs("ADLOX"); }, [] {});
        ASSERT_TRUE(b.activeIs("ADLOX"));
        const double ended = b.state().altitude;
        const std::vector<PathSegment> path = b.plan().legs[b.plan().activeLegIndex].path;
        const std::size_t turn = firstTurn(path);
        ASSERT_LT(turn + 1, path.size());
        const double turnStart = host::distanceNm(startOf(path.front()), b.here());

        // Bank left positive: its least once rolled in, until the track is
        // within 30 degrees of the line to ADLOX; its most once rolled out.
        TurnOntoLineWatch watch{path[turn], startOf(path[turn + 1]), ADLOX_FIX};
        const double course = host::courseDeg(watch.lineStart, ADLOX_FIX);
        double steadiest = 90, afterRollOut = 0, rolledInFor = 0;
        bool rolledIn = false, rolledOut = false, lnav = true;
        b.flyUntil(
            400, [&] { return worldOnLine(watch.lineStart, ADLOX_FIX, b.here()).alongTrack > 5; },
            [&] {
                watch.see(b.here());
                const double bank = -b.state().bank;
                const double left = std::fabs(headingDelta(float(b.state().track), float(course)));
                rolledIn = rolledIn || bank >= 20;
                if (rolledIn) rolledInFor += 0.05;
                if (rolledInFor > 5 && left > 30) steadiest = std::min(steadiest, bank);
                rolledOut = rolledOut || (rolledIn && left < 10 && std::fabs(bank) < 3);
                if (rolledOut) afterRollOut = std::max(afterRollOut, std::fabs(bank));
                lnav = lnav && b.ap->rollMode == ROLL_LNAV;
            });
        std::printf("[ flight   ] %d kt from %d ft: climb ended at %.0f ft, %.2f NM from the turn's start; bank at "
                    "least %.1f in the turn, at most %.1f after it; outside %.3f NM, %.3f off from 3 NM on\n",
                    r.knots, r.feet, ended, turnStart, steadiest, afterRollOut, watch.outside, watch.settled);
        EXPECT_GT(ended, 1900 - 20) << "the climb leg ends at its altitude";
        EXPECT_LT(turnStart, 0.2) << "the turn starts where the climb ended";
        EXPECT_TRUE(lnav);
        EXPECT_TRUE(rolledOut) << "the turn onto the line to ADLOX never ended";
        EXPECT_GT(steadiest, 20) << "the wings came up in the turn";
        // The straight's steering may take up the last few degrees; a second
        // turn banks 20 or more.
        EXPECT_LT(afterRollOut, 10) << "a second roll-in after the roll-out";
        EXPECT_LT(watch.outside, 0.15) << "outside the turn's path";
        EXPECT_LT(watch.settled, 0.1) << "off the line to ADLOX from 3 NM on";
    }
}
