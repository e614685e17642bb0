#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fms/FmsStatics.h"
#include "core/Units.h"
#include "fms/PerfData.h"
#include "fms/TakeoffSpeeds.h"
#include "systems/RadAlt.h"
#include "tests/fms/RouteRig.h"
#include "variant/Variant.h"

// Takeoff speeds from each build's tables, the reference bugs and the
// takeoff trim, on conditions the test chooses; deleting the speeds.

namespace {

// Pounds that make exactly these whole tonnes.
double pounds(double tonnes) { return (tonnes * 1000.0 + 0.5) / KG_PER_LB; }

TakeoffConditions at(double tonnes, double altitude, double temperature, int flaps) {
    TakeoffConditions c;
    c.grossWeight = pounds(tonnes);
    c.altitude = altitude;
    c.temperature = temperature;
    c.outsideTemperature = temperature;
    c.flaps = flaps;
    c.runwayHeading = 90;
    c.runwayLength = 10000;
    return c;
}

// A build's tables with test-filled minimum speeds, on the build's own axes.
struct FilledTables {
    FilledTables(const TakeoffTables& build, float cold, float warm, bool keepMinimumVr = false) : tables(build) {
        std::copy(build.minimumV1.cells, build.minimumV1.cells + 56, cells);
        // Row 1 holds -50 °C, the rows below it the warmer temperatures.
        for (int row = 1; row < 8; ++row)
            for (int column = 1; column < 7; ++column) cells[row * 7 + column] = row == 1 ? cold : warm;
        tables.minimumV1 = {cells, 8, 7};
        if (!keepMinimumVr) tables.minimumVr = {nullptr, 0, 0};
    }
    float cells[56];
    TakeoffTables tables;
};

// Minimum speeds too low to count: the speed table itself shows.
FilledTables raw(const TakeoffTables& build) { return FilledTables(build, 50, 50); }

// The table's V1, VR, V2 of a flap setting, weight row and region.
VSpeeds tableRow(const TakeoffTables& t, int flapIndex, int weightRow, int region) {
    const std::int32_t* row = t.speedRows + (flapIndex * TAKEOFF_WEIGHT_ROWS + weightRow) * t.speedRowLength();
    return {row[2 + 4 * region], row[3 + 4 * region], row[4 + 4 * region]};
}

void expectSpeeds(const VSpeeds& got, int v1, int vr, int v2, const std::string& label) {
    EXPECT_EQ(got.v1, v1) << label;
    EXPECT_EQ(got.vr, vr) << label;
    EXPECT_EQ(got.v2, v2) << label;
}

}  // namespace

TEST(TakeoffSpeeds, EachBuildsTellingValues) {
    struct Case {
        const Variant* build;
        int flaps;
        double tonnes;
        int v1, vr, v2;
    };
    const Case cases[] = {
        {&kVariant734, 5, 40, 112, 115, 130},  {&kVariant734, 5, 70, 157, 162, 168},
        {&kVariant734, 15, 40, 105, 107, 122}, {&kVariant733, 1, 35, 104, 107, 124},
        {&kVariant735, 5, 30, 89, 95, 110},
    };
    // Sea level and 15 °C is region 0 in each build.
    for (const Case& c : cases) {
        const FilledTables t = raw(c.build->takeoff);
        expectSpeeds(takeoffSpeeds(t.tables, at(c.tonnes, 0, 15, c.flaps)), c.v1, c.vr, c.v2,
                     std::to_string(c.build->number) + " flaps " + std::to_string(c.flaps));
    }
    // Heavy, the minimum V1 does not count in the build's own tables either.
    expectSpeeds(takeoffSpeeds(kVariant734.takeoff, at(70, 0, 15, 5)), 157, 162, 168, "734 tables");
    // Light, it does: 116.5 kt at 15 °C, and VR and V2 follow V1 up.
    expectSpeeds(takeoffSpeeds(kVariant734.takeoff, at(40, 0, 15, 5)), 116, 116, 134, "734 light");
}

