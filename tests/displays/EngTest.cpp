/*
 * Checks how the engine display turns values into dial steps and pointer angles, then reads a
 * drawn frame's recorded DrawLine calls back as dashes, each an angle and two radii about a dial
 * centre, to find where every pointer and limit marker stands. EngineBed wraps a TestBed's engine
 * display and redraws until a frame is actually produced. The helpers dashesAround, pointerAngles
 * and countLines all read that bed's recorded calls, so every check follows a draw(). The power
 * tests put the bed on battery, on AC or cold and dark, and count the lines each state lets
 * through.
 */
#include "displays/Eng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "platform/os/Random.h"
#include "systems/FuelSystem.h"
#include "systems/Hydraulic.h"
#include "systems/JetEngine.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

constexpr ARGB POINTER = Eng::POINTER_COLOUR;
constexpr ARGB LIMIT = Eng::LIMIT_COLOUR;
constexpr double PI = 3.14159265358979323846;

// One dash as drawn: its direction from the dial centre and its two radii.
struct Dash {
    double angle;  // degrees clockwise from the x axis
    double from, to;
    ARGB colour;
};

// Each recorded line becomes a Dash about the centre, with its angle taken from the line's start
// point. With screen y growing downward, atan2 gives clockwise degrees in (-180, 180], so a
// pointer at 223° reads as -137°. Lines whose end lies beyond maxRadius are dropped, so lines far
// from this centre are ignored.
std::vector<Dash> dashesAround(const DeviceContext& dc, PointF centre, double maxRadius = 50) {
    std::vector<Dash> out;
    for (const RecordedCall& c : dc.calls()) {
        if (c.call != Call::DrawLine) continue;
        const double x1 = c.points[0].X - centre.X, y1 = c.points[0].Y - centre.Y;
        const double x2 = c.points[1].X - centre.X, y2 = c.points[1].Y - centre.Y;
        const double r1 = std::hypot(x1, y1), r2 = std::hypot(x2, y2);
        if (r2 > maxRadius) continue;
        out.push_back({std::atan2(y1, x1) * 180 / PI, r1, r2, c.color});
    }
    return out;
}

// The angles of the dashes of one colour about a centre, one per pointer.
std::vector<double> pointerAngles(const DeviceContext& dc, PointF centre, ARGB colour, double from) {
    // Only a dash that starts at the given inner radius, within 0.01, counts. Each pointer's three
    // dashes therefore yield one angle, and a dial without a pointer dash there yields none.
    std::vector<double> angles;
    for (const Dash& d : dashesAround(dc, centre))
        if (d.colour == colour && std::fabs(d.from - from) < 0.01) angles.push_back(d.angle);
    return angles;
}

// Folds an angle difference into [-180, 180], so an expected 223° and a measured -137° compare
// equal: remainder(-360, 360) is 0.
double wrapped(double degrees) { return std::remainder(degrees, 360.0); }

int countLines(const DeviceContext& dc, ARGB colour) {
    int n = 0;
    // The bool adds 1 for each line in the colour, and every dash is one DrawLine call, so this
    // counts dashes.
    for (const RecordedCall& c : dc.calls()) n += c.call == Call::DrawLine && c.color == colour;
    return n;
}

// The engine display of a bed's aircraft, drawn until its throttle lets one through.
struct EngineBed {
    // The display in the DISPLAY_ENG slot is taken to be an Eng.
    explicit EngineBed(TestBed& b) : bed(b), eng(static_cast<Eng*>(b.aircraft()->display(DISPLAY_ENG))) {
        // A fixed seed makes the platform random generator give the same sequence on every run.
        platform::os::seedRandom(3);
    }
    void draw() {
        dc.clearCalls();
        dc.startRecording();
        const auto before = dc.graphicsMade();
        // The display does not draw a frame on every call, so draw is repeated, at most 100 times,
        // until the context reports a new graphic. Calls from earlier frames were cleared before
        // this loop.
        for (int i = 0; i < 100 && dc.graphicsMade() == before; ++i) eng->draw(&dc, 0, 0, false);
        // An ASSERT here returns from draw only; the calling test goes on with the failure already
        // recorded.
        ASSERT_NE(dc.graphicsMade(), before) << "the engine display never drew";
    }
    // Any n other than 1 gives engine 2.
    JetEngine& engine(int n) { return *(n == 1 ? bed.aircraft()->engine1() : bed.aircraft()->engine2()); }

