// A crossing altitude typed on RTE LEGS in cruise, flown closed loop: the
// route and PERF INIT typed on the CDU, the MCP's buttons pressed, the
// aircraft in the simulator's world over the fixture database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/PathAngle.h"
#include "fms/Fms.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/ScenarioRun.h"

namespace {

using host::GeoPoint;

const GeoPoint XALP_AIRPORT{47.0, 8.0};
const GeoPoint ADLOX{47.2, 8.3};
const GeoPoint FIROM{47.8, 8.8};
constexpr double CRUISE_FT = 15000;
constexpr double CRUISE_KT = 280;
constexpr double MCP_FT = 4000;  // cleared below the crossing: only the constraint ends the descent

// What a flight past FIROM showed.
struct CrossingFlown {
    double altitudeAtFirom = -1;  // ft, where the aircraft came abeam FIROM
    double descentStartNm = -1;   // NM before FIROM where the vertical speed first fell below -500 fpm
    double topOfDescentNm = -1;   // NM before FIROM where the predictions put T/D, last before it was passed
    double worstDeviation = 0;    // |VERT DEV| from T/D + 2 NM to 1 NM before FIROM, ft
    bool disconnected = false;    // "VNAV DISCONNECT" or "OVERSPEED DISCONNECT" seen
    bool unachievable = false;    // "DES PATH UNACHIEVABLE" seen
    int pitchModeAtFirom = 0;
    std::vector<std::string> desAfterTopOfDescent;  // the DES page once descending
};

// logic734 level at FL150 (or lower, to climb) and 280 kt 6 NM out of XALP
// towards ADLOX, CMD A and FD 1 on, the A/T armed. The crew types the route
// XALP/XBRV via ADLOX FIROM GAMUR, activates it, goes direct to ADLOX,
// completes PERF INIT with FL150, sets the MCP altitude (4000 ft: cleared
// down) and engages LNAV and VNAV.
class CrossingFlight : public EngagedBed {
public:
    explicit CrossingFlight(double startFeet = CRUISE_FT, double mcpFeet = MCP_FT)
        : EngagedBed({CRUISE_KT, startFeet, host::courseDeg(XALP_AIRPORT, ADLOX)}, true, {{"IRS/enableDrift", "0"}},
                     [](TestBed& b) {
                         b.sim().world().flight.state.position =
                             host::travel(XALP_AIRPORT, host::courseDeg(XALP_AIRPORT, ADLOX), 6);
                         const ScenarioOutcome learned = runScenario(b, "perf learned\n");
                         EXPECT_TRUE(learned.ok) << learned.error;
                     }),
          fms(*aircraft->fms()) {
        char zfw[32];
        std::snprintf(zfw, sizeof zfw, "%.1f", (grossWeight(aircraft) - fuelOnBoardLb(aircraft)) / 1000.0);
        cdu("cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\n"
            "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\ncdu type FIROM\ncdu key 2L\ncdu type GAMUR\ncdu key 3L\n"
            "cdu key RTE\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key INIT_REF\nrun 0.2\ncdu type " +
            std::string(zfw) +
            "\ncdu key 3L\ncdu type 5\ncdu key 4L\ncdu type 50\ncdu key 5L\ncdu type FL150\ncdu key 1R\nrun 0.2\n"
            "cdu key EXEC\nrun 0.2\n");
        ap->setMcpIas(float(CRUISE_KT));
        ap->setMcpAltitude(float(mcpFeet));
        ap->pressLnav();
        bed.frame(0.05);
        ap->pressVnav();
        bed.frame(0.05);
        EXPECT_EQ(ap->rollMode, ROLL_LNAV);
        EXPECT_EQ(ap->pitchMode, PITCH_VNAV);
        EXPECT_EQ(legIdents(), "ADLOX FIROM GAMUR");
    }

