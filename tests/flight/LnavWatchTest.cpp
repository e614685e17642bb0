// The LNAV watch fed faulty flights: each flown closed loop as a crew sets it
// up, with the lateral law as it once was where it failed (LNAV left for the
// roll hold, its message posted, as the law did), and the watch breaking on
// it. The same flights flown by the law as it is hold the watch: the sweeps'
// cases (tests/flight/LnavSweep*).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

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
    b.fixtureRouteInHdgSel(74);
    b.keys("run 10\n");
    b.interceptLegTo("FIROM", 29);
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

// A short route east at 250 kt, 8000 ft: 12 NM to a fix and a left turn
// north; the aircraft placed on the line into it or beside it.
struct EastThenNorth {
    static constexpr TurnsFlightLevel LEVEL{8000, 250, 0, 0, 0};
    GeoPoint start = host::travel(TurnsFlightBed::START, 90, 5);
    GeoPoint fix = host::travel(start, 90, 12);
    GeoPoint after = host::travel(fix, 0, 20);
    std::vector<GeoPoint> route() const { return {fix, after, host::travel(after, 0, 20)}; }
};

// A fix sequenced 6 NM before it is reached, as a law that passes its fixes
// early would: the next leg taken up while the fix is still ahead.
TEST(LnavWatch, BreaksOnAFixSequencedBeforeItIsReached) {
    const EastThenNorth r;
    TurnsFlightBed b(EastThenNorth::LEVEL, host::travel(r.start, 90, 1), 90);
    b.typeRoute(r.route());
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    b.flyUntil(200, [&] { return host::distanceNm(b.here(), r.fix) < 6; }, [] {});
    ASSERT_EQ(b.fms.route.actFpl.activeLegIndex, 0) << "still on the leg to the fix";
    EXPECT_EQ(watch.broken(), "") << "the flight up to the fault";
    ++b.fms.route.actFpl.activeLegIndex;
    b.keys("run 20\n");
    const std::string broken = watch.broken();
    EXPECT_TRUE(breaks(broken, "sequencingFaults")) << broken;
}

// LNAV engaged beside its line, 0.5 NM right of the fixture route's leg
// ADLOX-FIROM and parallel to it, with a law that never rolls onto it: the
// line flown along and never reached, which the bound off a line once on
// it never saw.
TEST(LnavWatch, BreaksOnALineFlownAlongAndNeverReached) {
    const GeoPoint adlox{47.2, 8.3}, firom{47.8, 8.8};
    const double course = host::courseDeg(adlox, firom);
    TurnsFlightBed b(EastThenNorth::LEVEL, host::travel(host::travel(adlox, course, 5), course + 90, 0.5), course);
    b.fixtureRouteInHdgSel(course);
    b.keys("run 0.2\n");
    LnavWatch watch(b.bed);
    // No roll left to the law: the wings stay level.
    b.ap->rollRateController.minOutput = b.ap->rollRateController.maxOutput = 0;
    b.ap->pressLnav();
    b.bed.frame(0.05);
    b.keys("run 60\n");
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    EXPECT_GT(std::fabs(b.fms.lnavState.crossTrack), 0.4) << "still beside the line";
    const std::string broken = watch.broken();
    EXPECT_TRUE(breaks(broken, "neverReachedNm")) << broken;
    EXPECT_FALSE(breaks(broken, "offLineNm")) << "never on the line: " << broken;
}

// A capture of the fixture route's 029 line into FIROM begun inside its
// lead, 90 degrees to it 0.3 NM left of it at 250 kt, 25 NM before FIROM: one turn onto it and
// through it, and the roll out back onto it, are its own. A law that rolls
// out of the way back too slowly (the roll rate cut once the line is
// crossed) swings back through the line and turns onto it once more.
TEST(LnavWatch, BreaksOnALateCaptureSwingingBackThroughItsLine) {
    constexpr double SLOW_ROLL = 0.7;  // degrees a second
    const GeoPoint firom{47.8, 8.8};
    const GeoPoint meet = host::travel(firom, 209, 25);
    TurnsFlightBed b(EastThenNorth::LEVEL, host::travel(meet, 299, 0.3 / std::sin(90 * host::kDegToRad)), 119);
    b.fixtureRouteInHdgSel(119);
    b.interceptLegTo("FIROM", 29);
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    const double side = b.fms.lnavState.crossTrack;
    b.flyUntil(300, [&] { return b.fms.lnavState.crossTrack * side < 0; }, [] {});
    b.ap->rollRateController.minOutput = -SLOW_ROLL;
    b.ap->rollRateController.maxOutput = SLOW_ROLL;
    const int leg = b.fms.route.actFpl.activeLegIndex;
    b.keys("run 230\n");
    ASSERT_EQ(b.fms.route.actFpl.activeLegIndex, leg) << "still on the intercept leg";
    const std::string broken = watch.broken();
    EXPECT_TRUE(breaks(broken, "reversalsOver")) << broken;
}

