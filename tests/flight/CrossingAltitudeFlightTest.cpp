// A crossing altitude typed on RTE LEGS in cruise, flown closed loop: the
// route and PERF INIT typed on the CDU, the MCP's buttons pressed, the
// aircraft in the simulator's world over the fixture database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/PathAngle.h"
#include "fms/Fms.h"
#include "guidance/AutopilotModes.h"
#include "host/Scenario.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/flight/PathThrustBounds.h"
#include "tests/flight/TopOfDescentShown.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace {

using host::GeoPoint;

const GeoPoint XALP_AIRPORT{47.0, 8.0};
const GeoPoint ADLOX{47.2, 8.3};
const GeoPoint FIROM{47.8, 8.8};
constexpr double CRUISE_FT = 15000;
constexpr double CRUISE_KT = 280;
constexpr double MCP_FT = 4000;  // cleared below the crossing: only the constraint ends the descent
constexpr double RESTRICTION_FT = 10000;  // the DES page's speed restriction, 240/10000 unless deleted

// What a flight past FIROM showed.
struct CrossingFlown {
    double altitudeAtFirom = -1;  // ft, where the aircraft came abeam FIROM
    double descentStartNm = -1;   // NM before FIROM where the vertical speed first fell below -500 fpm
    double topOfDescentNm = -1;   // NM before FIROM where the predictions put T/D, last before it was passed
    double worstDeviation = 0;    // |VERT DEV| from T/D + 2 NM to 1 NM before FIROM, above deviationFloor, ft
    double zoneTopNm = -1;        // NM before FIROM where the aircraft came down through 12000 ft
    double highest = 0;           // ft, the highest before FIROM
    bool disconnected = false;    // "VNAV DISCONNECT" or "OVERSPEED DISCONNECT" seen
    bool unachievable = false;    // "DES PATH UNACHIEVABLE" seen
    int pitchModeAtFirom = 0;
    std::vector<std::string> desAfterTopOfDescent;  // the DES page once descending
};

// PERF INIT's zero-fuel weight (thousands of lb; empty: the world's) and
// cost index, as typed.
struct PerfInitEntries {
    std::string zeroFuelWeight;
    std::string costIndex = "50";
    std::string beforeCruiseAltitude;
};

