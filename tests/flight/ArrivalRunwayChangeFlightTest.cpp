// A runway or approach changed on ARRIVALS once the arrival is built keeps
// the STAR the route flies whole: its fixes, its own constraints where it
// met the approach being replaced, and its ACT mark. On the whole flight's
// database through the CDU, on the ground and airborne towards SOVIL.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// Between MUDEK and SOVIL, 14 NM before SOVIL: the IRSs are aligned on a
// strip there and the flight is placed above it.
const char* const BEFORE_SOVIL_ENTRY = "N4746.0E00837.0";
const char* const BEFORE_SOVIL = "47.7667 8.6167";

std::string readyWithTheArrival() {
    return std::string("navdb flight.sql\n"
                       "runway ") +
           BEFORE_SOVIL + " 30 1500\n" + kOnGroundPower +
           "call irs1 modeSelectorRight\n"
           "call irs1 modeSelectorRight\n"
           "call irs2 modeSelectorRight\n"
           "call irs2 modeSelectorRight\n"
           "run 10\n"
           "cdu key 6R\n"
           "cdu type " +
           BEFORE_SOVIL_ENTRY +
           "\n"
           "cdu key 4R\n"
           "run 150\n"
           "expect call irs1 isNavInvalid 0\n"
           // The company route XVEN-XTAL; the ILS 05, then the STAR SOV1B,
           // as the whole flight chooses them.
           "cdu key RTE\n"
           "cdu type XVEN-XTAL\n"
           "cdu key 2L\n"
           "run 0.2\n"
           "cdu key 6R\n"
           "run 0.2\n"
           "cdu key EXEC\n"
           "run 0.2\n"
           "cdu key DEP_ARR\n"
           "run 0.2\n"
           "cdu key 2R\n"
           "run 0.2\n"
           "cdu key 1R\n"
           "cdu key 1L\n"
           "run 0.2\n"
           "cdu key EXEC\n"
           "run 0.2\n"
           "expect cdu 2 SOV1B  <ACT><ACT> I05 05\n";
}

// ARRIVALS for XTAL loaded again, a line of its right column chosen (1R the
// ILS 05, 3R runway 23 after the ILS and runway 05), EXEC.
std::string arrivalChosenAgain(const char* key) {
    return std::string("cdu key DEP_ARR\n"
                       "run 0.2\n"
                       "cdu key 2R\n"
                       "run 0.2\n"
                       "cdu key ") +
           key +
           "\n"
           "run 0.2\n"
           "cdu key EXEC\n"
           "run 0.2\n";
}

// The plan from SOVIL to the runway, each fix with its speed and altitude
// constraint as the procedures gave them: "OSMAN 210/5000A".
std::string arrivalLegs(const FlightPlan& plan) {
    std::ostringstream text;
    bool from = false;
    for (const FlightPlanLeg& leg : plan.legs) {
        from = from || leg.wpt.ident == "SOVIL";
        if (!from) continue;
        if (text.tellp() > 0) text << ", ";
        if (leg.isDiscontinuity()) {
            text << "--";
            continue;
        }
        text << leg.wpt.ident << ' ';
        if (leg.vnav.speed > 0) text << leg.vnav.speed;
        text << '/';
        if (leg.vnav.altitudeValid) {
            text << leg.vnav.altitude;
            if (leg.vnav.altitudeType == ALTITUDE_AT_OR_ABOVE) text << 'A';
            if (leg.vnav.altitudeType == ALTITUDE_AT_OR_BELOW) text << 'B';
        }
        if (leg.wpt.kind == WAYPOINT_RUNWAY) break;
    }
    return text.str();
}

}  // namespace

TEST(ArrivalRunwayChange, KeepsTheStarsFixesConstraintsAndActMark) {
    // SOV1B: SOVIL at or below 15000 ft, LARIK at 10000 ft and 250 kt,
    // OSMAN at or above 5000 ft and 210 kt; the ILS 05 from OSMAN (5000 ft
    // or above, its final approach at 150 kt) by TALIF at 4000 ft.
    const std::string withTheIls = "SOVIL /15000B, LARIK 250/10000, OSMAN 150/5000A, TALIF 150/4000, RW05 150/1800";
    const std::string runway23 = "SOVIL /15000B, LARIK 250/10000, OSMAN 210/5000A, --, RW23 150/1800";
    struct Step {
        const char* what;
        std::string lines;
        const std::string& legs;
        const char* arrivalsRow;  // ARRIVALS' first line once loaded again
    } steps[] = {
        {"as built", "", withTheIls, "SOV1B  <ACT><ACT> I05 05"},
        {"on the ground, runway 23", arrivalChosenAgain("3R"), runway23, "SOV1B  <ACT>      I05 05"},
        {"on the ground, the ILS 05 again", arrivalChosenAgain("1R"), withTheIls, "SOV1B  <ACT><ACT> I05 05"},
        // Airborne, SOVIL the active leg.
        {"airborne, SOVIL active, runway 23",
         std::string("fly 15000 280 30 ") + BEFORE_SOVIL +
             "\nrun 5\ncdu key LEGS\ncdu type SOVIL\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
             arrivalChosenAgain("3R"),
         runway23, "SOV1B  <ACT>      I05 05"},
        {"airborne, the ILS 05 again", arrivalChosenAgain("1R"), withTheIls, "SOV1B  <ACT><ACT> I05 05"},
    };
    TestBed bed;
    const ScenarioOutcome ready = runScenario(bed, readyWithTheArrival());
    ASSERT_TRUE(ready.ok) << ready.error;
    ASSERT_EQ(ready.failures, 0) << ready.out;
    const Fms& fms = *bed.aircraft()->fms();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const ScenarioOutcome o = runScenario(bed, s.lines + "cdu key DEP_ARR\nrun 0.2\ncdu key 2R\nrun 0.2\n" +
                                                       "expect cdu 2 " + s.arrivalsRow + "\n");
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.failures, 0) << o.out;
        EXPECT_EQ(arrivalLegs(fms.route.actFpl), s.legs);
        EXPECT_EQ(fms.actPerf.star, "SOV1B");
        EXPECT_FALSE(fms.route.modPending);
    }
}
