// The attitude display's picture, read as recorded calls in device pixels
// (and a few plain pixels), drawn on readings the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/displays/PfdRig.h"

using namespace platform::gfx;

namespace {

constexpr float CX = 234, CY = 190;  // the sphere's centre
constexpr float TX = 87, TY = 190;   // the speed tape's

bool near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

bool isSky(ARGB c) { return c == Pfd::SKY || c == Pfd::SKY_LIGHT; }
bool isGround(ARGB c) { return c == Pfd::GROUND || c == Pfd::GROUND_LIGHT; }

int countPfdColour(const DeviceContext& dc, ARGB color, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += dc.pixel(x, y) == color;
    return n;
}

// The readout's digits: the texts drawn clipped to the readout box.
std::map<float, std::vector<std::pair<std::u16string, float>>> readoutDigits(const PfdRig& rig) {
    std::map<float, std::vector<std::pair<std::u16string, float>>> byColumn;
    for (const RecordedCall& c : rig.calls(Call::DrawString))
        if (near(c.clipBounds.X, 39) && near(c.clipBounds.Y, 170) && near(c.clipBounds.Width, 42) &&
            near(c.clipBounds.Height, 40))
            byColumn[c.points[0].X].push_back({c.text, c.points[0].Y});
    return byColumn;
}

}  // namespace

// Nose up 5 degrees (the simulator's pitch -5) moves the horizon 29 px down;
// the left wing 30 degrees down turns it 30 degrees clockwise.
TEST(PfdDraw, HorizonMovesDownAsTheNoseRisesAndTurnsClockwiseWithTheLeftWingDown) {
    PfdRig rig;
    rig.n.irs.pitch = -5;
    rig.n.irs.roll = 30;
    rig.draw();
    const auto horizon = rig.calls(Call::DrawLine, Pfd::LINE_WHITE, 2.5f);
    ASSERT_EQ(horizon.size(), 1u);
    const PointF a = horizon[0].points[0], b = horizon[0].points[1];
    // (+-250, 29) turned 30 degrees clockwise about C.
    EXPECT_TRUE(near(a.X, 2.99f) && near(a.Y, 90.11f)) << describe(a);
    EXPECT_TRUE(near(b.X, 436.01f) && near(b.Y, 340.11f)) << describe(b);
    EXPECT_NEAR(horizon[0].angle, 30, 1e-3);
}

// Sky above the horizon, ground below, each its checkerboard of two colours,
// cut to the circle and 112 px either side of C.
TEST(PfdDraw, SkyAboveGroundBelowWithinTheSphere) {
    PfdRig rig;
    rig.n.irs.pitch = -10;  // nose up: the horizon 58 px below C
    rig.draw();
    for (int x : {CX - 100, CX, CX + 100}) {
        EXPECT_TRUE(isSky(rig.dc.pixel(int(x), int(CY) + 50))) << x;
        EXPECT_TRUE(isGround(rig.dc.pixel(int(x), int(CY) + 70))) << x;
    }
    EXPECT_TRUE(isSky(rig.dc.pixel(int(CX) + 111, int(CY))));
    EXPECT_FALSE(isSky(rig.dc.pixel(int(CX) + 114, int(CY)))) << "beyond the cut";
    EXPECT_FALSE(isSky(rig.dc.pixel(int(CX) + 100, int(CY) - 100))) << "outside the circle";
    EXPECT_NE(rig.dc.pixel(int(CX), int(CY) + 50), rig.dc.pixel(int(CX) + 1, int(CY) + 50)) << "a checkerboard";
}

