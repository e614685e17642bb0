// The attitude display's own state, stepped on readings the test sets: the
// decision-height alert, the Mach readout, the radio altitude dial, the
// deviation alerts and the decision-height knob.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/displays/PfdRig.h"

namespace {

// One tick of the update and what the alert is after it.
struct DhTick {
    const char* what;
    float radioAltitude;
    float verticalSpeed;
    bool onGround;
    bool armed;
    bool alert;
};

void runDhTicks(PfdRig& rig, const std::vector<DhTick>& ticks) {
    for (const DhTick& t : ticks) {
        rig.n.radioAltitude = t.radioAltitude;
        rig.n.irs.verticalSpeed = t.verticalSpeed;
        rig.n.onGround = t.onGround;
        rig.pfd.step();
        EXPECT_EQ(rig.pfd.dhArmed, t.armed) << t.what;
        EXPECT_EQ(rig.pfd.dhAlert, t.alert) << t.what;
    }
}

}  // namespace

// Decision height 200 ft: armed descending through 2500 ft, alerting below
// 200 ft, cleared climbing more than 75 ft above it, and by the landing.
TEST(PfdUpdate, DecisionHeightAlertThroughAnApproachAndAGoAround) {
    PfdRig rig;
    runDhTicks(rig, {
                        {"descending above 2500 ft", 3000, -800, false, false, false},
                        {"climbing below 2500 ft does not arm", 2400, 300, false, false, false},
                        {"descending through 2500 ft arms", 2500, -800, false, true, false},
                        {"above the decision height", 201, -800, false, true, false},
                        {"below it", 199, -800, false, true, true},
                        {"climbing 75 ft above it keeps it", 275, 500, false, true, true},
                        {"level just above that keeps it", 276, 0, false, true, true},
                        {"climbing more than 75 ft above it clears it", 276, 500, false, true, false},
                        {"below it again", 150, -700, false, true, true},
                        {"touchdown clears both", 0, -200, true, false, false},
                    });
}

TEST(PfdUpdate, DecisionHeightAlertArmsOnlyOnANavigatingIrsAndClearsAbove2500Feet) {
    PfdRig rig;
    rig.n.irs.navInvalid = true;
    runDhTicks(rig, {{"no navigation: not armed", 2000, -800, false, false, false}});
    rig.n.irs.navInvalid = false;
    runDhTicks(rig, {
                        {"armed", 2000, -800, false, true, false},
                        {"alert", 100, -800, false, true, true},
                    });
    // Without navigation a climb is not needed to clear it.
    rig.n.irs.navInvalid = true;
    runDhTicks(rig, {
                        {"above 275 ft level, navigation lost", 300, 0, false, true, false},
                        {"above 2500 ft clears the arming", 2600, 1000, false, false, false},
                    });
}

// The knob's reset below 2500 ft on the way down: the alert arms again at
// the next update, and alerts at the one after.
TEST(PfdUpdate, ResetBelow2500FeetDescendingArmsAgain) {
    PfdRig rig;
    runDhTicks(rig, {
                        {"armed", 1000, -800, false, true, false},
                        {"alert", 150, -800, false, true, true},
                    });
    EXPECT_FALSE(rig.pfd.resetDecisionHeightAlert());
    EXPECT_FALSE(rig.pfd.dhArmed);
    EXPECT_FALSE(rig.pfd.dhAlert);
    runDhTicks(rig, {
                        {"re-armed", 140, -800, false, true, false},
                        {"alerting again", 130, -800, false, true, true},
                    });
}

TEST(PfdUpdate, NegativeDecisionHeightNeverAlerts) {
    PfdRig rig;
    rig.pfd.decisionHeight = -20;
    runDhTicks(rig, {
                        {"armed", 1000, -800, false, true, false},
                        {"at 5 ft", 5, -800, false, true, false},
                    });
}

// The Mach readout between 0.38 and 0.40 keeps what it showed.
TEST(PfdUpdate, MachReadoutHysteresis) {
    PfdRig rig;
    const struct {
        float mach;
        bool shown;
    } ticks[] = {{0.41f, true}, {0.39f, true}, {0.38f, true}, {0.37f, false}, {0.39f, false}, {0.40f, true}};
    for (const auto& t : ticks) {
        rig.n.air.mach = t.mach;
        rig.pfd.step();
        EXPECT_EQ(rig.pfd.showMach, t.shown) << "Mach " << t.mach;
    }
}