// The same capture begun inside its lead, 60 degrees to the line 1 NM right
// of it, 5 NM before FIROM, by a law that rolls into it slowly and leaves
// the wings level as the track comes parallel beyond the line: FIROM is
// sequenced with the aircraft still out there. A line crossed was reached:
// the watch once read it as never reached; it is an overshoot past the
// line, beyond what its late capture needs.
TEST(LnavWatch, JudgesALineCrossedAndLeftBeforeItsFixAsAnOvershoot) {
    constexpr double SLOW_ROLL = 0.7;  // degrees a second
    const GeoPoint firom{47.8, 8.8};
    const GeoPoint meet = host::travel(firom, 209, 5);
    TurnsFlightBed b(EastThenNorth::LEVEL, host::travel(meet, 29 - 60 + 180, 1.0 / std::sin(60 * host::kDegToRad)),
                     29 - 60);
    b.fixtureRouteInHdgSel(29 - 60);
    b.interceptLegTo("FIROM", 29);
    LnavWatch watch(b.bed);
    b.ap->pressLnav();
    b.bed.frame(0.05);
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    // The watch takes the capture's need from the roll as it is.
    b.keys("run 0.5\n");
    b.ap->rollRateController.minOutput = -SLOW_ROLL;
    b.ap->rollRateController.maxOutput = SLOW_ROLL;
    const double side = b.fms.lnavState.crossTrack;
    const int leg = b.fms.route.actFpl.activeLegIndex;
    host::FlightState& s = b.bed.sim().world().flight.state;
    b.flyUntil(300, [&] {
        return b.fms.lnavState.crossTrack * side < 0 && std::fabs(host::wrap180(s.track - b.fms.lnavState.desiredTrack)) < 1;
    }, [] {});
    ASSERT_EQ(b.fms.route.actFpl.activeLegIndex, leg) << "parallel beyond the line before FIROM";
    // Wings level and held there.
    b.ap->rollRateController.minOutput = b.ap->rollRateController.maxOutput = 0;
    s.bank = s.rollRate = 0;
    b.flyUntil(300, [&] { return b.fms.route.actFpl.activeLegIndex != leg; }, [] {});
    ASSERT_NE(b.fms.route.actFpl.activeLegIndex, leg) << "FIROM sequenced";
    b.keys("run 5\n");
    const std::string broken = watch.broken();
    EXPECT_TRUE(breaks(broken, "beyondLineNm")) << broken;
    EXPECT_FALSE(breaks(broken, "neverReachedNm")) << broken;
}