// An invalid attitude: no sphere, the yellow "ATT" flag; nor pitch limit,
// cues or director bars.
TEST(PfdDraw, InvalidAttitudeShowsTheAttFlagAlone) {
    PfdRig rig;
    rig.n.irs.attitudeInvalid = true;
    rig.n.air.pitchLimitShown = true;
    rig.n.tcas.test = true;
    rig.n.modes.fdBars[0] = true;
    rig.n.modes.pitchMode = rig.n.modes.rollMode = 1;
    rig.draw();
    const auto flag = rig.texts(u"ATT");
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_EQ(flag[0].color, Pfd::YELLOW);
    EXPECT_NEAR(flag[0].points[0].X + flag[0].box.Width / 2, CX, 0.01) << "centred on C";
    EXPECT_NEAR(flag[0].points[0].Y, CY - 90, 0.01);
    const auto boxes = rig.calls(Call::DrawRectangle, Pfd::YELLOW, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points[0], (PointF{CX - 24, CY - 88}));
    EXPECT_EQ(boxes[0].points[2], (PointF{CX + 24, CY - 68}));
    EXPECT_TRUE(rig.calls(Call::FillRectangle, Pfd::SKY).empty());
    EXPECT_TRUE(rig.calls(Call::DrawPath, Pfd::YELLOW).empty()) << "no pitch limit";
    EXPECT_TRUE(rig.calls(Call::DrawLines, Pfd::RED).empty()) << "no cues";
    EXPECT_TRUE(rig.calls(Call::DrawLine, Pfd::MAGENTA, 4).empty()) << "no director bars";
    EXPECT_GT(countPfdColour(rig.dc, Pfd::YELLOW, int(CX) - 24, int(CY) - 88, int(CX) + 24, int(CY) - 68), 20);
    EXPECT_EQ(countPfdColour(rig.dc, Pfd::SKY, int(CX) - 100, int(CY) - 60, int(CX) + 100, int(CY) + 60), 0);
}

// The bars sit where the commands are, the roll bar no farther than 100 px.
TEST(PfdDraw, DirectorBarsFollowTheCommandsWithinAHundredPixels) {
    const struct {
        float rollCommand;
        float x;
    } cases[] = {{90, CX - 100}, {-90, CX + 100}, {30, CX - 65}, {0, CX}};
    for (const auto& c : cases) {
        PfdRig rig;
        rig.n.modes.fdBars[0] = true;
        rig.n.modes.pitchMode = 5;
        rig.n.modes.rollMode = 1;
        rig.n.modes.rollCommand = c.rollCommand;
        rig.n.irs.pitch = -2;
        rig.n.modes.pitchCommand = -7;  // 5 degrees more nose up: 29 px above C
        rig.draw();
        const auto bars = rig.calls(Call::DrawLine, Pfd::MAGENTA, 4);
        ASSERT_EQ(bars.size(), 2u) << c.rollCommand;
        EXPECT_NEAR(bars[0].points[0].X, c.x, 0.01) << c.rollCommand;
        EXPECT_NEAR(bars[0].points[0].Y, CY - 64, 0.01);
        EXPECT_NEAR(bars[1].points[0].Y, CY - 29, 0.01);
        EXPECT_EQ(bars[1].points[0].X, CX - 64);
    }
    PfdRig side2(2);
    side2.n.modes.fdBars[0] = true;  // the captain's bars only
    side2.n.modes.pitchMode = side2.n.modes.rollMode = 1;
    side2.draw();
    EXPECT_TRUE(side2.calls(Call::DrawLine, Pfd::MAGENTA, 4).empty());
}

// The runway's top edge rises to 20 px below C over the last 200 ft.
TEST(PfdDraw, RisingRunwayStandsByTheRadioAltitude) {
    const struct {
        float radioAltitude;
        float below;
    } cases[] = {{150, 89}, {300, 112}, {0, 20}, {-5, 20}, {2500, 112}};
    for (const auto& c : cases) {
        PfdRig rig;
        rig.n.nav.navSignal = rig.n.nav.localizer = rig.n.nav.ils = true;
        rig.n.radioAltitude = c.radioAltitude;
        rig.n.nav.courseDeviation = 127 / 2.5f;  // one dot right: 22 px
        rig.draw();
        const auto runway = rig.calls(Call::DrawPolygon, Pfd::GREEN, 2);
        ASSERT_EQ(runway.size(), 1u) << c.radioAltitude;
        EXPECT_NEAR(runway[0].points[0].Y, CY + c.below, 0.01) << c.radioAltitude;
        EXPECT_NEAR(runway[0].points[0].X, CX + 22 - 28, 0.01) << c.radioAltitude;
    }
}

