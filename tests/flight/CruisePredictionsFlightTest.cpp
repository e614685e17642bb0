// The predictions a crew reads in the climb and the cruise, on routes typed
// on the CDU and flown in the simulator's world on CMD A in LNAV and VNAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/IAutopilot.h"
#include "module/IAircraft.h"
#include "module/SystemQueries.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// logic734 on ground power on a strip beneath where the flight will be
// placed in the air (the FMS position follows the IRSs' motion, not a jump
// of the world), the IRSs aligned there, the engines running, 20000 lb in
// the wing tanks (so that 10000 lb can burn and the cruise still reach
// XTAL). The position as POS INIT takes it, and as "fly" takes it.
std::string alignedBeneath(const char* positionEntry, const char* latitudeLongitude) {
    return std::string("navdb flight.sql\n"
                       "perf learned\n"
                       "variation 2\n"
                       "wind 330 12\n"
                       "runway ") +
           latitudeLongitude +
           " 30 1500\n"
           "set fuel 1 10000\n"
           "set fuel 2 10000\n" +
           kOnGroundPower + irsAlignedAt(positionEntry, "XVEN") + kEnginesOnTheGenerators;
}

// Where the flights begin: on the way to RALON, and between BEKOS and KAT.
const char* const BEFORE_RALON_ENTRY = "N4545.0E00642.6";
const char* const BEFORE_RALON = "45.75 6.71";
const char* const BEFORE_KAT_ENTRY = "N4648.0E00739.6";
const char* const BEFORE_KAT = "46.80 7.66";

// XVEN to XTAL typed on RTE and LEGS: RALON, BEKOS, KAT and nothing after,
// so that the plan ends 100 NM short of XTAL and T/D lies beyond its last
// fix.
const char* const ROUTE_ENDING_AT_KAT =
    "cdu key RTE\n"
    "cdu type XVEN\n"
    "cdu key 1L\n"
    "cdu type XTAL\n"
    "cdu key 1R\n"
    "run 0.2\n"
    "cdu key LEGS\n"
    "cdu type RALON\n"
    "cdu key 1L\n"
    "cdu type BEKOS\n"
    "cdu key 2L\n"
    "cdu type KAT\n"
    "cdu key 3L\n"
    "run 0.2\n"
    "cdu key RTE\n"
    "cdu key 6R\n"
    "run 0.2\n"
    "cdu key EXEC\n"
    "run 0.2\n";

// PERF INIT: ZFW 100.0, reserves 5.0, the cost index and cruise level given.
std::string perfInit(int costIndex, int flightLevel) {
    return perfInitKeys("FL" + std::to_string(flightLevel), costIndex) + "expect call fms isExecLit 0\n";
}

// In the air at flightLevel on the way to `to`, 280 kt, placed at lat/lon:
// DIRECT TO on LEGS, CMD A, LNAV and VNAV engaged with the MCP at the
// higher of the level and mcpAltitude, then set to mcpAltitude.
std::string flyingTo(const char* to, int flightLevel, const char* latitudeLongitude, int mcpAltitude) {
    const int feet = flightLevel * 100;
    const int engagedAt = std::max(feet, mcpAltitude);
    return std::string("set aircraft parkingbrake 0\n"
                       "call autopilot toggleFd1\n"
                       "call autopilot toggleFd2\n"
                       "call autopilot toggleAtArm\n"
                       "call autopilot adjustAltitude ") +
           std::to_string(engagedAt) + "\nfly " + std::to_string(feet) + " 280 30 " + latitudeLongitude +
           "\n"
           "run 2\n"
           "cdu key LEGS\n"
           "cdu type " +
           to +
           "\n"
           "cdu key 1L\n"
           "run 0.2\n"
           "cdu key EXEC\n"
           "run 0.2\n"
           "call autopilot setApA 1\n"
           "call autopilot pressLnav\n"
           "call autopilot pressVnav\n"
           "run 5\n"
           "expect call autopilot getRollMode 3\n"
           "expect call autopilot getPitchMode 6\n"
           "call autopilot adjustAltitude " +
           std::to_string(mcpAltitude - engagedAt) + "\n";
}

