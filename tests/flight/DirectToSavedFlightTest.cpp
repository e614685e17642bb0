// A flight saved on a direct leg and loaded in a fresh run goes on on that
// leg, on the path it was flying, with LNAV engaged: saved in the direct
// leg's start turn, after it, and on a direct leg to a fix off the route.
// Flown on the whole flight's database through the CDU, saved and loaded by
// the host as a user does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fms/Fms.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// East of UY300 between KAT and MUDEK, heading away from MUDEK: DIRECT TO
// MUDEK is a right turn of about 85 degrees, and DIRECT TO TAL a minute
// and a half later one of about 50.
const char* const DIRECT_TO_START_ENTRY = "N4715.0E00839.0";
const char* const DIRECT_TO_START = "47.25 8.65";

// logic734 on ground power on a strip beneath the start, the IRSs aligned
// there (the FMS position follows the IRSs' motion, not a jump of the world),
// the engines running; the route XVEN RALON UY300 SOVIL XTAL executed.
std::string readyBeneathTheStart() {
    return std::string("navdb flight.sql\n"
                       "runway ") +
           DIRECT_TO_START + " 250 1500\n" + kOnGroundPower + irsAlignedAt(DIRECT_TO_START_ENTRY) +
           kEnginesOnTheGenerators +
           "cdu key RTE\n"
           "cdu type XVEN\n"
           "cdu key 1L\n"
           "cdu type XTAL\n"
           "cdu key 1R\n"
           "cdu key NEXT_PAGE\n"
           "cdu type RALON\n"
           "cdu key 1R\n"
           "cdu type UY300\n"
           "cdu key 2L\n"
           "cdu type SOVIL\n"
           "cdu key 2R\n"
           "cdu key 6R\n"
           "run 0.2\n"
           "cdu key EXEC\n"
           "run 0.2\n"
           // Airborne at FL180 and 280 kt, CMD A holding the level, the A/T the speed.
           "set aircraft parkingbrake 0\n"
           "call autopilot toggleFd1\n"
           "call autopilot toggleFd2\n"
           "call autopilot toggleAtArm\n"
           "call autopilot adjustAltitude 18000\n"
           "call autopilot adjustIas 170\n"
           "fly 18000 280 250 " +
           DIRECT_TO_START +
           "\n"
           "run 2\n"
           "call autopilot setApA 1\n"
           "call autopilot pressAltHold\n"
           "call autopilot pressSpeed\n"
           "run 2\n";
}

// DIRECT TO on the LEGS page and EXEC.
std::string directTo(const char* fix) {
    return std::string("cdu key DIR_INTC\n"
                       "cdu type ") +
           fix +
           "\n"
           "cdu key 6L\n"
           "cdu key EXEC\n"
           "run 0.2\n";
}

// What a run shows of the flight on its active leg.
struct OnLeg {
    std::string fix;  // the active leg's
    int piece = 0;    // of its path, flown now
    bool lnav = false;
    host::GeoPoint position;
    std::vector<PathSegment> path;  // the active leg's
};

OnLeg onLeg(TestBed& bed) {
    OnLeg o;
    const FlightPlan& plan = bed.aircraft()->fms()->route.actFpl;
    if (plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount()) {
        const FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
        o.fix = leg.isDiscontinuity() ? "(discontinuity)" : leg.wpt.ident;
        o.path = leg.path;
        o.piece = leg.carriedValue;
    }
    o.lnav = autopilotRollMode(bed.aircraft()) == ROLL_LNAV;
    o.position = bed.sim().world().flight.state.position;
    return o;
}

// The piece flown is the direct leg's start turn (after the straight piece
// where the roll into it begins), or lies beyond it.
bool inTheStartTurn(const OnLeg& o) {
    return o.piece >= 0 && o.piece < int(o.path.size()) && o.path[o.piece].turnDirection != TURN_NONE;
}
bool pastTheStartTurn(const OnLeg& o) {
    for (int k = 0; k < o.piece && k < int(o.path.size()); ++k)
        if (o.path[k].turnDirection != TURN_NONE) return true;
    return false;
}

