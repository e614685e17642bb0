// DIRECT TO given while the aircraft is banked in a turn LNAV flies, keyed
// as a crew does it (DIR INTC, the fix, 6L, EXEC): one roll to the direct
// turn's bank, a steady turn and one roll-out onto the line to the fix, as
// from wings level. Closed loop in the simulator's world, the FMS finding its
// position from its IRSs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "guidance/AutopilotModes.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"
#include "tests/support/ScenarioRun.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace direct_to_banked {

using host::GeoPoint;

const GeoPoint ADLOX{47.2, 8.3};
const GeoPoint FIROM{47.8, 8.8};
const GeoPoint GAMUR{48.0, 8.6};

// After the DIRECT TO, until the track settles on the course to the fix:
// the LNAV watch's invariants broken, and how far the track strays from that
// course once it first comes within a degree of it.
struct BankedSeen {
    std::string broken;
    double beyond = 0;
};

struct BankedCase {
    const char* name;
    const char* fix;  // the DIRECT TO's: GAMUR, right of the track, or DCTGT, left of it
};

BankedSeen flyDirectToInTheHoldsTurn(const BankedCase& c) {
    const TurnsFlightLevel level{12000, 210, 0, 0, 0};
    const double course = host::courseDeg(ADLOX, FIROM);
    // Left of the track at the end of the turn outbound (about 180): a left
    // turn of about 120 degrees from a right bank.
    TurnsFlightBed b(level, host::travel(ADLOX, course, 20), course,
                     fixSql(71, "DCTGT", host::travel(FIROM, 60, 20)));
    b.keys("cdu key RTE\ncdu type XALP\ncdu key 1L\ncdu type XBRV\ncdu key 1R\nrun 0.2\n"
           "cdu key LEGS\ncdu type ADLOX\ncdu key 1L\ncdu type FIROM\ncdu key 2L\ncdu type GAMUR\ncdu key 3L\n"
           "cdu key RTE\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
           perfInitKeys("FL150") +
           "cdu key HOLD\nrun 0.2\ncdu key 6L\nrun 0.2\ncdu type FIROM\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
           "cdu key LEGS\nrun 0.2\n");
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV) << c.name;
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto inTheHold = [&](int phase) {
        if (plan.activeLegIndex >= plan.legCount() || !plan.legs[plan.activeLegIndex].isHold()) return false;
        const HoldRecord& h = plan.legs[plan.activeLegIndex].holding;
        return h.entered && h.holdPhase == phase;
    };
    // The end of the turn outbound: the roll-out due in a few seconds.
    b.flyUntil(900, [&] { return inTheHold(1); }, [] {});
    b.flyUntil(120, [&] {
        const double outbound = plan.legs[plan.activeLegIndex].holding.inboundCourse + 180;
        return !inTheHold(1) || std::fabs(headingDelta(float(outbound), float(b.world().flight.state.track))) < 20;
    }, [] {});
    BankedSeen seen;
    EXPECT_GT(b.world().flight.state.bank, 15) << c.name << ": banked in the hold's right turn";
    b.keys(std::string("cdu key DIR_INTC\ncdu type ") + c.fix + "\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    EXPECT_EQ(plan.legs[plan.activeLegIndex].wpt.ident, c.fix) << c.name;
    const GeoPoint fix{plan.legs[plan.activeLegIndex].wpt.latitude, plan.legs[plan.activeLegIndex].wpt.longitude};
    double settled = 0;
    bool reached = false;
    b.flyUntil(300, [&] { return settled > 20; }, [&] {
        const host::FlightState& s = b.world().flight.state;
        const double error = headingDelta(float(host::courseDeg(b.here(), fix)), float(s.track));
        if (std::fabs(error) < 1) reached = true;
        if (reached) seen.beyond = std::max(seen.beyond, double(std::fabs(error)));
        settled = reached && std::fabs(s.bank) < 2 ? settled + 0.05 : 0;
    });
    seen.broken = watch.broken();
    std::printf("[ flight   ] DIRECT TO in the hold's turn, %s: %d bank reversals, a correction of %.1f degrees, "
                "%.1f degrees beyond the course\n",
                c.name, watch.reversals, watch.correctionSize, seen.beyond);
    return seen;
}


// In a hold at FIROM (right turns, 12,000 ft, 210 kt), the DIRECT TO given
// at the end of the turn outbound, banked 22 degrees right: to GAMUR, a
// right turn of 150 degrees on from that bank, the turn was laid from wings
// level and the aircraft flew it 0.29 NM inside its arc, then gave back 13
// degrees of bank at the roll-out and took it again; to a fix on the left, a
// left turn from the right bank. The turn is laid from the bank it begins in.
TEST(DirectToBankedFlight, GivenInAHoldsTurnIsOneRollOneTurnAndOneRollOut) {
    for (const BankedCase& c : {BankedCase{"GAMUR, on round to the right", "GAMUR"},
                                BankedCase{"a fix on the left, back the other way", "DCTGT"}}) {
        const BankedSeen seen = flyDirectToInTheHoldsTurn(c);
        EXPECT_EQ(seen.broken, "") << c.name << ": the LNAV watch";
        EXPECT_LT(seen.beyond, 5) << c.name << ": onto the course, not past it";
    }
}

}  // namespace direct_to_banked