// A row of the screen with the degree sign as one character, so that
// columns count as on the CDU.
std::string cduColumns(std::string row) {
    for (size_t at; (at = row.find("\xC2\xB0")) != std::string::npos;) row.replace(at, 2, "^");
    return row;
}

// "hhmm.t" as seconds of the day (the tenth truncated, as shown).
double tenthsTime(const std::string& text) {
    return std::stoi(text.substr(0, 2)) * 3600.0 + std::stoi(text.substr(2, 2)) * 60.0 +
           std::stoi(text.substr(5, 1)) * 6.0;
}

class CruisePredictions : public ::testing::Test {
protected:
    void fly(const std::string& lines) {
        const ScenarioOutcome outcome = runScenario(bed, lines);
        ASSERT_TRUE(outcome.ok) << outcome.error;
        ASSERT_EQ(outcome.failures, 0) << outcome.out;
    }
    // The 14 rows after pressing a page key (and a moment's run).
    std::vector<std::string> page(const std::string& key) {
        const ScenarioOutcome outcome = runScenario(bed, "cdu key " + key + "\nrun 0.1\nprint cdu\n");
        EXPECT_TRUE(outcome.ok) << outcome.error;
        std::vector<std::string> rows = cduRows(outcome.out);
        for (std::string& row : rows) row = cduColumns(row);
        EXPECT_EQ(rows.size(), 14u) << outcome.out;
        rows.resize(14);
        return rows;
    }
    // The simulator's zulu time of day now, s.
    double zuluNow() {
        int day = 0, month = 0, year = 0;
        double second = 0;
        bed.sim().date().at(bed.sim().simTime(), day, month, year, second);
        return second;
    }
    double groundSpeed() { return bed.sim().world().flight.state.groundSpeed; }
    // DES's "TO T/D" row, its time and distance.
    std::string topOfDescentOnDes() {
        const std::vector<std::string> rows = page("DES");
        EXPECT_EQ(rows[3].substr(18), "TO T/D") << rows[3];
        EXPECT_EQ(rows[4].substr(16, 2), "Z/") << rows[4];
        return rows[4];
    }
    // Flies on until T/D: the zulu time there, VNAV's descent begun or, where
    // T/D lies beyond the last fix, the time that fix is passed and the rest
    // at the ground speed then.
    double whenTopOfDescentIsReached() {
        const FlightPlan& plan = fms().route.actFpl;
        const int last = plan.legCount() - 1;
        for (int i = 0; i < 4000 && plan.activeLegIndex <= last && !fms().actPerf.descentPhase; ++i) fly("run 1\n");
        if (fms().actPerf.descentPhase) return zuluNow();
        EXPECT_GT(plan.activeLegIndex, last) << "the last fix passed";
        double atLast = 0.0;
        for (const FlightPlanLeg& leg : plan.legs) atLast += leg.distance;
        const double beyond = fms().actPerf.summaries[0].topOfDescent.distance - atLast;
        EXPECT_GT(beyond, 0.0) << "T/D beyond the last fix";
        return zuluNow() + beyond / groundSpeed() * 3600.0;
    }
    Fms& fms() { return *bed.aircraft()->fms(); }

    TestBed bed;
};