    // Runs scenario lines on the bed; their failures are the test's.
    std::string cdu(const std::string& lines) {
        const ScenarioOutcome outcome = runScenario(bed, lines);
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(outcome.failures, 0) << outcome.out;
        return outcome.out;
    }
    std::vector<std::string> screen() {
        std::vector<std::string> rows;
        std::istringstream lines(cdu("print cdu\n"));
        std::string line;
        while (std::getline(lines, line) && rows.size() < 14)
            if (line.rfind("|", 0) == 0) rows.push_back(line.substr(1, line.find('|', 1) - 1));
        return rows;
    }
    std::string legIdents() const {
        std::string idents;
        const FlightPlan& plan = fms.route.actFpl;
        for (int i = plan.activeLegIndex; i < plan.legCount(); ++i)
            idents += (idents.empty() ? "" : " ") + plan.legs[i].wpt.ident;
        return idents;
    }
    // Types the text on RTE LEGS and presses the right key of FIROM's line
    // (page 1 begins with the active leg), then EXEC.
    void typeAtFirom(const std::string& text) {
        const FlightPlan& plan = fms.route.actFpl;
        int line = 0;
        for (int i = plan.activeLegIndex; i < plan.legCount() && plan.legs[i].wpt.ident != "FIROM"; ++i) ++line;
        ASSERT_LT(line, 5);
        cdu("cdu key LEGS\nrun 0.2\ncdu type " + text + "\ncdu key " + std::to_string(line + 1) +
            "R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    }
    bool messageSeen(const std::string& text) const {
        for (const CduMessage& m : fms.messages)
            if (m.text == text) return true;
        return false;
    }
    // NM flown past FIROM on the great circle from ADLOX (negative before it).
    double pastFirom() {
        const WorldLinePosition p = worldOnLine(ADLOX, FIROM, world().flight.state.position);
        return p.alongTrack - host::distanceNm(ADLOX, FIROM);
    }

    CrossingFlown fly() {
        CrossingFlown seen;
        bool desRead = false;
        flyUntil(
            1800, [&] { return seen.altitudeAtFirom >= 0; },
            [&] {
                const double past = pastFirom();
                if (!fms.actPerf.descentPhase)
                    seen.topOfDescentNm = firomAlongThePlan() - fms.actPerf.summaries[0].topOfDescent.distance;
                if (seen.descentStartNm < 0 && irs1VerticalSpeed(aircraft) < -500) seen.descentStartNm = -past;
                const double deviation = std::abs(fms.actVnav.verticalDeviation);
                if (fms.actPerf.descentPhase && -past < seen.topOfDescentNm - 2 && past < -1)
                    seen.worstDeviation = std::max(seen.worstDeviation, deviation);
                if (!desRead && fms.actPerf.descentPhase && world().flight.state.altitude < CRUISE_FT - 1000) {
                    desRead = true;
                    cdu("cdu key DES\nrun 0.2\n");
                    seen.desAfterTopOfDescent = screen();
                }
                seen.disconnected |= messageSeen("VNAV DISCONNECT") || messageSeen("OVERSPEED DISCONNECT");
                seen.unachievable |= messageSeen("DES PATH UNACHIEVABLE");
                if (past >= 0) {
                    seen.altitudeAtFirom = world().flight.state.altitude;
                    seen.pitchModeAtFirom = ap->pitchMode;
                }
            });
        return seen;
    }
    // NM along the active plan from its start to FIROM, as T/D is measured.
    double firomAlongThePlan() const {
        const FlightPlan& plan = fms.route.actFpl;
        double end = 0;
        for (const FlightPlanLeg& leg : plan.legs) {
            end += leg.distance;
            if (leg.wpt.ident == "FIROM") break;
        }
        return end;
    }

    Fms& fms;
};

}  // namespace

// "/8000" typed on FIROM's line in cruise: VNAV plans T/D where a path of
// the plan's angle (3 degrees) from FL150 reaches FIROM at 8000 ft and flies
// it down to cross FIROM at 8000 ft; the DES page shows FIROM as the end of
// descent and its AT line. After FIROM the route has no end of descent left
// and VNAV goes on down at the descent speed to the MCP altitude. The speed
// restriction is deleted on DES first: with 240/10000 in force its
// deceleration (from 12000 ft at -1000 and -500 fpm until the speed is
// met) leaves the path above a constraint this far below 12000 ft.
TEST(CrossingAltitudeFlight, TypedInCruiseIsCrossedAtItsAltitude) {
    CrossingFlight b;
    b.cdu("cdu key DES\nrun 0.2\ncdu key DEL\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 5\n");
    b.typeAtFirom("/8000");
    b.cdu("cdu key DES\nrun 0.2\n"
          "expect cdu 1 | E/D ALT|\n"
          "expect cdu 2 |8000|\n"
          "expect cdu 3 | TGT SPD        TO FIROM|\n"
          "expect cdu 6 |---/-----    FIROM/ 8000|\n");
    const CrossingFlown f = b.fly();
    std::printf("typed /8000 at FIROM: T/D %.1f NM before it, descending from %.1f NM, %.0f ft over it, "
                "deviation %.0f ft at worst\n",
                f.topOfDescentNm, f.descentStartNm, f.altitudeAtFirom, f.worstDeviation);
    EXPECT_NEAR(f.topOfDescentNm, distanceForAltitudeChange(15000, 8000, 3.0f), 1.0);
    EXPECT_NEAR(f.descentStartNm, f.topOfDescentNm, 1.0);
    EXPECT_LE(f.worstDeviation, 300) << "off the path";
    EXPECT_NEAR(f.altitudeAtFirom, 8000, 100);
    EXPECT_FALSE(f.disconnected);
    EXPECT_FALSE(f.unachievable);
    EXPECT_EQ(f.pitchModeAtFirom, PITCH_VNAV);
    ASSERT_EQ(f.desAfterTopOfDescent.size(), 14u);
    EXPECT_EQ(f.desAfterTopOfDescent[0], "  ACT ECON PATH DES 1/1 ");
    EXPECT_EQ(f.desAfterTopOfDescent[1], " E/D ALT        AT FIROM");

    // VNAV leads the descent into the MCP altitude's capture, which holds it.
    double lowestInVnav = 1e9;
    b.flyUntil(
        300, [&] { return b.ap->pitchMode == PITCH_ALT_HOLD_CAPTURED; },
        [&] {
            if (b.ap->pitchMode == PITCH_VNAV) lowestInVnav = std::min(lowestInVnav, b.world().flight.state.altitude);
        });
    EXPECT_LT(lowestInVnav, MCP_FT + 1000) << "on down in VNAV past FIROM";
    EXPECT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD_CAPTURED);
    EXPECT_NEAR(b.world().flight.state.altitude, MCP_FT, 100);
}

// "/3000" typed on FIROM's line 12 NM before it in cruise at FL150: 12000 ft
// in 12 NM asks more than 7 degrees. The CDU says so ("DES PATH
// UNACHIEVABLE"); VNAV goes down as it can.
TEST(CrossingAltitudeFlight, TypedOutOfReachIsAnnounced) {
    CrossingFlight b;
    b.flyUntil(900, [&] { return b.pastFirom() >= -12; }, [] {});
    b.typeAtFirom("/3000");
    const CrossingFlown f = b.fly();
    std::printf("typed /3000 at FIROM 12 NM before it: %.0f ft over it, announced %d\n", f.altitudeAtFirom,
                int(f.unachievable));
    EXPECT_TRUE(f.unachievable);
    EXPECT_GT(f.altitudeAtFirom, 3000 + 500) << "out of reach";
    EXPECT_FALSE(f.disconnected);
}

// In the climb from 5000 ft to FL150, "/14000" typed on ADLOX's line 5 NM
// before it: a climb altitude the climb cannot reach. The CDU says so
// ("UNABLE NEXT ALTITUDE") while ADLOX is the leg flown, and VNAV climbs on.
TEST(CrossingAltitudeFlight, ClimbAltitudeOutOfReachIsAnnounced) {
    CrossingFlight b(5000, CRUISE_FT);
    ASSERT_FALSE(b.fms.actPerf.cruisePhase);
    b.flyUntil(300, [&] { return host::distanceNm(b.world().flight.state.position, ADLOX) <= 5; }, [] {});
    b.cdu("cdu key LEGS\nrun 0.2\ncdu type /14000\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    EXPECT_EQ(b.fms.route.actFpl.legs[b.fms.route.actFpl.activeLegIndex].vnav.altitudePhase, ALTITUDE_PHASE_CLIMB);
    bool announced = false;
    b.flyUntil(
        120, [&] { return b.fms.route.actFpl.legs[b.fms.route.actFpl.activeLegIndex].wpt.ident != "ADLOX"; },
        [&] { announced |= b.messageSeen("UNABLE NEXT ALTITUDE"); });
    std::printf("typed /14000 at ADLOX 5 NM before it, climbing: %.0f ft over it, announced %d\n",
                b.world().flight.state.altitude, int(announced));
    EXPECT_TRUE(announced);
    EXPECT_LT(b.world().flight.state.altitude, 14000 - 500) << "out of reach";
    EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV);
}