// A 90 degree left fly-by turn at M.78, FL350, calm, changed as it rolls in:
// a fix inserted after the turn's, its line from the turn's fix passing the
// aircraft 2 NM to its right (a turn of 14 degrees left there now). LNAV
// turns right towards the new line and left onto it. At the EXEC the watch
// once read the new line as reached from the old one's cross-track (a timer
// call with no simulator tick between runs no FMS), and took the turn rolling
// in for a roll out onto the new line: 1.9 NM off it and a reversal over.
// A law that keeps the bank of the turn rolling in (no roll left once the
// route is changed) never turns onto the new line.
TEST(LnavWatch, HoldsOnANewLineCapturedAfterARouteChangedAsTheTurnRollsInAndBreaksOnOneNeverCaptured) {
    const TurnsFlightLevel m78{35000, 270, 0.78, 0, 0};
    const GeoPoint start = host::travel(TurnsFlightBed::START, 90, 5);
    const GeoPoint fix = host::travel(start, 90, 16);
    const double east = host::courseDeg(start, fix);
    const GeoPoint after = host::travel(fix, east - 90, 30);
    constexpr double OFF = 2.0;  // NM, the new line right of the aircraft at the EXEC
    for (const bool rollKept : {false, true}) {
        SCOPED_TRACE(rollKept ? "the turn's bank kept" : "the law as it is");
        TurnsFlightBed b(m78, start, east);
        b.typeRoute({fix, after, host::travel(after, host::courseDeg(fix, after), 30)});
        LnavWatch watch(b.bed);
        b.ap->pressLnav();
        b.bed.frame(0.05);
        const auto banked = [&](double left) {
            b.flyUntil(300, [&] { return b.world().flight.state.bank < -left || b.ap->rollMode != ROLL_LNAV; }, [] {});
        };
        banked(1);
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
        ASSERT_GT(host::distanceNm(b.here(), fix), 5) << "the turn rolling in, its fix ahead";
        // The new line's course from the fix: the aircraft behind the fix on
        // it, OFF NM left of it; typed now, executed at 9 degrees of bank.
        const double r = host::kEarthRadiusNm;
        const double d = host::distanceNm(fix, b.here()) / r;
        const double angle = 180 - std::asin(std::sin(-OFF / r) / std::sin(d)) / host::kDegToRad;
        const GeoPoint changed = host::travel(fix, host::courseDeg(fix, b.here()) - angle, 25);
        b.keys("cdu key LEGS\nrun 0.2\ncdu type " + b.fms.parser.formatLatLonCompact(changed.latitude, changed.longitude) +
               "\ncdu key 2L\n");
        banked(9);
        // The EXEC taken up in a frame, and a timer call with no simulator
        // tick after it, as the simulator's timer now and then runs.
        b.keys("cdu key EXEC\n");
        b.bed.frame(0.05);
        b.bed.sim().fireTimer();
        b.keys("run 0.2\n");
        ASSERT_LT(std::fabs(std::fabs(b.fms.lnavState.crossTrack) - OFF), 0.2) << "the new line 2 NM off";
        if (rollKept) b.ap->rollRateController.minOutput = b.ap->rollRateController.maxOutput = 0;
        // The faulty flight ends once it breaks the watch.
        b.flyUntil(180, [&] { return rollKept && !watch.broken().empty(); }, [] {});
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
        const std::string broken = watch.broken();
        if (rollKept) {
            EXPECT_TRUE(breaks(broken, "trackBeyondNeedDeg")) << broken;
        } else {
            EXPECT_LT(std::fabs(b.fms.lnavState.crossTrack), 0.05) << "on the new line";
            EXPECT_EQ(broken, "");
        }
    }
}

// The 90 degree left fly-by turn at 250 kt, 8000 ft, laid calm and kept as
// laid once LNAV rolls into it; then flown faster over the ground than it
// was laid for: 80 kt from 225 rising behind it (a wind it was not laid
// for), or the A/T speeding the aircraft up inside it (as the approach's
// speed once jumped to 240 kt inside a reversal laid for 210). Its arc asks
// for more bank than LNAV gives and the aircraft drifts outside it; flown
// as laid, the same turn holds the watch.
TEST(LnavWatch, BreaksOnAnArcFlownFasterThanItWasLaid) {
    struct Row {
        const char* name;
        // As LNAV rolls into the arc: the wind that rises there (none: calm
        // still), the MCP speed set (0: the same).
        const char* wind;
        float mcpKnots;
    };
    const Row rows[] = {
        {"as laid", "", 0},
        {"80 kt rising behind the turn", "wind 225 80\n", 0},
        {"the A/T speeding up in the turn", "", 320},
    };
    const EastThenNorth r;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TurnsFlightBed b(EastThenNorth::LEVEL, r.start, 90);
        b.typeRoute(r.route());
        LnavWatch watch(b.bed);
        b.ap->pressLnav();
        b.bed.frame(0.05);
        b.flyUntil(300, [&] { return b.fms.lnavState.arcSteering != 0 || b.ap->rollMode != ROLL_LNAV; }, [] {});
        ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
        ASSERT_LT(watch.arcBankOverLimit, -1.0) << "the arc as laid asks less than LNAV gives";
        const bool faulty = *row.wind != '\0' || row.mcpKnots > 0;
        if (*row.wind != '\0') b.keys(row.wind);
        if (row.mcpKnots > 0) b.ap->setMcpIas(row.mcpKnots);
        b.flyUntil(120, [&] { return b.world().flight.state.track < 10 || b.ap->rollMode != ROLL_LNAV; }, [] {});
        std::printf("[ flight   ] %s: the arc asked %.2f degrees over LNAV's limit at its worst\n", row.name,
                    watch.arcBankOverLimit);
        const std::string broken = watch.broken();
        if (faulty) {
            EXPECT_TRUE(breaks(broken, "arcBankOverLimitDeg")) << broken;
        } else {
            EXPECT_EQ(broken, "");
        }
    }
}