// Temperature index k / 20, plus one from k mod 20 = 10, k the whole °F above
// the build's offset; the region from the altitude index and it.
TEST(TakeoffSpeeds, TemperatureBandsAndRegions) {
    struct Case {
        const char* what;
        const Variant* build;
        double altitude;
        double celsius;
        int region;
    };
    const Case cases[] = {
        {"734 k = 49", &kVariant734, 0, 31.95, 0},      // 89.5 °F
        {"734 k = 50", &kVariant734, 0, 32.5, 1},       // 90.5 °F
        {"733 k = 9 at 9000 ft", &kVariant733, 9000, 9.75, 1},  // 49.55 °F
        {"733 k = 10 at 9000 ft", &kVariant733, 9000, 10.3, 2},  // 50.54 °F
        {"734 170 °F: the last column", &kVariant734, 0, 76.7, 5},
        {"734 80 °C", &kVariant734, 0, 80, 5},
        {"734 150 °C", &kVariant734, 0, 150, 5},
        {"735 80 °C", &kVariant735, 0, 80, 4},
        {"735 6000 ft, 66 °F", &kVariant735, 6000, 19, 1},  // k = 46: band 2
        {"734 cold", &kVariant734, 0, -50, 0},
        {"734 below sea level", &kVariant734, -500, 15, 0},
        {"734 9500 ft", &kVariant734, 9500, 15, 4},
        {"734 20000 ft: the last row", &kVariant734, 20000, 15, 4},
    };
    for (const Case& c : cases) {
        const FilledTables t = raw(c.build->takeoff);
        const int heaviest = TAKEOFF_WEIGHT_ROWS - 1;
        const VSpeeds expected = tableRow(t.tables, 0, heaviest, c.region);
        const double tonnes = t.tables.speedRows[heaviest * t.tables.speedRowLength() + 1];
        const VSpeeds got = takeoffSpeeds(t.tables, at(tonnes, c.altitude, c.celsius, t.tables.flaps[0]));
        expectSpeeds(got, expected.v1, expected.vr, expected.v2, c.what);
    }
}

// The weight between rows: f in fractions, not whole rows.
TEST(TakeoffSpeeds, WeightsBetweenRowsInterpolate) {
    const FilledTables t = raw(kVariant734.takeoff);
    struct Case {
        double tonnes;
        int v1, vr, v2;
    };
    const Case cases[] = {
        {42, 115, 118, 132},  // 112 + 0.4 x 8, 115 + 0.4 x 9, 130 + 0.4 x 7
        {44.99, 118, 122, 135},  // 44 t: whole tonnes
        {45, 120, 124, 137},
        {39, 112, 115, 130},  // below the lightest row: the lightest
        {80, 157, 162, 168},  // above the heaviest: the heaviest
    };
    for (const Case& c : cases)
        expectSpeeds(takeoffSpeeds(t.tables, at(c.tonnes, 0, 15, 5)), c.v1, c.vr, c.v2, std::to_string(c.tonnes));
}

// An assumed temperature moves the region; on the rows flagged for it the
// minimum V1 stays at the real outside temperature. The flag is the nearer
// row's. A minimum V1 of 200 kt at -50 °C shows which temperature it used.
TEST(TakeoffSpeeds, LightRowsKeepTheMinimumV1AtTheRealTemperature) {
    const FilledTables t(kVariant734.takeoff, 200, 50);
    struct Case {
        int flaps;
        double tonnes;
        bool flagged;
    };
    const Case cases[] = {{5, 40, true}, {5, 47, true}, {5, 48, false}, {5, 50, false},
                          {15, 50, true}, {15, 57, true}, {15, 58, false}};
    for (const Case& c : cases) {
        TakeoffConditions cond = at(c.tonnes, 0, 40, c.flaps);  // 40 °C: region 1
        cond.outsideTemperature = -50;
        const VSpeeds v = takeoffSpeeds(t.tables, cond);
        EXPECT_EQ(v.v1 == 200, c.flagged) << "flaps " << c.flaps << " at " << c.tonnes << " t: V1 " << v.v1;
    }
    // Flaps 15 at 55 t carries the flag in regions 0 and 1 only.
    TakeoffConditions hot = at(55, 0, 50, 15);  // region 2
    hot.outsideTemperature = -50;
    EXPECT_LT(takeoffSpeeds(t.tables, hot).v1, 200);

    // In the build's tables: OAT 15 °C and 50 °C assumed, 40 t: 116 kt, not
    // the 109 kt minimum of 50 °C.
    TakeoffConditions assumed = at(40, 0, 50, 5);
    assumed.outsideTemperature = 15;
    EXPECT_EQ(takeoffSpeeds(kVariant734.takeoff, assumed).v1, 116);
    EXPECT_EQ(takeoffSpeeds(kVariant734.takeoff, at(40, 0, 50, 5)).v1, 114) << "region 2, minimum 109";
}

