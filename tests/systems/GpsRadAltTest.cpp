/*
 * Checks the GPS and the radio altimeter on an electrical rig. SensorRig puts the aircraft on the
 * ground, runs one tick and keeps pointers to both sensors. Each test then writes simulator tokens
 * or aircraft variables, ticks, and reads the sensor back. The GPS tests cover how position is
 * decoded and when its tracks come from the simulator rather than from IRS 1. The radio altimeter
 * tests cover display rounding, the antenna offset, closure sampling every two seconds, and bus
 * power and loads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/RadAlt.h"
#include "tests/systems/ElectricRig.h"

namespace {

// The electrical rig on the ground with the simulator's position, tracks and
// height set by the test.
class SensorRig : public ElectricRig {
public:
    // Token 60 at 1 keeps the aircraft on the ground; the heading test sets it to 0 for the air.
    // One tick runs before the two sensors are fetched.
    SensorRig() {
        token(60, 1);
        tick();
        gps = aircraft->gps();
        radAlt = aircraft->radAlt();
    }
    void avar(int id, double value, const char* unit) { bed.sim().variables().setAircraftVar(id, 0, value, unit); }

    Gps* gps = nullptr;
    RadAlt* radAlt = nullptr;
};

}  // namespace

TEST(Gps, PositionAltitudeAndTheSimulatorsTracksWhenMoving) {
    SensorRig rig;
    // Latitude goes in as a fraction of a full circle times 4.0007e7, and longitude as a fraction
    // of a circle times 2 to the 48th. The GPS must undo both scalings to within 1e-9 degrees.
    rig.token(71, -33.9 / 360 * 4.0007e7);
    rig.token(72, std::ldexp(151.2 / 360, 48));
    rig.avar(583, 1000, "meters");
    rig.avar(592, 95, "degrees");
    rig.avar(591, 83, "degrees");
    rig.avar(23, 5, "knots");
    rig.tick();
    IGps& gps = *rig.gps;
    EXPECT_NEAR(gps.getLatitude(), -33.9, 1e-9);
    EXPECT_NEAR(gps.getLongitude(), 151.2, 1e-9);
    EXPECT_NEAR(gps.getAltitude(), 1000, 1e-9);
    EXPECT_FLOAT_EQ(gps.getTrackA(), 95) << "at 5 kt the simulator's tracks";
    EXPECT_FLOAT_EQ(gps.getTrackB(), 83);
    EXPECT_FLOAT_EQ(gps.getGroundSpeed(), 5);
    EXPECT_FALSE(gps.isFailed());
}

TEST(Gps, StandingStillOnTheGroundItShowsIrs1sHeadings) {
    SensorRig rig;
    rig.avar(592, 95, "degrees");
    rig.avar(591, 83, "degrees");
    // 4.9 kt is just under the 5 kt at which the test above gets the simulator's tracks, so on the
    // ground the GPS takes IRS 1's true and magnetic headings instead.
    rig.avar(23, 4.9, "knots");
    rig.token(86, 200);  // true heading
    rig.token(81, 190);  // magnetic heading
    rig.tick();  // IRS 1 senses them after the GPS
    rig.tick();
    EXPECT_FLOAT_EQ(rig.gps->getTrackA(), 200);
    EXPECT_FLOAT_EQ(rig.gps->getTrackB(), 190);
    Irs::transferSwitch = IRS_BOTH_ON_R;
    rig.token(86, 210);
    rig.tick();
    rig.tick();
    EXPECT_FLOAT_EQ(rig.gps->getTrackA(), 210) << "IRS 1 whatever the transfer switch";

    rig.token(60, 0);  // in the air, however slow
    rig.tick();
    EXPECT_FLOAT_EQ(rig.gps->getTrackA(), 95);
}

TEST(RadAlt, DisplayedAltitudeStepsTowardZero) {
    SensorRig rig;
    // The rows fit steps of 2 ft below 100 ft, 10 ft from 100 ft and 20 ft from 1000 ft, each cut
    // toward zero. So 57.9 gives 56, 999 gives 990, 2345 gives 2340, and -11.5 gives -10.
    const struct {
        float feet;
        int shown;
    } rows[] = {{99.9f, 98}, {150, 150}, {1019, 1000}, {57.9f, 56}, {999, 990}, {2345, 2340},
                {-10.5f, -10}, {-11.5f, -10}, {100, 100}, {1000, 1000}};
    for (const auto& r : rows) {
        rig.radAlt->radioAltitude = r.feet;
        EXPECT_EQ(rig.radAlt->getDisplayedAltitude(), r.shown) << r.feet;
    }
}

TEST(RadAlt, HeightAboveTheAntennaAndClosureEveryTwoSeconds) {
    SensorRig rig;
    rig.token(614, 0);
    rig.tick();
    // A token of 0 reads -10.5 ft, so the height is the token in metres times 3.28084 less 10.5
    // ft; the descent loop below inverts that to feed each frame's height.
    EXPECT_NEAR(rig.radAlt->getAltitude(), -10.5, 1e-5) << "on the ground";
    EXPECT_EQ(rig.radAlt->getDisplayedAltitude(), -10);

    // A constant descent of 1000 ft/min from 2500 ft, in frames of any length.
    double feet = 2500;
    std::int32_t sampled = std::int32_t(rig.radAlt->lastSampleTime);
    float rate = rig.radAlt->closureRate;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> length(20, 200);
    for (int done = 0; done < 10000;) {
        const int ms = length(rng);
        feet -= 1000.0 / 60000 * ms;
        rig.token(614, (feet + 10.5) / 3.28084);
        rig.tick(ms);
        done += ms;
        if (std::int32_t(rig.radAlt->lastSampleTime) != sampled) {
            EXPECT_GE(elapsedMs(rig.now(), sampled), 2000u) << "a sample at most every 2 s";
            sampled = std::int32_t(rig.radAlt->lastSampleTime);
            // Checking only after 2.5 s leaves at least one full two-second interval of steady
            // descent behind the sample being checked.
            if (done > 2500) {
                EXPECT_NEAR(rig.radAlt->closureRate, 500, 0.5) << "half the descent rate";
            }
            rate = rig.radAlt->closureRate;
        } else {
            EXPECT_EQ(rig.radAlt->closureRate, rate) << "unchanged between samples";
        }
    }
    EXPECT_NEAR(rig.radAlt->getAltitude(), feet, 1e-3);
}

// The unit reports failed and both sides unpowered until the generators come on line; after one
// tick with them both sides are powered and it draws 5 on each of AC_MAIN_BUS_1 and AC_MAIN_BUS_2.
TEST(RadAlt, BothIndicatorsFollowBus2AndDrawFromBuses2And3) {
    SensorRig rig;
    EXPECT_FALSE(rig.radAlt->isCaptainPowered());
    EXPECT_TRUE(rig.radAlt->failed);
    rig.generatorsOnLine();
    rig.tick();
    EXPECT_TRUE(rig.radAlt->isCaptainPowered());
    EXPECT_TRUE(rig.radAlt->isFirstOfficerPowered());
    EXPECT_FALSE(rig.radAlt->failed);
    ElectricalLoads loads{};
    rig.radAlt->addElectricalLoad(rig.aircraft, loads);
    EXPECT_FLOAT_EQ(loads.bus[AC_MAIN_BUS_1], 5);
    EXPECT_FLOAT_EQ(loads.bus[AC_MAIN_BUS_2], 5);
}
