// A hold on VNAV flown, and laid, at the speed RTE HOLD shows: the crew's
// speed typed there, else the one the hold carries from its fix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/flight/ArrivalFlightBed.h"

namespace vnav_hold_speed {

using namespace arrival;

// Seconds the hold is flown before it is read: the speed brought to the
// hold's from OSMAN's 150 kt.
constexpr double HOLD_FLOWN_SECONDS = 90;
// Kt between the true airspeed the racetrack is laid for and the one flown.
constexpr double LAID_SPEED_BOUND = 5;

struct HoldCase {
    const char* name;
    const char* osmanSpeed;  // typed on OSMAN's LEGS line ("" none: its 150 kt stands)
    const char* holdSpeed;   // typed on RTE HOLD's SPD/ALT ("" none)
    const char* flaps;       // the crew's flap lever ("" clean)
    int shown;               // the speed RTE HOLD shows, kt
};

// The hold at OSMAN from 11 NM before it at 7000 ft on VNAV, MCP 5000 ft;
// the crew's speeds typed on LEGS and RTE HOLD, flaps as the case says.
// Capped at OSMAN's 150 kt, the crew's 180 kt hold was flown at 151 kt and
// laid for it (1.37 NM turns for 1.90) while RTE HOLD showed 180.
TEST(VnavHoldSpeed, AHoldIsFlownAndLaidAtTheSpeedRteHoldShows) {
    const char* flaps15 = "event 65698 10240\nwait call mechanisation getFlapAngle = 15 60\n";
    const HoldCase cases[] = {
        {"180 kt typed after OSMAN's 150, flaps 15", "", "180", flaps15, 180},
        {"230 kt typed after OSMAN's 150, clean", "", "230", "", 230},
        {"none typed: the fix's own 150 kt, flaps 15", "", "", flaps15, 150},
        {"180 kt typed below OSMAN's 210 typed on LEGS, flaps 15", "210/", "180", flaps15, 180},
    };
    for (const HoldCase& c : cases) {
        ArrivalStart start;
        start.feet = 7000;
        start.knots = 220;
        start.cruise = "7000";
        start.mcpFeet = 5000;
        ArrivalFlight b(LARIK, OSMAN, 11, start);
        if (*c.osmanSpeed)
            b.cdu(std::string("cdu key CLR\ncdu key CLR\ncdu key LEGS\nrun 0.2\ncdu type ") + c.osmanSpeed +
                  "\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        b.cdu("cdu key CLR\ncdu key CLR\ncdu key HOLD\nrun 0.3\ncdu key 6L\nrun 0.3\ncdu type OSMAN\ncdu key 6L\n"
              "run 0.5\ncdu key EXEC\nrun 0.5\n");
        if (*c.holdSpeed)
            b.cdu(std::string("cdu key CLR\ncdu key CLR\ncdu key HOLD\nrun 0.3\ncdu type ") + c.holdSpeed +
                  "\ncdu key 1R\nrun 0.3\ncdu key EXEC\nrun 0.5\n");
        b.cdu(c.flaps);
        int hold = -1;
        for (int i = b.plan().activeLegIndex; i < b.plan().legCount() && hold < 0; ++i)
            if (b.plan().legs[i].isHold()) hold = i;
        ASSERT_GE(hold, 0) << c.name;
        double inHold = 0;
        b.flyUntil(
            600, [&] { return inHold >= HOLD_FLOWN_SECONDS; },
            [&] {
                if (b.plan().activeLegIndex == hold) inHold += 0.05;
            });
        ASSERT_EQ(b.plan().activeLegIndex, hold) << c.name;
        ASSERT_EQ(b.ap->pitchMode, PITCH_VNAV) << c.name;
        const std::vector<std::string> page = cduRows(b.cdu("cdu key HOLD\nrun 0.3\nprint cdu\n"));
        ASSERT_GT(page.size(), 2u) << c.name;
        const HoldRecord& h = b.plan().legs[hold].holding;
        const double tas = b.world().flight.state.trueAirspeed;
        std::printf("[ flight   ] %s: RTE HOLD %s, VNAV %d kt, IAS %.1f, laid %.1f kt true (flown %.1f), turns "
                    "%.2f NM\n",
                    c.name, page[2].c_str(), b.fms.actVnav.targetCas, b.ias(), h.speed, tas, h.radius);
        EXPECT_NE(page[2].find(std::to_string(c.shown) + "/"), std::string::npos) << c.name << ": " << page[2];
        EXPECT_NEAR(b.fms.actVnav.targetCas, c.shown, 1) << c.name;
        EXPECT_NEAR(b.ias(), c.shown, 2) << c.name;
        EXPECT_NEAR(h.speed, tas, LAID_SPEED_BOUND) << c.name;
    }
}

}  // namespace vnav_hold_speed