// The dial replaces the number from the moment the radio altitude passes
// below 1000 ft; a lift-off or a loss of DC power takes it away.
TEST(PfdUpdate, RadioAltitudeDialFromBelow1000FeetUntilLiftOffOrPowerLoss) {
    PfdRig rig;
    const struct {
        const char* what;
        float radioAltitude;
        bool onGround;
        bool dcPower;
        bool dial;
    } ticks[] = {
        {"above 1000 ft", 1200, false, true, false},
        {"passing 1000 ft down", 1000, false, true, true},
        {"climbing back above", 1100, false, true, true},
        {"touchdown keeps it", 0, true, true, true},
        {"lift-off clears it", 20, false, true, false},
        {"climbing through 1000 ft does not set it", 1001, false, true, false},
        {"passing below again", 990, false, true, true},
        {"DC power lost", 980, false, false, false},
        {"still below, power back: not set again", 970, false, true, false},
    };
    for (const auto& t : ticks) {
        rig.n.radioAltitude = t.radioAltitude;
        rig.n.onGround = t.onGround;
        rig.n.annunciatorPower = t.dcPower;
        rig.pfd.step();
        EXPECT_EQ(rig.pfd.raDialMode, t.dial) << t.what;
    }
}

namespace {

// Captured on the ILS (G/S and VOR/LOC), the localizer received, below 1500 ft.
PfdRig& captured(PfdRig& rig) {
    rig.n.modes.pitchMode = 7;
    rig.n.modes.rollMode = 2;
    rig.n.nav.localizer = true;
    rig.n.radioAltitude = 1000;
    return rig;
}

}  // namespace

TEST(PfdUpdate, LocalizerScaleExpandsWithinSixTenthsOfADotAndShrinksBeyondNineTenths) {
    PfdRig rig;
    captured(rig);
    const struct {
        float dots;
        bool expanded;
    } ticks[] = {{-0.8f, false}, {0.7f, false}, {0.6f, true}, {0.85f, true}, {-0.9f, true},
                 {0.91f, false}, {0.3f, true},  {-0.95f, false}};
    for (const auto& t : ticks) {
        rig.pfd.stepLocalizerAlert(t.dots, 1000);
        EXPECT_EQ(rig.pfd.locExpanded, t.expanded) << t.dots << " dot";
    }
    rig.pfd.stepLocalizerAlert(0.1f, 1000);
    ASSERT_TRUE(rig.pfd.locExpanded);
    rig.n.nav.localizer = false;
    rig.pfd.stepLocalizerAlert(0.1f, 1000);
    EXPECT_FALSE(rig.pfd.locExpanded) << "without a valid localizer";
    rig.n.nav.localizer = true;
    rig.n.modes.pitchMode = 1;
    rig.pfd.stepLocalizerAlert(0.1f, 1000);
    EXPECT_FALSE(rig.pfd.locExpanded) << "out of G/S";
}

// Armed at capture below 1500 ft: on for its first 2000 ms whatever the
// deviation, then beyond a quarter of a dot.
TEST(PfdUpdate, LocalizerAlertItsFirstTwoSecondsThenBeyondAQuarterDot) {
    PfdRig rig;
    captured(rig);
    const std::int32_t t0 = rig.n.now;
    const struct {
        const char* what;
        std::int32_t ms;
        float dots;
        float radioAltitude;
        bool armed;
        bool on;
    } ticks[] = {
        {"armed at capture", 0, 0, 1000, true, true},
        {"2000 ms on", 2000, 0.1f, 1000, true, true},
        {"2001 ms on, within a quarter dot", 2001, 0.25f, 1000, true, false},
        {"0.3 dot", 3000, 0.3f, 1000, true, true},
        {"-0.3 dot", 3100, -0.3f, 1000, true, true},
        {"back within", 3200, 0.1f, 1000, true, false},
        {"1500 ft disarms", 3300, 0.5f, 1500, false, false},
        {"below again: armed anew, a new first 2000 ms", 5000, 0, 1400, true, true},
        {"1999 ms later", 6999, 0, 1400, true, true},
        {"2001 ms later", 7001, 0, 1400, true, false},
    };
    for (const auto& t : ticks) {
        rig.n.now = t0 + t.ms;
        rig.pfd.stepLocalizerAlert(t.dots, t.radioAltitude);
        EXPECT_EQ(rig.pfd.locAlertArmed, t.armed) << t.what;
        EXPECT_EQ(rig.pfd.locAlertOn, t.on) << t.what;
    }
    rig.n.radioAltimeterPowered = false;
    rig.pfd.stepLocalizerAlert(1, 1000);
    EXPECT_FALSE(rig.pfd.locAlertArmed) << "without the side's radio altimeter";
}