// LNAV engaged on the route and flown a quarter of the way round the 90
// degree left fly-by turn, where the crew's change lands.
void flyAQuarterRoundTheLeftTurn(TurnsFlightBed& b) {
    b.ap->pressLnav();
    b.bed.frame(0.05);
    b.flyUntil(300, [&] { return b.world().flight.state.track < 68 || b.ap->rollMode != ROLL_LNAV; }, [] {});
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
}

// The fix after a 90 degree left fly-by turn's deleted at 250 kt, 8000 ft,
// a quarter of the way round: DEL leaves a discontinuity under the fix's
// ident, and the path ends at the turn's fix, 22 degrees behind the track.
// The watch once missed the change (the legs' idents the same) and counted
// the roll out and the turn back as beyond the path's need: 32.6 degrees.
// LNAV flies back to the fix and leaves at the discontinuity; a law that
// keeps the turn's bank circles on.
TEST(LnavWatch, SeesAFixDeletedInATurnAsARouteChange) {
    const EastThenNorth r;
    for (const bool rollKept : {false, true}) {
        SCOPED_TRACE(rollKept ? "the turn's bank kept" : "the law as it is");
        TurnsFlightBed b(EastThenNorth::LEVEL, r.start, 90);
        b.typeRoute(r.route());
        LnavWatch watch(b.bed);
        ASSERT_NO_FATAL_FAILURE(flyAQuarterRoundTheLeftTurn(b));
        b.keys("cdu key LEGS\nrun 0.2\ncdu key DEL\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
        ASSERT_GT(b.fms.route.actFpl.legCount(), 1);
        ASSERT_TRUE(b.fms.route.actFpl.legs[1].isDiscontinuity()) << "a discontinuity after the turn's fix";
        if (rollKept) b.ap->rollRateController.minOutput = b.ap->rollRateController.maxOutput = 0;
        b.flyUntil(150, [&] { return b.ap->rollMode != ROLL_LNAV || (rollKept && !watch.broken().empty()); }, [] {});
        const std::string broken = watch.broken();
        if (rollKept) {
            EXPECT_TRUE(breaks(broken, "trackBeyondNeedDeg")) << broken;
        } else {
            EXPECT_NE(b.ap->rollMode, ROLL_LNAV) << "LNAV left at the discontinuity";
            EXPECT_EQ(broken, "");
        }
    }
}


// A fix inserted after a 90 degree left fly-by turn's, executed a quarter of
// the way round at 250 kt: the turn's fix is sequenced at the EXEC, reached
// by the turn under way, whatever piece the new path puts the aircraft on
// for the tick before. A fix beyond it sequenced before it is reached still
// breaks the count.
TEST(LnavWatch, SeesTheTurnsFixReachedAtARouteChangeInItAndBreaksOnTheNextSequencedEarly) {
    const EastThenNorth r;
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "the inserted fix sequenced early" : "the law as it is");
        TurnsFlightBed b(EastThenNorth::LEVEL, r.start, 90);
        b.typeRoute(r.route());
        LnavWatch watch(b.bed);
        ASSERT_NO_FATAL_FAILURE(flyAQuarterRoundTheLeftTurn(b));
        const GeoPoint inserted = host::travel(r.fix, 20, 25);
        b.keys("cdu key LEGS\nrun 0.2\ncdu type " +
               b.fms.parser.formatLatLonCompact(inserted.latitude, inserted.longitude) +
               "\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 1\n");
        const FlightPlan& plan = b.fms.route.actFpl;
        ASSERT_EQ(plan.activeLegIndex, 1) << "the turn's fix sequenced at the EXEC";
        EXPECT_EQ(watch.sequencingFaults, 0);
        if (early) ++b.fms.route.actFpl.activeLegIndex;
        b.keys("run 20\n");
        EXPECT_EQ(watch.sequencingFaults, early ? 1 : 0);
    }
}

}  // namespace lnav_watch
