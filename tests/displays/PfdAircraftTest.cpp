// The attitude displays in a running aircraft: their slots and interfaces,
// power, settings, saved decision heights and what they read of the systems.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "displays/Pfd.h"
#include "module/Aircraft.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/os/Ini.h"
#include "systems/RadAlt.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

Pfd& pfdOf(TestBed& bed, int side) {
    return *static_cast<Pfd*>(bed.aircraft()->display(side == 1 ? DISPLAY_PFD_1 : DISPLAY_PFD_2));
}

// Draws until the frame throttle lets one through.
void drawDue(Pfd& pfd, DeviceContext& dc) {
    const auto before = dc.graphicsMade();
    for (int i = 0; i < 100 && dc.graphicsMade() == before; ++i) pfd.draw(&dc, 0, 0, false);
    ASSERT_NE(dc.graphicsMade(), before) << "the display never drew";
}

}  // namespace

// Displays 1 and 2, each handing out its IPfd; the gauges' calls reach them.
TEST(PfdAircraft, DisplaysOneAndTwoHandOutTheirInterfaces) {
    TestBed bed;
    bed.start().runFor(0.2);
    IAircraft* root = bed.root();
    ASSERT_NE(root->getPfd1(), nullptr);
    ASSERT_NE(root->getPfd2(), nullptr);
    EXPECT_EQ(root->getPfd1(), static_cast<IPfd*>(&pfdOf(bed, 1)));
    EXPECT_EQ(root->getPfd2(), static_cast<IPfd*>(&pfdOf(bed, 2)));
    EXPECT_EQ(pfdOf(bed, 1).side, 1);
    EXPECT_EQ(pfdOf(bed, 2).side, 2);
    const ScenarioOutcome o = runScenario(bed,
                                          "expect call pfd1 getDecisionHeight 200\n"
                                          "call pfd2 adjustDecisionHeight -2000\n"
                                          "expect call pfd2 getDecisionHeight -20\n"
                                          "expect call pfd1 getDecisionHeight 200\n"
                                          "expect call pfd1 resetDecisionHeightAlert 0\n"
                                          "expect call pfd2 getBrightness 276\n"
                                          "call pfd2 adjustBrightness -1000\n"
                                          "expect call pfd2 getBrightness 128\n");
    EXPECT_TRUE(o.ok) << o.error;
}

// Side 1 on DC bus 1, side 2 on DC bus 2: dark on the battery alone, lit on
// ground power.
TEST(PfdAircraft, PoweredByTheirDcBuses) {
    {
        TestBed bed;
        bed.batteryOn().start().runFor(1);
        EXPECT_TRUE(pfdOf(bed, 1).isUnpowered());
        EXPECT_TRUE(pfdOf(bed, 2).isUnpowered());
        DeviceContext dc(460, 360);
        dc.fill(0xFF123456);
        drawDue(pfdOf(bed, 1), dc);
        EXPECT_EQ(dc.pixel(234, 190), 0xFF000000u) << "black";
    }
    TestBed bed;
    bed.groundPowerConnected().start().runFor(1);
    EXPECT_FALSE(pfdOf(bed, 1).isUnpowered());
    EXPECT_FALSE(pfdOf(bed, 2).isUnpowered());
}

// "FPS" and "BRIGHT" under "eadi1" and "eadi2"; the brightness written back.
TEST(PfdAircraft, SettingsUnderEachSidesKey) {
    TestBed bed;
    bed.preference("BRIGHT", "eadi1", "300").preference("FPS", "eadi2", "40").preference("BRIGHT", "eadi2", "50");
    bed.start().runFor(0.2);
    EXPECT_EQ(pfdOf(bed, 1).getBrightness(), 300);
    EXPECT_EQ(pfdOf(bed, 1).fps, 100);
    EXPECT_EQ(pfdOf(bed, 2).getBrightness(), 128);
    EXPECT_EQ(pfdOf(bed, 2).fps, 40);
    pfdOf(bed, 1).adjustBrightness(-10);
    bed.detach();
    char value[32] = {};
    platform::os::getPrivateProfileString("BRIGHT", "eadi1", "", value, sizeof value, "C:\\Kovrant\\B737\\734.ini");
    EXPECT_STREQ(value, "290");
    platform::os::getPrivateProfileString("BRIGHT", "eadi2", "", value, sizeof value, "C:\\Kovrant\\B737\\734.ini");
    EXPECT_STREQ(value, "128");
}

