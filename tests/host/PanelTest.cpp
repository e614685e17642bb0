#include "host/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <cmath>

#include "displays/Eng.h"
#include "displays/IPanelElement.h"
#include "host/EngineFaces.h"
#include "displays/PanelElement.h"
#include "module/Aircraft.h"
#include "platform/gfx/Graphics.h"
#include "tests/support/ScenarioPictures.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using platform::gfx::DeviceContext;

namespace {

constexpr platform::gfx::ARGB BLACK = 0xFF000000;
constexpr platform::gfx::ARGB GREY_21 = 0xFF151515;

TEST(Panel, EachDisplayHasItsGaugeSurface) {
    struct Row {
        const char* name;
        DisplaySlot slot;
        int width, height;
    };
    const Row rows[] = {
        {"pfd1", DISPLAY_PFD_1, 460, 360}, {"pfd2", DISPLAY_PFD_2, 460, 360}, {"ehsi1", DISPLAY_EHSI_1, 460, 540},
        {"ehsi2", DISPLAY_EHSI_2, 460, 540}, {"eng", DISPLAY_ENG, 459, 485}, {"cdu", DISPLAY_CDU, 450, 340},
        {"irs", DISPLAY_IRS, 200, 24},       {"finfo", DISPLAY_FINFO, 260, 150},
    };
    host::Panel panel;
    for (const Row& r : rows) {
        const host::Panel::Display* d = host::Panel::find(r.name);
        ASSERT_NE(d, nullptr) << r.name;
        EXPECT_EQ(d->slot, r.slot);
        DeviceContext* dc = panel.surface(r.slot);
        ASSERT_NE(dc, nullptr) << r.name;
        EXPECT_EQ(dc->width(), r.width) << r.name;
        EXPECT_EQ(dc->height(), r.height) << r.name;
        EXPECT_EQ(panel.surface(r.slot), dc) << "one surface per display, kept";
    }
    EXPECT_EQ(host::Panel::find("radar"), nullptr);
}

TEST(Panel, SnapshotWritesTheCduAsItsGaugeDrawsIt) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, "start\nrun 0.5\nsnapshot cdu shots/cdu.png\n");
    ASSERT_TRUE(o.ok) << o.error;
    auto png = DeviceContext::readPng(bed.folder().path() + "/shots/cdu.png");
    ASSERT_TRUE(png->valid());
    EXPECT_EQ(png->width(), 450);
    EXPECT_EQ(png->height(), 340);
    EXPECT_EQ(png->pixel(225, 170), GREY_21) << "the frame's background at brightness 276";
    EXPECT_EQ(png->pixel(5, 5), BLACK);
    EXPECT_EQ(png->pixel(16, 16), BLACK) << "outside the rounded corner";
}

// A display on its own clock, as the flight information display is: it
// draws a new picture only when its time has come.
class ClockedDisplay : public PanelElement {
public:
    void update(Aircraft*) override { updated = true; }
    void draw(DeviceContext* context, int, int, bool) override {
        if (!due) return;
        due = false;
        platform::gfx::Graphics g(context);
        g.Clear(platform::gfx::Color(picture));
    }
    bool due = true;
    platform::gfx::ARGB picture = 0xFF204060;
};

TEST(Panel, ADisplayOnItsOwnClockThatDoesNotDrawKeepsItsPicture) {
    TestBed bed;
    ASSERT_TRUE(runScenario(bed, "start\nrun 0.2\n").ok);
    auto* display = new ClockedDisplay;
    delete bed.aircraft()->displays[DISPLAY_FINFO];  // the module's own stands aside
    bed.aircraft()->displays[DISPLAY_FINFO] = display;
    ScenarioOutcome o = runScenario(bed, "snapshot finfo first.png\nsnapshot finfo second.png\n");
    ASSERT_TRUE(o.ok) << o.error;
    for (const char* name : {"/first.png", "/second.png"}) {
        auto png = DeviceContext::readPng(bed.folder().path() + name);
        ASSERT_TRUE(png->valid()) << name;
        EXPECT_EQ(png->width(), 260);
        EXPECT_EQ(png->pixel(130, 75), 0xFF204060u) << name << ": the page it drew, kept";
    }
    EXPECT_FALSE(display->due);
}