    TestBed& bed;
    Eng* eng;
    DeviceContext dc{459, 485};
};

}  // namespace

// Each row checks the step a value rounds to and that step's angle. N1 has 1.5 % and 3.325° per
// step from -43°, so 60 % is step 40 at -43 + 40 × 3.325 = 90°. EGT has 13.75 °C and 3.375° per
// step from -50°, so 1100 °C is step 80 at 220°. Values below the start, beyond the end or NaN
// take the first or last step.
TEST(Eng, ValuesTakeTheNearestStepOfTheirDial) {
    struct Row {
        const Eng::Dial& dial;
        float value;
        int step;
        float angle;
        const char* what;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {Eng::N1, 60, 40, 90, "N1 60 % points straight down"},
        {Eng::N1, 121, 80, 223, "beyond the dial: at its end"},
        {Eng::N1, -3, 0, -43, "below it: at its start"},
        {Eng::N1, nan, 0, -43, "not a number: at the minimum"},
        {Eng::N1, 0.74f, 0, -43, "just under half a step"},
        {Eng::N1, 0.75f, 1, -43 + 3.325f, "half a step rounds up"},
        {Eng::EGT, 6.875f, 1, -50 + 3.375f, "EGT: exactly half of 13.75 °C rounds up"},
        {Eng::EGT, 6.87f, 0, -50, ""},
        {Eng::EGT, 1100, 80, 220, ""},
        {Eng::OIL_TEMPERATURE, -50, 0, 52, "a dial that starts below zero"},
        {Eng::OIL_TEMPERATURE, 75, 15, 180, ""},
        {Eng::FUEL_FLOW_LB, 6, 40, 90, "lb: 0 to 12 thousand"},
        {Eng::FUEL_FLOW_KG, 3, 40, 90, "kg: 0 to 6 thousand"},
        {Eng::VIBRATION, 2.5f, 15, 180, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Eng::step(r.dial, r.value), r.step) << r.value << " " << r.what;
        // The angle is asked for the step just computed, so a wrong step fails both checks.
        EXPECT_NEAR(Eng::stepAngle(r.dial, Eng::step(r.dial, r.value)), r.angle, 1e-4) << r.value << " " << r.what;
    }
}