TEST(TakeoffSpeeds, BothPacksOffRaiseTheMinimumV1) {
    struct Case {
        const Variant* build;
        double tonnes;
        VSpeeds packsOn, packsOff;
    };
    const Case cases[] = {
        // 734, 40 t: minimum 116.5 kt, 119.5 with the packs off; V2 keeps
        // the table's 18 kt over V1.
        {&kVariant734, 40, {116, 116, 134}, {119, 119, 137}},
        // 735, 30 t: minimum 103.5, +2.0; the minimum VR (107.5) holds VR.
        {&kVariant735, 30, {103, 107, 124}, {105, 107, 126}},
        // Heavy, the minimum does not count.
        {&kVariant734, 70, {157, 162, 168}, {157, 162, 168}},
    };
    for (const Case& c : cases) {
        TakeoffConditions cond = at(c.tonnes, 0, 15, 5);
        const std::string label = std::to_string(c.build->number) + " " + std::to_string(c.tonnes);
        expectSpeeds(takeoffSpeeds(c.build->takeoff, cond), c.packsOn.v1, c.packsOn.vr, c.packsOn.v2, label);
        cond.packsOff = true;
        expectSpeeds(takeoffSpeeds(c.build->takeoff, cond), c.packsOff.v1, c.packsOff.vr, c.packsOff.v2,
                     label + " packs off");
    }
}

// Wind, slope and a wet runway correct V1; VR never falls below V1, and V2
// keeps its margin over the higher of V1 and the table's V1.
TEST(TakeoffSpeeds, WindSlopeAndWetRunwayCorrections) {
    const FilledTables t = raw(kVariant734.takeoff);
    struct Case {
        const char* what;
        double tonnes;
        int windDirection, windSpeed;
        double slope;
        bool wet;
        int runwayLength;
        int v1, vr, v2;
    };
    // Runway heading 090; at 70 t the table gives 157, 162, 168.
    const Case cases[] = {
        {"calm", 70, -1, -1, 0, false, 10000, 157, 162, 168},
        {"15 kt tailwind", 70, 270, 15, 0, false, 10000, 154, 162, 168},
        {"40 kt headwind", 70, 90, 40, 0, false, 10000, 159, 162, 170},
        {"40 kt headwind, 40 t", 40, 90, 40, 0, false, 10000, 113, 115, 131},
        {"direct crosswind", 70, 0, 30, 0, false, 10000, 157, 162, 168},
        {"direction only", 70, 270, -1, 0, false, 10000, 157, 162, 168},
        {"speed only", 70, -1, 15, 0, false, 10000, 157, 162, 168},
        {"2 % uphill", 70, -1, -1, 2, false, 10000, 159, 162, 170},
        {"2 % downhill", 70, -1, -1, -2, false, 10000, 154, 162, 168},
        {"wet, no length, 40 t", 40, -1, -1, 0, true, 0, 90, 115, 130},
        {"wet, 8000 ft, 68 t", 68, -1, -1, 0, true, 8000, 144, 159, 165},
        {"all of them", 70, 270, 15, -2, true, 8000, 141, 162, 168},
    };
    for (const Case& c : cases) {
        TakeoffConditions cond = at(c.tonnes, 0, 15, 5);
        cond.windDirection = c.windDirection;
        cond.windSpeed = c.windSpeed;
        cond.runwaySlope = c.slope;
        cond.wetRunway = c.wet;
        cond.runwayLength = c.runwayLength;
        expectSpeeds(takeoffSpeeds(t.tables, cond), c.v1, c.vr, c.v2, c.what);
    }
}

TEST(TakeoffSpeeds, OnlyThe737_500HasAMinimumVr) {
    // 735 at 30 t with the minimum V1 out of the way: VR 95 rises to the
    // minimum VR, 107.5 kt at sea level and 15 °C, 103 kt at 50 °C.
    const FilledTables with(kVariant735.takeoff, 50, 50, true);
    EXPECT_EQ(takeoffSpeeds(with.tables, at(30, 0, 15, 5)).vr, 107);
    EXPECT_EQ(takeoffSpeeds(with.tables, at(30, 0, 15, 5)).v1, 89);
    const VSpeeds hot = takeoffSpeeds(with.tables, at(30, 0, 50, 5));  // region 2
    expectSpeeds(hot, 91, 103, 111, "735 at 50 °C");
    // The other builds keep the table's VR.
    EXPECT_EQ(takeoffSpeeds(raw(kVariant733.takeoff).tables, at(35, 0, 15, 5)).vr, 104);
}