// Above 2500 ft, without the side's radio altimeter or off a localizer
// frequency the pointer shows instead of the runway.
TEST(PfdDraw, LocalizerPointerInsteadOfTheRunway) {
    const struct {
        const char* what;
        float radioAltitude;
        bool powered;
        bool ils;
    } cases[] = {{"above 2500 ft", 2600, true, true},
                 {"radio altimeter unpowered", 150, false, true},
                 {"a VOR tuned", 150, true, false}};
    for (const auto& c : cases) {
        PfdRig rig;
        rig.n.nav.navSignal = true;
        rig.n.nav.ils = c.ils;
        rig.n.radioAltitude = c.radioAltitude;
        rig.n.radioAltimeterPowered = c.powered;
        rig.draw();
        EXPECT_TRUE(rig.calls(Call::DrawPolygon, Pfd::GREEN).empty()) << c.what;
        const auto pointer = rig.calls(Call::DrawRectangle, Pfd::MAGENTA, 2);
        ASSERT_EQ(pointer.size(), 1u) << c.what;
        EXPECT_EQ(pointer[0].points[0], (PointF{CX - 2.5f, CY + 137})) << c.what;
    }
    PfdRig rig;  // tuned but not received, the FMS not tuning: the scale alone
    rig.n.nav.ils = true;
    rig.draw();
    EXPECT_TRUE(rig.calls(Call::DrawRectangle, Pfd::MAGENTA).empty());
    EXPECT_EQ(rig.calls(Call::DrawEllipse, Pfd::LINE_WHITE).size(), 4u + 4u) << "both scales' dots";
}

// Captured and off by 0.3 dot below 1500 ft: the scale turns yellow and the
// runway flashes with the module clock, dark 400 ms of every 800.
TEST(PfdDraw, LocalizerAlertTurnsTheScaleYellowAndFlashesTheRunway) {
    PfdRig rig;
    rig.n.modes.pitchMode = 7;
    rig.n.modes.rollMode = 2;
    rig.n.nav.navSignal = rig.n.nav.localizer = rig.n.nav.ils = true;
    rig.n.radioAltitude = 800;
    rig.n.nav.courseDeviation = 0.3f * 127 / 2.5f;
    for (std::int32_t now : {80000, 80400, 80401, 80799, 80800}) {
        rig.n.now = now;
        rig.draw();
        ASSERT_TRUE(rig.pfd.locAlertOn);
        const bool dark = now % 800 > 400;
        EXPECT_EQ(rig.calls(Call::DrawPolygon, Pfd::GREEN).empty(), dark) << now;
        EXPECT_FALSE(rig.calls(Call::DrawRectangle, Pfd::YELLOW).empty()) << "the scale's centre, " << now;
    }
}

// The tape holds between 45 and 420 kt: 44 kt reads as 45, 500 as 420.
TEST(PfdDraw, SpeedTapeStopsAt45And420Knots) {
    const struct {
        float ias;
        float shown;
        int label;  // a label in view, its last digit "0"
    } cases[] = {{44, 45, 60}, {45, 45, 60}, {500, 420, 400}, {420, 420, 400}};
    for (const auto& c : cases) {
        PfdRig rig;
        rig.n.air.iasSmoothed = c.ias;
        rig.draw();
        const float y = TY + (c.shown - float(c.label)) * 2.7f;
        const auto ticks = rig.calls(Call::DrawLine, Pfd::LINE_WHITE, 2);
        EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(), [&](const RecordedCall& t) {
            return near(t.points[0].X, TX - 8) && near(t.points[0].Y, y);
        })) << c.ias << " kt: the " << c.label << " kt tick at " << y;
        const auto zeros = rig.texts(u"0");
        EXPECT_TRUE(std::any_of(zeros.begin(), zeros.end(), [&](const RecordedCall& t) {
            return near(t.points[0].X, TX - 27) && near(t.points[0].Y, y - 12);
        })) << c.ias << " kt: the " << c.label << " kt label";
    }
}