// The economy cruise and descent speeds are the table's at the gross weight
// of now (the tanks and the zero-fuel weight): 10000 lb taken out of the
// tanks at FL250 with cost index 50 moves CRZ's and DES's targets from the
// weight EXEC was pressed at to the table's values at 110000 lb.
TEST_F(CruisePredictions, EconomyCruiseAndDescentSpeedsFollowTheFuelOnBoard) {
    fly(alignedBeneath(BEFORE_RALON_ENTRY, BEFORE_RALON) + ROUTE_ENDING_AT_KAT + perfInit(50, 250) +
        flyingTo("RALON", 250, BEFORE_RALON, 10000) +
        // DES shows its target with the speed descent selected.
        "cdu key DES\nrun 0.1\ncdu key 5R\nrun 0.1\ncdu key EXEC\nrun 10\n");
    const FmsParser& parser = fms().parser;
    auto table = [&](float altitude, float weight, bool mach) {
        float cas = 0.0f, m = 0.0f;
        fms().perf.econSpeeds(50, altitude, weight, cas, m);
        return mach ? parser.formatMachText(std::min(m, 0.809f))
                    : parser.formatThreeDigits(std::int32_t(std::min(cas, 335.0f)));
    };
    const double atExec = fms().actPerf.referenceGrossWeight;
    ASSERT_NEAR(atExec, 120000.0, 1000.0);
    ASSERT_NE(table(25000, float(atExec), true), table(25000, 110000, true)) << "the weights' Mach differ";

    fly("set fuel 1 5000\nset fuel 2 5000\nrun 70\n");
    const float now = float(fuelOnBoardLb(bed.aircraft()) + fms().actPerf.zeroFuelWeight);
    ASSERT_NEAR(now, 110000.0f, 300.0f);
    // CRZ: whichever of CAS or Mach governs.
    const std::string cruise = page("CRZ")[4].substr(0, 4);
    const bool machShown = cruise[0] == '.';
    EXPECT_EQ(cruise, machShown ? table(25000, now, true) : table(24800, now, false) + " ")
        << "CRZ at " << now << " lb; at EXEC's weight it would read " << table(25000, float(atExec), true);
    // DES: CAS/Mach, the CAS from 24800 ft and the Mach from the cruise level.
    EXPECT_EQ(page("DES")[4].substr(0, 8), table(24800, now, false) + "/" + table(25000, now, true));
}

// A FIX INFO circle of 10 NM around BEKOS, crossed on the leg to BEKOS: its
// ETA is the time at the crossing, DTG away at the ground speed, both while
// the crossing lies on the leg after the active one and once the leg to
// BEKOS is active: within the display's steps (DTG in whole NM at about
// 6 NM a minute, the ETA in truncated tenths of a minute) and a few seconds.
TEST_F(CruisePredictions, FixInfoCrossingIsTimedWhereItIsCrossed) {
    fly(alignedBeneath(BEFORE_RALON_ENTRY, BEFORE_RALON) + ROUTE_ENDING_AT_KAT + perfInit(50, 250) +
        flyingTo("RALON", 250, BEFORE_RALON, 10000) +
        "cdu key FIX\n"
        "run 0.1\n"
        "cdu type BEKOS\n"
        "cdu key 1L\n"
        "run 0.1\n"
        "cdu type /10\n"
        "cdu key 2L\n"
        "run 1\n");
    auto activeFix = [&] {
        const FlightPlan& plan = fms().route.actFpl;
        return plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount()
                   ? plan.legs[plan.activeLegIndex].wpt.ident
                   : std::string();
    };
    struct Moment {
        const char* what;
        const char* activeFix;
    };
    const Moment moments[] = {{"on the leg after the active one", "RALON"}, {"on the active leg", "BEKOS"}};
    for (const Moment& m : moments) {
        for (int i = 0; i < 60 && activeFix() != m.activeFix; ++i) fly("run 10\n");
        ASSERT_EQ(activeFix(), m.activeFix) << m.what;
        // A prediction run with the aircraft where it is now.
        fly("run 70\n");
        ASSERT_EQ(activeFix(), m.activeFix) << m.what;
        const std::vector<std::string> rows = page("FIX");
        // "RAD/ DIS ETA   DTG   ALT": "210/10  hhmm.t  dd FL250".
        const std::string& row = rows[4];
        ASSERT_EQ(row.substr(0, 6), "210/10") << m.what << ": " << row;
        ASSERT_GE(row.size(), 18u) << m.what << ": " << row;
        const double toGo = std::stod(row.substr(14, 4));
        EXPECT_GT(toGo, 1.0) << m.what << ": " << row;
        const double due = zuluNow() + toGo / groundSpeed() * 3600.0;
        EXPECT_NEAR(tenthsTime(row.substr(8, 6)), due, 12.0) << m.what << ": " << row;
    }
}