// logic734 level at FL150 (or lower, to climb) and 280 kt 6 NM out of XALP
// towards ADLOX, CMD A and FD 1 on, the A/T armed. The crew types the route
// XALP/XBRV via ADLOX FIROM GAMUR, activates it, goes direct to ADLOX,
// completes PERF INIT with FL150 and reserves 5 (beforeCruiseAltitude: scenario
// lines of the crew's between the cost index and the cruise altitude, back on
// PERF INIT at their end), sets the MCP altitude (4000 ft: cleared down) and
// engages LNAV and VNAV.
class CrossingFlight : public EngagedBed {
public:
    explicit CrossingFlight(double startFeet = CRUISE_FT, double mcpFeet = MCP_FT, const PerfInitEntries& perf = {})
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
        const std::string zeroFuelWeight = perf.zeroFuelWeight.empty() ? zfw : perf.zeroFuelWeight;
        cdu("cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\n"
            "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\ncdu type FIROM\ncdu key 2L\ncdu type GAMUR\ncdu key 3L\n"
            "cdu key RTE\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key INIT_REF\nrun 0.2\ncdu type " +
            zeroFuelWeight + "\ncdu key 3L\ncdu type 5\ncdu key 4L\ncdu type " + perf.costIndex +
            "\ncdu key 5L\n" + perf.beforeCruiseAltitude + "cdu type FL150\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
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
    std::string cdu(const std::string& lines) { return runLines(bed, lines); }
    std::vector<std::string> screen() { return cduRows(cdu("print cdu\n")); }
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
    bool messageSeen(const std::string& text) const { return messageShown(fms, text); }
    // NM flown past FIROM on the great circle from ADLOX (negative before it).
    double pastFirom() {
        const WorldLinePosition p = worldOnLine(ADLOX, FIROM, world().flight.state.position);
        return p.alongTrack - host::distanceNm(ADLOX, FIROM);
    }

    // deviationFloor: VERT DEV counts only above it.
    CrossingFlown fly(double deviationFloor = 0) {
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
                const double altitude = world().flight.state.altitude;
                if (fms.actPerf.descentPhase && -past < seen.topOfDescentNm - 2 && past < -1 &&
                    altitude > deviationFloor)
                    seen.worstDeviation = std::max(seen.worstDeviation, deviation);
                if (seen.zoneTopNm < 0 && altitude < RESTRICTION_FT + 2000) seen.zoneTopNm = -past;
                seen.highest = std::max(seen.highest, altitude);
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
    // NM along the active plan from the aircraft to T/D.
    double toTopOfDescent() {
        return fms.actPerf.summaries[0].topOfDescent.distance - (firomAlongThePlan() + pastFirom());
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
// and VNAV goes on down at the descent speed to the MCP altitude.
// With the DES page's speed restriction 240/10000 left in force, T/D moves
// back by the level stretch the predictions lay at 10000 ft to slow down;
// VNAV follows the path down to 12000 ft where the path itself passes it,
// the autopilot's deceleration (-1000, then -500 fpm until 240 kt) takes
// over there, and FIROM is still crossed at 8000 ft. Below 12000 ft VERT
// DEV is measured against the straight path into FIROM, not watched here.
TEST(CrossingAltitudeFlight, TypedInCruiseIsCrossedAtItsAltitude) {
    struct Case {
        const char* restriction;
        bool deleted;
        const char* desLine;  // the DES page's line 6 before T/D
    } cases[] = {
        {"deleted", true, "expect cdu 6 |---/-----    FIROM/ 8000|\n"},
        {"240/10000", false, "expect cdu 6 |240/10000    FIROM/ 8000|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restriction);
        CrossingFlight b;
        if (c.deleted) b.cdu("cdu key DES\nrun 0.2\ncdu key DEL\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 5\n");
        b.typeAtFirom("/8000");
        b.cdu(std::string("cdu key DES\nrun 0.2\n"
                          "expect cdu 1 | E/D ALT|\n"
                          "expect cdu 2 |8000|\n"
                          "expect cdu 3 | TGT SPD        TO FIROM|\n") +
              c.desLine);
        const CrossingFlown f = b.fly(c.deleted ? 0 : RESTRICTION_FT + 2000);
        std::printf("typed /8000 at FIROM, restriction %s: T/D %.1f NM before it, descending from %.1f NM, "
                    "12000 ft at %.1f NM, %.0f ft over it, deviation %.0f ft at worst\n",
                    c.restriction, f.topOfDescentNm, f.descentStartNm, f.zoneTopNm, f.altitudeAtFirom,
                    f.worstDeviation);
        const double straight = distanceForAltitudeChange(15000, 8000, 3.0f);
        if (c.deleted) {
            EXPECT_NEAR(f.topOfDescentNm, straight, 1.0);
        } else {
            EXPECT_GT(f.topOfDescentNm, straight + 2.0) << "no level stretch to slow down";
            EXPECT_LT(f.topOfDescentNm, straight + 10.0);
        }
        // The path passes 12000 ft 3000 ft below T/D, before any level stretch.
        EXPECT_NEAR(f.zoneTopNm, f.topOfDescentNm - distanceForAltitudeChange(15000, 12000, 3.0f), 1.5);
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
                if (b.ap->pitchMode == PITCH_VNAV)
                    lowestInVnav = std::min(lowestInVnav, b.world().flight.state.altitude);
            });
        EXPECT_LT(lowestInVnav, MCP_FT + 1000) << "on down in VNAV past FIROM";
        EXPECT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD_CAPTURED);
        EXPECT_NEAR(b.world().flight.state.altitude, MCP_FT, 100);
    }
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

// Climbing in VNAV from 5000 ft to FL150 at 250 kt, the crew turns the MCP
// altitude below the aircraft passing 9000 ft (cleared to level lower). The
// MCP altitude was passed without the climb ever entering its capture
// range: the autopilot goes for it at once (ALT ACQ, the A/T on the MCP
// speed, "RESET MCP ALT") and holds it. Left in the VNAV climb, the aircraft
// sat level at 9450 ft on climb thrust (N1 91 %) and accelerated past 360 kt.
TEST(CrossingAltitudeFlight, McpTurnedBelowTheClimbIsFlownDownToAndHeld) {
    for (const int mcpFeet : {8000, 6000}) {
        SCOPED_TRACE(mcpFeet);
        CrossingFlight b(5000, CRUISE_FT);
        b.flyUntil(300, [&] { return b.world().flight.state.altitude >= 9000; }, [] {});
        ASSERT_EQ(b.ap->pitchMode, PITCH_VNAV);
        ASSERT_EQ(b.fms.actVnav.phase, VNAV_CLIMB);
        ASSERT_EQ(b.ap->atMode, AT_N1);
        b.cdu("call autopilot adjustAltitude " + std::to_string(mcpFeet - int(b.ap->mcpAltitude)) + "\n");
        ASSERT_EQ(int(b.ap->mcpAltitude), mcpFeet);
        double fastest = 0, highest = 0;
        bool reset = false, overspeed = false;
        b.flyUntil(
            360, [] { return false; },
            [&] {
                fastest = std::max(fastest, double(indicatedAirspeed(b.aircraft)));
                highest = std::max(highest, b.world().flight.state.altitude);
                reset |= b.messageSeen("RESET MCP ALT");
                overspeed |= b.messageSeen("OVERSPEED DISCONNECT");
            });
        std::printf("MCP %d ft turned below the VNAV climb at 9000 ft: up to %.0f ft, %.1f kt at most, now %.0f ft, "
                    "%.1f kt, pitch mode %d, A/T mode %d\n",
                    mcpFeet, highest, fastest, b.world().flight.state.altitude,
                    double(indicatedAirspeed(b.aircraft)), b.ap->pitchMode, b.ap->atMode);
        // ALT ACQ's descent at idle runs some 35 kt over the MCP speed from 3000 ft up.
        EXPECT_LT(fastest, 300) << "accelerating on climb thrust";
        EXPECT_LT(highest, 9000 + 600) << "climbing on past the MCP altitude";
        EXPECT_TRUE(reset);
        EXPECT_FALSE(overspeed);
        EXPECT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD_CAPTURED);
        EXPECT_EQ(b.ap->atMode, AT_MCP_SPD);
        EXPECT_NEAR(b.world().flight.state.altitude, mcpFeet, 100);
        EXPECT_NEAR(indicatedAirspeed(b.aircraft), 250, 10);
    }
}

// The path descent from T/D to "/8000" typed at FIROM in cruise at FL150
// (ZFW 100, CI 45): VNAV pitches over into the path without a dive and
// follows it without swinging, whether the path runs 22 NM to FIROM or, with
// the DES page's 240/10000 in force, 9 NM to the top of the restriction's
// zone at 12000 ft, where the path law's gain on the deviation is highest.
TEST(CrossingAltitudeFlight, PathDescentPitchesOverWithoutADiveOrSwings) {
    struct Case {
        const char* restriction;
        bool deleted;
        double leastSettledSeconds;  // the path flown above its floor after the pitch-over
    } cases[] = {
        {"deleted", true, 50},
        {"240/10000", false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restriction);
        CrossingFlight b(CRUISE_FT, MCP_FT, {"100.0", "45", ""});
        if (c.deleted) b.cdu("cdu key DES\nrun 0.2\ncdu key DEL\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 5\n");
        b.typeAtFirom("/8000");
        PathDescentBounds bounds;
        double now = 0;
        b.flyUntil(
            1200, [&] { return b.pastFirom() >= 0; },
            [&] {
                now += 0.05;
                const host::FlightState& s = b.world().flight.state;
                bounds.measure(*b.aircraft, now, s.altitude, s.verticalSpeed, s.pitch);
            });
        std::printf("typed /8000 at FIROM, restriction %s:\n%s", c.restriction, bounds.report().c_str());
        EXPECT_EQ(bounds.failures(c.leastSettledSeconds), "");
        // Begun before T/D by the V/S law's pitch-over, the descent straddles
        // the path's corner instead of falling behind it.
        EXPECT_LE(bounds.pitchOverDeviation, 100) << bounds.report();
        EXPECT_NEAR(b.world().flight.state.altitude, 8000, 100) << "over FIROM";
    }
}

// "/8000" typed at FIROM in cruise (ZFW 110, CI 50, MCP 5000), the DES page's
// 240/10000 in force. Below 10000 ft the path into FIROM asks less than idle
// gives at 240 kt: the path law, never shallower than 1000 fpm down, goes
// below the path and the speed falls at idle until the A/T adds thrust (FMC
// SPD at 225 kt). FMC SPD then holds 240 kt down the path. Given back to idle
// at 230 kt, it hunted: four swings of N1 between 30 and 59 % in 90 s. The
// few knots over 240 that the thrust lets by on the steeper end of the path
// do not level the aircraft off as a deceleration would (once they did: it
// left the path and crossed FIROM 160 ft high).
TEST(CrossingAltitudeFlight, ThrustAddedOnAPathShallowerThanIdleIsHeld) {
    CrossingFlight b(CRUISE_FT, 5000, {"110.0", "50", ""});
    b.typeAtFirom("/8000");
    PathThrustBounds bounds;
    double now = 0;
    bool thrustAdded = false, levelledOff = false;
    b.flyUntil(
        1200, [&] { return b.pastFirom() >= 0; },
        [&] {
            now += 0.05;
            const host::Engines& engines = b.world().engines;
            bounds.measure(*b.aircraft, now, (engines.engine[0].n1 + engines.engine[1].n1) / 2,
                           b.world().indicatedAirspeed());
            const double altitude = b.world().flight.state.altitude;
            thrustAdded |= altitude < RESTRICTION_FT && pathLawFlies(*b.aircraft) && b.ap->atMode == AT_FMC_SPD;
            levelledOff |= altitude < RESTRICTION_FT - 100 && b.fms.actVnav.decelerating;
        });
    std::printf("typed /8000 at FIROM, ZFW 110, CI 50:\n%s", bounds.report().c_str());
    EXPECT_TRUE(thrustAdded) << "no thrust needed on the path below 10000 ft: nothing watched";
    EXPECT_EQ(bounds.failures(200), "");
    EXPECT_FALSE(levelledOff) << "a deceleration segment below 10000 ft at the restriction's speed";
    EXPECT_NEAR(b.world().flight.state.altitude, 8000, 100) << "over FIROM";
}

// "/8000" typed at FIROM in cruise, PROGRESS or CRZ in view: the T/D the
// page counts down to, and the map's, is where VNAV starts down. VNAV begins
// the pitch-over half its time before the path's top (0.6 NM here); counted
// to the path's top, the page never read 0 before it turned to the descent,
// and the map's T/D lay that far beyond the descent's start.
TEST(CrossingAltitudeFlight, TopOfDescentShownWhereTheDescentBegins) {
    for (const char* page : {"PROG", "CRZ"}) {
        SCOPED_TRACE(page);
        CrossingFlight b;
        b.typeAtFirom("/8000");
        b.cdu(std::string("cdu key ") + page + "\nrun 0.2\n");
        TopOfDescentShown shown;
        double now = 0;
        b.flyUntil(
            1200, [&] { return shown.descentBegan >= 0 || b.pastFirom() >= 0; },
            [&] {
                now += 0.05;
                shown.measure(*b.aircraft, now);
            });
        std::printf("typed /8000 at FIROM, %s in view:\n%s", page, shown.report().c_str());
        EXPECT_GE(shown.pageGap, 0) << "the page never read 0 NM to T/D";
        EXPECT_GE(shown.mapGap, 0) << "no T/D on the map";
        EXPECT_EQ(shown.failures(), "");
    }
}

// "/8000" typed on FIROM's line, climbing through 5000 ft 6 NM out of XALP
// with PERF INIT's ZFW 100 and CI 45, once after its cruise altitude FL150
// and once before it, when without predictions it can take no phase. The
// same plan gives it the same phase in either order, the descent's: its leg
// lies beyond the plan's T/C laid without it. The climb to FL150 and the
// 3-degree path back from FIROM (22 NM before it) overlap: the cruise altitude is
// lowered to where they meet, at a level the climb tables reach, and the
// predicted altitudes rise along the climb to it. VNAV climbs there and comes
// down to cross FIROM at 8000 ft.
TEST(CrossingAltitudeFlight, EitherOrderOfEntriesGivesOnePhaseAndAClimbThatCanBeFlown) {
    constexpr double START_FT = 5000;
    struct Order {
        const char* name;
        bool typedFirst;
    } orders[] = {{"typed after the cruise altitude", false}, {"typed before the cruise altitude", true}};
    double firstTopOfClimb = -1;
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        const std::string typeFirst =
            "cdu key LEGS\nrun 0.2\ncdu type /8000\ncdu key 2R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key INIT_REF\nrun 0.2\n";
        CrossingFlight b(START_FT, CRUISE_FT, {"100.0", "45", o.typedFirst ? typeFirst : ""});
        if (!o.typedFirst) b.typeAtFirom("/8000");
        b.cdu("run 3\n");
        const FlightPlan& plan = b.fms.route.actFpl;
        int firom = plan.activeLegIndex;
        while (firom < plan.legCount() && plan.legs[firom].wpt.ident != "FIROM") ++firom;
        ASSERT_LT(firom, plan.legCount());
        EXPECT_EQ(plan.legs[firom].vnav.altitudePhase, ALTITUDE_PHASE_DESCENT);
        b.cdu("cdu key CLB\nrun 0.2\n");
        const std::vector<std::string> clb = b.screen();
        ASSERT_EQ(clb.size(), 14u);
        EXPECT_EQ(clb[1].find("AT FIROM"), std::string::npos) << "a climb constraint: " << clb[1];

        // The climb the predictions lay: up from the aircraft to the T/C
        // altitude, which is the descent's too.
        const PredictionSummary& summary = b.fms.actPerf.summaries[0];
        const double topOfClimb = summary.topOfClimb.distance;
        const double level = summary.topOfClimbAltitude;
        std::printf("%s: T/C %.1f NM along the plan at %.0f ft, T/D %.1f NM; ADLOX predicted %d ft\n", o.name,
                    topOfClimb, level, double(summary.topOfDescent.distance),
                    plan.legs[plan.activeLegIndex].vnav.predictedAltitude);
        EXPECT_GT(level, CRUISE_FT - 2500) << "lowered further than the climb needs";
        EXPECT_LE(level, CRUISE_FT);
        EXPECT_NEAR(summary.topOfDescent.distance, topOfClimb, 2.0) << "the climb and the descent meet";
        double end = 0, previous = START_FT;
        for (int i = 0; i < firom; ++i) {
            end += plan.legs[i].distance;
            if (i < plan.activeLegIndex || end > topOfClimb) continue;
            const std::int32_t predicted = plan.legs[i].vnav.predictedAltitude;
            EXPECT_GT(predicted, previous) << plan.legs[i].wpt.ident << " on the way up";
            EXPECT_LE(predicted, level) << plan.legs[i].wpt.ident;
            previous = predicted;
        }
        if (firstTopOfClimb < 0)
            firstTopOfClimb = topOfClimb;
        else
            EXPECT_NEAR(topOfClimb, firstTopOfClimb, 0.5) << "the other order's";

        // Cleared down to 4000 ft just before T/D.
        b.flyUntil(900, [&] { return b.toTopOfDescent() <= 1.5 || b.pastFirom() >= 0; }, [] {});
        b.ap->setMcpAltitude(float(MCP_FT));
        const CrossingFlown f = b.fly();
        std::printf("%s: up to %.0f ft, %.0f ft over FIROM\n", o.name, f.highest, f.altitudeAtFirom);
        EXPECT_GT(f.highest, level - 1500) << "held down by a climb constraint";
        EXPECT_NEAR(f.altitudeAtFirom, 8000, 150);
        EXPECT_FALSE(f.disconnected);
        EXPECT_EQ(f.pitchModeAtFirom, PITCH_VNAV);
    }
}

namespace {

// The whole flight's fixes on UY300 and SOVIL's STAR (flight.sql).
const GeoPoint KAT{47.059144, 7.907842};
const GeoPoint SOVIL{47.985986, 8.792467};

// The closest the aircraft came to a fix, its altitude and pitch mode there.
struct Passage {
    GeoPoint fix;
    double nm = 1e9, feet = 0;
    int pitchMode = 0;
};

// The bundled whole flight flown to the top of its climb: level at FL220 on
// UY300 in VNAV and LNAV on CMD A, KAT 51 NM ahead, the STAR's SOVIL (at or
// below 15000 ft) and LARIK (10000 ft) beyond it. The leg to KAT held T/C
// while the climb was predicted, and keeps the climb's mark from then.
class WholeFlightCruise {
public:
    WholeFlightCruise() : fms(nullptr) {
        const ScenarioOutcome climb = runScenario(bed, wholeFlightToTopOfClimb() + "run 5\n");
        EXPECT_TRUE(climb.ok) << climb.error;
        EXPECT_EQ(climb.failures, 0) << climb.out;
        fms = bed.aircraft()->fms();
    }
    // Scenario lines run on the bed; their failures are the test's.
    void cdu(const std::string& lines) { runLines(bed, lines); }
    double toKat() { return host::distanceNm(bed.sim().world().flight.state.position, KAT); }
    // The MCP down to 10000 ft (LARIK's), "/18000" typed on KAT's line of
    // RTE LEGS and EXEC.
    void typeAtKat() {
        const FlightPlan& plan = fms->route.actFpl;
        int line = 0;
        for (int i = plan.activeLegIndex; i < plan.legCount() && line == 0; ++i)
            if (plan.legs[i].wpt.ident == "KAT") line = i - plan.activeLegIndex + 1;
        ASSERT_TRUE(line >= 1 && line <= 5);
        katLeg = plan.activeLegIndex + line - 1;
        cdu("call autopilot adjustAltitude -12000\ncdu key LEGS\nrun 0.2\ncdu type /18000\ncdu key " +
            std::to_string(line) + "R\nrun 0.2\ncdu key EXEC\nrun 3\n"
            "expect cdu " + std::to_string(2 * line) + " KAT           ???" "/18000\n");
    }
    // NM along the active plan from T/D to KAT.
    double topOfDescentBeforeKat() const {
        const FlightPlan& plan = fms->route.actFpl;
        double kat = 0;
        for (int i = 0; i < plan.legCount(); ++i) {
            kat += plan.legs[i].distance;
            if (plan.legs[i].wpt.ident == "KAT") break;
        }
        return kat - fms->actPerf.summaries[0].topOfDescent.distance;
    }
    // Runs the lines watching the passages of the fixes and the messages shown.
    void fly(const std::string& lines, std::vector<Passage>& passages) {
        const ScenarioOutcome flown = runScenario(bed, lines, [&](host::Scenario& scenario) {
            scenario.setWatch("passages", [&](host::Simulator& sim) {
                const host::FlightState& state = sim.world().flight.state;
                for (Passage& p : passages) {
                    const double nm = host::distanceNm(state.position, p.fix);
                    if (nm < p.nm) p = {p.fix, nm, state.altitude, bed.aircraft()->autopilot()->pitchMode};
                }
                if (katLeg >= 0 && fms->route.actFpl.activeLegIndex > katLeg) {
                    const double past = host::distanceNm(state.position, KAT);
                    if (past <= 3) lowestPastKat = std::min(lowestPastKat, state.altitude);
                    if (levelPastKatNm < 0 && std::abs(state.verticalSpeed) <= 100) levelPastKatNm = past;
                }
                for (const CduMessage& m : fms->messages) {
                    disconnected |= m.text == "VNAV DISCONNECT" || m.text == "OVERSPEED DISCONNECT";
                    unachievable |= m.text == "DES PATH UNACHIEVABLE";
                }
                return std::string();
            });
        });
        EXPECT_TRUE(flown.ok) << flown.error;
        EXPECT_EQ(flown.failures, 0) << flown.out;
    }