// 249.6 kt: the units drum at 9.6, the tens rolling with it at 4.6, the
// hundreds still at 2; each present digit centred on T, the next higher
// rolling in from above.
TEST(PfdDraw, RollingDigitsOfTheReadout) {
    PfdRig rig;
    rig.n.air.iasSmoothed = 249.6f;
    rig.draw();
    auto digits = readoutDigits(rig);
    // The drum of a column draws the digit with its layout point at y.
    auto drawn = [&](float column, const std::u16string& digit, float y) {
        for (const auto& d : digits[TX + column])
            if (d.first == digit && near(d.second, y)) return true;
        return false;
    };
    EXPECT_TRUE(drawn(-27, u"9", TY + 0.6f * 20 - 12)) << "units at 9.6";
    EXPECT_TRUE(drawn(-27, u"0", TY - 0.4f * 20 - 12));
    EXPECT_TRUE(drawn(-38, u"4", TY + 0.6f * 32 - 12)) << "tens at 4.6";
    EXPECT_TRUE(drawn(-38, u"5", TY - 0.4f * 32 - 12));
    EXPECT_TRUE(drawn(-49, u"2", TY - 12)) << "hundreds at 2";
    EXPECT_TRUE(drawn(-49, u"3", TY - 32 - 12));
    for (const auto& d : digits[TX - 49]) EXPECT_NE(d.first, u"0") << "the hundreds never draw 0";
    // Nothing more than 32 px above its place.
    for (const auto& column : digits)
        for (const auto& d : column.second) EXPECT_GE(d.second, TY - 32 - 12 - 0.01) << column.first;

    PfdRig slow;
    slow.n.air.iasSmoothed = 99.5f;
    slow.draw();
    digits = readoutDigits(slow);
    EXPECT_TRUE(drawn(-49, u"1", TY - 0.5f * 32 - 12)) << "99.5: the hundreds roll in as well";
}

// Kind 14 at 10000 ft (600 ft/min per degree) flown level: one zone above
// +250 ft/min, one below -250, the aircraft symbol between them.
TEST(PfdDraw, AdvisoryCuesLieOnTheSideOfTheirVerticalSpeed) {
    const struct {
        const char* what;
        int kind;
        bool test;
        float verticalSpeed;
        std::vector<std::pair<float, bool>> cues;  // middle y below C, zone above
    } cases[] = {
        {"kind 14", 14, false, 0, {{-250 / 600.0f * 5.8f, true}, {250 / 600.0f * 5.8f, false}}},
        {"climb 1500 flown level: the symbol in the zone below", 0, false, 0, {{-14.5f, false}}},
        {"climb 1500 at 1500 ft/min: its line on the symbol", 1, false, 1500, {{0, false}}},
        {"descend 2500 flown at 3100: the symbol clear below its zone", 9, false, -3100, {{-5.8f, true}}},
        {"the test: below 0", 12, true, 600, {{5.8f, false}}},
        {"an unknown kind: none", 15, false, 0, {}},
    };
    for (const auto& c : cases) {
        PfdRig rig;
        rig.n.air.baroAltitude = 10000;
        rig.n.irs.verticalSpeed = c.verticalSpeed;
        rig.n.tcas = {true, c.kind, c.test};
        rig.draw();
        const auto cues = rig.calls(Call::DrawLines, Pfd::RED, 2);
        ASSERT_EQ(cues.size(), c.cues.size()) << c.what;
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const auto& p = cues[i].points;
            ASSERT_EQ(p.size(), 4u);
            EXPECT_NEAR(p[1].Y, CY + c.cues[i].first, 0.01) << c.what;
            EXPECT_EQ(p[1].Y, p[2].Y);
            EXPECT_EQ(p[1].X, CX - 20);
            EXPECT_NEAR(p[0].Y, p[1].Y + (c.cues[i].second ? -400 : 400), 0.01) << c.what;
        }
    }
    PfdRig none;
    none.n.tcas = {false, 3, false};
    none.draw();
    EXPECT_TRUE(none.calls(Call::DrawLines, Pfd::RED).empty()) << "no advisory, no test";
}