// The engine instruments' snapshot lays the panel's dial faces under the
// module's drawing: with the displays dark (no power), a major tick of each
// big dial's scale stands where the module's pointer for that value points,
// outside the pointer's dashes, and the gap at the top of each dial, where
// no pointer goes, holds no scale.
TEST(Panel, EngineSnapshotDrawsDialFacesWhereThePointersPivot) {
    TestBed bed;
    ASSERT_TRUE(runScenario(bed, "start\nrun 0.2\nsnapshot eng eng.png\n").ok);
    auto png = DeviceContext::readPng(bed.folder().path() + "/eng.png");
    ASSERT_TRUE(png->valid());
    ASSERT_EQ(png->width(), 459);
    auto whiteNear = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const platform::gfx::ARGB p = png->pixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
                if ((p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) > 150) return true;
            }
        return false;
    };
    // Of the points 44 to 47 px out along the angle, how many are by a white tick.
    auto tickPoints = [&](platform::gfx::PointF c, double angle) {
        int n = 0;
        const double a = angle * 3.14159265358979323846 / 180;
        for (double r = 44; r <= 47; r += 0.5) n += whiteNear(c.X + r * std::cos(a), c.Y + r * std::sin(a));
        return n;
    };
    const struct {
        const char* name;
        Eng::Dial dial;
        const platform::gfx::PointF* centres;
        float major;
    } dials[] = {
        {"N1", Eng::N1, Eng::N1_CENTRES, 10},
        {"EGT", Eng::EGT, Eng::EGT_CENTRES, 100},
        {"N2", Eng::N2, Eng::N2_CENTRES, 10},
        {"fuel flow (lb)", Eng::FUEL_FLOW_LB, Eng::FUEL_FLOW_CENTRES, 2},
    };
    for (const auto& d : dials)
        for (int e = 0; e < 2; ++e) {
            for (float v = d.dial.min; v <= d.dial.max; v += d.major) {
                const float k = (v - d.dial.min) / (d.dial.max - d.dial.min);
                EXPECT_EQ(tickPoints(d.centres[e], d.dial.fromAngle + k * (d.dial.toAngle - d.dial.fromAngle)), 7)
                    << d.name << " " << e + 1 << " at " << v;
            }
        }
    // The top row has no dial above reaching into its gap; its red line
    // stands at its value, not at the value mirrored across the gap (a face
    // turning the other way).
    for (const platform::gfx::PointF& c : Eng::N1_CENTRES) {
        EXPECT_EQ(tickPoints(c, -90), 0) << "N1 at " << c.X << ": the gap";
        auto redPoints = [&](float value) {
            const double a = (Eng::N1.fromAngle + value / Eng::N1.max * (Eng::N1.toAngle - Eng::N1.fromAngle)) *
                             3.14159265358979323846 / 180;
            int n = 0;
            for (double r = 44; r <= 48; r += 1) n += png->pixel(int(std::lround(c.X + r * std::cos(a))), int(std::lround(c.Y + r * std::sin(a)))) == 0xFFFF0000u;
            return n;
        };
        EXPECT_GT(redPoints(host::EngineFaces::N1_RED_LINE), 2) << "N1 at " << c.X;
        EXPECT_EQ(redPoints(Eng::N1.max - host::EngineFaces::N1_RED_LINE), 0) << "N1 at " << c.X;
    }
    // The pointers' own band stays clear of the face.
    for (int x = 76 + 29; x <= 76 + 41; ++x) EXPECT_EQ(png->pixel(x, 129), BLACK) << "N1 1 at " << x;
}

// The IRS display's snapshot is its unit: the line in a window, the
// selectors beside it.
TEST(Panel, IrsSnapshotShowsTheLineInItsUnit) {
    TestBed bed;
    ASSERT_TRUE(runScenario(bed, "start\nrun 0.2\nsnapshot irs irs.png\n").ok);
    auto png = DeviceContext::readPng(bed.folder().path() + "/irs.png");
    ASSERT_TRUE(png->valid());
    EXPECT_GT(png->width(), 200);
    EXPECT_GT(png->height(), 24);
    EXPECT_NE(png->pixel(3, 3), BLACK) << "the unit's panel";
}

TEST(Panel, SnapshotErrorsNameTheLine) {
    const struct {
        const char* fps;
        const char* text;
        const char* message;
    } cases[] = {
        // Every display slot is filled at the first tick: before it, each is empty.
        {nullptr, "snapshot eng x.png\n", "line 1: no display eng (the slot is empty)"},
        {nullptr, "snapshot cdu x.png\n", "line 1: no display cdu (the slot is empty)"},
        {nullptr, "start\nrun 0.2\nsnapshot radar x.png\n", "line 3: no display 'radar'"},
        {nullptr, "snapshot cdu\n", "line 1: usage: snapshot DISPLAY FILE"},
        {"0", "start\nrun 0.2\nsnapshot cdu x.png\n", "line 3: display cdu drew nothing in 100 tries"},
        {"-20", "start\nrun 0.2\nsnapshot cdu x.png\n", "line 3: display cdu drew nothing in 100 tries"},
    };
    for (const auto& c : cases) {
        TestBed bed;
        if (c.fps) bed.preference("FPS", "cdu", c.fps);
        ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << "got: " << o.error;
    }
}