// The company route with its arrival at FL220, cost index 45, as the whole
// flight flies it: T/D lies on the leg from MUDEK to SOVIL (at or below
// 15000 ft). Before T/D that leg is flown level at FL220 and after it down
// the descent's own path, so its predicted time is the time it takes, and
// its path angle is the plan's descent angle that the descent laid there
// (MUDEK has no constraint of its own), which VNAV flies.
TEST_F(CruisePredictions, LegHoldingTopOfDescentIsLevelUpToIt) {
    fly(alignedBeneath(BEFORE_KAT_ENTRY, BEFORE_KAT) + kCompanyRouteWithArrival + perfInit(45, 220) +
        flyingTo("KAT", 220, BEFORE_KAT, 10000) + "run 5\n");
    const FlightPlan& plan = fms().route.actFpl;
    auto legOf = [&](const char* ident) {
        for (int i = 0; i < plan.legCount(); ++i)
            if (plan.legs[i].wpt.ident == ident) return i;
        return -1;
    };
    const int sovil = legOf("SOVIL");
    ASSERT_GT(sovil, 0);
    ASSERT_LT(sovil + 1, plan.legCount());
    auto startOf = [&](int leg) {
        double d = 0.0;
        for (int i = 0; i < leg; ++i) d += plan.legs[i].distance;
        return d;
    };
    // Predicted on the way to KAT, two legs before.
    fly("run 60\n");
    ASSERT_EQ(plan.activeLegIndex, legOf("KAT"));
    const double topOfDescent = fms().actPerf.summaries[0].topOfDescent.distance;
    ASSERT_GT(topOfDescent, startOf(sovil)) << "T/D on the leg to SOVIL";
    ASSERT_LT(topOfDescent, startOf(sovil + 1)) << "T/D on the leg to SOVIL";
    EXPECT_NEAR(plan.legs[sovil].vnav.pathAngle, plan.defaultPathAngle, 0.01) << "the angle the descent is flown at";
    const double predicted = plan.legs[sovil].time;
    const double length = plan.legs[sovil].distance;

    // Flown: from MUDEK to SOVIL, in VNAV.
    double entered = -1.0;
    for (int i = 0; i < 2000 && plan.activeLegIndex <= sovil; ++i) {
        fly("run 1\n");
        if (entered < 0.0 && plan.activeLegIndex == sovil) entered = bed.sim().simTime();
    }
    ASSERT_GE(entered, 0.0);
    ASSERT_EQ(plan.activeLegIndex, sovil + 1);
    const double flown = bed.sim().simTime() - entered;
    EXPECT_NEAR(predicted, flown, 0.1 * flown) << "the leg to SOVIL, " << length << " NM";
    EXPECT_EQ(bed.root()->getAutopilot()->getPitchMode(), 6) << "VNAV";
}