// A mode's box stands for 10 s after the mode changed.
TEST(PfdDraw, ModeBoxesForTenSecondsAfterAChange) {
    const struct {
        std::int32_t since;
        bool boxed;
    } cases[] = {{0, true}, {10000, true}, {10001, false}, {-1, false}};
    for (const auto& c : cases) {
        PfdRig rig;
        rig.n.modes.atMode = 3;
        rig.n.modes.pitchMode = 5;
        rig.n.modes.rollMode = 1;
        rig.n.modes.atModeChangeTime = rig.n.modes.pitchModeChangeTime = rig.n.modes.rollModeChangeTime =
            rig.n.now - c.since;
        rig.draw();
        const auto boxes = rig.calls(Call::DrawRectangle, Pfd::LINE_WHITE, 2);
        std::vector<PointF> corners;
        for (const auto& b : boxes) corners.push_back(b.points[0]);
        const std::vector<PointF> expected = {{48, 7}, {148, 7}, {253, 7}};
        for (const PointF& e : expected)
            EXPECT_EQ(std::count(corners.begin(), corners.end(), e), c.boxed ? 1 : 0)
                << c.since << " ms " << describe(e);
        EXPECT_TRUE(rig.shows(u"N1") && rig.shows(u"MCP SPD") && rig.shows(u"HDG SEL"));
    }
}

// Each text centred in its column; armed modes below, CMD and CWS beside.
TEST(PfdDraw, AnnunciationsStandCentredInTheirColumns) {
    PfdRig rig;
    rig.n.modes.atMode = 1;
    rig.n.modes.pitchMode = 6;
    rig.n.vnav.phase = 2;
    rig.n.modes.armedPitchMode = 8;
    rig.n.modes.rollMode = 0;
    rig.n.modes.armedRollMode = 2;
    rig.n.modes.cmdEngaged = true;
    rig.draw();
    const struct {
        const char16_t* text;
        float x0, width, y;
        ARGB color;
    } rows[] = {{u"ARM", 45, 100, 6, Pfd::WHITE},   {u"VNAV SPD", 145, 105, 6, Pfd::GREEN},
                {u"G/S V/S", 145, 105, 26, Pfd::WHITE}, {u"VOR/LOC", 250, 95, 26, Pfd::WHITE}};
    for (const auto& r : rows) {
        const auto t = rig.texts(r.text);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_NEAR(t[0].points[0].X + t[0].box.Width / 2, r.x0 + r.width / 2, 0.01);
        EXPECT_EQ(t[0].points[0].Y, r.y);
        EXPECT_EQ(t[0].color, r.color);
    }
    EXPECT_EQ(rig.texts(u"CMD").at(0).points[0], (PointF{360, 6}));
    EXPECT_EQ(rig.texts(u"CWS R").at(0).points[0], (PointF{348, 46}));
    EXPECT_FALSE(rig.shows(u"CWS P")) << "a pitch mode is engaged";
    EXPECT_FALSE(rig.shows(u"FD"));

    rig.n.vnav.phase = 5;
    rig.draw();
    EXPECT_TRUE(rig.shows(u"VNAV PTH"));
}

// Side 2 reads the first officer's radio altimeter: without it, the flags
// stand in place of the heights.
TEST(PfdDraw, RadioAltimeterFlagsWithoutTheSidesIndicator) {
    PfdRig rig(2);
    rig.n.radioAltimeterPowered = false;
    rig.n.radioAltitude = 300;
    rig.n.nav.navSignal = rig.n.nav.ils = rig.n.nav.localizer = true;
    rig.draw();
    EXPECT_EQ(rig.texts(u"DH").at(0).points[0], (PointF{CX + 154, CY + 80}));
    EXPECT_EQ(rig.texts(u"RA").at(0).points[0], (PointF{CX + 154, CY + 110}));
    EXPECT_EQ(rig.calls(Call::DrawRectangle, Pfd::YELLOW, 2).size(), 2u);
    EXPECT_FALSE(rig.shows(u"DH 200"));
    EXPECT_TRUE(rig.calls(Call::DrawPolygon, Pfd::GREEN).empty()) << "no rising runway";
}

