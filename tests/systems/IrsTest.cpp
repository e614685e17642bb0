/*
 * Drives the two inertial reference units through an electrical rig that powers the aircraft,
 * fixes its ground position and heading through simulator tokens, and steps time. A derived rig
 * adds helpers that walk a unit through the mode selector: first a 4 s power test, then an
 * alignment whose length depends on latitude, then navigation once a position is entered or taken
 * from the other unit. Each test builds its own rig, so no state carries over between tests. The
 * GPS position is the truth against which drift and entered offsets are measured. The last test
 * runs a scenario script through the simulator host program.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Elapsed.h"
#include "nav/GcNav.h"
#include "systems/EicasDau.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "tests/systems/ElectricRig.h"

namespace {

// Sound id the rig is told to watch, so the transfer-switch test can count the clicks that start.
constexpr int SWITCH_CLICK = 47;

// The electrical rig with AC power, on the ground at a position the test
// chooses; the IRS units and the GPS step as in the aircraft.
class IrsRig : public ElectricRig {
public:
    // The first tick comes before the unit pointers are read and before alignTime is set to 120 on
    // both units. That 120 s is the base from which the latitude test's expected durations follow.
    explicit IrsRig(std::vector<int> sounds = {}) : ElectricRig(-1, std::move(sounds)) {
        batteryOn();
        generatorsOnLine();
        onGround(true);
        position(45, 10);
        heading(90);
        tick();
        irs1 = aircraft->irs1();
        irs2 = aircraft->irs2();
        for (Irs* irs : {irs1, irs2}) irs->alignTime = 120;
    }

    // Token 60 carries the on-ground state as 1 or 0.
    void onGround(bool on) { token(60, on ? 1 : 0); }
    void position(double lat, double lon) {
        // Latitude goes out as its fraction of a full turn times 4.0007e7, so 45° sends about
        // 5.0009e6. Longitude goes out as its fraction of a turn times 2^48.
        token(71, lat / 360 * 4.0007e7);
        token(72, std::ldexp(lon / 360, 48));
    }
    // True heading and an east variation (the magnetic heading is true - variation).
    void heading(double trueHeading, double variation = 0) {
        // Token 86 takes the true heading and 81 the magnetic one, so heading(100, -5) sends 100
        // and 105.
        token(86, trueHeading);
        token(81, trueHeading - variation);
        token(82, variation);
    }
    // Ground speed goes through the aircraft variable in knots; the motion and drift tests depend
    // on it.
    void groundSpeed(double knots) { bed.sim().variables().setAircraftVar(23, 0, knots, "knots"); }

    // OFF to ALIGN, then the power test and the alignment's start.
    void startAlignment(Irs& irs) {
        irs.modeSelectorRight();
        // 4.1 s covers the 4 s power test with a margin, so the unit is Aligning on return.
        runFor(4.1);
    }
    // Through the alignment's time, on the ground.
    void alignmentTimeUp(Irs& irs) {
        while (irs.getAlignSecondsLeft() > 0) tick(200);
        runFor(1.05);
    }
    // ALIGN, then NAV with the true position entered: navigating.
    void aligned(Irs& irs) {
        startAlignment(irs);
        irs.modeSelectorRight();
        enterTruePosition(irs);
        alignmentTimeUp(irs);
        // On failure ASSERT leaves only this helper; the calling test keeps running.
        ASSERT_EQ(irs.state, IrsState::Nav);
    }
    // Enters the GPS position itself, so an accepted entry leaves the unit with no offset from the
    // truth.
    void enterTruePosition(Irs& irs) {
        Gps* gps = aircraft->gps();
        irs.setEnteredLatitude(gps->latitude);
        irs.setEnteredLongitude(gps->longitude);
    }

    // Both pointers are set in the constructor from the aircraft's two units.
    Irs* irs1 = nullptr;
    Irs* irs2 = nullptr;
};

// The true position of the rig as the GPS shows it.
double distanceFromTruth(IrsRig& rig, const Irs& irs) {
    const Gps& gps = *rig.aircraft->gps();
    // Great-circle distance between the GPS and the unit's position, in the same miles that
    // offsetDistance is compared in.
    return gcDistance(gps.latitude, gps.longitude, irs.latitude, irs.longitude);
}

}  // namespace

TEST(Irs, AlignmentTimeGrowsWithLatitude) {
    // Default 120 s: 84 at the equator, 204 at 45°, just above 120 beyond it,
    // 222 from 75° on; south the same as north.
    const struct {
        double latitude;
        int seconds;
    } rows[] = {{0, 84}, {45, 204}, {45.5, 121}, {60, 171}, {80, 222}, {-45, 204}};
    // A fresh rig per row, so the latitude is set before the selector leaves OFF and no earlier
    // alignment interferes.
    for (const auto& r : rows) {
        IrsRig rig;
        rig.position(r.latitude, 10);
        Irs& irs = *rig.irs1;
        irs.modeSelectorRight();
        // A single tick after the selector move is enough to enter the power test.
        rig.tick();
        EXPECT_EQ(irs.state, IrsState::PowerTest);
        EXPECT_TRUE(irs.isOnDcLightOn()) << "ON DC lights for the power test";
        rig.runFor(3.9);
        EXPECT_EQ(irs.state, IrsState::PowerTest) << "4 s of power test";
        rig.runFor(0.1);
        EXPECT_EQ(irs.state, IrsState::Aligning);
        // The rows show the duration falling from 204 at 45° to 121 just past it, then rising
        // again to 171 at 60° and 222 at 80°.
        EXPECT_EQ(irs.alignDuration, r.seconds) << r.latitude << "°";
        EXPECT_TRUE(irs.isAlignLightOn());
        EXPECT_FALSE(irs.isOnDcLightOn());
    }
}

TEST(Irs, AnEnteredPositionWithin4NmIsAcceptedAndBecomesTheDriftOffset) {
    // 3.9 nm must pass and 4.0 nm must fail, so the acceptance limit is strictly below 4 nm.
    for (double miles : {3.9, 4.0}) {
        IrsRig rig;
        Irs& irs = *rig.irs1;
        rig.startAlignment(irs);
        irs.modeSelectorRight();  // NAV: the alignment goes on
        double lat, lon;
        // Projects a point `miles` from the GPS position; the distance check after alignment
        // confirms the spacing.
        GcNav(rig.aircraft->gps()->latitude, rig.aircraft->gps()->longitude).project(30, miles, lat, lon);
        irs.setEnteredLatitude(lat);
        irs.setEnteredLongitude(lon);
        EXPECT_FALSE(irs.isHeadingInvalid()) << "an entered position gives a heading while aligning";
        rig.alignmentTimeUp(irs);
        // An accepted entry becomes the offset: the unit navigates exactly that far from the
        // truth.
        if (miles < 4) {
            EXPECT_EQ(irs.state, IrsState::Nav);
            EXPECT_NEAR(irs.offsetDistance, miles, 1e-6);
            EXPECT_NEAR(distanceFromTruth(rig, irs), miles, 1e-6);
            EXPECT_FALSE(irs.isPositionInvalid());
            continue;
        }
        EXPECT_EQ(irs.state, IrsState::PositionMismatch) << "4.0 nm is refused";
        EXPECT_TRUE(irs.latitudeEntered && irs.longitudeEntered) << "the entries stay";
        // The ALIGN light flashes: 750 ms lit out of 1500.
        int lit = 0;
        for (int i = 0; i < 30; ++i) {
            rig.tick();
            lit += irs.isAlignLightOn();
        }
        EXPECT_EQ(lit, 16) << "0 to 750 ms of each 1500";
        // After a refusal the countdown stays at zero and the unit waits for a new entry rather
        // than aligning again.
        EXPECT_EQ(irs.getAlignSecondsLeft(), 0);
        // A true-position entry replaces the refused one and is accepted without another alignment
        // period.
        rig.enterTruePosition(irs);
        rig.tick();
        EXPECT_EQ(irs.state, IrsState::Nav) << "a better entry is taken on the next tick";
    }
}

TEST(Irs, WithoutAnEntryItWaitsForThePositionOrTakesTheOtherUnits) {
    IrsRig rig;
    Irs& irs1 = *rig.irs1;
    Irs& irs2 = *rig.irs2;
    // Unit 2 starts 4.1 s after unit 1, so it is still aligning when unit 1's time runs out.
    for (Irs* irs : {&irs1, &irs2}) {
        rig.startAlignment(*irs);
        irs->modeSelectorRight();
    }
    rig.alignmentTimeUp(irs1);
    EXPECT_EQ(irs1.state, IrsState::AwaitingPosition);
    const std::uint32_t waitingSince = irs1.stateTime;
    rig.runFor(5);
    EXPECT_EQ(irs1.state, IrsState::AwaitingPosition);
    EXPECT_EQ(irs1.stateTime, waitingSince) << "waiting keeps the alignment's time: entered once";
    EXPECT_EQ(irs1.getAlignSecondsLeft(), 0);
    // With no position yet, unit 1 has no valid heading.
    EXPECT_TRUE(irs1.isHeadingInvalid());

    // An attitude-mode offset left on unit 1 goes with the other unit's entry.
    irs1.headingOffset = 12;
    // Only unit 2 gets an entry; unit 1 takes that position on the same tick.
    rig.enterTruePosition(irs2);
    rig.tick();
    EXPECT_EQ(irs2.state, IrsState::Nav);
    EXPECT_EQ(irs1.state, IrsState::Nav) << "unit 1 takes unit 2's position";
    EXPECT_NEAR(irs1.latitude, irs2.latitude, 1e-12);
    EXPECT_EQ(irs1.headingOffset, 0);
    rig.tick();
    // The next tick gives unit 1 the rig's true heading of 90, now that the attitude offset has
    // been cleared.
    EXPECT_FLOAT_EQ(irs1.trueHeading, 90);
}

TEST(Irs, MovingWhenTheTimeIsUpRestartsTheAlignmentOnce) {
    IrsRig rig;
    Irs& irs = *rig.irs1;
    rig.startAlignment(irs);
    irs.modeSelectorRight();
    // At 3 kt on the ground the unit detects motion.
    rig.groundSpeed(3);
    rig.alignmentTimeUp(irs);
    EXPECT_TRUE(irs.motionDetected);
    EXPECT_EQ(irs.state, IrsState::Aligning) << "IRS MOTION: the alignment starts again";
    // The countdown is back near the full duration, allowing for up to one second already spent.
    EXPECT_GE(irs.getAlignSecondsLeft(), irs.alignDuration - 1);

    // The second time runs out with the speed still at 3 kt and no restart. The unit stays
    // Aligning only because no position has been entered yet.
    rig.alignmentTimeUp(irs);
    EXPECT_EQ(irs.state, IrsState::Aligning) << "no second request for the position after IRS MOTION";
    rig.enterTruePosition(irs);
    rig.tick();
    EXPECT_EQ(irs.state, IrsState::Nav) << "the second time it completes even while moving";
}

TEST(Irs, AttitudeModeInFlightAndOnTheGround) {
    {
        IrsRig rig;
        Irs& irs = *rig.irs1;
        rig.aligned(irs);
        // The unit is airborne and turned to 123 before the selector move. This takes the
        // in-flight path, in which attitude mode keeps the current heading.
        rig.onGround(false);
        rig.heading(123);
        rig.tick();
        irs.modeSelectorRight();  // NAV -> ATT
        EXPECT_EQ(irs.state, IrsState::Attitude) << "at once in flight";
        rig.tick();
        EXPECT_FLOAT_EQ(irs.trueHeading, 123) << "the heading is kept";
        EXPECT_FALSE(irs.isAttitudeInvalid());
        EXPECT_TRUE(irs.isNavInvalid());
    }
    IrsRig rig;
    Irs& irs = *rig.irs1;
    rig.heading(45);
    // All three moves come before any tick, so the unit never aligns and goes straight to the
    // short alignment.
    for (int i = 0; i < 3; ++i) irs.modeSelectorRight();  // OFF -> ALIGN -> NAV -> ATT
    rig.tick();
    EXPECT_EQ(irs.state, IrsState::ShortAlign) << "ATT before any alignment: 20 s";
    EXPECT_EQ(irs.alignDuration, 20);
    // 19.95 s and then 1.1 s more bracket the 20 s short alignment.
    rig.runFor(19.95);
    EXPECT_EQ(irs.state, IrsState::ShortAlign);
    rig.runFor(1.1);
    EXPECT_EQ(irs.state, IrsState::Attitude);
    // The rig's heading is 45, yet the unit shows 90, so it does not take the simulator's heading
    // in this mode.
    EXPECT_FLOAT_EQ(irs.trueHeading, 90) << "heading 90 until one is entered";
    EXPECT_FLOAT_EQ(irs.magneticHeading, 90);
    // An entered attitude heading replaces the 90 at the next tick and also becomes the reference
    // heading.
    irs.setAttitudeHeading(200);
    rig.tick();
    EXPECT_FLOAT_EQ(irs.trueHeading, 200);
    EXPECT_FLOAT_EQ(irs.referenceHeading(), 200);
}

TEST(Irs, DriftAccumulatesOnlyAbove40KnotsAndNotWhenDisabled) {
    // Unit 1 drifts, unit 2 has enableDrift 0: one rig flies both. The drift
    // grows with time from the first step, so a few minutes show it.
    IrsRig rig;
    Irs& drifting = *rig.irs1;
    Irs& exact = *rig.irs2;
    for (Irs* irs : {&drifting, &exact}) irs->driftRate = 0.7;
    drifting.enableDrift = true;
    exact.enableDrift = false;
    rig.aligned(drifting);
    rig.aligned(exact);
    // At exactly 40 kt nothing drifts, so drift needs a speed above 40 kt.
    rig.groundSpeed(40);
    rig.runUneven(60);
    EXPECT_EQ(drifting.offsetDistance, 0) << "no drift at 40 kt";
    EXPECT_EQ(exact.offsetDistance, 0);

    // Airborne at 250 kt the threshold is passed. The start time is taken here for the hours
    // computed below.
    rig.onGround(false);
    rig.groundSpeed(250);
    const std::int32_t from = rig.now();
    rig.runUneven(240, 3);
    // The true position moves; the unit's follows at its offset.
    rig.position(46, 11);
    rig.tick();
    // Worked: about 240 s is 1/15 h, so the drifting unit should sit about 0.7 / 15 ≈ 0.047 nm
    // from the truth.
    const double hours = elapsedMs(rig.now(), from) / 3600000.0;
    EXPECT_NEAR(drifting.offsetDistance, 0.7 * hours, 1e-6);
    EXPECT_NEAR(distanceFromTruth(rig, drifting), 0.7 * hours, 1e-6);
    EXPECT_EQ(exact.offsetDistance, 0);
    EXPECT_NEAR(distanceFromTruth(rig, exact), 0, 1e-9) << "with enableDrift 0 the position is the true one";
}

TEST(Irs, MagneticReferenceBandsKeepTheirStateBetweenThem) {
    const struct {
        double latitude;
        bool before, after;
    } rows[] = {{72.5, true, true}, {72.5, false, false}, {73.0001, true, false}, {71.9999, false, true},
                {-59.5, true, true}, {-60.0001, true, false}, {-58.9999, false, true}};
    // The rows describe bands with a hold zone between them. In the north the flag clears above
    // 73° and sets below 72°, and at 72.5° it keeps either value. In the south it clears beyond
    // -60° and sets inside -59°, keeping its value at -59.5°.
    for (const auto& r : rows) {
        IrsRig rig;
        Irs& irs = *rig.irs1;
        rig.position(r.latitude, 10);
        rig.aligned(irs);
        // The flag is forced after alignment, so the next tick shows whether this latitude changes
        // it or leaves it.
        irs.magneticReference = r.before;
        rig.tick();
        EXPECT_EQ(irs.magneticReference, r.after) << r.latitude << "° from " << r.before;
    }
}

TEST(Irs, PowerLossHoldsOffUntilTheSelectorPassesOffOrAtt) {
    IrsRig rig;
    Irs& irs = *rig.irs1;
    rig.aligned(irs);
    rig.electric->battery.setConnected(false);
    // With the battery, both generators and both engines off, nothing is left to power the unit.
    for (Generator* g : {&rig.electric->generator1, &rig.electric->generator2}) g->setConnected(false);
    rig.world().engineBurning[0] = rig.world().engineBurning[1] = false;
    rig.runFor(0.2);
    ASSERT_TRUE(irs.isUnpowered());
    EXPECT_EQ(irs.state, IrsState::Off);
    EXPECT_FALSE(irs.latitudeEntered) << "the entered position is forgotten";
    irs.setEnteredLatitude(10);
    EXPECT_FALSE(irs.latitudeEntered) << "entries are ignored without power";

    rig.electric->battery.setConnected(true);
    rig.generatorsOnLine();
    rig.runFor(0.2);
    ASSERT_FALSE(irs.isUnpowered());
    irs.modeSelectorLeft();  // NAV -> ALIGN: only the selector moves
    rig.runFor(5);
    // Power coming back does not restart the unit: it stays Off 5 s after the selector moved to
    // ALIGN.
    EXPECT_EQ(irs.state, IrsState::Off);
    irs.modeSelectorLeft();  // OFF
    // Moving to OFF starts the power-down at once, before any tick.
    EXPECT_EQ(irs.state, IrsState::PowerDown);
    rig.tick();
    EXPECT_TRUE(irs.isAlignLightOn()) << "lit while powering down";
    // After 30 s the power-down is complete and alignedOnce is cleared. The next move right
    // therefore starts a fresh power test immediately.
    rig.runFor(30);
    EXPECT_EQ(irs.state, IrsState::Off);
    EXPECT_FALSE(irs.alignedOnce);
    irs.modeSelectorRight();
    EXPECT_EQ(irs.state, IrsState::PowerTest);
}

TEST(Irs, ModeSelectorAndTransferSwitchStopAtTheirEnds) {
    IrsRig rig({SWITCH_CLICK});
    Irs& irs = *rig.irs1;
    // Left from OFF stays at 0, and five moves right stop at 3.
    irs.modeSelectorLeft();
    EXPECT_EQ(irs.getModeSelector(), 0);
    for (int i = 0; i < 5; ++i) irs.modeSelectorRight();
    EXPECT_EQ(irs.getModeSelector(), 3);

    auto clicks = [&] { return rig.soundStarts(SWITCH_CLICK); };
    EXPECT_EQ(irs.getTransferSwitch(), IRS_NORMAL);
    EXPECT_EQ(Irs::forSide(rig.aircraft, 2), rig.irs2);
    // The sounds are finished between the two moves right. The second move finds the switch at its
    // end, so only one click starts.
    rig.irs2->transferSwitchRight();
    IrsRig::soundsFinish();
    rig.irs2->transferSwitchRight();
    EXPECT_EQ(irs.getTransferSwitch(), IRS_BOTH_ON_R) << "one switch for both units";
    EXPECT_EQ(clicks(), 1u) << "a click only when it moves";
    EXPECT_EQ(Irs::forSide(rig.aircraft, 1), rig.irs2);
    // Three moves left from BOTH ON R: two move the switch through NORMAL to BOTH ON L and click
    // each time, and the third meets the end stop. That gives the total of 3: one click from
    // before plus two.
    for (int i = 0; i < 3; ++i) {
        IrsRig::soundsFinish();
        irs.transferSwitchLeft();
    }
    EXPECT_EQ(irs.getTransferSwitch(), IRS_BOTH_ON_L);
    EXPECT_EQ(clicks(), 3u);
    EXPECT_EQ(Irs::forSide(rig.aircraft, 2), rig.irs1);
}

TEST(Irs, SensorsHeadingsTracksAndSmoothing) {
    IrsRig rig;
    Irs& irs = *rig.irs1;
    rig.heading(100, -5);  // 5° west: magnetic 105
    rig.aligned(irs);
    // Aircraft variables 52 and 53 feed pitch and roll in degrees; the 190° roll reads back
    // wrapped to -170°.
    rig.bed.sim().variables().setAircraftVar(52, 1, -4, "degrees");
    rig.bed.sim().variables().setAircraftVar(53, 1, 190, "degrees");
    rig.tick();
    EXPECT_FLOAT_EQ(irs.getPitch(), -4) << "the raw reading";
    EXPECT_FLOAT_EQ(irs.getRoll(), -170) << "roll in (-180, 180]";
    EXPECT_NE(irs.getPitchSmoothed(), irs.getPitch()) << "the smoothed value lags";
    // 0.2 of the way each tick, whatever the frame.
    const float before = irs.pitchSmoothed;
    rig.tick(200);
    EXPECT_NEAR(irs.pitchSmoothed, before + 0.2f * (-4 - before), 1e-5);
    // After a step, the filter state and the smoothed value stay equal.
    EXPECT_FLOAT_EQ(irs.pitchFilterState, irs.pitchSmoothed);
    EXPECT_FLOAT_EQ(irs.getPitch(), -4);

    // With a 5° west variation, getHeading and referenceHeading both give the magnetic 105 here.
    EXPECT_FLOAT_EQ(irs.getHeading(), 105);
    EXPECT_FLOAT_EQ(irs.trueHeading, 100);
    EXPECT_FLOAT_EQ(irs.magneticHeading, 105);
    EXPECT_FLOAT_EQ(irs.trueTrack, 100) << "standing still: the heading";
    EXPECT_FLOAT_EQ(irs.referenceHeading(), 105);
    EXPECT_TRUE(irs.isGroundSpeedInvalid()) << "on the ground";

    // Worked: 1000 ft/min is 1000 / (3.28084 × 60) ≈ 5.08 m/s, sent as about 1300.5.
    rig.token(65, 1000 * 256 / (3.28084 * 60));  // 1000 ft/min, in m/s x 256
    rig.tick();
    EXPECT_NEAR(irs.getVerticalSpeed(), 1000, 0.01);
}

TEST(Irs, WindIsValidAboveSixKnotsInTheAirUntilFourOrTheGround) {
    IrsRig rig;
    Irs& irs = *rig.irs1;
    rig.onGround(false);
    const struct {
        double wind;
        bool ground, valid;
    } rows[] = {{5.9, false, false}, {6, false, true}, {4.1, false, true}, {4, false, false},
                {10, false, true},   {10, true, false}};
    // The rows run in order on one rig, so each depends on the one before. Validity starts at 6
    // kt, holds down to 4.1 kt, lapses at 4 kt, returns at 10 kt and lapses again on the ground.
    for (const auto& r : rows) {
        // Token 343 takes the wind speed in knots.
        rig.token(343, r.wind);
        rig.onGround(r.ground);
        rig.runFor(0.1);
        EXPECT_EQ(irs.windValid, r.valid) << r.wind << " kt" << (r.ground ? " on the ground" : "");
    }
}

TEST(Irs, LightsCautionAndLoadsFollowThePower) {
    IrsRig rig;
    Irs& irs1 = *rig.irs1;
    Irs& irs2 = *rig.irs2;
    irs1.modeSelectorRight();
    irs2.modeSelectorRight();
    // After 5 s both units are past the power test and running on AC.
    rig.runFor(5);
    EXPECT_FALSE(irs1.isOnDcLightOn());
    EXPECT_FALSE(rig.aircraft->eicasDau()->getCaution(1));
    ElectricalLoads loads{};
    irs1.addElectricalLoad(rig.aircraft, loads);
    irs2.addElectricalLoad(rig.aircraft, loads);
    EXPECT_FLOAT_EQ(loads.bus[AC_STANDBY_BUS], 3);
    EXPECT_FLOAT_EQ(loads.bus[AC_TRANSFER_BUS_2], 3);

    // Generators off: the units run on the battery.
    for (Generator* g : {&rig.electric->generator1, &rig.electric->generator2}) g->setConnected(false);
    rig.world().engineBurning[0] = rig.world().engineBurning[1] = false;
    rig.runFor(0.2);
    // Only unit 2 is checked from here on; with the generators off it stays powered from the
    // battery.
    ASSERT_FALSE(irs2.isUnpowered());
    EXPECT_TRUE(irs2.isOnDcLightOn());
    EXPECT_TRUE(rig.aircraft->eicasDau()->getCaution(1)) << "IRS caution from either unit";
    // The loads are reset so that only unit 2's load is summed: it has moved off the AC transfer
    // bus onto the switched hot battery bus.
    loads = ElectricalLoads{};
    irs2.addElectricalLoad(rig.aircraft, loads);
    EXPECT_FLOAT_EQ(loads.bus[SWITCHED_HOT_BATTERY_BUS], 13.553573f);
    EXPECT_FLOAT_EQ(loads.bus[AC_TRANSFER_BUS_2], 0);
}

TEST(Irs, StartupModesAlignBothUnitsAtTheFirstUpdate) {
    // Modes 1 and 2 both leave each unit navigating at the runway position from its first update,
    // with the selector at NAV.
    for (const char* mode : {"1", "2"}) {
        TestBed bed;
        bed.preference("Startup", "startupMode", mode).onRunway(51.5, -0.5, 270, 80);
        bed.start();
        for (Irs* irs : {bed.aircraft()->irs1(), bed.aircraft()->irs2()}) {
            EXPECT_EQ(irs->state, IrsState::Nav) << "startup mode " << mode;
            EXPECT_EQ(irs->getModeSelector(), IRS_MODE_NAV);
            EXPECT_NEAR(irs->latitude, 51.5, 1e-6);
            EXPECT_NEAR(irs->longitude, -0.5, 1e-6);
        }
    }
    TestBed bed;
    bed.preference("Startup", "startupMode", "0");
    bed.start().runFor(0.1);
    EXPECT_EQ(bed.aircraft()->irs1()->state, IrsState::Off) << "cold and dark";
}

// The panel's calls and the keypad's entries reach a loaded build through the
// stand-in simulator's call tables.
TEST(IrsCalls, ThePanelAndTheKeypadReachALoadedBuild) {
    TempFolder out;
    // The script reaches the units only by name. Two moves right give NAV (2), the entries clear
    // the heading-invalid flag, and a switch move through unit 1 reads back through unit 2.
    out.write("calls.scn",
              "start\n"
              "run 0.5\n"
              "call battery toggleGuard\n"
              "run 0.5\n"
              "call irs2 modeSelectorRight\n"
              "call irs2 modeSelectorRight\n"
              "run 5\n"
              "expect call irs2 getModeSelector 2\n"
              "expect call irs2 isHeadingInvalid 1\n"
              "call irs2 setEnteredLatitude 47.25\n"
              "call irs2 setEnteredLongitude 8.5\n"
              "expect call irs2 isHeadingInvalid 0\n"
              "call irs1 transferSwitchLeft\n"
              "expect call irs2 getTransferSwitch 0\n"
              "call mechanisation autobrakeRight\n"
              "expect call mechanisation getAutobrake 2\n"
              "expect call gps isFailed 0\n"
              "expect call radalt isCaptainPowered 0\n");
    // The script runs in the simulator host program. The test passes only on exit status 0, and
    // the run's output file is shown when it does not.
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + out.path() +
                                "/calls.scn > " + out.path() + "/run.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << out.read("run.txt");
}
