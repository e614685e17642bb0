/*
 * Exercises the thrust model on chosen inputs. A ThrustLimits is rated from a build's list with
 * `rated`, then queried through `at` for pairs of N1 limits: full and selected. updateLimits
 * copies the current mode's pair into n1Limit2 and n1Limit1, and updateMode moves the mode from
 * the flight's state. Every case builds a fresh model unless it reuses one on purpose. A rating
 * must be selected first, because an unrated model looks up nothing and returns 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fms/FmsStatics.h"
#include "fms/ThrustLimits.h"
#include "fms/ThrustRatingData.h"
#include "variant/Variant.h"

// The thrust model on inputs the test chooses: rating selection, derates,
// the five limits with their corrections, and the automatic mode changes.

namespace {

// Tolerance for values read straight from a table; differences of two interpolated values use the
// looser 1e-3 instead.
constexpr float EPS = 1e-4f;

// Returns a new model by value, so no derate, mode or entered temperature carries from one case
// into the next.
ThrustLimits rated(const Variant& build, int engineType) {
    ThrustLimits t;
    t.selectEngineRating(engineType, build.thrustRatings);
    return t;
}

// Level, bleeds on and no anti-ice, at an altitude and one temperature for
// the static and the outside air.
ThrustInputs at(double altitude, double temperature) {
    // Both temperatures take the same value, so a case's temperature reaches whichever of them a
    // limit reads.
    ThrustInputs in;
    in.altitude = altitude;
    in.staticAirTemperature = temperature;
    in.outsideTemperature = temperature;
    return in;
}

}  // namespace

// From the engine type onward the build's list gives up to three ratings. An out-of-range type is
// clamped: 734 type 3 behaves as type 2, type -1 as type 0, and 735 type 2 as type 1. With no
// derate, full and selected are both the first rating's takeoff value.
TEST(ThrustRatings, EachBuildOffersARunOfTheFourRatings) {
    struct Case {
        const Variant* build;
        int type;
        std::vector<std::string> names;
        float takeoffAt30C;  // the engine's own rating at sea level, 30 °C
    };
    // For example, 734 type 1 starts at "22K", so it has two names, and slot 2 must stay empty.
    const Case cases[] = {
        {&kVariant734, 0, {"23.5K", "22K", "20K"}, 97.8f},
        {&kVariant734, 1, {"22K", "20K"}, 96.1f},
        {&kVariant734, 2, {"20K"}, 92.8f},
        {&kVariant734, 3, {"20K"}, 92.8f},  // clamped to type 2
        {&kVariant734, -1, {"23.5K", "22K", "20K"}, 97.8f},
        {&kVariant733, 0, {"22K", "20K", "18.5K"}, 96.1f},
        {&kVariant733, 1, {"20K", "18.5K"}, 92.8f},
        {&kVariant733, 2, {"18.5K"}, 90.6f},
        {&kVariant735, 0, {"20K", "18.5K"}, 92.8f},
        {&kVariant735, 1, {"18.5K"}, 90.6f},
        {&kVariant735, 2, {"18.5K"}, 90.6f},  // no type 2: treated as type 1
    };
    for (const Case& c : cases) {
        const ThrustLimits t = rated(*c.build, c.type);
        // The label names build and type, so a failing case can be found in the table.
        const std::string label = std::to_string(c.build->number) + " type " + std::to_string(c.type);
        EXPECT_EQ(t.ratingCount, int(c.names.size())) << label;
        // All three slots are checked, so names past ratingCount must be empty strings, not left
        // over.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.ratingNames[i], i < int(c.names.size()) ? c.names[i] : "") << label << " name " << i;
        const N1Limits n1 = t.takeoffN1(at(0, 30));
        EXPECT_NEAR(n1.full, c.takeoffAt30C, EPS) << label;
        EXPECT_NEAR(n1.selected, c.takeoffAt30C, EPS) << label << ": TO selects the engine's own table";
    }
}

// A default model binds only the assumed-temperature table. Selecting a rating binds the six
// rating-dependent tables checked below and records the type as baseRating.
TEST(ThrustRatings, TheModelBindsTheBuildsRatingAtTheFirstSettingsRead) {
    ThrustLimits t;
    EXPECT_TRUE(t.maxAssumedTemperatureTable.isBound());
    EXPECT_FALSE(t.takeoffTable.isBound()) << "no rating before the settings";
    EXPECT_EQ(t.ratingCount, 0);
    t.selectEngineRating(1);  // this build's list: logic734
    EXPECT_EQ(t.ratingNames[0], "22K");
    EXPECT_EQ(t.baseRating, 1);
    for (const Interpolator2D* table : {&t.takeoffTable, &t.climbTable, &t.goAroundTable, &t.continuousTable,
                                        &t.cruiseTable, &t.takeoffDerateTable})
        EXPECT_TRUE(table->isBound());
}

// TO-1 and TO-2 take the next lower ratings' takeoff tables; beyond the last
// rating the derate falls back to it.
TEST(ThrustRatings, TakeoffDeratesAndTheirLabels) {
    // takenDerate is the derate after clamping to the rating list. For 734 type 1, TO-2 becomes
    // TO-1, since "22K" has only "20K" below it. -3 becomes 0 and 9 becomes 2. Every case with a
    // taken derate above 0 shows "R-TO ", and every case with 0 shows "  TO ".
    struct Case {
        const Variant* build;
        int type;
        int derate;
        int takenDerate;
        float selected;  // at sea level, 30 °C
        const char* label;
    };
    const Case cases[] = {
        {&kVariant734, 0, 0, 0, 97.8f, "  TO "},
        {&kVariant734, 0, 1, 1, 96.1f, "R-TO "},
        {&kVariant734, 0, 2, 2, 92.8f, "R-TO "},
        {&kVariant734, 1, 2, 1, 92.8f, "R-TO "},  // "20K" is the last
        {&kVariant734, 2, 2, 0, 92.8f, "  TO "},  // "20K" has no lower rating here
        {&kVariant734, 0, -3, 0, 97.8f, "  TO "},  // never above the engine's own
        {&kVariant734, 0, 9, 2, 92.8f, "R-TO "},
        {&kVariant735, 0, 2, 1, 90.6f, "R-TO "},
        {&kVariant735, 2, 1, 0, 90.6f, "  TO "},
    };
    for (const Case& c : cases) {
        ThrustLimits t = rated(*c.build, c.type);
        // Selecting before the lookup matters: the derate picks the derated takeoff table that the
        // selected value reads.
        t.selectTakeoffRating(c.derate);
        const std::string label = std::to_string(c.build->number) + " type " + std::to_string(c.type) + " TO-" +
                                  std::to_string(c.derate);
        EXPECT_EQ(t.takeoffDerate, c.takenDerate) << label;
        EXPECT_NEAR(t.takeoffN1(at(0, 30)).selected, c.selected, EPS) << label;
        EXPECT_STREQ(t.modeLabel(), c.label) << label;
    }
}

// Changing engine type clamps stored derates again. TO-2 of type 0 ("20K", 92.8) becomes TO-1 of
// type 1, still "20K". A climb derate of 7 drops to the top step, 2.
TEST(ThrustRatings, ANewEngineTypeKeepsTheDeratesInItsRange) {
    ThrustLimits t = rated(kVariant734, 0);
    t.selectTakeoffRating(2);
    t.climbDerate = 7;  // a damaged saved flight
    t.selectEngineRating(1, kVariant734.thrustRatings);
    EXPECT_EQ(t.takeoffDerate, 1) << "TO-2 of 22K falls back to 20K, its TO-1";
    EXPECT_NEAR(t.takeoffN1(at(0, 30)).selected, 92.8f, EPS);
    EXPECT_EQ(t.climbDerate, 2);
    // Clamping works both ways: a negative climb derate becomes 0.
    t.selectClimbRating(-4);
    EXPECT_EQ(t.climbDerate, 0);
}

// Lookups clamp at the axis ends. -80 °C reads the -50 row (83.9), 80 °C reads the 50 row (95.1),
// below sea level reads sea level, and 20000 ft reads the 8000 ft column. Between nodes the lookup
// is linear: 22500 ft lies halfway between 20000 and 25000.
TEST(ThrustLimitsN1, TheTellingValuesAndLookupsBeyondTheAxes) {
    const ThrustLimits t = rated(kVariant734, 0);
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    const Case cases[] = {
        {"takeoff -50 °C", t.takeoffN1(at(0, -50)).full, 83.9f},
        {"takeoff 50 °C", t.takeoffN1(at(0, 50)).full, 95.1f},
        {"takeoff below the coldest", t.takeoffN1(at(0, -80)).full, 83.9f},
        {"takeoff above the hottest", t.takeoffN1(at(0, 80)).full, 95.1f},
        {"takeoff below sea level", t.takeoffN1(at(-3000, 30)).full, 97.8f},
        {"takeoff above 8000 ft", t.takeoffN1(at(20000, 30)).full, t.takeoffN1(at(8000, 30)).full},
        {"climb 0 ft", t.climbN1(at(0, 0)).full, 89.0f},
        {"climb 10000 ft", t.climbN1(at(10000, 0)).full, 93.5f},
        {"climb 25000 ft", t.climbN1(at(25000, 0)).full, 100.1f},
        {"climb 30000 ft", t.climbN1(at(30000, 0)).full, 100.3f},
        {"climb 37000 ft", t.climbN1(at(37000, 0)).full, 100.3f},
        {"climb above 37000 ft", t.climbN1(at(45000, 0)).full, 100.3f},
        {"climb 22500 ft", t.climbN1(at(22500, 0)).full, 0.5f * (t.climbN1(at(20000, 0)).full + 100.1f)},
        {"cruise beyond the hottest", t.cruiseN1(at(10000, 60)).full, t.cruiseN1(at(10000, 35)).full},
        {"continuous below 1000 ft", t.continuousN1(at(0, 15)).full, t.continuousN1(at(1000, 15)).full},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, EPS) << c.what;

    // Type 2's climb table is lower, 85.3 at 0 ft, and flat at 94.6 from 30000 ft up.
    const ThrustLimits twenty = rated(kVariant734, 2);
    EXPECT_NEAR(twenty.climbN1(at(0, 0)).full, 85.3f, EPS);
    for (double feet : {30000.0, 35000.0, 41000.0}) EXPECT_NEAR(twenty.climbN1(at(feet, 0)).full, 94.6f, EPS) << feet;
}

// Without selectEngineRating the tables are unbound, and both outputs come back as 0.
TEST(ThrustLimitsN1, AnUnratedModelLooksUpNothing) {
    const ThrustLimits t;
    EXPECT_EQ(t.takeoffN1(at(0, 15)).full, 0.0f);
    EXPECT_EQ(t.climbN1(at(0, 15)).selected, 0.0f);
}

// The climb derate's reduction, 3 % N1 a step, fades out: CLB-1 from 10000
// to 15000 ft, CLB-2 from 5000 to 15000 ft.
TEST(ThrustLimitsN1, ClimbDeratesBlendOutWithAltitude) {
    // The fade is linear in altitude. CLB-1 at 12500 ft is halfway from 10000 to 15000, so 3 × 0.5
    // = 1.5. CLB-2 at 7500 ft is a quarter of the way from 5000 to 15000, so 6 × 0.75 = 4.5.
    struct Case {
        int derate;
        double altitude;
        float reduction;
    };
    const Case cases[] = {
        {0, 0, 0.0f},       {1, 0, 3.0f},       {1, 10000, 3.0f}, {1, 12500, 1.5f}, {1, 15000, 0.0f},
        {1, 20000, 0.0f},   {2, 0, 6.0f},       {2, 5000, 6.0f},  {2, 7500, 4.5f},  {2, 10000, 3.0f},
        {2, 15000, 0.0f},   {2, 30000, 0.0f},
    };
    // One model is reused, but selectClimbRating sets the derate again each case. Comparing
    // against a fresh model's full shows the derate never touches the full value.
    ThrustLimits t = rated(kVariant734, 0);
    for (const Case& c : cases) {
        t.selectClimbRating(c.derate);
        const N1Limits n1 = t.climbN1(at(c.altitude, 0));
        const float full = rated(kVariant734, 0).climbN1(at(c.altitude, 0)).full;
        EXPECT_NEAR(n1.full, full, EPS) << "CLB-" << c.derate << " at " << c.altitude;
        EXPECT_NEAR(full - n1.selected, c.reduction, 1e-3f) << "CLB-" << c.derate << " at " << c.altitude;
    }
}

// An assumed temperature reduces from the selected rating, the derate's with
// one: never more thrust than the derate alone (reduced from the engine's
// own rating, TO-2 with 40 °C over 13 gave 91.9 against TO-2's 90.7).
TEST(ThrustLimitsN1, AnAssumedTemperatureTakesUpToFifteenPercentOffTheSelectedRating) {
    // Worked from the cases: the reduction is 15 × (assumed − outside) / 110, capped at 15 and
    // never below 0. 75 over 20 gives 55/110 × 15 = 7.5. 40 over 13 gives 27/110 × 15 ≈ 3.68. It
    // applies to each derate's selected value and leaves full alone.
    struct Case {
        double assumed;
        double outside;
        float reduction;
    };
    const Case cases[] = {
        {130, 20, 15.0f},  // 110 above: all of it
        {200, 20, 15.0f},  // more: no more
        {75, 20, 7.5f},    // half the range
        {40, 13, 15.0f * 27 / 110},
        {21, 20, 15.0f / 110},
        {20, 20, 0.0f},
        {10, 20, 0.0f},  // below the takeoff temperature: the derate's own value
    };
    for (int derate : {0, 1, 2}) {
        ThrustLimits t = rated(kVariant734, 0);
        t.selectTakeoffRating(derate);
        for (const Case& c : cases) {
            const std::string label =
                "TO-" + std::to_string(derate) + ", " + std::to_string(c.assumed) + " over " + std::to_string(c.outside);
            // Switching only the entered flag on the same model gives the unreduced value for the
            // same inputs, so the difference isolates the assumed-temperature reduction.
            t.assumedTemperatureEntered = 0;
            const N1Limits alone = t.takeoffN1(at(0, c.outside));
            t.assumedTemperatureEntered = 1;
            t.assumedTemperature = c.assumed;
            const N1Limits n1 = t.takeoffN1(at(0, c.outside));
            EXPECT_NEAR(alone.selected - n1.selected, c.reduction, 1e-4f) << label;
            EXPECT_LE(n1.selected, alone.selected) << label;
            EXPECT_NEAR(n1.full, rated(kVariant734, 0).takeoffN1(at(0, c.outside)).full, EPS) << label;
        }
    }
}

// oat counts only while oatEntered is set. Here 30 °C replaces the air data's -50 °C. An assumed
// 85 °C is then 55 above it: 55/110 × 15 = 7.5 off 97.8.
TEST(ThrustLimitsN1, TheTakeoffTemperatureIsThePilotsOatWhenEntered) {
    ThrustLimits t = rated(kVariant734, 0);
    t.oat = 30;
    EXPECT_NEAR(t.takeoffN1(at(0, -50)).full, 83.9f, EPS) << "not entered: the air data's";
    t.oatEntered = 1;
    EXPECT_NEAR(t.takeoffN1(at(0, -50)).full, 97.8f, EPS);
    t.assumedTemperatureEntered = 1;
    t.assumedTemperature = 85;  // 55 above the entered OAT
    EXPECT_NEAR(t.takeoffN1(at(0, -50)).selected, 97.8f - 7.5f, EPS);
}

// The rest of the corrections (every limit, every term) go through the real
// pneumatics in ThrustLimitsOnTheAircraft.
TEST(ThrustLimitsN1, ModesTakeEachOthersLimitsAsTheirFloor) {
    // Taken together with the asserts: continuous and cruise have no selected reduction.
    // Go-around's selected is its raw table value, and its full is the larger of that and
    // continuous. goAroundReduced takes 6 off the selected value only.
    ThrustLimits t = rated(kVariant734, 0);
    ThrustInputs in = at(5000, 10);
    const float climbFull = t.climbN1(in).full;
    const float continuous = t.continuousN1(in).full;
    EXPECT_GE(continuous, climbFull);
    EXPECT_EQ(t.continuousN1(in).selected, continuous);
    EXPECT_EQ(t.cruiseN1(in).selected, t.cruiseN1(in).full);

    N1Limits ga = t.goAroundN1(in);
    EXPECT_EQ(ga.selected, t.goAroundTable.lookup(5000, 10));
    EXPECT_EQ(ga.full, std::max(ga.selected, continuous));
    t.goAroundReduced = 1;
    EXPECT_NEAR(t.goAroundN1(in).selected, ga.selected - 6.0f, EPS);
    EXPECT_EQ(t.goAroundN1(in).full, ga.full);

    // At 30000 ft a cold continuous table lies below the climb limit.
    in = at(30000, -50);
    EXPECT_GE(t.continuousN1(in).full, t.climbN1(in).full);
}

// Bleeds off adds 1.0 to both outputs: 97.8 becomes 98.8, and TO-1's 96.1 becomes 97.1.
TEST(ThrustLimitsN1, TakeoffBleedsOffRaiseBothAndTheDerateNeverExceedsTheFull) {
    ThrustLimits t = rated(kVariant734, 0);
    t.selectTakeoffRating(1);
    ThrustInputs in = at(0, 30);
    in.bleedsOff = true;
    const N1Limits n1 = t.takeoffN1(in);
    EXPECT_NEAR(n1.full, 98.8f, EPS);
    EXPECT_NEAR(n1.selected, 97.1f, EPS);
    // The derated table of a hotter engine type above the engine's own: the full value.
    t.takeoffDerateTable.attach(THRUST_RATINGS[0].takeoff.cells, 12, 10);
    t.takeoffTable.attach(THRUST_RATINGS[2].takeoff.cells, 12, 10);
    EXPECT_NEAR(t.takeoffN1(at(0, 30)).selected, 92.8f, EPS);
}

// In TO the limits are the takeoff ones; on the ground a reduced takeoff
// brings the climb derate that keeps the climb below it.
TEST(ThrustLimitsUpdate, AReducedTakeoffBringsAReducedClimbOnTheGround) {
    // On the ground the climb derate rises to the first step whose reduced climb, 3 a step below
    // the full 93.8, lies below the takeoff selected value. For TO-2, 92.8 needs CLB-1 (90.8). The
    // assumed 130 gives 97.8 − 13.64 = 84.2, which even CLB-2 (87.8) doesn't reach, so the derate
    // stops at 2. A derate already set is never lowered.
    struct Case {
        int takeoffDerate;
        double assumed;  // -1 none
        int climbDerateBefore;
        bool onGround;
        int climbDerateAfter;
    };
    // At sea level and 30 °C the full climb limit is about 93.8.
    const Case cases[] = {
        {0, -1, 0, true, 0},    // 97.8: no climb derate
        {1, -1, 0, true, 0},    // 96.1
        {2, -1, 0, true, 1},    // 92.8: CLB-1 (90.8) does
        {0, 130, 0, true, 2},   // 84.2: both steps
        {0, 130, 1, true, 2},   // one step left
        {0, 130, 2, true, 2},
        {2, -1, 0, false, 0},   // in the air nothing changes
        {0, 70, 0, true, 1},    // 97.8 - 5.45 = 92.35
        {2, 70, 0, true, 2},    // 92.8 - 5.45 = 87.35: from the derate's rating
    };
    for (const Case& c : cases) {
        ThrustLimits t = rated(kVariant734, 0);
        t.selectTakeoffRating(c.takeoffDerate);
        // A negative assumed temperature stands for none entered, so the flag is cleared and the
        // value ignored.
        t.assumedTemperatureEntered = c.assumed >= 0;
        t.assumedTemperature = c.assumed;
        t.climbDerate = c.climbDerateBefore;
        ThrustInputs in = at(0, 30);
        in.onGround = c.onGround;
        t.updateLimits(in);
        const N1Limits takeoff = t.takeoffN1(in);
        const std::string label = "TO-" + std::to_string(c.takeoffDerate) + " assumed " + std::to_string(c.assumed) +
                                  " CLB-" + std::to_string(c.climbDerateBefore);
        EXPECT_EQ(t.climbDerate, c.climbDerateAfter) << label;
        EXPECT_EQ(t.n1Limit2, takeoff.full) << label;
        EXPECT_EQ(t.n1Limit1, takeoff.selected) << label;
        EXPECT_EQ(t.mode, THRUST_MODE_TO) << label;
    }
}

// TO becomes CLB once a powered radio altimeter reads at or above the reduction altitude: 1499
// against 1500 stays, 1500 changes. Unpowered, even 3000 ft never changes it.
TEST(ThrustLimitsUpdate, TakeoffBecomesClimbAtTheThrustReductionAltitude) {
    struct Case {
        bool powered;
        float radioAltitude;
        int reductionAltitude;
        int mode;
    };
    const Case cases[] = {
        {true, 1499, 1500, THRUST_MODE_TO},
        {true, 1500, 1500, THRUST_MODE_CLB},
        {false, 3000, 1500, THRUST_MODE_TO},  // both radio altimeters unpowered: never
        {true, 800, 800, THRUST_MODE_CLB},
    };
    for (const Case& c : cases) {
        ThrustLimits t = rated(kVariant734, 0);
        ThrustInputs in = at(2000, 20);
        in.onGround = false;
        in.radioAltimeterPowered = c.powered;
        in.radioAltitude = c.radioAltitude;
        in.thrustReductionAltitude = c.reductionAltitude;
        t.updateLimits(in);
        EXPECT_EQ(t.mode, c.mode) << c.radioAltitude << " powered " << c.powered;
        // The limits for that update are still written from the takeoff pair, even when the mode
        // has just changed.
        EXPECT_EQ(t.n1Limit2, t.takeoffN1(in).full) << "the frame that changes keeps the takeoff values";
    }
}

// Each mode writes its own pair. The climb derate and the go-around reduction make selected differ
// from full, so a swapped pair would fail.
TEST(ThrustLimitsUpdate, EachModeWritesItsOwnLimits) {
    ThrustLimits t = rated(kVariant734, 0);
    t.climbDerate = 1;
    t.goAroundReduced = 1;
    const ThrustInputs in = at(8000, 0);
    struct Case {
        int mode;
        N1Limits expected;
    };
    const Case cases[] = {
        {THRUST_MODE_CLB, t.climbN1(in)},
        {THRUST_MODE_CRZ, t.cruiseN1(in)},
        {THRUST_MODE_GA, t.goAroundN1(in)},
        {THRUST_MODE_CON, t.continuousN1(in)},
    };
    for (const Case& c : cases) {
        t.mode = c.mode;
        t.updateLimits(in);
        EXPECT_EQ(t.n1Limit2, c.expected.full) << c.mode;
        EXPECT_EQ(t.n1Limit1, c.expected.selected) << c.mode;
    }
    EXPECT_NE(t.climbN1(in).full, t.climbN1(in).selected) << "CLB-1 shows in the climb row";
    // Mode NONE and the undefined 9 write nothing, so the sentinel values 1 and 2 must survive.
    for (int none : {int(THRUST_MODE_NONE), 9}) {
        t.mode = none;
        t.n1Limit1 = 1.0f;
        t.n1Limit2 = 2.0f;
        t.updateLimits(in);
        EXPECT_EQ(t.n1Limit1, 1.0f) << "mode " << none << " keeps the limits";
        EXPECT_EQ(t.n1Limit2, 2.0f);
    }
}

// The automatic mode changes, one frame each, from a start mode and the
// flight's state (autopilot pitch mode P).
TEST(ThrustModes, AutomaticChangesAsTheFlightGoes) {
    struct Row {
        int mode;
        int pitchMode;
        bool onGround;
        double groundSpeed;  // kt
        float radioAltitude;
        double altitude;       // ft; the MCP altitude is 10000 ft
        float verticalSpeed;   // ft/min
        bool gearUp;
        double airborneSeconds;
        int expected;
        bool reduced;  // goAroundReduced afterwards
        bool clbPage;  // the CLB page to be shown
        const char* what;
    };
    // Thresholds the rows bracket. TO/GA pitch goes to TO at 300 ft radio but not 500. Takeoff
    // climbs at 30 s, not 29. Altitude hold from takeoff needs 10 s, not 9.9. Cruising low, a
    // descent of 600 ft/min brings GA and 400 does not. Glide-slope pitch gives GA at 1500 ft but
    // not 2000. Only takeoff's change to CLB asks for the CLB page.
    constexpr int TO = THRUST_MODE_TO, CLB = THRUST_MODE_CLB, CRZ = THRUST_MODE_CRZ, GA = THRUST_MODE_GA;
    const Row rows[] = {
        {CLB, 0, 1, 40, 0, 0, 0, 0, 0, TO, 0, 0, "climb stopped on the ground"},
        {CLB, 0, 1, 90, 0, 0, 0, 0, 0, CLB, 0, 0, "climb rolling fast"},
        {CRZ, 10, 0, 150, 300, 500, 0, 1, 60, TO, 0, 0, "TO/GA pitch low"},
        {CRZ, 10, 0, 150, 500, 700, 0, 1, 60, CRZ, 0, 0, "TO/GA pitch high"},
        {CLB, 12, 0, 150, 900, 900, 0, 1, 60, GA, 1, 0, "go-around pitch"},
        {GA, 11, 0, 150, 900, 900, 0, 1, 60, GA, 0, 0, "go-around stays"},
        {TO, 5, 0, 180, 3000, 3000, 1500, 1, 30, CLB, 0, 1, "takeoff climbs after 30 s"},
        {TO, 5, 0, 180, 3000, 3000, 1500, 1, 29, TO, 0, 0, "takeoff, 29 s"},
        {TO, 1, 0, 180, 3000, 3000, 0, 1, 40, CLB, 0, 1, "takeoff in V/S"},
        {TO, 4, 0, 180, 3000, 10000, 0, 1, 40, TO, 0, 0, "takeoff at the MCP altitude"},
        {GA, 5, 0, 180, 3000, 3000, 1500, 1, 40, CLB, 0, 0, "go-around climbs"},
        {CRZ, 6, 0, 300, 9000, 9000, -200, 1, 600, CLB, 0, 0, "cruise in VNAV climbing"},
        {CRZ, 6, 0, 300, 9000, 9000, -400, 1, 600, CRZ, 0, 0, "cruise in VNAV descending"},
        {CRZ, 2, 0, 150, 1500, 1500, -600, 0, 600, GA, 1, 0, "cruise, level mode, fast descent low"},
        {CRZ, 2, 0, 150, 1500, 1500, -400, 0, 600, CRZ, 0, 0, "cruise, level mode, slow descent low"},
        {CRZ, 0, 0, 150, 1500, 1500, 0, 0, 600, GA, 1, 0, "cruise, no mode low, gear down"},
        {CRZ, 0, 0, 150, 1500, 1500, 0, 1, 600, CRZ, 0, 0, "cruise, no mode low, gear up"},
        {CRZ, 1, 0, 150, 1500, 1500, 0, 0, 600, CLB, 0, 0, "cruise in V/S low climbs first"},
        {CLB, 7, 0, 150, 1500, 1500, -700, 0, 600, GA, 1, 0, "climb on the glide slope"},
        {CLB, 7, 0, 150, 2000, 2000, -700, 0, 600, CLB, 0, 0, "climb on the glide slope high"},
        {CLB, 1, 0, 150, 1500, 1500, -700, 1, 600, CLB, 0, 0, "climb descending fast, gear up"},
        {CLB, 2, 0, 250, 5000, 5000, 0, 1, 10, CRZ, 0, 0, "climb to altitude hold"},
        {TO, 3, 0, 200, 800, 800, 0, 1, 9.9, TO, 0, 0, "takeoff to altitude hold early"},
        {TO, 3, 0, 200, 800, 800, 0, 1, 10, CRZ, 0, 0, "takeoff to altitude hold"},
    };
    for (const Row& r : rows) {
        ThrustLimits t = rated(kVariant734, 0);
        t.mode = r.mode;
        ThrustInputs in = at(r.altitude, 0);
        in.pitchMode = r.pitchMode;
        in.onGround = r.onGround;
        in.groundSpeed = r.groundSpeed;
        in.radioAltitude = r.radioAltitude;
        in.mcpAltitude = 10000;
        in.verticalSpeed = r.verticalSpeed;
        in.gearUp = r.gearUp;
        // Seconds become whole milliseconds: 9.9 s is 9900 ms, just under the 10 s row.
        in.sinceLiftOffMs = std::uint32_t(r.airborneSeconds * 1000);
        // updateMode returns whether the CLB page should be shown after this update.
        const bool page = t.updateMode(in);
        EXPECT_EQ(t.mode, r.expected) << r.what;
        EXPECT_EQ(t.goAroundReduced != 0, r.reduced) << r.what;
        EXPECT_EQ(page, r.clbPage) << r.what;
    }
}

// At 15000 ft and above in CLB the climb derate ends whether AUTO is on or not; 14999 keeps it. In
// CRZ it stays.
TEST(ThrustModes, AboveFifteenThousandFeetTheClimbDerateEndsEvenWithoutAuto) {
    struct Case {
        bool autoMode;
        int mode;
        double altitude;
        int derateAfter;
    };
    const Case cases[] = {
        {true, THRUST_MODE_CLB, 14999, 2}, {true, THRUST_MODE_CLB, 15000, 0}, {false, THRUST_MODE_CLB, 16000, 0},
        {false, THRUST_MODE_CRZ, 16000, 2},  // only in CLB
    };
    for (const Case& c : cases) {
        ThrustLimits t = rated(kVariant734, 0);
        t.autoMode = c.autoMode;
        t.mode = c.mode;
        t.climbDerate = 2;
        ThrustInputs in = at(c.altitude, -10);
        in.onGround = false;
        in.gearUp = true;
        // Ten minutes since liftoff, past every timed threshold in the rows above.
        in.sinceLiftOffMs = 600000;
        in.pitchMode = 2;  // ALT HOLD: with AUTO, CLB would become CRZ
        // Without AUTO the mode must not change, although altitude hold would turn CLB into CRZ.
        t.updateMode(in);
        EXPECT_EQ(t.climbDerate, c.derateAfter) << c.altitude << " auto " << c.autoMode;
        if (!c.autoMode) {
            EXPECT_EQ(t.mode, c.mode) << "no automatic change without AUTO";
        }
    }
    // Otherwise at()'s defaults apply; even so, without AUTO, CLB doesn't fall back to TO.
    ThrustLimits t = rated(kVariant734, 0);
    t.autoMode = 0;
    t.mode = THRUST_MODE_CLB;
    ThrustInputs ground = at(0, 15);
    t.updateMode(ground);
    EXPECT_EQ(t.mode, THRUST_MODE_CLB) << "stopped on the ground, still no TO without AUTO";
}

// Out-of-range temperatures clamp. 1e300 reads the hottest row, 50 °C's 95.1. A NaN assumed
// temperature leaves selected equal to full at TO-0, so it makes no reduction.
TEST(ThrustLimitsN1, DamagedTemperaturesReadTheTablesEdges) {
    ThrustLimits t = rated(kVariant734, 0);
    t.oatEntered = 1;
    t.oat = 1e300;
    EXPECT_NEAR(t.takeoffN1(at(0, 15)).full, 95.1f, EPS) << "the hottest row";
    t.assumedTemperatureEntered = 1;
    t.assumedTemperature = std::nan("");
    EXPECT_EQ(t.takeoffN1(at(0, 15)).selected, t.takeoffN1(at(0, 15)).full) << "no reduction";
}