TEST(TakeoffSpeeds, FlapSettingsByBuild) {
    // A setting not in the list reads the first setting's rows.
    const FilledTables t734 = raw(kVariant734.takeoff);
    expectSpeeds(takeoffSpeeds(t734.tables, at(40, 0, 15, 10)), 112, 115, 130, "734 flaps 10");
    expectSpeeds(takeoffSpeeds(t734.tables, at(40, 0, 15, 1)), 112, 115, 130, "734 flaps 1");
    // The 737-300 has flaps 1, 5 and 15.
    const FilledTables t733 = raw(kVariant733.takeoff);
    const VSpeeds flaps5 = tableRow(t733.tables, 1, 0, 0);
    expectSpeeds(takeoffSpeeds(t733.tables, at(35, 0, 15, 5)), flaps5.v1, flaps5.vr, flaps5.v2, "733 flaps 5");
    const VSpeeds flaps15 = tableRow(t733.tables, 2, 0, 0);
    expectSpeeds(takeoffSpeeds(t733.tables, at(35, 0, 15, 15)), flaps15.v1, flaps15.vr, flaps15.v2, "733 flaps 15");
}

// Bugs ascending, 3 kt apart at least: a closer pair moves its upper bug up
// and the scan starts again.
TEST(SpeedBugs, ReferenceBugsAndTheirSpacing) {
    struct Case {
        const char* what;
        bool inAir;
        int vref, v1, vr, v2;
        double grossWeight;
        std::vector<float> bugs;
    };
    const Case cases[] = {
        {"140/141", false, 0, 140, 141, 150, 100000, {80, 140, 143, 165, 210}},
        {"a chain", false, 0, 140, 141, 127, 100000, {80, 140, 143, 146, 210}},
        {"no speeds", false, 0, 0, 0, 0, 100000, {60, 63, 66, 80, 210}},
        {"VR below V1", false, 0, 150, 140, 160, 100000, {80, 150, 153, 175, 210}},
        {"V1 at the roll bug", false, 0, 81, 90, 110, 100000, {80, 83, 90, 125, 210}},
        {"116999 lb", false, 0, 130, 140, 150, 116999, {80, 130, 140, 165, 210}},
        {"117000 lb", false, 0, 130, 140, 150, 117000, {80, 130, 140, 165, 220}},
        {"138499 lb", false, 0, 130, 140, 150, 138499, {80, 130, 140, 165, 220}},
        {"138500 lb", false, 0, 130, 140, 150, 138500, {80, 130, 140, 165, 230}},
        {"flap-up bug meets V2 + 15", false, 0, 130, 140, 196, 100000, {80, 130, 140, 210, 213}},
        {"approach", true, 130, 140, 141, 150, 100000, {80, 128.5f, 131.5f, 145, 210}},
        {"in the air without VREF", true, 0, 140, 145, 150, 100000, {80, 140, 145, 165, 210}},
        {"on the ground with VREF", false, 130, 140, 145, 150, 100000, {80, 140, 145, 165, 210}},
        {"VREF low", true, 50, 0, 0, 0, 100000, {60, 63, 66, 80, 210}},
    };
    for (const Case& c : cases) {
        SpeedBugInputs in;
        in.inAir = c.inAir;
        in.vref = c.vref;
        in.bugV1 = c.v1;
        in.bugVr = c.vr;
        in.bugV2 = c.v2;
        in.grossWeight = c.grossWeight;
        float bugs[5];
        computeSpeedBugs(in, bugs);
        EXPECT_EQ(std::vector<float>(bugs, bugs + 5), c.bugs) << c.what;
    }
}

TEST(TakeoffTrim, ByCentreOfGravityFlapsAndWeight) {
    struct Case {
        const Variant* build;
        double grossWeight;
        float cg, flaps, trim;
    };
    const Case cases[] = {
        {&kVariant734, 120000, 14, 5, 4.5f},   {&kVariant734, 99999, 14, 5, 4.0f},
        {&kVariant734, 100000, 14, 5, 4.5f},   {&kVariant734, 135000, 14, 5, 4.5f},
        {&kVariant734, 135001, 14, 5, 5.0f},   {&kVariant734, 120000, 16, 5, 4.125f},
        {&kVariant734, 120000, 30, 15, 1.0f},  {&kVariant734, 120000, 40, 15, 1.0f},  // beyond the axis
        {&kVariant734, 120000, 10, 10, 4.625f},
        {&kVariant735, 120000, 6, 5, 6.25f},   {&kVariant735, 120001, 6, 5, 6.75f},
        {&kVariant733, 160000, 6, 5, 6.25f},   // no heavy correction
        {&kVariant733, 120000, 6, 1, 6.25f},   // flaps 1 reads the flaps 5 row
        {&kVariant733, 90000, 30, 15, 1.25f},
    };
    for (const Case& c : cases) {
        PerfData perf;
        perf.zeroFuelWeight = c.grossWeight - 20000;
        EXPECT_FLOAT_EQ(perf.takeoffTrim(c.cg, c.flaps, 20000, c.build->takeoff), c.trim)
            << c.build->number << " " << c.grossWeight << " lb, CG " << c.cg << ", flaps " << c.flaps;
    }
    PerfData none;
    EXPECT_EQ(none.takeoffTrim(14, 5, 20000, kVariant734.takeoff), -1.0f) << "no zero fuel weight";
}