    TestBed bed;
    Fms* fms;
    int katLeg = -1;  // KAT's leg, once typed on
    // Past KAT: where the vertical speed first came within 100 fpm of level
    // (NM), and the lowest altitude in the first 3 NM.
    double levelPastKatNm = -1, lowestPastKat = 1e9;
    bool disconnected = false;  // "VNAV DISCONNECT" or "OVERSPEED DISCONNECT" seen
    bool unachievable = false;  // "DES PATH UNACHIEVABLE" seen
};

}  // namespace

// At the top of the whole flight's climb "/18000" typed on KAT's line, 51 NM
// ahead: the descent is laid from KAT, its phase the descent's, though its
// leg keeps the climb's mark. T/D comes a 3-degree path before it, the DES
// page names it, and VNAV crosses it at 18000 ft, levels off as the path goes
// on level to its T/D for SOVIL, then comes down to SOVIL. The level-off
// straddles KAT: captured 1 NM before it, as far out as the autopilot's
// capture range reaches, it crossed KAT 100 ft high and came level 1.5 NM
// past it.
TEST(CrossingAltitudeFlight, TypedBeforeAnArrivalsOwnIsCrossedAtIt) {
    WholeFlightCruise b;
    ASSERT_TRUE(b.fms);
    const double katNm = b.toKat();
    b.typeAtKat();
    b.cdu("cdu key DES\nrun 0.2\n"
          "expect cdu 3 | TGT SPD          TO KAT|\n"
          "expect cdu 6 |240/10000      KAT/18000|\n");
    std::printf("KAT %.1f NM ahead, T/D %.1f NM before it\n", katNm, b.topOfDescentBeforeKat());
    EXPECT_NEAR(b.topOfDescentBeforeKat(), distanceForAltitudeChange(22000, 18000, 3.0f), 1.0);

    std::vector<Passage> passages = {{KAT}, {SOVIL}};
    b.fly("wait flight altitude < 21000 900\n"
          "cdu key DES\nrun 0.2\n"
          "expect cdu 1 | E/D ALT          AT KAT|\n"
          "expect cdu 3 | TGT SPD          TO KAT|\n"
          "wait flight altitude < 14500 1500\n",  // past SOVIL, on down to LARIK
          passages);
    std::printf("KAT passed %.2f NM off at %.0f ft, SOVIL %.2f NM off at %.0f ft\n", passages[0].nm,
                passages[0].feet, passages[1].nm, passages[1].feet);
    std::printf("level %.2f NM past KAT, no lower than %.0f ft\n", b.levelPastKatNm, b.lowestPastKat);
    EXPECT_LT(passages[0].nm, 0.2);
    EXPECT_NEAR(passages[0].feet, 18000, 100) << "KAT";
    EXPECT_EQ(passages[0].pitchMode, PITCH_VNAV);
    EXPECT_GE(b.levelPastKatNm, 0) << "never level past KAT";
    EXPECT_LT(b.levelPastKatNm, 1.0) << "levelled off long after KAT";
    EXPECT_GT(b.lowestPastKat, 18000 - 50) << "a dip below KAT's altitude";
    // SOVIL at or below 15000 ft: the path reaches it some 100 ft high, as
    // the whole flight measures.
    EXPECT_LT(passages[1].feet, 15000 + 150) << "SOVIL";
    EXPECT_GT(passages[1].feet, 14000) << "SOVIL";
    EXPECT_EQ(passages[1].pitchMode, PITCH_VNAV);
    EXPECT_FALSE(b.disconnected);
    EXPECT_FALSE(b.unachievable);
}

// "/18000" typed on KAT's line 4 NM before it, level at FL220: 4000 ft in
// 4 NM asks more than 7 degrees. T/D lies behind: the descent begins at
// once, the CDU says so ("DES PATH UNACHIEVABLE") and VNAV goes down as it
// can, over KAT well above 18000 ft.
TEST(CrossingAltitudeFlight, TypedBeforeAnArrivalsOwnOutOfReachIsAnnounced) {
    WholeFlightCruise b;
    ASSERT_TRUE(b.fms);
    for (double t = 0; t < 900 && b.toKat() > 4.0; t += 0.05) b.bed.frame(0.05);
    ASSERT_LE(b.toKat(), 4.0);
    b.typeAtKat();
    std::vector<Passage> passages = {{KAT}};
    b.fly("wait flight altitude < 19000 300\n", passages);
    std::printf("typed /18000 at KAT 4 NM before it: %.0f ft over it, announced %d\n", passages[0].feet,
                int(b.unachievable));
    EXPECT_TRUE(b.unachievable);
    EXPECT_GT(passages[0].feet, 18000 + 1000) << "out of reach";
    EXPECT_FALSE(b.disconnected);
}

// "/8000" typed at FIROM in cruise at FL150 (ZFW 110, CI 50), the MCP at
// 5000 ft: past FIROM no constraint is left, and VNAV goes on down at the
// descent speed (its speed descent, at idle) from the level-off at FIROM,
// some 10 kt slow. It gains the speed at no more than 1.4 times the rate of
// the plan's path angle: with the level change's full demand for speed it
// dived at -2400 fpm.
TEST(CrossingAltitudeFlight, PastTheLastConstraintTheDescentGainsItsSpeedWithoutADive) {
    CrossingFlight b(CRUISE_FT, 5000, {"110.0", "50", ""});
    b.typeAtFirom("/8000");
    b.flyUntil(1200, [&] { return b.pastFirom() >= 0; }, [] {});
    ASSERT_GE(b.pastFirom(), 0);
    const double firomFeet = b.world().flight.state.altitude;
    double steepest = 0, steepestShare = 0, now = 0;
    b.flyUntil(
        90, [] { return false; },
        [&] {
            now += 0.05;
            const host::FlightState& s = b.world().flight.state;
            const double nominal = nominalPathRate(*b.aircraft, b.fms.route.actFpl.defaultPathAngle);
            steepest = std::min(steepest, s.verticalSpeed);
            steepestShare = std::max(steepestShare, s.verticalSpeed / nominal);
        });
    std::printf("past FIROM (crossed at %.0f ft): %.0f fpm at the steepest, %.2f of the path angle's rate; now "
                "%.0f ft, %.1f kt, pitch mode %d\n",
                firomFeet, steepest, steepestShare, b.world().flight.state.altitude,
                double(indicatedAirspeed(b.aircraft)), b.ap->pitchMode);
    EXPECT_NEAR(firomFeet, 8000, 100) << "over FIROM";
    EXPECT_LE(steepestShare, PathDescentBounds::STEEPEST_SHARE);
    EXPECT_LT(b.world().flight.state.altitude, firomFeet - 1000) << "going on down";
    EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV);
}