struct SavedCase {
    const char* name;
    std::string flight;  // the saved file's text
    OnLeg atSave;        // just before the save
    OnLeg later;         // the flight flown on for FLOWN_ON seconds
};

constexpr double FLOWN_ON = 45.0;

}  // namespace

TEST(DirectToSavedFlight, ResumesOnTheDirectLegsPathWithLnavEngaged) {
    std::vector<SavedCase> cases = {{"in the start turn to MUDEK", {}, {}, {}},
                                    {"after the turn to MUDEK", {}, {}, {}},
                                    {"after the turn to TAL, off the route", {}, {}, {}}};
    {
        TestBed bed;
        auto saveAndFlyOn = [&](SavedCase& c, const char* file) {
            c.atSave = onLeg(bed);
            runLines(bed, std::string("save flight ") + file + "\n");
            c.flight = bed.folder().read(file);
            runLines(bed, "run " + std::to_string(FLOWN_ON) + "\n");
            c.later = onLeg(bed);
        };
        runLines(bed, readyBeneathTheStart() + directTo("MUDEK") + "call autopilot pressLnav\nrun 10\n");
        ASSERT_EQ(onLeg(bed).fix, "MUDEK");
        ASSERT_TRUE(onLeg(bed).lnav);
        ASSERT_TRUE(inTheStartTurn(onLeg(bed))) << "still in the start turn";
        saveAndFlyOn(cases[0], "turn.flt");
        // The turn of 98 degrees at 365 kt is flown on its arc to its roll
        // out, 66 s after LNAV was engaged.
        runLines(bed, "run 20\n");
        ASSERT_TRUE(pastTheStartTurn(onLeg(bed))) << "the start turn flown";
        saveAndFlyOn(cases[1], "after.flt");
        runLines(bed, directTo("TAL") + "run 60\n");
        ASSERT_TRUE(pastTheStartTurn(onLeg(bed))) << "the start turn flown";
        saveAndFlyOn(cases[2], "offroute.flt");
    }
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.atSave.fix, c.later.fix) << "the saved run flew on on the same leg";
        ASSERT_TRUE(c.later.lnav);
        TestBed bed;
        bed.folder().write("saved.flt", c.flight);
        runLines(bed,
            "navdb flight.sql\n"
            "start\n"
            "load flight saved.flt\n"
            "run 0.1\n");
        const OnLeg loaded = onLeg(bed);
        EXPECT_EQ(loaded.fix, c.atSave.fix);
        EXPECT_EQ(loaded.piece, c.atSave.piece);
        ASSERT_EQ(loaded.path.size(), c.atSave.path.size());
        for (std::size_t k = 0; k < loaded.path.size(); ++k) {
            EXPECT_LT(host::distanceNm({loaded.path[k].startLatitude, loaded.path[k].startLongitude},
                                       {c.atSave.path[k].startLatitude, c.atSave.path[k].startLongitude}),
                      0.01)
                << "piece " << k << "'s start";
            EXPECT_LT(host::distanceNm({loaded.path[k].endLatitude, loaded.path[k].endLongitude},
                                       {c.atSave.path[k].endLatitude, c.atSave.path[k].endLongitude}),
                      0.01)
                << "piece " << k << "'s end";
        }
        for (double t = 0; t < FLOWN_ON; t += 1.0) {
            runLines(bed, "run 1\n");
            const OnLeg now = onLeg(bed);
            ASSERT_TRUE(now.lnav) << "LNAV left " << t + 1 << " s after the load";
            ASSERT_EQ(now.fix, c.atSave.fix) << t + 1 << " s after the load";
        }
        EXPECT_LT(host::distanceNm(onLeg(bed).position, c.later.position) * host::kFeetPerNm, 300)
            << "where the saved run flew on to";
    }
}