TEST(Panel, ThrottledDisplayIsDrawnAgainUntilItDraws) {
    TestBed bed;
    // One draw in ten: several tries, and almost never a hundred.
    bed.preference("FPS", "cdu", "10").randomSeed(5);
    ScenarioOutcome o = runScenario(bed, "start\nrun 0.2\nsnapshot cdu a.png\nsnapshot cdu b.png\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(DeviceContext::readPng(bed.folder().path() + "/b.png")->pixel(225, 170), GREY_21);
}

TEST(Panel, CduBrightnessThroughItsCallTable) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed,
                                    "start\nrun 0.2\n"
                                    "expect call cdu getBrightness 276\n"
                                    "call cdu setBrightness 300\n"
                                    "expect call cdu getBrightness 300\n"
                                    "call cdu adjustBrightness -1000\n"
                                    "expect call cdu getBrightness 128\n"
                                    "call cdu adjustBrightness 2147483647\n"
                                    "expect call cdu getBrightness 350\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_EQ(bed.root()->getDisplay(DISPLAY_CDU)->getBrightness(), 350);
}

}  // namespace

// The bundled display scenario through simhost: the CDU's frame at its
// starting brightness with the FMC powered and KABC typed, then lifted to
// the brightest grey.
TEST(Simhost, DisplayScenarioWritesTheCduAsPng) {
    TempFolder out;
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR +
                                "/display.scn > " + out.path() + "/run.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << out.read("run.txt");
    EXPECT_NE(out.read("run.txt").find("|KABC                    | LLLL"), std::string::npos) << out.read("run.txt");
    auto png = DeviceContext::readPng(out.path() + "/cdu.png");
    ASSERT_TRUE(png->valid()) << out.read("run.txt");
    EXPECT_EQ(png->pixel(225, 170), GREY_21);
    EXPECT_EQ(png->pixel(5, 5), BLACK);
    int green = 0;  // the scratchpad's four letters on the last baseline, 319
    for (int y = 295; y < 320; ++y)
        for (int x = 22; x < 94; ++x) green += png->pixel(x, y) == 0xFF28FF31u;
    EXPECT_GT(green, 60);
    auto dark = DeviceContext::readPng(out.path() + "/cdu-dark.png");
    ASSERT_TRUE(dark->valid());
    EXPECT_EQ(dark->pixel(40, 310), GREY_21) << "nothing typed yet";
    auto bright = DeviceContext::readPng(out.path() + "/cdu-bright.png");
    ASSERT_TRUE(bright->valid());
    EXPECT_EQ(bright->pixel(225, 170), 0xFF5F5F5Fu) << "grey 95 at brightness 350";
}

// The panel steps the displays every frame while a scenario runs, as the
// simulator's panel does by drawing them: the attitude display's deviation
// alerts arm when the ILS is captured below 1500 ft and flash for their first
// two seconds, so at 500 ft on both beams, long after, every picture shows
// both scales white and the rising runway and glide-slope pointer steady
// (not the first draw's alert), across the flash's 800 ms.
TEST(Panel, ThePrimaryFlightDisplayAt500FtOnTheIlsShowsSteadyWhiteScales) {
    TestBed bed;
    const ScenarioOutcome o = runScenario(bed,
                                          "preference Startup startupMode 2\n"
                                          "terrain 1400\n"  // the runway's elevation
                                          "navaid ils IAPP 110.30 47.0 8.0 90 1400\n"
                                          "set aircraft flaps 7\n"
                                          "set aircraft gear 1\n"
                                          "fly 3400 150 90 47.0 7.833\n"
                                          "start\n"
                                          "run 2\n"
                                          "call radio1 adjustNavStandbyFrequency 2 300\n"
                                          "call radio1 transferNavFrequencies\n"
                                          "call autopilot toggleFd1\n"
                                          "call autopilot toggleAtArm\n"
                                          "call autopilot setApA 1\n"
                                          "call autopilot adjustIas 30\n"
                                          "call autopilot adjustAltitude -3000\n"
                                          "call autopilot pressAltHold\n"
                                          "run 3\n"
                                          "call autopilot pressApp\n"
                                          "wait flight height < 500 300\n"
                                          "expect call autopilot getPitchMode 7\n"  // G/S
                                          "expect call autopilot getRollMode 2\n"   // VOR/LOC
                                          "expect flight loc dots 0 0.25\n"
                                          "expect flight gs dots 0 1\n"
                                          "snapshot pfd1 a.png\n"
                                          "run 0.2\n"
                                          "snapshot pfd1 b.png\n"
                                          "run 0.2\n"
                                          "snapshot pfd1 c.png\n"
                                          "run 0.2\n"
                                          "snapshot pfd1 d.png\n");
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.failures, 0) << o.out;
    constexpr platform::gfx::ARGB YELLOW = 0xFFFFFF00, WHITE = 0xFFF5F5F5, GREEN = 0xFF28FF7F, MAGENTA = 0xFFFF00FF;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        SCOPED_TRACE(name);
        auto png = DeviceContext::readPng(bed.folder().path() + "/" + name);
        ASSERT_TRUE(png->valid());
        // The localizer's dots below the sphere, the glide slope's right of it.
        EXPECT_EQ(countNear(*png, YELLOW, 180, 336, 290, 350), 0) << "the localizer scale in alert";
        EXPECT_GT(countNear(*png, WHITE, 180, 336, 290, 350), 20) << "the localizer scale";
        EXPECT_EQ(countNear(*png, YELLOW, 398, 125, 420, 255), 0) << "the glide-slope scale in alert";
        EXPECT_GT(countNear(*png, WHITE, 398, 125, 420, 255), 20) << "the glide-slope scale";
        EXPECT_GT(countNear(*png, GREEN, 190, 290, 280, 325), 40) << "the rising runway, not flashing";
        EXPECT_GT(countNear(*png, MAGENTA, 385, 150, 409, 230), 20) << "the glide-slope pointer, not flashing";
    }
}