// The glide-slope alert holds once on until the deviation is back within a
// dot, whatever the height and the time; it comes on beyond a dot only at
// 100 ft or more.
TEST(PfdUpdate, GlideslopeAlertLatch) {
    PfdRig rig;
    captured(rig);
    const std::int32_t t0 = rig.n.now;
    const struct {
        const char* what;
        std::int32_t ms;
        float dots;
        float radioAltitude;
        bool on;
    } ticks[] = {
        {"its first 2000 ms", 0, 0, 1000, true},
        {"after them, within a dot", 3000, 0.5f, 1000, false},
        {"beyond a dot below 100 ft", 3100, 1.2f, 50, false},
        {"beyond a dot at 100 ft", 3200, -1.2f, 100, true},
        {"latched below 100 ft", 3300, 1.1f, 20, true},
        {"exactly a dot counts as within", 3400, 1.0f, 20, false},
        {"beyond again at 300 ft", 3500, 2.0f, 300, true},
    };
    for (const auto& t : ticks) {
        rig.n.now = t0 + t.ms;
        rig.pfd.stepGlideslopeAlert(t.dots, t.radioAltitude);
        EXPECT_TRUE(rig.pfd.gsAlertArmed) << t.what;
        EXPECT_EQ(rig.pfd.gsAlertOn, t.on) << t.what;
    }
    rig.n.modes.rollMode = 3;
    rig.pfd.stepGlideslopeAlert(2, 300);
    EXPECT_FALSE(rig.pfd.gsAlertArmed);
    EXPECT_FALSE(rig.pfd.gsAlertOn) << "disarmed clears the latch";
}

// The knob keeps the height within -20..999 however far it is turned; a sum
// beyond the 32-bit range stops at the limit instead of wrapping.
TEST(PfdUpdate, DecisionHeightKnobStopsAtItsLimits) {
    const struct {
        std::int32_t from;
        std::int32_t delta;
        std::int32_t to;
    } turns[] = {
        {200, 2000, 999},      {200, -2000, -20},    {200, -150, 50},        {999, 1, 999},
        {200, INT_MAX, 999},   {200, INT_MIN, -20},  {-20, INT_MIN, -20},    {999, INT_MAX, 999},
        {-20, INT_MAX, 999},   {999, INT_MIN, -20},
    };
    for (const auto& t : turns) {
        PfdRig rig;
        rig.pfd.decisionHeight = t.from;
        rig.pfd.adjustDecisionHeight(t.delta);
        EXPECT_EQ(rig.pfd.getDecisionHeight(), t.to) << t.from << " + " << t.delta;
    }
}

// Its load hangs on its own DC bus while it has power.
TEST(PfdUpdate, ThreeAmperesOnItsOwnBusWhilePowered) {
    for (int side : {1, 2}) {
        PfdRig rig(side);
        ElectricalLoads loads{};
        rig.pfd.addElectricalLoad(nullptr, loads);
        const int bus = side == 1 ? 7 : 8;
        for (int b = 0; b < 13; ++b) EXPECT_EQ(loads.bus[b], b == bus ? 3.0f : 0.0f) << "side " << side << " bus " << b;
        rig.pfd.unpowered = true;
        loads = ElectricalLoads{};
        rig.pfd.addElectricalLoad(nullptr, loads);
        EXPECT_EQ(loads.bus[bus], 0.0f) << "unpowered, side " << side;
    }
}
