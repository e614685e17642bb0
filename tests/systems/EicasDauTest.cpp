/*
 * Tests EicasDau, which turns twelve caution channels into annunciator lamps and a master caution.
 * DauRig builds a separate EicasDau on a started aircraft and drives it by moving
 * elapsedSinceStart and calling update itself, so the tests control time to the millisecond. The
 * last two tests instead use the aircraft's own unit, through the main loop and through a saved
 * flight. A caution is new, and lights the master caution, when its set time is later than the
 * last cancel. Setting an unchanged value keeps its old time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "systems/EicasDau.h"
#include "systems/Electric.h"
#include "tests/support/TestBed.h"

namespace {

// One master caution unit on a clock of the test's own, powered unless the
// test says otherwise.
class DauRig {
public:
    DauRig() {
        bed.start().runFor(0.1);
        aircraft = bed.aircraft();
        // The rig owns this unit and deletes it in its destructor; it is separate from the
        // aircraft's own unit.
        dau = new EicasDau(aircraft);
    }
    ~DauRig() { delete dau; }
    // Moves only the aircraft's elapsedSinceStart, so getTime advances by ms without running a
    // frame.
    void advance(int ms) { aircraft->elapsedSinceStart += ms; }
    void tick(int ms = 50) {
        advance(ms);
        dau->update(aircraft);
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    EicasDau* dau = nullptr;
};

}  // namespace

TEST(EicasDau, NewCautionLightsMasterCautionUntilCancelled) {
    DauRig rig;
    EicasDau& dau = *rig.dau;
    dau.setCaution(1, true);
    rig.tick();
    EXPECT_TRUE(dau.isMasterCautionActive());
    EXPECT_TRUE(dau.isAnnunciatorLit(1));
    EXPECT_FALSE(dau.isAnnunciatorLit(2));

    EXPECT_FALSE(dau.resetMasterCaution());
    rig.tick();
    EXPECT_FALSE(dau.isMasterCautionActive()) << "cancelled while the caution stays";
    EXPECT_FALSE(dau.isAnnunciatorLit(1));
    EXPECT_TRUE(dau.getCaution(1));

    // A caution that goes and comes back is new again.
    rig.advance(10);
    dau.setCaution(1, false);
    rig.tick();
    dau.setCaution(1, true);
    rig.tick();
    EXPECT_TRUE(dau.isMasterCautionActive());
    EXPECT_TRUE(dau.isAnnunciatorLit(1));

    dau.setCaution(1, false);
    rig.tick();
    EXPECT_FALSE(dau.isMasterCautionActive()) << "nothing left standing";
}

TEST(EicasDau, SettingTheSameValueKeepsItsTime) {
    DauRig rig;
    EicasDau& dau = *rig.dau;
    rig.advance(100);
    dau.setCaution(2, true);
    const std::int32_t first = dau.caution[2].time;
    EXPECT_EQ(first, rig.aircraft->getTime());
    rig.advance(500);
    dau.setCaution(2, true);
    dau.setCaution2(2, false);
    EXPECT_EQ(dau.caution[2].time, first);
    // setCaution2(2, false) writes the value recall[2] already held, so its time is not moved to
    // now.
    EXPECT_NE(dau.recall[2].time, rig.aircraft->getTime()) << "an unchanged recall input keeps its time too";
}

TEST(EicasDau, RecallRunsALampTestThenShowsEveryStandingCondition) {
    DauRig rig;
    EicasDau& dau = *rig.dau;
    dau.setCaution(2, true);
    dau.setCaution2(7, true);  // a condition shown only on recall
    rig.tick();
    EXPECT_FALSE(dau.isAnnunciatorLit(7));
    dau.resetMasterCaution();
    rig.tick();
    ASSERT_FALSE(dau.isMasterCautionActive());

    // pressRecall returns the press time. 1000 ms later the lamp test still lights every channel;
    // 1 ms after that, only the standing conditions 2 and 7 remain, with the master caution lit
    // again.
    EXPECT_EQ(dau.pressRecall(), rig.aircraft->getTime());
    rig.tick(1000);
    for (int channel = 0; channel < CAUTION_CHANNELS; ++channel)
        EXPECT_TRUE(dau.isAnnunciatorLit(channel)) << "lamp test, channel " << channel;
    rig.tick(1);
    EXPECT_TRUE(dau.isMasterCautionActive());
    EXPECT_TRUE(dau.isAnnunciatorLit(2));
    EXPECT_TRUE(dau.isAnnunciatorLit(7));
    for (int channel : {4, 5, 6, 9, 10}) EXPECT_FALSE(dau.isAnnunciatorLit(channel)) << "channel " << channel;

    dau.resetMasterCaution();
    rig.tick();
    EXPECT_FALSE(dau.isMasterCautionActive());
    EXPECT_FALSE(dau.isAnnunciatorLit(7));
}

TEST(EicasDau, UnpoweredEverythingIsDarkAndMasterCautionClears) {
    DauRig rig;
    EicasDau& dau = *rig.dau;
    dau.setCaution(0, true);
    rig.tick();
    ASSERT_TRUE(dau.isMasterCautionActive());
    // With unpowered set, the next update darkens every lamp and clears the master caution, and
    // the lamp test asked for by pressRecall does not run.
    dau.unpowered = 1;
    dau.pressRecall();
    rig.tick();
    EXPECT_FALSE(dau.isMasterCautionActive());
    EXPECT_FALSE(dau.isAnnunciatorLit(0));
    EXPECT_FALSE(dau.isAnnunciatorLit(4)) << "no lamp test without power";
}

TEST(EicasDau, ChannelOutsideTheTwelveIsIgnored) {
    DauRig rig;
    EicasDau& dau = *rig.dau;
    // Channels -1, 12 and 1000 lie outside 0 to 11: setting them changes nothing readable, and no
    // master caution follows.
    for (int channel : {-1, 12, 1000}) {
        dau.setCaution(channel, true);
        dau.setCaution2(channel, true);
        EXPECT_FALSE(dau.getCaution(channel));
        EXPECT_FALSE(dau.getCaution2(channel));
        EXPECT_FALSE(dau.isAnnunciatorLit(channel));
    }
    rig.tick();
    EXPECT_FALSE(dau.isMasterCautionActive());
}

TEST(EicasDau, DrawsFromTheSwitchedHotBatteryBusPoweredOrNot) {
    DauRig rig;
    ElectricalLoads loads{};
    rig.dau->unpowered = 1;
    rig.dau->addElectricalLoad(rig.aircraft, loads);
    // The 3.0 load is added even with unpowered set.
    EXPECT_FLOAT_EQ(loads.bus[SWITCHED_HOT_BATTERY_BUS], 3.0f);
}

// Through the main loop: the electrical system reports its bus-off lights on
// channel 3, and the unit lives on the switched hot battery bus.
TEST(EicasDau, ElectricalCautionFollowsPowerThroughTheMainLoop) {
    TestBed bed;
    bed.batteryOn().start().runFor(0.5);
    IEicasDau* dau = bed.root()->getEicasDau();
    Electric& e = *bed.aircraft()->electric();
    // The battery alone, with no AC, leaves channel 3 set. Cancelling, then cutting and restoring
    // the battery, lights the master caution again.
    EXPECT_TRUE(dau->getCaution(3)) << "no AC: the bus-off lights";
    EXPECT_TRUE(dau->isMasterCautionActive());
    EXPECT_TRUE(dau->isAnnunciatorLit(3));
    dau->resetMasterCaution();
    bed.runFor(0.5);
    EXPECT_FALSE(dau->isMasterCautionActive());

    e.battery.setConnected(false);
    bed.runFor(0.5);
    EXPECT_TRUE(bed.aircraft()->eicasDau()->unpowered);
    EXPECT_FALSE(dau->isAnnunciatorLit(3));

    e.battery.setConnected(true);
    bed.runFor(0.5);
    EXPECT_TRUE(dau->isMasterCautionActive()) << "the lights came back on after the cancel";
}

TEST(EicasDau, CancelledCautionStaysOutAfterAReload) {
    TempFolder files;
    const std::string flight = files.path() + "/dau.flt";
    {
        TestBed bed;
        bed.batteryOn().start().runFor(0.5);
        bed.root()->getEicasDau()->resetMasterCaution();
        bed.runFor(0.5);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    TestBed bed;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(1);
    IEicasDau* dau = bed.root()->getEicasDau();
    EXPECT_TRUE(dau->getCaution(3));
    EXPECT_FALSE(dau->isMasterCautionActive()) << "the standing caution is older than the saved cancel";
}