// In a steady cruise at FL250 the time to T/D that CRZ, DES and PROGRESS
// show is the distance they show at the ground speed, read every 30 s while
// the distance falls by 3 NM a read, so that it moves as smoothly as they
// do: within the display's own steps (the distance in whole NM at about
// 6 NM a minute, the time in truncated tenths of a minute, whole minutes on
// PROGRESS) and a few seconds more. T/D lies beyond the last fix, where no
// leg holds it.
TEST_F(CruisePredictions, TimeToTopOfDescentIsItsDistanceAtTheGroundSpeed) {
    fly(alignedBeneath(BEFORE_RALON_ENTRY, BEFORE_RALON) + ROUTE_ENDING_AT_KAT + perfInit(50, 250) +
        flyingTo("RALON", 250, BEFORE_RALON, 10000) + "run 60\n");
    struct Page {
        const char* key;
        int row;
        int timeColumn, timeLength;  // hhmm.t or hhmm
        int distanceColumn;          // right-aligned, 3 characters ending at +2
        double tolerance;            // s, the display's steps and a few seconds
    };
    const Page pages[] = {
        {"CRZ", 4, 10, 6, 19, 12.0},
        {"DES", 4, 10, 6, 19, 12.0},
        {"PROG", 10, 0, 4, 7, 66.0},
    };
    for (int i = 0; i < 12; ++i) {
        fly("run 30\n");
        for (const Page& p : pages) {
            const std::vector<std::string> rows = page(p.key);
            const std::string& row = rows[p.row];
            ASSERT_GE(row.size(), size_t(p.distanceColumn + 5)) << p.key << ": " << row;
            const std::string time = row.substr(p.timeColumn, p.timeLength);
            const double distance = std::stod(row.substr(p.distanceColumn, 3));
            const double shown = p.timeLength == 6
                                     ? tenthsTime(time)
                                     : std::stoi(time.substr(0, 2)) * 3600.0 + std::stoi(time.substr(2)) * 60.0;
            const double due = zuluNow() + distance / groundSpeed() * 3600.0;
            EXPECT_NEAR(shown, due, p.tolerance) << p.key << " read " << i << ": " << row << " at "
                                                 << groundSpeed() << " kt";
        }
    }
}

// DES shows T/D's time while climbing too: with T/C beyond the current leg,
// LNAV's time to the leg's fix and the prediction beyond it. What comes
// true is the time VNAV begins the descent or, where T/D lies beyond the
// last fix, the time that fix is passed and the rest at the ground speed
// then: within a minute of the time read 15 to 20 minutes before.
// - Just after a DIRECT TO RALON, climbing to FL250: T/D lies beyond KAT,
//   the last fix, 100 NM short of XTAL.
TEST_F(CruisePredictions, TimeToTopOfDescentReadInTheClimbComesTrue) {
    fly(alignedBeneath(BEFORE_RALON_ENTRY, BEFORE_RALON) + ROUTE_ENDING_AT_KAT + perfInit(50, 250) +
        flyingTo("RALON", 160, BEFORE_RALON, 25000) + "run 100\n");
    ASSERT_EQ(fms().actPerf.cruisePhase, 0) << "climbing";
    ASSERT_EQ(fms().route.actFpl.activeLegIndex, 0) << "on the way to RALON";
    const std::string row = topOfDescentOnDes();
    EXPECT_NEAR(tenthsTime(row.substr(10, 6)), whenTopOfDescentIsReached(), 60.0) << row;
}

// - Halfway along the leg from RALON to BEKOS, climbing from 10000 ft to
//   FL330: the predictions ran with the aircraft somewhere on that leg.
TEST_F(CruisePredictions, TimeToTopOfDescentReadHalfwayAlongALegComesTrue) {
    fly(alignedBeneath(BEFORE_RALON_ENTRY, BEFORE_RALON) + ROUTE_ENDING_AT_KAT + perfInit(50, 330) +
        flyingTo("RALON", 100, BEFORE_RALON, 33000) + "run 1\n");
    const FlightPlan& plan = fms().route.actFpl;
    for (int i = 0; i < 900 && !(plan.activeLegIndex == 1 && fms().lnavState.distanceToGo < 18.0); ++i)
        fly("run 1\n");
    ASSERT_EQ(plan.activeLegIndex, 1) << "on the way to BEKOS";
    ASSERT_EQ(fms().actPerf.cruisePhase, 0) << "climbing";
    const std::string row = topOfDescentOnDes();
    EXPECT_NEAR(tenthsTime(row.substr(10, 6)), whenTopOfDescentIsReached(), 60.0) << row;
}

}  // namespace
