/*
 * Drives the FMS through the rig's power and clock to check what each update does. The first
 * powered update opens IDENT and checks the navigation database cycle against the sim date. A
 * power loss on the ground of 10000 ms resets the flight records, while one in the air keeps them,
 * and power then returns on RTE LEGS. Every powered update redraws the screen and rewrites
 * inFlight. Further tests check the settings read from preferences, the fallback of unusable VNAV
 * path angles, the altitude format's transition altitude, and which IRS units the transfer switch
 * gives. The path-angle globals and Irs::transferSwitch are shared, so a test that changes the
 * switch restores it.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Irs.h"
#include "tests/fms/FmsRig.h"

namespace {

// Counts the stacked messages with exactly this text, so a repeated post shows as 2.
int countOf(const Fms& fms, const std::string& text) {
    int n = 0;
    for (const CduMessage& m : fms.messages) n += m.text == text;
    return n;
}

const char* OUT_OF_DATE = "NAV DATABASE OUT OF DATE";

}  // namespace

// setDate comes after powerOn and before freshFms, so the new Fms's first tick sees the late date.
// The fixture's cycle runs from 15FEB24 to 14MAR24.
TEST(FmsUpdate, TheFirstPoweredUpdateShowsIdentAndChecksTheCycleOnce) {
    FmsRig rig;
    rig.powerOn();
    rig.setDate(20, 3, 2024);  // after the fixture's cycle
    Fms& fms = rig.freshFms();
    rig.tick();
    EXPECT_EQ(fms.page, PAGE_IDENT);
    EXPECT_EQ(countOf(fms, OUT_OF_DATE), 1);
    EXPECT_EQ(fms.cycleName, "AIRAC-2402");
    EXPECT_EQ(fms.cycleStartText, "15FEB24");
    EXPECT_EQ(fms.cycleEndText, "14MAR24");

    // CLR removes the message, so any later post of it would show again in hasMessage.
    fms.pressKey(KEY_CLR);
    ASSERT_FALSE(fms.hasMessage());
    rig.runFor(2);
    EXPECT_FALSE(fms.hasMessage()) << "later ticks on IDENT do not check again";

    // showPage posts the message at once, but the screen row is filled only by the next update's
    // render.
    fms.showPage(PAGE_IDENT, 1);
    EXPECT_EQ(countOf(fms, OUT_OF_DATE), 1) << "opening IDENT checks again";
    EXPECT_EQ(FmsRig::row(SCRATCHPAD_ROW), "") << "not drawn before the next update";
    rig.tick();
    EXPECT_EQ(FmsRig::row(SCRATCHPAD_ROW), OUT_OF_DATE);
}

TEST(FmsUpdate, CycleDatesIncludeTheWholeLastDay) {
    struct Case {
        int day, month, year;
        bool outOfDate;
    };
    // 14 Feb falls before the cycle and 15 Mar after it. 14 Mar still counts as in date because
    // the end covers that whole day, and a year later is out of date.
    const Case cases[] = {
        {14, 2, 2024, true}, {15, 2, 2024, false}, {1, 3, 2024, false},
        {14, 3, 2024, false}, {15, 3, 2024, true}, {14, 3, 2025, true},
    };
    FmsRig rig;
    rig.powerOn();
    for (const Case& c : cases) {
        // The stack is cleared for each case, so the count reflects this date alone.
        // checkNavDatabaseCycle is called directly, without a tick.
        rig.fms.messages.clear();
        rig.setDate(c.day, c.month, c.year);
        rig.fms.checkNavDatabaseCycle();
        EXPECT_EQ(countOf(rig.fms, OUT_OF_DATE), c.outOfDate ? 1 : 0)
            << c.day << "." << c.month << "." << c.year;
    }
}

TEST(FmsUpdate, WithoutADatabaseTheCycleIsOutOfDate) {
    // Without a database the cycle name has no number and spans 0 to 86399, one day less a second.
    // The bed's date falls outside that span, so the message is posted.
    FmsRig rig([](TestBed& bed) { bed.withoutNavDatabase(); });
    rig.powerOn();
    Fms& fms = rig.fms;
    EXPECT_TRUE(navConnectFailed);
    EXPECT_EQ(fms.cycleName, "AIRAC-");
    EXPECT_EQ(fms.cycleStart, 0);
    EXPECT_EQ(fms.cycleEnd, 86399);
    EXPECT_EQ(countOf(fms, OUT_OF_DATE), 1);
    EXPECT_EQ(fms.page, PAGE_IDENT);
}

// The reset after a long power loss on the ground, and what a shorter one keeps.
TEST(FmsUpdate, PowerLossResetsOnTheGroundAfterTenSeconds) {
    FmsRig rig;
    rig.powerOn();
    Fms& fms = rig.fms;
    // fill sets values both in the Fms records and in the records reached without it, so the reset
    // can be checked on each kind.
    auto fill = [&] {
        fms.postMessage("AN ALERT", MESSAGE_ALERT);
        fms.route.modPending = 1;
        fms.route.modFpl.name = "KAB-KCD";
        fms.modIdentNumbers["WPT"] = 3;
        fms.actIdentNumbers["WPT"] = 2;
        PilotPoint wpt;
        wpt.ident = "WPT01";
        wpt.ppType = 1;
        fms.pilotWaypoints[wpt.ident] = wpt;
        fms.modPerf.costIndex = 40;
        fms.actPerf.cruiseAltitude = 33000;
        takeoffData.selectedV1 = 140;
        approachRef.vref = 138;
        approachRef.windCorrection = 10;
        fmsPosition.valid = 1;
        fmsPosition.latitude = 50;
        fmsPosition.lastLatitude = 49;
    };
    fill();

    rig.powerOff();
    EXPECT_FALSE(fms.powered);
    // 9999 ms after the tick inside powerOff that saw the loss: one millisecond short of the
    // reset.
    rig.tick(9999);  // after the tick that saw the loss
    EXPECT_FALSE(fms.resetDone) << "9999 ms";
    for (const DisplayPos& c : cduScreen) ASSERT_EQ(c.character, u' ') << "dark without power";
    rig.powerOn();
    EXPECT_EQ(fms.page, PAGE_IDENT);
    EXPECT_EQ(fms.route.modFpl.name, "KAB-KCD") << "a short loss keeps every record";
    EXPECT_EQ(fms.modPerf.costIndex, 40);
    EXPECT_TRUE(fms.isMsgLit());

    rig.powerOff();
    // 10000 ms reaches the limit, so the reset runs while still unpowered. Pilot waypoints survive
    // it, and windCorrection and flaps return to 5.
    rig.tick(10000);
    EXPECT_TRUE(fms.resetDone) << "10000 ms";
    EXPECT_FALSE(fms.hasMessage());
    EXPECT_FALSE(fms.isMsgLit());
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_EQ(fms.route.modFpl.name, "");
    EXPECT_EQ(fms.route.legsPage, 1);
    EXPECT_TRUE(fms.modIdentNumbers.empty());
    EXPECT_TRUE(fms.actIdentNumbers.empty());
    EXPECT_EQ(fms.pilotWaypoints.count("WPT01"), 1u) << "pilot waypoints stay";
    EXPECT_EQ(fms.modPerf.costIndex, -1);
    EXPECT_EQ(fms.actPerf.cruiseAltitude, -1);
    EXPECT_EQ(takeoffData.selectedV1, 0);
    EXPECT_EQ(takeoffData.flaps, 5);
    EXPECT_EQ(approachRef.vref, 0);
    EXPECT_EQ(approachRef.windCorrection, 5);
    EXPECT_FALSE(fmsPosition.valid);
    EXPECT_EQ(fmsPosition.latitude, 0.0);
    EXPECT_EQ(fmsPosition.lastLatitude, 0.0) << "the GPS position, absent here";

    // Once for each loss.
    fill();
    // Still unpowered and past the limit again, but the reset for this loss has already run, so
    // the refilled values stay.
    rig.runFor(5);
    EXPECT_EQ(fms.modPerf.costIndex, 40);
}

TEST(FmsUpdate, ThePowerFlagFollowsTheTransformerRectifiers) {
    FmsRig rig;
    Electric& e = *rig.electric;
    EXPECT_FALSE(e.fmcPowered) << "the battery alone does not power the FMC";
    EXPECT_FALSE(rig.fms.powered);
    rig.powerOn();
    EXPECT_TRUE(e.fmcPowered);
    EXPECT_GE(e.tr1.voltage, 22.0f);
    EXPECT_TRUE(rig.fms.powered);

    ElectricalLoads loads{};
    // loads starts at zero, so the FMC's share shows alone: 5 on DC bus 1 when powered and 0 when
    // not.
    rig.fms.addElectricalLoad(rig.aircraft, loads);
    EXPECT_EQ(loads.bus[DC_BUS_1], 5.0f);
    rig.powerOff();
    ElectricalLoads none{};
    rig.fms.addElectricalLoad(rig.aircraft, none);
    EXPECT_EQ(none.bus[DC_BUS_1], 0.0f);
}

TEST(FmsUpdate, TheScreenIsRedrawnOnEveryPoweredUpdate) {
    FmsRig rig;
    rig.powerOn();
    rig.type("KABC");
    rig.tick();
    EXPECT_EQ(FmsRig::row(SCRATCHPAD_ROW), "KABC");
    rig.fms.postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
    rig.tick();
    EXPECT_EQ(FmsRig::row(SCRATCHPAD_ROW), "INVALID ENTRY");
    // inFlight is recomputed from speed on each update, so a value set by hand does not outlast
    // the tick.
    rig.fms.inFlight = 1;
    rig.tick();
    EXPECT_FALSE(rig.fms.inFlight) << "rewritten every update: no speed here";
}

TEST(FmsSettings, PreferencesAndSwappedPathAngles) {
    // The prepare callback sets the preferences before the Fms reads them. A minimum of 4.0 above
    // a maximum of 3.0 is swapped into order.
    FmsRig rig([](TestBed& bed) {
        bed.preference("Autopilot", "vnavMinPathAngle", "4.0");
        bed.preference("Autopilot", "vnavMaxPathAngle", "3.0");
        bed.preference("Preferences", "gMarginFaa", "0");
        bed.preference("Preferences", "pauseAtTod", "1");
        bed.preference("Preferences", "nmBeforeTod", "35.5");
        bed.preference("Preferences", "fuelUseKg", "1");
        bed.preference("DB", "permanentConnect", "0");
    });
    const Fms& fms = rig.fms;
    EXPECT_EQ(vnavMinPathAngle, 3.0f);
    EXPECT_EQ(vnavMaxPathAngle, 4.0f);
    EXPECT_FALSE(fms.gMarginFaa);
    EXPECT_TRUE(fms.pauseAtTod);
    EXPECT_EQ(fms.nmBeforeTod, 35.5);
    EXPECT_TRUE(fms.fuelUseKg);
    EXPECT_FALSE(fms.permanentConnect);
}

TEST(FmsSettings, Defaults) {
    FmsRig rig;
    const Fms& fms = rig.fms;
    EXPECT_FLOAT_EQ(vnavMinPathAngle, 2.75f);
    EXPECT_FLOAT_EQ(vnavMaxPathAngle, 3.77f);
    EXPECT_TRUE(fms.gMarginFaa);
    EXPECT_FALSE(fms.pauseAtTod);
    EXPECT_EQ(fms.nmBeforeTod, 20.0);
    EXPECT_FALSE(fms.fuelUseKg);
    EXPECT_TRUE(fms.permanentConnect);
}

// A path angle the descent cannot fly (0, negative, not a number, 90 degrees
// and beyond) would make its tangent a divisor of 0: the default is taken,
// with a log line, before the two are put in order.
TEST(FmsSettings, UnusablePathAnglesTakeTheirDefaults) {
    struct Case {
        const char* minimum;
        const char* maximum;
        float wantMinimum, wantMaximum;
        int logged;
    };
    const Case cases[] = {
        {"0", "4.0", 2.75f, 4.0f, 1}, {"-1", "3.5", 2.75f, 3.5f, 1}, {"nan", "inf", 2.75f, 3.77f, 2},
        {"5", "0", 3.77f, 5.0f, 1},   {"abc", "95", 2.75f, 3.77f, 2}, {"89", "1", 1.0f, 89.0f, 0},
    };
    for (const Case& c : cases) {
        FmsRig rig([&](TestBed& bed) {
            bed.preference("Autopilot", "vnavMinPathAngle", c.minimum);
            bed.preference("Autopilot", "vnavMaxPathAngle", c.maximum);
        });
        EXPECT_FLOAT_EQ(vnavMinPathAngle, c.wantMinimum) << c.minimum << " " << c.maximum;
        EXPECT_FLOAT_EQ(vnavMaxPathAngle, c.wantMaximum) << c.minimum << " " << c.maximum;
        int logged = 0;
        // A value that is no number at all is logged by the preference reader.
        for (const std::string& line : rig.bed.logLines())
            logged += (line.rfind("Autopilot/vnavM", 0) == 0 && line.find("is not a path angle") != std::string::npos) ||
                      (line.rfind("Preference [Autopilot] vnavM", 0) == 0 &&
                       line.find("is not a usable number") != std::string::npos);
        // Each unusable value logs one line, from whichever reader rejected it.
        EXPECT_EQ(logged, c.logged) << c.minimum << " " << c.maximum;
    }
}

TEST(FmsFormat, AltitudesFollowTheModifiedTransitionAltitude) {
    FmsRig rig;
    Fms& fms = rig.fms;
    // The default transition altitude of 18000 shows 17000 in feet. With 5000, 17000 becomes a
    // flight level, while 5000 itself stays in feet.
    EXPECT_EQ(fms.parser.formatAltitude(17000), fms.parser.formatFeet(17000));
    fms.modPerf.transitionAltitude = 5000;
    EXPECT_EQ(fms.parser.formatAltitude(17000), fms.parser.formatFlightLevel(17000));
    EXPECT_EQ(fms.parser.formatAltitude(5000), fms.parser.formatFeet(5000));
    fms.actPerf.transitionAltitude = 30000;
    EXPECT_EQ(fms.parser.formatAltitude(17000), fms.parser.formatFlightLevel(17000)) << "the ACTIVE record is not read";
}

// In the air a power loss never resets, and power returning opens RTE LEGS
// with its prompt instead of IDENT.
TEST(FmsUpdate, InTheAirPowerReturnsOnRteLegsAndNothingIsReset) {
    // The bed starts the aircraft in the air at 250 kt.
    FmsRig rig([](TestBed& bed) { bed.inAir(250, 10000); });
    rig.powerOn();
    Fms& fms = rig.fms;
    ASSERT_FALSE(isOnGround(rig.aircraft));
    EXPECT_EQ(fms.page, PAGE_IDENT) << "power at the first update opens IDENT";
    EXPECT_TRUE(fms.inFlight) << "250 kt";

    fms.modPerf.costIndex = 40;
    fms.route.dirIntcMode = 1;
    fms.route.legsPage = 3;
    // The scratchpad is filled so that the advisory's clearing of it can be seen.
    fms.setScratchpad("KABC");
    rig.powerOff();
    // Twice the ground limit: resetDone is set, yet no record is reset.
    rig.tick(20000);
    EXPECT_TRUE(fms.resetDone);
    EXPECT_EQ(fms.modPerf.costIndex, 40) << "no reset in the air";

    rig.powerOn();
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    EXPECT_EQ(fms.route.legsPage, 1);
    EXPECT_FALSE(fms.route.dirIntcMode);
    ASSERT_TRUE(fms.hasMessage());
    EXPECT_EQ(fms.messages.back().text, "SELECT ACTIVE WPT/LEG");
    EXPECT_EQ(fms.messages.back().kind, MESSAGE_ADVISORY);
    EXPECT_EQ(fms.scratchpad, "") << "an advisory clears the scratchpad";
    EXPECT_EQ(FmsRig::row(SCRATCHPAD_ROW), "SELECT ACTIVE WPT/LEG");
}

// The IRS transfer switch chooses the units the FMS reads; the units'
// messages reach its stack.
TEST(FmsUpdate, NeighboursByTheIrsTransferSwitchAndTheirMessages) {
    FmsRig rig;
    rig.powerOn();
    Fms& fms = rig.fms;
    Irs* left = rig.aircraft->irs1();
    Irs* right = rig.aircraft->irs2();
    ASSERT_TRUE(left && right);
    const struct {
        std::int32_t position;
        Irs *own, *other;
    } cases[] = {{IRS_BOTH_ON_L, left, left}, {IRS_NORMAL, left, right}, {IRS_BOTH_ON_R, right, right}};
    // transferSwitch is a static shared by every Irs, so it is saved here and restored after the
    // loop.
    const std::int32_t kept = Irs::transferSwitch;
    for (const auto& c : cases) {
        Irs::transferSwitch = c.position;
        // Each tick reassigns irsOwn and irsOther from the switch. NORMAL gives left and right,
        // and each BOTH setting gives one unit twice.
        rig.tick();
        EXPECT_EQ(fms.irsOwn, c.own) << c.position;
        EXPECT_EQ(fms.irsOther, c.other) << c.position;
    }
    Irs::transferSwitch = kept;

    // Posted through the aircraft query rather than the Fms, it still reaches fms.messages and
    // lights MSG. Removing it by text and kind turns the light off.
    postFmsMessage(rig.aircraft, "ENTER IRS POSITION", MESSAGE_ALERT);
    ASSERT_TRUE(fms.hasMessage());
    EXPECT_EQ(fms.messages.back().text, "ENTER IRS POSITION");
    EXPECT_TRUE(fms.isMsgLit());
    fms.removeMessage("ENTER IRS POSITION", MESSAGE_ALERT);
    EXPECT_FALSE(fms.hasMessage());
    EXPECT_FALSE(fms.isMsgLit());
}