// Below 1000 ft the number gives way to the dial: a turn per 1000 ft, the
// decision height marked on it.
TEST(PfdDraw, RadioAltitudeNumberThenDial) {
    PfdRig rig;
    rig.n.radioAltitude = 1100;
    rig.n.displayedRadioAltitude = 1100;
    rig.pfd.step();
    rig.draw();
    EXPECT_EQ(rig.texts(u"DH 200").at(0).points[0], (PointF{CX + 120, CY + 80}));
    EXPECT_EQ(rig.texts(u"1100").at(0).points[0], (PointF{CX + 120, CY + 98}));
    EXPECT_EQ(rig.texts(u"1100").at(0).color, Pfd::WHITE);

    rig.n.radioAltitude = 250;
    rig.n.displayedRadioAltitude = 250;
    rig.pfd.step();
    ASSERT_TRUE(rig.pfd.raDialMode);
    rig.draw();
    EXPECT_FALSE(rig.shows(u"DH 200"));
    const auto number = rig.texts(u"250");
    ASSERT_EQ(number.size(), 1u);
    EXPECT_NEAR(number[0].points[0].X + number[0].box.Width, CX + 145 + 28, 0.01) << "ending at x = 28";
    const auto arcs = rig.calls(Call::DrawArc, Pfd::LINE_WHITE, 2);
    ASSERT_EQ(arcs.size(), 1u);
    const PointF end = arcs[0].points.back();
    const double a = 250 * 0.36 * M_PI / 180;  // 90 degrees clockwise from the top
    EXPECT_NEAR(end.X, CX + 145 + 38 * std::sin(a), 0.05);
    EXPECT_NEAR(end.Y, CY + 115 - 38 * std::cos(a), 0.05);
    const auto marker = rig.calls(Call::FillPolygon, Pfd::MAGENTA);
    ASSERT_EQ(marker.size(), 1u);
    const double d = 200 * 0.36 * M_PI / 180;
    EXPECT_NEAR(marker[0].points[0].X, CX + 145 + 38 * std::sin(d), 0.01);
    EXPECT_NEAR(marker[0].points[0].Y, CY + 115 - 38 * std::cos(d), 0.01);

    rig.pfd.decisionHeight = -1;
    rig.draw();
    EXPECT_TRUE(rig.calls(Call::FillPolygon, Pfd::MAGENTA).empty()) << "no decision height, no marker";
}

// Nothing of the tape or the Mach number without its air data.
TEST(PfdDraw, UnpoweredAirDataBlanksTheTape) {
    PfdRig rig;
    rig.n.air.airspeedOff[0] = true;
    rig.n.air.machOff[0] = true;
    rig.n.air.pitchLimitShown = true;
    rig.draw();
    EXPECT_TRUE(rig.calls(Call::FillPath, Pfd::BLACK).size() == 1u) << "the symbol only: no readout box fill";
    EXPECT_FALSE(rig.shows(u".410"));
    EXPECT_TRUE(rig.calls(Call::DrawPath, Pfd::YELLOW).empty()) << "no pitch limit";
    EXPECT_TRUE(rig.shows(u"GS"));
    PfdRig other(2);
    other.n.air.airspeedOff[0] = true;  // side 1's channel only
    other.draw();
    EXPECT_TRUE(other.shows(u".410"));
}