// The altitude table at a buffet margin: whole hundreds of feet, 37000 at most.
TEST(AltitudeLimits, MaximumAndOptimumByWeight) {
    struct Case {
        float margin;
        double tonnes;
        int altitude;
    };
    // A kilogram under 60 t reads the 60 t row and less than a foot above it.
    const Case cases[] = {
        {1.2f, 59.999, 35400}, {1.3f, 59.999, 33700}, {0.0f, 59.999, 32200}, {1.2f, 45, 37000},
        {1.3f, 45, 37000},     {0.0f, 45, 37000},     {1.3f, 61, 33300},  // 33350 down to the hundred
        {0.0f, 48.3, 36700},   {1.2f, 80, 32800},     {1.2f, 0, 37000},
    };
    const PerfData perf;
    for (const Case& c : cases)
        EXPECT_EQ(perf.altitudeLimit(c.margin, c.tonnes * 1000 / KG_PER_LB), c.altitude)
            << c.margin << " g, " << c.tonnes << " t";
}

// A damaged saved flight's numbers read the tables' edges.
TEST(TakeoffSpeeds, DamagedNumbersReadTheTablesEdges) {
    TakeoffConditions c = at(70, 0, 15, 5);
    c.runwaySlope = 1e300;
    const VSpeeds uphill = takeoffSpeeds(kVariant734.takeoff, c);
    EXPECT_EQ(uphill.v1, 159) << "the 2 % uphill edge";
    c.runwaySlope = 0;
    c.grossWeight = std::nan("");
    c.temperature = c.outsideTemperature = 1e300;
    const VSpeeds v = takeoffSpeeds(kVariant734.takeoff, c);
    EXPECT_GT(v.v1, 0);
    EXPECT_LE(v.v1, v.vr);
    EXPECT_LE(v.vr, v.v2);
    PerfData perf;
    perf.zeroFuelWeight = 1e300;
    EXPECT_EQ(perf.altitudeLimit(1.2f, perf.zeroFuelWeight), 32800);
}

namespace {

void selectSpeeds(int v1, int vr, int v2) {
    takeoffData.selectedV1 = v1;
    takeoffData.selectedVr = vr;
    takeoffData.selectedV2 = v2;
    takeoffData.computedV1 = 140;
    takeoffData.computedVr = 145;
    takeoffData.computedV2 = 152;
}

}  // namespace

// Deleting the takeoff speeds: only once one was selected, and the crew is
// told so on the ground unless TAKEOFF REF shows it anyway.
TEST(TakeoffSpeeds, DeletingNeedsASelectedSpeedAndAlertsOffTakeoffRef) {
    RouteRig rig;
    Fms& fms = rig.fms;
    struct Row {
        int v1, vr, v2;
        std::int32_t page;
        float radioAltitude;
        bool deleted;
        bool alert;
        const char* why;
    } rows[] = {
        {0, 0, 0, PAGE_RTE, 0.0f, false, false, "nothing selected: the computed speeds stay"},
        {0, 0, 150, PAGE_RTE, 0.0f, true, true, "V2 alone"},
        {140, 0, 0, PAGE_PERF_INIT, 19.9f, true, true, "V1 alone"},
        {140, 145, 150, PAGE_TAKEOFF_REF, 0.0f, true, false, "TAKEOFF REF shows it"},
        {140, 145, 150, PAGE_RTE, 20.0f, true, false, "in the air: no alert"},
    };
    for (const Row& r : rows) {
        fms.messages.clear();
        fms.msgLight = 0;
        fms.page = r.page;
        rig.aircraft->radAlt()->radioAltitude = r.radioAltitude;
        selectSpeeds(r.v1, r.vr, r.v2);
        fms.deleteTakeoffSpeeds();
        const TakeoffData& t = takeoffData;
        EXPECT_EQ(t.selectedV1 + t.selectedVr + t.selectedV2, r.deleted ? 0 : r.v1 + r.vr + r.v2) << r.why;
        EXPECT_EQ(t.computedV1, r.deleted ? 0 : 140) << r.why;
        EXPECT_EQ(t.computedV2, r.deleted ? 0 : 152) << r.why;
        EXPECT_EQ(rig.message(), r.alert ? "TAKEOFF SPEEDS DELETED" : "") << r.why;
        EXPECT_EQ(fms.isMsgLit(), r.alert) << r.why << ": an alert lights MSG";
    }
}