// A picture depends on the flight alone. Two runs of one flight, a climbing
// turn on CMD A, differ only by three snapshots of each display in between:
// the pictures taken later are the same, pixel for pixel. A surface kept the
// masks of the shapes its earlier pictures drew, which lie a fraction of a
// pixel from where Cairo draws them, and an extra snapshot changed the edge
// pixels of later pictures of its display by up to 11 levels.
TEST(Panel, AnExtraSnapshotLeavesLaterPicturesAsTheyWere) {
    const std::string displays[] = {"pfd1", "ehsi1", "cdu", "eng"};
    const auto snapshots = [&](const std::string& prefix) {
        std::string lines;
        for (const std::string& d : displays) lines += "snapshot " + d + " " + prefix + d + ".png\n";
        return lines;
    };
    // The later pictures and the altitude they were taken at.
    struct Later {
        std::vector<std::unique_ptr<DeviceContext>> pictures;
        double altitude = 0;
    };
    const auto fly = [&](bool extra, Later& later) {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, "preference Startup startupMode 2\n"
                                                   "fly 8000 250 0\n"
                                                   "start\n"
                                                   "run 2\n"
                                                   "call autopilot toggleFd1\n"
                                                   "call autopilot toggleAtArm\n"
                                                   "call autopilot setApA 1\n"
                                                   "call autopilot adjustIas 140\n"
                                                   "call autopilot adjustAltitude 12000\n"
                                                   "call autopilot adjustHeading 60\n"
                                                   "call autopilot pressHdgSel\n"
                                                   "call autopilot pressLvlChg\n"
                                                   "run 5\n" +
                                                       snapshots("first-") + "run 4\n" +
                                                       (extra ? snapshots("extra-1-") + snapshots("extra-2-") +
                                                                    snapshots("extra-3-")
                                                              : std::string()) +
                                                       "run 4\n" + snapshots("later-"));
        ASSERT_TRUE(o.ok) << o.error;
        for (const std::string& d : displays) {
            later.pictures.push_back(DeviceContext::readPng(bed.folder().path() + "/later-" + d + ".png"));
            ASSERT_TRUE(later.pictures.back()->valid()) << d;
        }
        later.altitude = bed.sim().world().flight.state.altitude;
    };
    Later plain, snapped;
    ASSERT_NO_FATAL_FAILURE(fly(false, plain));
    ASSERT_NO_FATAL_FAILURE(fly(true, snapped));
    EXPECT_EQ(plain.altitude, snapped.altitude) << "the flight is the same";
    for (std::size_t i = 0; i < std::size(displays); ++i) {
        const DeviceContext &a = *plain.pictures[i], &b = *snapped.pictures[i];
        int differ = 0, most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const platform::gfx::ARGB p = a.pixel(x, y), q = b.pixel(x, y);
                if (p == q) continue;
                ++differ;
                for (int shift : {16, 8, 0})
                    most = std::max(most, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
            }
        EXPECT_EQ(differ, 0) << displays[i] << " later: pixels apart, by up to " << most << " levels";
    }
}
