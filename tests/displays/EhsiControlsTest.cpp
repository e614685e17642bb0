// The EHSI's selectors and buttons, its latches and its saved block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/SavedBlock.h"
#include "tests/displays/EhsiRig.h"

// The mode stops at 0 and 6, the range at 10 and 320; a stop is silent, each
// step clicks once.
TEST(EhsiControls, SelectorsStopAtTheirEndsSilently) {
    // A fresh rig starts in mode 4 at range 10, so this one test reaches both ends of each
    // selector and checks that a step at a stop adds no click.
    EhsiRig rig;
    Ehsi& e = rig.ehsi;
    EXPECT_EQ(e.getMode(), 4) << "MAP at construction";
    EXPECT_EQ(e.getRange(), 10);
    e.rangeDown();
    EXPECT_EQ(e.getRange(), 10);
    EXPECT_EQ(rig.ehsi.clicks, 0) << "range down at 10 is silent";
    // Each rangeUp doubles the range, so three steps go 10, 20, 40, 80, and two more reach 320.
    for (int i = 0; i < 3; ++i) e.rangeUp();
    EXPECT_EQ(e.getRange(), 80);
    EXPECT_EQ(rig.ehsi.clicks, 3);
    e.rangeUp();
    e.rangeUp();
    EXPECT_EQ(e.getRange(), 320);
    const int clicks = rig.ehsi.clicks;
    e.rangeUp();
    EXPECT_EQ(e.getRange(), 320);
    EXPECT_EQ(rig.ehsi.clicks, clicks) << "range up at 320 is silent";
    // setRange keeps an off-ladder value like 15 as it is, so the next rangeDown halves 15 itself
    // instead of stepping from a ladder value.
    e.setRange(15);
    EXPECT_EQ(e.getRange(), 15);
    e.rangeDown();
    EXPECT_EQ(e.getRange(), 10) << "7 is kept at 10";

    // Two steps take the mode from 4 to 6.
    e.modeUp();
    e.modeUp();
    EXPECT_EQ(e.getMode(), 6);
    const int atSix = rig.ehsi.clicks;
    e.modeUp();
    EXPECT_EQ(e.getMode(), 6);
    EXPECT_EQ(rig.ehsi.clicks, atSix) << "mode up at 6 is silent";
    // Six clicking steps take the mode from 6 to 0, one click each.
    for (int i = 0; i < 6; ++i) e.modeDown();
    EXPECT_EQ(e.getMode(), 0);
    EXPECT_EQ(rig.ehsi.clicks, atSix + 6);
    e.modeDown();
    EXPECT_EQ(e.getMode(), 0);
    EXPECT_EQ(rig.ehsi.clicks, atSix + 6) << "mode down at 0 is silent";
}

// Each button flips its own flag and nothing else, without a click.
TEST(EhsiControls, ButtonsFlipTheirFlagsSilently) {
    // Member pointers pair each toggle with its reader, so one loop can check all seven buttons
    // against each other.
    struct Button {
        void (IEhsi::*toggle)();
        bool (IEhsi::*read)();
    };
    const std::vector<Button> buttons = {
        {&IEhsi::toggleWeather, &IEhsi::isWeatherOn},     {&IEhsi::toggleVorAdf, &IEhsi::isVorAdfOn},
        {&IEhsi::toggleNavaids, &IEhsi::isNavaidsOn},     {&IEhsi::toggleAirports, &IEhsi::isAirportsOn},
        {&IEhsi::toggleRouteData, &IEhsi::isRouteDataOn}, {&IEhsi::toggleWaypoints, &IEhsi::isWaypointsOn},
        {&IEhsi::toggleTraffic, &IEhsi::isTrafficOn},
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Each button gets a fresh rig, so every flag starts off and only the pressed one may read
        // true.
        EhsiRig rig;
        IEhsi& e = rig.ehsi;
        (e.*buttons[i].toggle)();
        for (std::size_t j = 0; j < buttons.size(); ++j) EXPECT_EQ((e.*buttons[j].read)(), i == j) << i << " " << j;
        (e.*buttons[i].toggle)();
        EXPECT_FALSE((e.*buttons[i].read)()) << i;
        EXPECT_EQ(rig.ehsi.clicks, 0);
    }
    // The map radius on a fresh rig is checked apart from the buttons.
    EhsiRig rig;
    EXPECT_FLOAT_EQ(rig.ehsi.getMapRadius(), 380.0f);
}