// On the ground without V-speeds "V1 INOP"; entered, V1 and VR on the tape,
// and the MCP speed beyond the tape's top as a number above its frame.
TEST(PfdDraw, TakeoffSpeedsAndTheTargetSpeed) {
    PfdRig rig;
    rig.n.onGround = true;
    rig.pfd.step();
    rig.n.air.iasSmoothed = 100;
    rig.draw();
    EXPECT_EQ(rig.texts(u"V1").at(0).points[0], (PointF{94, 76}));
    EXPECT_EQ(rig.texts(u"INOP").at(0).points[0], (PointF{88, 90}));
    EXPECT_EQ(rig.texts(u"INOP").at(0).color, Pfd::AMBER);
    const auto target = rig.texts(u"250");
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].points[0], (PointF{TX - 15, TY - 135}));
    EXPECT_EQ(target[0].color, Pfd::MAGENTA);
    EXPECT_TRUE(target[0].clip.empty()) << "above the tape, outside its clip";

    rig.n.takeoff = {130, 135, 140};
    rig.n.modes.mcpIas = 110;
    rig.draw();
    EXPECT_FALSE(rig.shows(u"INOP"));
    const float y1 = TY + (100 - 130) * 2.7f, yr = TY + (100 - 135) * 2.7f, yt = TY + (100 - 110) * 2.7f;
    // "1" beside the V1 line (the scale's labels have their "1"s farther left).
    const auto ones = rig.texts(u"1");
    EXPECT_EQ(std::count_if(ones.begin(), ones.end(),
                            [&](const RecordedCall& c) {
                                return near(c.points[0].X, TX + 14) && near(c.points[0].Y, y1 - 8);
                            }),
              1);
    EXPECT_NEAR(rig.texts(u"R").at(0).points[0].X, TX + 18, 0.01);
    EXPECT_NEAR(rig.texts(u"R").at(0).points[0].Y, yr - 8, 0.01);
    const auto lines = rig.calls(Call::DrawLine, Pfd::MAGENTA, 2);
    ASSERT_EQ(lines.size(), 2u) << "the MCP speed on the tape";
    EXPECT_NEAR(lines[0].points[0].Y, yt - 1.5f, 0.01);
    EXPECT_NEAR(lines[1].points[0].Y, yt + 1.5f, 0.01);

    // V1 off the tape: its value at the top. VNAV: the FMS's Mach target.
    rig.n.takeoff = {160, 0, 0};
    rig.n.vref = 0;
    rig.n.modes.pitchMode = 6;
    rig.n.vnav.targetIsMach = 1;
    rig.n.vnav.targetMach = 0.78;
    rig.n.vnavMachCas = 40;
    rig.draw();
    EXPECT_EQ(rig.texts(u"V1").at(0).points[0], (PointF{TX + 6, TY - 114}));
    EXPECT_EQ(rig.texts(u"160").at(0).points[0], (PointF{TX + 2, TY - 100}));
    EXPECT_FALSE(rig.shows(u"R"));
    EXPECT_EQ(rig.texts(u".78").at(0).points[0], (PointF{TX - 15, TY + 117})) << "below the tape's bottom";
}

// The markers' labels right of the tape are drawn whole: the V1 value at the
// top while V1 is off the tape, the "1" and the "R" beside their lines. Each
// stands in the markers' own window, and what reaches beyond x = T + 20,
// where the limits' window ends, is drawn there.
TEST(PfdDraw, SpeedMarkerLabelsStandWholeRightOfTheTape) {
    struct Row {
        const char* what;
        float speed;
        int v1, vr;
        std::u16string label;
        bool reachesBeyond;  // its glyphs reach past T + 20
    };
    const Row rows[] = {
        {"V1's value above the tape", 45, 125, 0, u"125", true},
        {"the 1 beside the V1 line", 120, 125, 0, u"1", false},
        {"the R beside the VR line", 120, 0, 128, u"R", true},
    };
    for (const Row& r : rows) {
        PfdRig rig;
        rig.n.onGround = true;
        rig.pfd.step();
        rig.n.air.iasSmoothed = r.speed;
        rig.n.takeoff = {r.v1, r.vr, 0};
        rig.n.modes.mcpIas = 250;  // the target off the tape, out of the way
        rig.draw();
        const auto label = rig.texts(r.label);
        ASSERT_FALSE(label.empty()) << r.what;
        const RecordedCall& c = label.back();
        EXPECT_NEAR(c.clipBounds.X + c.clipBounds.Width, TX + 80, 0.01) << r.what << ": the markers' own window";
        if (!r.reachesBeyond) continue;
        const int top = int(c.points[0].Y), left = int(TX + 21);
        EXPECT_GT(countPfdColour(rig.dc, Pfd::GREEN, left, top, left + 12, top + 18), 3)
            << r.what << ": its right part is drawn";
    }
}