// Each side's decision height goes with the flight ("737.EADI", "dh.1" and
// "dh.2"); a damaged one comes back within the knob's limits.
TEST(PfdAircraft, DecisionHeightsTravelWithTheFlight) {
    TempFolder files;
    const std::string flight = files.path() + "/dh.flt";
    {
        TestBed bed;
        bed.start().runFor(0.2);
        pfdOf(bed, 1).adjustDecisionHeight(-50);
        pfdOf(bed, 2).adjustDecisionHeight(-220);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    const std::string saved = files.read("dh.flt");
    EXPECT_NE(saved.find("[737.EADI]"), std::string::npos);
    EXPECT_NE(saved.find("dh.1=150"), std::string::npos) << saved.substr(0, 400);
    EXPECT_NE(saved.find("dh.2=-20"), std::string::npos);
    {
        TestBed bed;
        std::string error;
        ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
        bed.start().runFor(0.2);
        EXPECT_EQ(pfdOf(bed, 1).getDecisionHeight(), 150);
        EXPECT_EQ(pfdOf(bed, 2).getDecisionHeight(), -20);
    }
    std::string damaged = saved;
    damaged.replace(damaged.find("dh.1=150"), 8, "dh.1=123456");
    damaged.replace(damaged.find("dh.2=-20"), 8, "dh.2=-2147483648");
    files.write("damaged.flt", damaged);
    TestBed bed;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(files.path() + "/damaged.flt", error)) << error;
    bed.start().runFor(0.2);
    EXPECT_EQ(pfdOf(bed, 1).getDecisionHeight(), 999);
    EXPECT_EQ(pfdOf(bed, 2).getDecisionHeight(), -20);
}

// Aligning on ground power, the attitude is not valid yet: the flag, no sphere.
TEST(PfdAircraft, AttitudeFlagWhileTheIrsAligns) {
    TestBed bed;
    bed.groundPowerConnected().start();
    const ScenarioOutcome o = runScenario(bed,
                                          "call irs1 modeSelectorRight\n"
                                          "call irs1 modeSelectorRight\n"
                                          "run 10\n"
                                          "expect call irs1 isAttitudeInvalid 1\n");
    ASSERT_TRUE(o.ok) << o.error;
    DeviceContext dc(460, 360);
    dc.startRecording();
    drawDue(pfdOf(bed, 1), dc);
    bool flag = false;
    for (const RecordedCall& c : dc.calls()) flag |= c.call == Call::DrawString && c.text == u"ATT";
    EXPECT_TRUE(flag);
    EXPECT_NE(dc.pixel(234, 150), Pfd::SKY);
    EXPECT_NE(dc.pixel(234, 150), Pfd::SKY_LIGHT);
}

// In the air: side 1 reads IRS 1, the left receiver and the captain's radio
// altimeter; side 2 the right ones. Side 2 shows its flags with the first
// officer's indicator unpowered though the captain's has power.
TEST(PfdAircraft, EachSideReadsItsOwnSources) {
    TestBed bed;
    bed.inAir(250, 5000).start().runFor(2);
    Aircraft* a = bed.aircraft();
    Pfd& left = pfdOf(bed, 1);
    Pfd& right = pfdOf(bed, 2);
    a->radAlt()->captainPowered = 1;
    a->radAlt()->firstOfficerPowered = 0;
    left.readNeighbours(a);
    right.readNeighbours(a);
    EXPECT_TRUE(left.neighbours.radioAltimeterPowered);
    EXPECT_FALSE(right.neighbours.radioAltimeterPowered);
    EXPECT_FALSE(left.neighbours.irs.attitudeInvalid) << "aligned at the start in the air";
    EXPECT_NEAR(left.neighbours.air.iasSmoothed, 250, 5);
    EXPECT_FALSE(left.neighbours.onGround);
    EXPECT_NEAR(left.neighbours.air.baroAltitude, 5000, 100);

    DeviceContext dc(460, 360);
    dc.startRecording();
    right.drawOnReadings(&dc, false);
    int flags = 0;
    for (const RecordedCall& c : dc.calls())
        flags += c.call == Call::DrawString && (c.text == u"DH" || c.text == u"RA");
    EXPECT_EQ(flags, 2);
    EXPECT_TRUE(left.neighbours.tcas.advisory == false && left.neighbours.tcas.test == false)
        << "no collision avoidance system in the module yet";
}

// Level in the air with the sphere drawn by the aircraft's own readings: sky
// above the symbol, ground below.
TEST(PfdAircraft, LevelFlightShowsSkyAboveAndGroundBelow) {
    TestBed bed;
    bed.inAir(250, 5000).start().runFor(2);
    DeviceContext dc(460, 360);
    drawDue(pfdOf(bed, 1), dc);
    auto sky = [](ARGB c) { return c == Pfd::SKY || c == Pfd::SKY_LIGHT; };
    auto ground = [](ARGB c) { return c == Pfd::GROUND || c == Pfd::GROUND_LIGHT; };
    EXPECT_TRUE(sky(dc.pixel(180, 120)));
    EXPECT_TRUE(ground(dc.pixel(180, 280)));
}