// The course deviation goes to the expanded scale within 0.6 dot, back beyond
// 0.9 dot or without a signal: a VOR's dot is 127 / 2, an ILS's 127 / 2.5.
TEST(EhsiControls, DeviationLatchSetsAtSixTenthsAndClearsBeyondNineTenths) {
    // Each row gives the receiver type, the deviation in dots, the latch before the step, the
    // signal, and the latch expected after.
    struct Row {
        bool ils;
        float dots;
        bool before, signal, after;
    };
    const Row rows[] = {
        {false, 0.6f, false, true, true},    {false, 0.61f, false, true, false}, {false, -0.6f, false, true, true},
        {false, 0.9f, true, true, true},     {false, 0.91f, true, true, false},  {false, 0.0f, true, false, false},
        {false, 0.3f, false, false, false},  {true, 0.6f, false, true, true},    {true, 0.62f, false, true, false},
        {true, 0.9f, true, true, true},      {true, -0.92f, true, true, false},
    };
    for (const Row& r : rows) {
        EhsiRig rig;
        NavReceiverReading& nav = rig.n.radio[0].nav;
        nav.ils = r.ils;
        nav.navSignal = r.signal;
        // The deviation is converted from dots to receiver units, for example 0.6 dot on a VOR is
        // 0.6 * 127 / 2 = 38.1 and on an ILS 0.6 * 127 / 2.5 = 30.48.
        nav.courseDeviation = r.dots * 127.0f / (r.ils ? 2.5f : 2.0f);
        // Presetting the latch tests the hysteresis: from clear it needs 0.6 dot or less to set,
        // and from set it holds up to 0.9 dot.
        rig.ehsi.deviationExpanded = r.before;
        rig.ehsi.step();
        EXPECT_EQ(rig.ehsi.deviationExpanded != 0, r.after)
            << (r.ils ? "ILS " : "VOR ") << r.dots << " dot, latch " << r.before << ", signal " << r.signal;
    }
    // Side 2 reads half 2.
    EhsiRig right(2);
    // Half 1 has a signal and half 2 has none, so a side-2 latch that stays clear shows it ignores
    // radio[0].
    right.n.radio[0].nav.navSignal = true;
    right.n.radio[1].nav.navSignal = false;
    right.ehsi.step();
    EXPECT_FALSE(right.ehsi.deviationExpanded);
    right.n.radio[1].nav.navSignal = true;
    right.ehsi.step();
    EXPECT_TRUE(right.ehsi.deviationExpanded);
}

// The wind shows from 6 kt and goes below 4 kt, or with the ground speed invalid.
TEST(EhsiControls, WindShowsFromSixKnotsAndGoesBelowFour) {
    struct Row {
        float speed;
        bool groundSpeedInvalid, before, after;
    };
    // A clear latch at 5.9 kt stays clear and a set latch at 4.0 kt stays set; an invalid ground
    // speed clears it even at 30 kt.
    const Row rows[] = {
        {5.9f, false, false, false}, {6.0f, false, false, true}, {30, true, false, false},
        {4.0f, false, true, true},   {3.9f, false, true, false}, {30, true, true, false},
    };
    for (const Row& r : rows) {
        EhsiRig rig;
        rig.n.irs.windSpeed = r.speed;
        rig.n.irs.groundSpeedInvalid = r.groundSpeedInvalid;
        rig.ehsi.windValid = r.before;
        rig.ehsi.step();
        EXPECT_EQ(rig.ehsi.isWindValid(), r.after) << r.speed << " kt, invalid " << r.groundSpeedInvalid;
    }
}

// The map centre is the FMS position, but in PLAN on side 1 the plan's centre
// when the plan has one.
TEST(EhsiControls, MapCentreFollowsThePlanOnlyInPlanOnSideOne) {
    // All four pairings run, and only side 1 in mode 6 takes the plan centre 51/11; the others
    // keep the FMS position 50/10.
    for (int side : {1, 2}) {
        for (int mode : {4, 6}) {
            EhsiRig rig(side);
            rig.ehsi.mode = mode;
            rig.n.planCentreKnown = true;
            rig.n.planLatitude = 51;
            rig.n.planLongitude = 11;
            rig.ehsi.step();
            const bool plan = side == 1 && mode == 6;
            EXPECT_EQ(rig.ehsi.centreLatitude, plan ? 51 : 50) << side << " " << mode;
            EXPECT_EQ(rig.ehsi.centreLongitude, plan ? 11 : 10) << side << " " << mode;
        }
    }
    EhsiRig rig;
    rig.ehsi.mode = 6;
    // With no known plan centre, PLAN on side 1 falls back to the FMS position.
    rig.n.planCentreKnown = false;
    rig.ehsi.step();
    EXPECT_EQ(rig.ehsi.centreLatitude, 50) << "without a plan: the FMS position";
}

// The block as the flights hold it, byte for byte.
TEST(EhsiControls, SavedBlockLayout) {
    EhsiRig rig;
    Ehsi& e = rig.ehsi;
    // A default record holds 1000 in the centre latitude and both reserved doubles, with mode 4
    // and range 10.
    EhsiRecord fresh;
    EXPECT_EQ(fresh.centreLatitude, 1000.0);
    EXPECT_EQ(fresh.reserved32[0], 1000.0);
    EXPECT_EQ(fresh.reserved32[1], 1000.0);
    EXPECT_EQ(fresh.mode, 4);
    EXPECT_EQ(fresh.range, 10);
    e.toggleWeather();
    e.toggleWaypoints();
    e.mapScale = 9.5f;
    e.mode = 6;
    e.range = 40;
    e.irsRDifference = 1;
    unsigned char bytes[60];
    // The static_cast picks the EhsiRecord base inside the Ehsi, so the copy reads the saved
    // block's 60 bytes as they lie in memory.
    std::memcpy(bytes, static_cast<EhsiRecord*>(&e), 60);
    EXPECT_EQ(bytes[2], 1) << "WXR";
    EXPECT_EQ(bytes[9], 1) << "WPT";
    float scale;
    std::memcpy(&scale, bytes + 12, 4);
    EXPECT_EQ(scale, 9.5f);
    double latitude;
    std::memcpy(&latitude, bytes + 16, 8);
    EXPECT_EQ(latitude, 50.0) << "the centre the step set";
    EXPECT_EQ(bytes[51], 1) << "IRS R latch";
    // Mode and range are compared as 4-byte little-endian integers at offsets 52 and 56: 6 and 40
    // in the low byte, zeros above.
    const unsigned char mode[4] = {6, 0, 0, 0}, range[4] = {40, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes + 52, mode, 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 56, range, 4), 0);
}
