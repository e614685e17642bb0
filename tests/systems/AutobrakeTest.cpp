/*
 * Tests the autobrake selector, arming, braking and disarming, and the speed brake and spoilers,
 * on a MechanisationRig. Each test builds a fresh rig, sets readings and tokens, ticks it, then
 * checks the module's state together with the axis and key events it sent. The rig's simulator
 * sends every key event back to the module, the module's own included. So each braking test also
 * checks that the autobrake's own release and level values do not disarm it, while a pilot's
 * values do.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/systems/MechanisationRig.h"

// The autobrake and the speed brake on the rig. The stand-in simulator hands
// every key event, the module's own included, back to the module, as a
// simulator may.

namespace {

constexpr std::uint32_t LEFT_AXIS = 66387, RIGHT_AXIS = 66388;
constexpr std::uint32_t RELEASED = std::uint32_t(-16383);
constexpr int AUTOBRAKE_CLICK = 46, SPOILERS_STOWED = 61;

// The brake tokens as the simulator shows an axis value.
double brakeToken(std::int32_t axis) { return (axis + 16383) / 32766.0 * 32767; }

// In the air with the autobrake at a setting, then on the ground at a speed,
// touched down at the given module time.
void landed(MechanisationRig& rig, std::int32_t setting, double knots) {
    // Arming needs the air, so the setting is made after one airborne tick and before touchdown.
    rig.onGround(false);
    rig.tick();
    rig.mech->setAutobrake(setting);
    rig.tick();
    rig.onGround(true);
    rig.readings().groundSpeed = knots;
    // The touchdown time is the current module time, so later runFor calls measure time since
    // touchdown.
    rig.readings().touchdownTime = rig.now();
    rig.tick();
}

}  // namespace

TEST(Autobrake, SelectorClicksReleasesAndStopsAtItsEnds) {
    MechanisationRig rig({AUTOBRAKE_CLICK});
    Mechanisation& m = *rig.mech;
    EXPECT_EQ(m.getAutobrake(), AUTOBRAKE_OFF);
    rig.clearEvents();
    // Six moves right from OFF reach MAX after four steps. The last two hit the stop, so they
    // neither click nor send a release, which is why four clicks and four releases are expected.
    for (int i = 0; i < 6; ++i) {
        m.autobrakeRight();
        rig.soundsFinish();
    }
    EXPECT_EQ(m.getAutobrake(), AUTOBRAKE_MAX);
    EXPECT_EQ(rig.starts(AUTOBRAKE_CLICK), 4u) << "four steps, silent at the stop";
    EXPECT_EQ(rig.values(LEFT_AXIS), std::vector<std::uint32_t>(4, RELEASED)) << "each step releases the brakes";
    rig.tick();
    // Read after a tick, the named variable shows 5 with the selector at MAX.
    EXPECT_EQ(rig.named("B737AutoBrake"), 5);

    // The simulator's autobrake keys reach it through the key events.
    rig.bed.sim().keyEvents().send(66299, 0);
    EXPECT_EQ(m.getAutobrake(), AUTOBRAKE_3);
    // A setting below the range ends at the lowest stop, RTO.
    m.setAutobrake(-7);
    EXPECT_EQ(m.getAutobrake(), AUTOBRAKE_RTO);
}

TEST(Autobrake, ArmsInTheAirAndBrakesASecondAfterTouchdownAtItsLevel) {
    // Setting -> axis value: level 0.1 n + 0.4 of the axis.
    const struct {
        std::int32_t setting;
        std::uint32_t axis;
    } rows[] = {{AUTOBRAKE_1, 3276}, {AUTOBRAKE_2, 6553}, {AUTOBRAKE_3, 9829}, {AUTOBRAKE_MAX, 13106}};
    for (const auto& r : rows) {
        MechanisationRig rig;
        Mechanisation& m = *rig.mech;
        landed(rig, r.setting, 130);
        EXPECT_TRUE(m.autobrakeArmed);
        rig.runFor(0.9);
        // At 0.9 s the one-second delay has not run out, so nothing has been sent yet.
        EXPECT_FALSE(m.autobrakeBraking) << "not before 1000 ms after touchdown";
        rig.clearEvents();
        rig.tick();
        ASSERT_TRUE(m.autobrakeBraking) << r.setting;
        EXPECT_EQ(rig.values(LEFT_AXIS), std::vector<std::uint32_t>{r.axis}) << r.setting;
        EXPECT_EQ(rig.values(RIGHT_AXIS), std::vector<std::uint32_t>{r.axis});
        // 9829 and the other levels come back to the module on the same axes, and it must pass
        // over them.
        EXPECT_FALSE(m.autobrakeDisarmed) << "its own levels come back as axis events and do not disarm it";
    }
}

TEST(Autobrake, DrivesOnlyAnAxisBelowItsLevelAndReleasesAtTwoKnots) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    landed(rig, AUTOBRAKE_3, 120);
    rig.runFor(1);
    ASSERT_TRUE(m.autobrakeBraking);
    // The left brake is already past level 3's 0.8, so only the right axis gets 9829.
    // brakeToken(0) is 16383.5, the right brake at rest.
    rig.token(320, 0.85 * 32767);  // the left brake is beyond 0.8
    rig.token(321, brakeToken(0));
    rig.clearEvents();
    rig.tick();
    EXPECT_EQ(rig.count(LEFT_AXIS), 0);
    EXPECT_EQ(rig.values(RIGHT_AXIS), std::vector<std::uint32_t>{9829u});

    // Two knots counts as stopped: braking ends with a single release on each axis.
    rig.readings().groundSpeed = 2;
    rig.clearEvents();
    rig.tick();
    EXPECT_FALSE(m.autobrakeBraking);
    EXPECT_EQ(rig.values(LEFT_AXIS), std::vector<std::uint32_t>{RELEASED}) << "stopped: brakes released";
}

TEST(Autobrake, EndedByThrustTheStowedSpeedBrakeOrTheBrakePedal) {
    enum How { THRUST, LEVER_STOWED, PEDAL, FULL_PEDAL };
    const struct {
        How how;
        const char* name;
        bool braking, disarmed;
    } rows[] = {
        {THRUST, "thrust lever advanced", false, true},
        {LEVER_STOWED, "speed brake lever stowed", false, false},
        {PEDAL, "brake pedal pressed", true, true},  // disarmed: no more braking values
        {FULL_PEDAL, "pedal held fully down", true, true},
    };
    for (const auto& r : rows) {
        MechanisationRig rig;
        Mechanisation& m = *rig.mech;
        // The lever is out before landing, so LEVER_STOWED has something to stow.
        rig.token(325, 16383);  // speed brake lever out
        landed(rig, AUTOBRAKE_2, 120);
        rig.runFor(1.1);
        ASSERT_TRUE(m.autobrakeBraking);
        rig.clearEvents();
        switch (r.how) {
            case THRUST: rig.thrust(0.5f, 0); break;
            case LEVER_STOWED: rig.token(325, 0); break;
            case PEDAL: rig.bed.sim().keyEvents().send(LEFT_AXIS, 16383); break;
            case FULL_PEDAL: rig.token(321, 32767); break;
        }
        rig.tick();
        EXPECT_EQ(m.autobrakeBraking, r.braking) << r.name;
        EXPECT_EQ(m.autobrakeDisarmed, r.disarmed) << r.name;
        EXPECT_EQ(m.isAutobrakeDisarmLight(), r.disarmed) << r.name;
        // With the pedal held fully down, no release on the right axis is checked.
        if (r.how != FULL_PEDAL) {
            EXPECT_EQ(rig.values(RIGHT_AXIS), std::vector<std::uint32_t>{RELEASED}) << r.name;
        }
        rig.clearEvents();
        rig.tick();
        // In every row, including the lever row that does not disarm, the next tick sends nothing
        // on the right axis.
        EXPECT_EQ(rig.count(RIGHT_AXIS), 0) << r.name << ": the autobrake brakes no more";
    }
}

TEST(Autobrake, ABrakeAxisAtFifteenThousandOrMoreUnsignedDisarms) {
    // The value read as unsigned: 15000 and up disarms, and so does every
    // negative value, a pedal barely pressed included. The autobrake's own
    // values are passed over: its release (-16383) and its levels (3276 to
    // 13106, below the threshold in any case).
    const struct {
        std::int32_t value;
        bool disarms;
    } rows[] = {
        {16383, true},  {15000, true},  {14999, false}, {13106, false}, {13000, false}, {9829, false},
        {3276, false},  {0, false},     {-1, true},     {-6000, true},  {-16382, true}, {-16383, false},
    };
    for (std::uint32_t axis : {LEFT_AXIS, RIGHT_AXIS}) {
        for (const auto& r : rows) {
            MechanisationRig rig;
            landed(rig, AUTOBRAKE_MAX, 120);
            rig.runFor(1.1);
            ASSERT_TRUE(rig.mech->autobrakeBraking);
            rig.clearEvents();
            rig.bed.sim().keyEvents().send(axis, std::uint32_t(r.value));
            EXPECT_EQ(rig.mech->autobrakeDisarmed, r.disarms) << axis << ": " << r.value;
            // Disarmed, it lets go of both axes and brakes no more.
            const std::uint32_t other = axis == LEFT_AXIS ? RIGHT_AXIS : LEFT_AXIS;
            // A disarm sends exactly one RELEASED on the other axis. Without a disarm, nothing
            // goes out before the tick.
            EXPECT_EQ(rig.values(other), std::vector<std::uint32_t>(r.disarms ? 1 : 0, RELEASED))
                << axis << ": " << r.value;
            rig.clearEvents();
            rig.tick();
            // Still braking, it sends one level on the other axis at the next tick. Once disarmed,
            // it sends none.
            EXPECT_EQ(rig.count(other), r.disarms ? 0 : 1) << axis << ": " << r.value;
        }
    }
    // The simulator's brake keys disarm it too.
    MechanisationRig rig;
    landed(rig, AUTOBRAKE_1, 120);
    rig.runFor(1.1);
    // A single simulator key event is enough to disarm it.
    rig.bed.sim().keyEvents().send(65588, 0);
    EXPECT_TRUE(rig.mech->autobrakeDisarmed);
}

TEST(Autobrake, ASelectorChangeWhileBrakingResumesAtTheNewLevel) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    landed(rig, AUTOBRAKE_1, 120);
    rig.runFor(1.1);
    ASSERT_TRUE(m.autobrakeBraking);
    rig.clearEvents();
    // Moving from 1 to 2 while braking sends a release at once. The new level, 6553, follows at
    // the next tick.
    m.autobrakeRight();
    EXPECT_EQ(rig.values(LEFT_AXIS), std::vector<std::uint32_t>{RELEASED});
    EXPECT_TRUE(m.autobrakeBraking);
    EXPECT_FALSE(m.autobrakeDisarmed) << "its own release does not disarm it";
    rig.clearEvents();
    rig.tick();
    EXPECT_EQ(rig.values(LEFT_AXIS), std::vector<std::uint32_t>{6553u});

    m.setAutobrake(AUTOBRAKE_OFF);
    // Going to OFF clears all three states together.
    EXPECT_FALSE(m.autobrakeBraking || m.autobrakeArmed || m.autobrakeDisarmed);
}

TEST(Autobrake, RtoArmsSlowWithIdleThrustAndBrakesARejectedTakeoffFrom90Knots) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    m.setAutobrake(AUTOBRAKE_RTO);
    rig.tick();
    EXPECT_TRUE(m.autobrakeArmed);
    // Selecting RTO lights the disarm light for 1.5 s as a light test, and it goes dark at the end
    // of that time.
    EXPECT_TRUE(m.isAutobrakeDisarmLight()) << "the light test for 1.5 s after the selection";
    rig.runFor(1.5);
    EXPECT_FALSE(m.isAutobrakeDisarmLight());

    // Takeoff roll, then the levers closed at 95 kt.
    rig.thrust(0.9f, 0.9f);
    rig.readings().groundSpeed = 95;
    rig.tick();
    rig.thrust(0, 0);
    rig.clearEvents();
    rig.tick();
    EXPECT_TRUE(m.autobrakeBraking);
    // After a rejected takeoff above 90 kt, RTO brakes at 13106, the same axis value as MAX.
    EXPECT_EQ(rig.values(LEFT_AXIS), std::vector<std::uint32_t>{13106u});
}

TEST(Autobrake, RtoClosingTheLeversBetween60And90KnotsDisarms) {
    // The speeds bracket both limits. 59 kt neither brakes nor disarms, 60 and 89 kt disarm, and
    // 90 kt brakes.
    for (double knots : {59.0, 60.0, 89.0, 90.0}) {
        MechanisationRig rig;
        Mechanisation& m = *rig.mech;
        m.setAutobrake(AUTOBRAKE_RTO);
        rig.tick();
        rig.thrust(0.9f, 0.9f);
        rig.readings().groundSpeed = knots;
        rig.tick();
        rig.thrust(0, 0);
        rig.tick();
        const bool between = knots >= 60 && knots < 90;
        EXPECT_EQ(m.autobrakeDisarmed, between) << knots << " kt";
        EXPECT_EQ(m.autobrakeBraking, knots >= 90) << knots << " kt";
    }
}

TEST(Autobrake, RtoCannotBeSelectedInTheAir) {
    MechanisationRig rig({AUTOBRAKE_CLICK});
    Mechanisation& m = *rig.mech;
    rig.onGround(false);
    rig.tick();
    rig.clearEvents();
    const unsigned clicks = rig.starts(AUTOBRAKE_CLICK);
    // From OFF in the air, the next step left would be RTO. It is refused, yet it still clicks and
    // sends one release.
    m.autobrakeLeft();
    EXPECT_EQ(m.getAutobrake(), AUTOBRAKE_OFF) << "the selector stays";
    EXPECT_EQ(rig.starts(AUTOBRAKE_CLICK), clicks + 1) << "but it clicks";
    EXPECT_EQ(rig.count(LEFT_AXIS), 1) << "and releases the brakes";
}

TEST(Autobrake, AfterRtoInFlightItStaysDisarmedAndTheLightShowsOnTheGround) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    m.setAutobrake(AUTOBRAKE_RTO);  // on the ground
    rig.onGround(false);
    rig.tick();
    // Taking off with RTO selected sets rtoAirborne, which keeps the autobrake disarmed.
    EXPECT_TRUE(m.rtoAirborne);
    EXPECT_FALSE(m.isAutobrakeDisarmLight()) << "never in the air";
    rig.onGround(true);
    rig.readings().touchdownTime = rig.now();
    rig.tick();
    EXPECT_TRUE(m.isAutobrakeDisarmLight());
    EXPECT_TRUE(m.disarmLightTimer);
    // 119.8 s and then 0.3 s more make 120.1 s, crossing the 120 s timer.
    rig.runFor(119.8);
    EXPECT_TRUE(m.disarmLightTimer) << "for 120 s after touchdown";
    rig.runFor(0.3);
    EXPECT_FALSE(m.disarmLightTimer);
    EXPECT_TRUE(m.isAutobrakeDisarmLight()) << "still disarmed: the light stays until the selector goes OFF";

    // Without the battery bus the light goes dark, even while the autobrake stays disarmed.
    rig.electric->battery.setConnected(false);
    rig.tick();
    EXPECT_FALSE(m.isAutobrakeDisarmLight()) << "dark without the battery bus";
    m.setAutobrake(AUTOBRAKE_OFF);
    EXPECT_FALSE(m.autobrakeDisarmed || m.rtoAirborne);
}

TEST(SpeedBrake, DeploysOnlyAbove80KnotsASecondAfterTouchdown) {
    const struct {
        float irsKnots;
        int msSinceTouchdown;
        bool deploys;
    } rows[] = {{81, 1100, true}, {80, 1100, false}, {120, 950, false}, {120, 1050, true}};
    for (const auto& r : rows) {
        MechanisationRig rig;
        rig.token(324, 1);  // armed
        rig.readings().irs1GroundSpeed = r.irsKnots;
        // touchdownTime is set msSinceTouchdown − 50 before now. The 950 and 1050 rows fall either
        // side of one second, and 80 and 81 kt either side of the speed limit, where 80 kt is too
        // slow.
        rig.readings().touchdownTime = rig.now() + 50 - r.msSinceTouchdown;
        rig.clearEvents();
        rig.tick();
        EXPECT_EQ(rig.count(66064), r.deploys ? 1 : 0) << r.irsKnots << " kt, " << r.msSinceTouchdown << " ms";
        EXPECT_EQ(rig.count(66067), r.deploys ? 1 : 0);
    }
    // Thrust above idle: no deployment.
    MechanisationRig rig;
    rig.token(324, 1);
    rig.readings().irs1GroundSpeed = 120;
    // With one lever at 0.1, two seconds of ticks send no deployment, even at 120 kt.
    rig.thrust(0.1f, 0);
    rig.clearEvents();
    rig.runFor(2);
    EXPECT_EQ(rig.count(66064), 0);
}

TEST(SpeedBrake, StowsWhenThrustIsAdvancedOnTheGround) {
    MechanisationRig rig({SPOILERS_STOWED});
    rig.token(325, 16383);
    // 0.39 on one lever and 0 on the other do not stow the speed brake. One lever at 0.4 does, as
    // the next tick shows.
    rig.thrust(0.39f, 0);
    rig.clearEvents();
    rig.tick();
    EXPECT_EQ(rig.count(66065), 0);
    rig.thrust(0.39f, 0.4f);
    rig.tick();
    EXPECT_EQ(rig.count(66067), 1);
    EXPECT_EQ(rig.count(66065), 1);
    rig.onGround(false);
    rig.clearEvents();
    // Once airborne, the same thrust no longer stows it.
    rig.tick();
    EXPECT_EQ(rig.count(66065), 0) << "not in the air";

    // The armed value going with the lever out plays the spoiler sound.
    rig.token(324, 1);
    rig.tick();
    // Armed going from 1 to 0 with the lever out is what plays the stow sound.
    rig.token(324, 0);
    const unsigned before = rig.starts(SPOILERS_STOWED);
    rig.tick();
    EXPECT_EQ(rig.starts(SPOILERS_STOWED), before + 1);
}

TEST(SpeedBrake, SpoilerGroupsStayDownWithTheirSwitchOffOrWithoutHydraulics) {
    MechanisationRig rig;
    SimAircraftData& data = rig.bed.sim().aircraftData();
    auto extend = [&] {
        for (double& s : data.spoilers) s = 0.8;
    };
    rig.token(325, 16383);  // lever out, not armed
    Mechanisation& m = *rig.mech;
    // With the guard closed the toggle does nothing, so the switch stays on. Opening the guard
    // lets the next toggle turn it off.
    m.toggleSpoiler2();
    EXPECT_TRUE(m.isSpoiler2On()) << "the switch moves only with its guard open";
    m.toggleSpoiler2Guard();
    m.toggleSpoiler2();
    EXPECT_FALSE(m.isSpoiler2On());
    // Every spoiler is pushed to 0.8 before the tick, so any value left at 0 shows the module held
    // that group down.
    extend();
    rig.tick();
    EXPECT_EQ(data.spoilers[0], 0.8);  // 1628: group 1
    EXPECT_EQ(data.spoilers[2], 0.8);  // 1644
    EXPECT_EQ(data.spoilers[1], 0);    // 1636: group 2
    EXPECT_EQ(data.spoilers[3], 0);    // 1652

    rig.hydraulics(1000, 1000);
    extend();
    rig.tick();
    // With the pressures set by hydraulics(1000, 1000), both groups are held down.
    for (double s : data.spoilers) EXPECT_EQ(s, 0) << "no hydraulics: both groups down";

    // Closing the guard returns true and turns the switch back on.
    EXPECT_TRUE(m.toggleSpoiler2Guard());
    EXPECT_TRUE(m.isSpoiler2On()) << "closing the guard turns the switch on";

}

TEST(SpeedBrake, GroundSpoilerPanelVariablesRunAtHalfPerSecond) {
    MechanisationRig rig;
    rig.token(325, 16383);
    rig.token(326, 16383);
    // 8191.5 is half of 16383, so ground spoiler 2 is limited to 0.5 while spoiler 1 goes on to 1.
    rig.token(327, 8191.5);
    rig.runFor(1);
    EXPECT_NEAR(rig.named("B737GndSpoiler1"), 0.5, 1e-6);
    EXPECT_NEAR(rig.named("B737GndSpoiler2"), 0.5, 1e-6);
    rig.runFor(1);
    EXPECT_NEAR(rig.named("B737GndSpoiler1"), 1, 1e-6);
    EXPECT_NEAR(rig.named("B737GndSpoiler2"), 0.5, 1e-6) << "limited by speed brake position 2";

    rig.hydraulics(1000, 1000);
    rig.runFor(0.4);
    // Starting from 1, 0.4 s at 0.5 per second brings it down to 0.8. Two more seconds take it to
    // 0.
    EXPECT_NEAR(rig.named("B737GndSpoiler1"), 0.8, 1e-6) << "back at 0.5 per second";
    rig.runFor(2);
    EXPECT_EQ(rig.named("B737GndSpoiler1"), 0);
}
