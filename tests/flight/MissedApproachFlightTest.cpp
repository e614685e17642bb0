// The missed approach flown in LNAV after a go-around, closed loop in the
// simulator's world on flight.sql's XTAL: the ILS 05 flown on both autopilot
// channels, TO/GA at 300 ft, flaps 15, the gear up, LNAV and VNAV, as a crew
// flies it. The climb leg to 3000 ft ends where the aircraft reaches the
// altitude, not where the plan foresaw it, and the direct leg to OSMAN begins
// with its left turn from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "tests/flight/LnavFlightBed.h"

namespace {

using host::GeoPoint;

std::string flightDatabaseSql() {
    std::ifstream in(std::string(SCENARIO_DIR) + "/../data/navdb/flight.sql");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// OSMAN, where the approach begins and the missed approach ends.
constexpr GeoPoint OSMAN{48.422377, 9.105047};

// On the ILS 05's final course at 4000 ft, 2 NM past OSMAN, on CMD A with
// the A/T: the route XVEN to XTAL with the ILS 05, direct to TALIF.
class ApproachBed : public EngagedBed {
public:
    ApproachBed()
        : EngagedBed({170, 4000, 48}, true, {{"IRS/enableDrift", "0"}},
                     [](TestBed& b) { b.navDatabase(buildNavDb(b.folder(), flightDatabaseSql(), false)); }),
          fms(*aircraft->fms()) {
        bed.sim().useFolderDatabase();
        const GeoPoint start = host::travel(OSMAN, 48, 2);
        char text[120];
        std::snprintf(text, sizeof text, "fly 4000 170 48 %.6f %.6f\n", start.latitude, start.longitude);
        run(text);
        ap->setMcpAltitude(4000);
        ap->setMcpIas(170);
        ap->pressAltHold();
        run("cdu key RTE\ncdu type XVEN\ncdu key 1L\ncdu type XTAL\ncdu key 1R\nrun 0.2\n"
            "cdu key DEP_ARR\ncdu key 2R\nrun 0.2\ncdu key 1R\nrun 0.2\n"
            "cdu key LEGS\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key DIR_INTC\ncdu type TALIF\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key INIT_REF\nrun 0.2\ncdu type 100\ncdu key 3L\ncdu type 5\ncdu key 4L\ncdu type 45\ncdu key 5L\n"
            "cdu type FL220\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\ncdu key LEGS\nrun 0.2\n");
    }

    void run(const std::string& lines) {
        const ScenarioOutcome o = runScenario(bed, lines);
        EXPECT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
    }
    GeoPoint here() { return world().flight.state.position; }

    Fms& fms;
};

}  // namespace

// The ILS to 300 ft, then the go-around: the climb leg is ended by its
// altitude, short of the end the plan foresaw for it, and the turn to OSMAN
// (left, as the procedure gives it) starts abeam the aircraft and is
// flown once, without a reversal, onto the line to OSMAN. Laid from the
// climb leg's foreseen end, a mile and a half ahead, the turn was steered
// round an arc ahead of the aircraft and then back onto that arc's first
// chord: 30 degrees left, a reversal right, then left again, 3.5 NM off the
// line. The turn is laid for the climb leg's planned 160 kt while VNAV flies
// it at 203 kt, its bank held to LNAV's 24.5 degrees below 184 kt and then,
// on the line's steering with flaps 15, to 20 degrees: the aircraft rolls out
// beyond the line and closes on it slowly.
TEST(MissedApproachFlight, TheTurnToTheMissedApproachFixStartsWhereTheClimbEndedAndIsFlownOnce) {
    ApproachBed b;
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto activeIs = [&](const char* ident) {
        return plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount() &&
               plan.legs[plan.activeLegIndex].wpt.ident == ident;
    };
    ASSERT_TRUE(activeIs("TALIF")) << "direct to TALIF";
    b.ap->pressLnav();
    b.run("call radio1 adjustNavActiveFrequency 1 900\ncall radio2 adjustNavActiveFrequency 1 900\nrun 1\n"
          "call autopilot pressApp\nwait call autopilot getPitchMode = 7 600\n"
          "call mechanisation sendGearDownEvent\ncall autopilot adjustAltitude -1000\ncall autopilot setApB 1\n"
          "event 65698 10239\ncall autopilot adjustIas -30\n"
          "wait call autopilot getArmedPitchMode = 9 600\n"
          "wait call radalt getAltitude < 300 120\n"
          "call autopilot pressToga\nevent 65698 10239\nwait flight vs > 300 30\n"
          "call mechanisation setGearLever -1\nwait call radalt getAltitude > 400 60\ncall autopilot pressLnav\n"
          "wait call radalt getAltitude > 1000 120\ncall autopilot pressVnav\n");
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    ASSERT_TRUE(activeIs("(3000)")) << "the missed approach's climb leg";

    b.flyUntil(300, [&] { return !activeIs("(3000)"); }, [] {});
    ASSERT_TRUE(activeIs("OSMAN"));
    const FlightPlanLeg& toFix = plan.legs[plan.activeLegIndex];
    ASSERT_GE(toFix.path.size(), 2u);
    const PathSegment& turn = toFix.path.front();
    ASSERT_EQ(turn.turnDirection, TURN_LEFT) << "the procedure's left turn";
    const double ended = host::distanceNm(startOf(turn), b.here());
    const double altitude = b.world().flight.state.altitude;
    EXPECT_LT(ended, 0.2) << "the turn starts where the climb ended, at " << altitude << " ft";

    // Left all the way round to the line's course, then onto the line.
    const GeoPoint straightStart = startOf(toFix.path[1]);
    const double course = host::courseDeg(straightStart, OSMAN);
    double reversal = 0, outside = 0, within = -1;
    bool turned = false;
    b.flyUntil(
        360, [&] { return worldOnLine(straightStart, OSMAN, b.here()).alongTrack > 12; },
        [&] {
            const host::FlightState& s = b.world().flight.state;
            turned = turned || std::fabs(headingDelta(float(s.track), float(course))) < 10;
            if (!turned) reversal = std::max(reversal, s.bank);  // right bank positive
            const WorldLinePosition x = worldOnLine(straightStart, OSMAN, b.here());
            outside = std::max(outside, x.crossTrack);
            if (turned && within < 0 && std::fabs(x.crossTrack) < 0.15) within = x.alongTrack;
        });
    std::printf("[ flight   ] climb ended at %.0f ft, %.2f NM from the turn's start; right bank in the turn %.1f, "
                "outside the line %.2f NM, within 0.15 NM %.1f NM along it\n",
                altitude, ended, reversal, outside, within);
    EXPECT_TRUE(turned) << "the turn to OSMAN never completed";
    EXPECT_LT(reversal, 3.0) << "the turn to OSMAN reversed";
    EXPECT_GE(within, 0) << "never within 0.15 NM of the line to OSMAN";
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV);
}