TEST(Eng, HydraulicPressureFollowsTheGaugesScale) {
    struct Row {
        float psi;
        float position;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pressure maps to a position on the gauge's own scale rather than to a step. 0 psi sits at
    // 54, anything from 4000 psi up stays at 306, and negative or NaN pressures stay at 54.
    const Row rows[] = {
        {0, 54},     {500, 72},   {1000, 90},  {1500, 112.5f}, {2000, 135}, {2500, 177.5f},
        {3000, 220}, {3500, 263}, {4000, 306}, {5000, 306},    {-20, 54},   {nan, 54},
    };
    for (const Row& r : rows) EXPECT_NEAR(Eng::hydraulicDialPosition(r.psi), r.position, 1e-3) << r.psi << " psi";
    // 3000 psi: position 220 is 19.76 steps of 8.4 up the small dial, drawn at step 20.
    EXPECT_EQ(Eng::step(Eng::HYDRAULIC, Eng::hydraulicDialPosition(3000)), 20);
    // (306 - 54) / 8.4 = 30 steps, the step drawn for 4000 psi.
    EXPECT_EQ(Eng::step(Eng::HYDRAULIC, Eng::hydraulicDialPosition(4000)), 30);
}

TEST(Eng, EveryPointerStandsAtItsValuesStepWithItsDashes) {
    TestBed bed;
    bed.enginesRunning().onRunway().start().runFor(2);
    EngineBed e(bed);
    JetEngine& one = e.engine(1);
    JetEngine& two = e.engine(2);
    // Engine 2 takes the edge cases. 121 % is beyond the dial and is drawn at step 80 (223°); 0 %
    // N2 and -60 °C oil stay at their dials' starts.
    one.n1 = 60;  // step 40: 90°
    two.n1 = 121;
    one.egt = 6.875f;  // step 1
    two.egt = 550;     // step 40: 85°
    one.n2 = 30;       // step 20: 23.5°
    two.n2 = 0;
    one.oilPressure = 50;  // step 15: 180°
    two.oilPressure = 100;
    one.oilTemperature = 75;  // step 15: 180°
    two.oilTemperature = -60;
    one.vibration = 2.5f;  // step 15: 180°
    two.vibration = 5;
    FuelSystem& fuel = *bed.aircraft()->fuelSystem();
    fuel.fuelInKg = false;
    fuel.flowShown1 = 6000;  // 6 of 12: step 40, 90°
    fuel.flowShown2 = 0;
    // 3000 psi is position 220, which is drawn at step 20: 54 + 20 × 8.4 = 222°.
    bed.aircraft()->hydraulic1()->pressure = 3000;  // step 20: 222°
    bed.aircraft()->hydraulic2()->pressure = 4000;  // 306°
    // With an N1 limit set, the limit marker is drawn in this frame as well. Its dashes use the
    // limit colour, so they do not enter the pointer counts.
    thrustLimits.n1Limit2 = 95;
    e.draw();

    struct Pointer {
        PointF centre;
        double inner;  // the first dash's start
        double angle;
        const char* what;
    };
    // For each of the 16 pointers: its dial centre, the start radius of its first dash and its
    // expected angle.
    const Pointer pointers[] = {
        {{76, 129}, 29, 90, "N1 1"},           {{174, 129}, 29, 223, "N1 2"},
        {{76, 223}, 31, -50 + 3.375, "EGT 1"}, {{174, 223}, 31, 85, "EGT 2"},
        {{76, 317}, 31, 23.5, "N2 1"},         {{174, 317}, 31, -43, "N2 2"},
        {{76, 401}, 31, 90, "fuel flow 1"},    {{174, 401}, 31, -45, "fuel flow 2"},
        {{321, 103}, 24.5, 180, "oil pressure 1"}, {{399, 103}, 24.5, 308, "oil pressure 2"},
        {{321, 183}, 24.5, 180, "oil temperature 1"}, {{399, 183}, 24.5, 52, "oil temperature 2"},
        {{321, 287}, 24.5, 180, "vibration 1"}, {{398, 287}, 24.5, 306, "vibration 2"},
        {{321, 369}, 24.5, 222, "hydraulic A"}, {{398, 369}, 24.5, 306, "hydraulic B"},
    };
    for (const Pointer& p : pointers) {
        const std::vector<double> angles = pointerAngles(e.dc, p.centre, POINTER, p.inner);
        // Exactly one pointer dash must start at the inner radius about each centre, so no dial
        // may draw two pointers or none.
        ASSERT_EQ(angles.size(), 1u) << p.what;
        // Wrapping lets expected angles above 180°, such as 223° or 306°, match their negative
        // atan2 form.
        EXPECT_NEAR(wrapped(angles[0] - p.angle), 0, 1e-3) << p.what;
    }
    // Each kind's three dashes, out from the centre.
    struct Kind {
        PointF centre;
        double radii[6];
    };
    // Three dash layouts: fine for N1, coarse for EGT, and small for the right-hand dials. The
    // start and end radii of the three dashes alternate in each array.
    const Kind kinds[] = {
        {{76, 129}, {29, 31.5, 32.7, 35.2, 36.4, 38.9}},  // fine
        {{76, 223}, {31, 33.5, 35, 37.5, 39, 41.5}},      // coarse
        {{321, 103}, {24.5, 27, 28.5, 31, 32.5, 35}},     // small
    };
    for (const Kind& k : kinds) {
        std::vector<Dash> dashes;
        // The 42 radius must leave exactly three pointer dashes about this centre, in drawing
        // order from the centre outward.
        for (const Dash& d : dashesAround(e.dc, k.centre, 42))
            if (d.colour == POINTER) dashes.push_back(d);
        ASSERT_EQ(dashes.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(dashes[i].from, k.radii[2 * i], 1e-3);
            EXPECT_NEAR(dashes[i].to, k.radii[2 * i + 1], 1e-3);
        }
    }
    // Every line in the frame, pointers and limit marker alike, uses a 2-pixel pen.
    for (const RecordedCall& c : e.dc.calls()) {
        if (c.call == Call::DrawLine) {
            EXPECT_EQ(c.penWidth, 2.0f);
        }
    }
}

TEST(Eng, TheLimitMarkerStraddlesTheFullN1LimitOnBothDials) {
    TestBed bed;
    bed.enginesRunning().onRunway().start().runFor(2);
    EngineBed e(bed);
    struct Row {
        float limit;
        int step;  // the marker's lower step; it spans to the next
    };
    // Half a step (0.75 %) down, then to the nearest step: 90 % is 59.5 steps down there.
    for (const Row r : {Row{95, 63}, Row{97.8f, 65}, Row{90, 60}, Row{89.99f, 59}, Row{0, 0}}) {
        // The marker's lower step is (limit - 0.75) / 1.5 rounded to the nearest step and clamped
        // at the dial's start. 95 gives 62.83 → 63, 90 gives 59.5 → 60, 89.99 gives 59.49 → 59,
        // and 0 gives -0.5, which is held at step 0.
        thrustLimits.n1Limit2 = r.limit;
        thrustLimits.n1Limit1 = 50;  // the reduced limit is not the one marked
        e.draw();
        // Both N1 dials carry the same marker, taken from n1Limit2.
        for (const PointF centre : Eng::N1_CENTRES) {
            std::vector<Dash> marker;
            for (const Dash& d : dashesAround(e.dc, centre))
                if (d.colour == LIMIT) marker.push_back(d);
            // There are four dashes: an inner and an outer one at the lower step's angle, then the
            // same pair one step (3.325°) further on.
            ASSERT_EQ(marker.size(), 4u) << r.limit;
            const double lower = -43 + r.step * 3.325, upper = lower + 3.325;
            const double expected[4][3] = {{lower, 40, 42.5}, {lower, 44, 46.5}, {upper, 40, 42.5}, {upper, 44, 46.5}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(wrapped(marker[i].angle - expected[i][0]), 0, 1e-3) << r.limit << " dash " << i;
                EXPECT_NEAR(marker[i].from, expected[i][1], 1e-3);
                EXPECT_NEAR(marker[i].to, expected[i][2], 1e-3);
            }
        }
    }
}

TEST(Eng, FuelFlowIsShownInTheFuelSystemsUnit) {
    TestBed bed;
    bed.enginesRunning().onRunway().start().runFor(2);
    EngineBed e(bed);
    FuelSystem& fuel = *bed.aircraft()->fuelSystem();
    fuel.flowShown1 = 3000;  // lb/h
    fuel.fuelInKg = false;
    e.draw();
    // 3 of 12 thousand lb: step 20 of 80 on 270°.
    EXPECT_NEAR(pointerAngles(e.dc, Eng::FUEL_FLOW_CENTRES[0], POINTER, 31).at(0), -45 + 20 * 3.375, 1e-3);
    // Only the unit changes, with the same shown flow, and the pointer moves: the flow is read
    // against the kg dial of 0 to 6 thousand.
    fuel.fuelInKg = true;
    e.draw();
    // 1361 kg of 6 thousand: 18.1 steps.
    EXPECT_NEAR(pointerAngles(e.dc, Eng::FUEL_FLOW_CENTRES[0], POINTER, 31).at(0), -45 + 18 * 3.375, 1e-3);
}

TEST(Eng, TheBatteryAloneDrawsTheFirstGroup) {
    // DC power, neither AC main bus.
    TestBed bed;
    // The bed has battery power only, and the asserts below confirm DC power without either AC
    // main bus before the display is checked.
    bed.batteryOn().start().runFor(2);
    ASSERT_TRUE(isDcPowerAvailable(bed.aircraft()));
    ASSERT_FALSE(isBusPowered(bed.aircraft(), 2) || isBusPowered(bed.aircraft(), 3));
    EngineBed e(bed);
    // DC power alone is enough for the display to count as powered.
    EXPECT_FALSE(e.eng->isUnpowered());
    e.draw();
    EXPECT_EQ(countLines(e.dc, POINTER), 2 * 4 * 3) << "N1, EGT, N2 and fuel flow of both engines";
    // No limit marker is drawn here, because it belongs to the group that needs an AC main bus.
    EXPECT_EQ(countLines(e.dc, LIMIT), 0);
}

TEST(Eng, AnAcMainBusAddsTheSecondGroupWithTheLimitWhileThereIsAnFms) {
    TestBed bed;
    bed.enginesRunning().onRunway().start().runFor(2);
    EngineBed e(bed);
    e.draw();
    // 2 × 3 × 3 adds oil pressure, oil temperature and vibration for both engines, and 2 × 3 adds
    // the two hydraulic dials. The limit marker is 2 N1 dials × 4 dashes.
    EXPECT_EQ(countLines(e.dc, POINTER), 2 * 4 * 3 + 2 * 3 * 3 + 2 * 3) << "and oil, vibration, hydraulics";
    EXPECT_EQ(countLines(e.dc, LIMIT), 2 * 4);

    // Without an FMS there is no limit to mark.
    Aircraft* a = bed.aircraft();
    // The FMS slot is emptied for one draw and restored before any check runs. A failing
    // expectation therefore cannot leave the aircraft without its FMS.
    System* fms = a->systems[SLOT_FMS];
    a->systems[SLOT_FMS] = nullptr;
    e.draw();
    a->systems[SLOT_FMS] = fms;
    EXPECT_EQ(countLines(e.dc, LIMIT), 0);
    EXPECT_EQ(countLines(e.dc, POINTER), 2 * 4 * 3 + 2 * 3 * 3 + 2 * 3);
}

TEST(Eng, WithoutDcPowerItIsUnpoweredAndBlack) {
    TestBed bed;
    bed.coldAndDark().start().runFor(2);
    ASSERT_FALSE(isDcPowerAvailable(bed.aircraft()));
    EngineBed e(bed);
    EXPECT_TRUE(e.eng->isUnpowered());
    // The surface is filled with a colour first, so the black pixels afterwards show that the
    // display painted them.
    e.dc.fill(0xFF336699);
    e.draw();
    EXPECT_EQ(countLines(e.dc, POINTER) + countLines(e.dc, LIMIT), 0);
    EXPECT_EQ(e.dc.pixel(76, 129), 0xFF000000u);
    EXPECT_EQ(e.dc.pixel(400, 400), 0xFF000000u);
}

// Its frame: the background colour, the quality with no pixel offset and
// source copy, the pointers; no dim overlay whatever the brightness.
TEST(Eng, DrawsOnItsBackgroundColourBySourceCopyWithoutDimming) {
    TestBed bed;
    bed.enginesRunning().onRunway().start().runFor(2);
    EngineBed e(bed);
    EXPECT_EQ(e.eng->getBrightness(), 255) << "no BRIGHT key";
    e.eng->setBrightness(300);  // a grey background
    e.draw();
    const auto& calls = e.dc.calls();
    ASSERT_GT(calls.size(), 9u);
    // The frame opens with a Clear followed by eight graphics settings. Calls 7 and 8, the second
    // SetPixelOffsetMode and the second SetCompositingMode, leave pixel offset off and source copy
    // on while the pointers are drawn.
    EXPECT_EQ(calls[0].call, Call::Clear);
    EXPECT_EQ(calls[0].color, 0xFF2D2D2Du) << "the background colour at brightness 300";
    const Call settings[] = {Call::SetSmoothingMode,     Call::SetTextRenderingHint, Call::SetPixelOffsetMode,
                             Call::SetCompositingQuality, Call::SetInterpolationMode, Call::SetCompositingMode,
                             Call::SetPixelOffsetMode,    Call::SetCompositingMode};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(calls[std::size_t(i) + 1].call, settings[i]) << i;
    EXPECT_EQ(calls[7].value, int(PixelOffsetModeNone));
    EXPECT_EQ(calls[8].value, int(CompositingModeSourceCopy));
    for (std::size_t i = 9; i < calls.size(); ++i) EXPECT_EQ(calls[i].call, Call::DrawLine) << "nothing but pointers";

    // At half brightness the frame is checked again for any FillRectangle call.
    e.eng->setBrightness(128);
    e.draw();
    for (const RecordedCall& c : e.dc.calls()) EXPECT_NE(c.call, Call::FillRectangle) << "no dim overlay";
}

TEST(Eng, ReadsItsFrameRateUnderEis) {
    TestBed bed;
    // The FPS and BRIGHT preferences are set in the eis section. FPS 0 becomes the frame rate,
    // while BRIGHT 140 leaves the brightness at 255.
    bed.preference("FPS", "eis", "0").preference("BRIGHT", "eis", "140").enginesRunning().start().runFor(1);
    Eng* eng = static_cast<Eng*>(bed.aircraft()->display(DISPLAY_ENG));
    EXPECT_EQ(eng->fps, 0);
    EXPECT_EQ(eng->getBrightness(), 255) << "its brightness is not a setting";
    DeviceContext dc(459, 485);
    // Fifty draws at FPS 0 must produce no graphic at all.
    for (int i = 0; i < 50; ++i) eng->draw(&dc, 0, 0, false);
    EXPECT_EQ(dc.graphicsMade(), 0u) << "FPS 0 never draws";
}
