// The LNAV watch fed faulty flights: each flown closed loop as a crew sets it
// up, with the lateral law as it once was where it failed (LNAV left for the
// roll hold, its message posted, as the law did), and the watch breaking on
// it. The same flights flown by the law as it is hold the watch: the sweeps'
// cases (tests/flight/LnavSweep*).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/LnavSweepLevels.h"
#include "tests/flight/TurnsFlightBed.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace lnav_watch {

using host::GeoPoint;

// LNAV left as the law once left it where its engagement test failed: the
// roll hold, NOT ON INTERCEPT HEADING posted. Runs after every frame, before
// the watch, while `when` holds (checked only in LNAV).
class OldDrop {
public:
    OldDrop(TurnsFlightBed& b, std::function<bool()> when) : b_(b), when_(std::move(when)), before_(b.bed.sim().afterTimer) {
        b.bed.sim().afterTimer = [this] {
            if (before_) before_();
            if (b_.ap->rollMode == ROLL_LNAV && !b_.fms.lnavState.captureAllowed && when_()) {
                postFmsMessage(b_.aircraft, "NOT ON INTERCEPT HEADING", 0);
                b_.ap->setRollMode(ROLL_NONE);
            }
        };
    }
    ~OldDrop() { b_.bed.sim().afterTimer = before_; }
    OldDrop(const OldDrop&) = delete;
    OldDrop& operator=(const OldDrop&) = delete;

private:
    TurnsFlightBed& b_;
    std::function<bool()> when_;
    std::function<void()> before_;
};

bool breaks(const std::string& broken, const char* figure) { return broken.find(figure) != std::string::npos; }

// A route changed 3.4 NM before the turn's fix, a few degrees into a 76
// degree left fly-by turn at FL220 (the whole flight's at KAT01): the fix
// after it deleted and another typed, the new leg's line 3.08 NM off. The
// law once held no capture under way there: LNAV left as the EXEC was taken
// up, and the roll hold kept the turn's bank for good.
TEST(LnavWatch, BreaksOnLnavLeftInATurnTheRouteChangedIn) {
    const TurnsFlightLevel fl220{22000, 291, 0, 330, 12};
    // KAT01 (KAT 090/10) and the fixes after it, MUDEK and SOVIL, laid out
    // east from XALP at their bearings and distances from it.
    const GeoPoint kat{47.059144, 7.907842}, mudek{47.585191, 8.405287}, sovil{47.985986, 8.792467};
    const GeoPoint kat01 = host::travel(kat, 92, 10);
    const double in = host::courseDeg(kat, kat01);
    const GeoPoint start = host::travel(TurnsFlightBed::START, 90, 5);
    const GeoPoint fix = host::travel(start, 90, 16);
    const double east = host::courseDeg(start, fix);
    const GeoPoint after = host::travel(fix, east + host::courseDeg(kat01, mudek) - in, host::distanceNm(kat01, mudek));
    const GeoPoint changed = host::travel(fix, east + host::courseDeg(kat01, sovil) - in, host::distanceNm(kat01, sovil));
    TurnsFlightBed b(fl220, start, headingOnCourse(east, fl220, 400));
    b.typeRoute({fix, after, host::travel(after, host::courseDeg(fix, after), 30)});
    // Planned at the speed flown.
    b.keys(perfInitKeys("22000") + "cdu key CRZ\nrun 0.2\ncdu type 291\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    bool executed = false;
    OldDrop old(b, [&] { return executed; });
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    b.flyUntil(600, [&] { return host::distanceNm(b.here(), fix) < 3.4 || b.ap->rollMode != ROLL_LNAV; }, [] {});
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    EXPECT_GT(std::fabs(b.world().flight.state.bank), 10) << "in the turn";
    b.keys("cdu key LEGS\nrun 0.2\ncdu key DEL\ncdu key 2L\nrun 0.2\ncdu type " +
           b.fms.parser.formatLatLonCompact(changed.latitude, changed.longitude) + "\ncdu key 2L\nrun 0.2\n");
    executed = true;
    b.keys("cdu key EXEC\nrun 0.1\n");
    b.keys("run 300\n");
    EXPECT_NE(b.ap->rollMode, ROLL_LNAV) << "the law as it was left LNAV";
    const std::string broken = watch.broken();
    EXPECT_TRUE(breaks(broken, "lnavDrops")) << broken;
    EXPECT_TRUE(breaks(broken, "bankedAfterDropDeg")) << broken;
}

// The capture of the 029 line into FIROM at FL370 in 60 kt from 120: LNAV
// engaged on an intercept leg 10.8 NM left of the line holds 074, which the
// wind carries on to meet the line only at FIROM. The law once tested the
// heading again until the capture turn began, and left LNAV 3 NM off, wings
// level, the aircraft flying on at 074.
TEST(LnavWatch, BreaksOnLnavLeftBeforeTheCaptureTurnOfAnInterceptLeg) {
    const TurnsFlightLevel fl370{37000, 257, 0, 120, 60};
    TurnsFlightBed b(fl370, {47.692245, 8.372319}, 74);
    b.ap->setHeadingBug(74);
    b.ap->pressHdgSel();
    b.bed.frame(0.05);
    b.typeFixtureRoute("FL150");
    b.keys("run 10\ncdu key DIR_INTC\ncdu type FIROM\ncdu key 6R\nrun 0.2\ncdu type 029\ncdu key 6R\nrun 0.2\n");
    if (!b.fms.scratchpad.empty()) b.keys("cdu key 6R\nrun 0.2\n");
    b.keys("cdu key EXEC\nrun 0.2\n");
    OldDrop old(b, [&] { return !b.ap->lnavCaptured; });
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV) << "engaged on its intercept heading";
    b.keys("run 400\n");
    EXPECT_NE(b.ap->rollMode, ROLL_LNAV) << "the law as it was left LNAV";
    const std::string broken = watch.broken();
    EXPECT_TRUE(breaks(broken, "lnavDrops")) << broken;
}

}  // namespace lnav_watch
