/*
 * Tests the weather-radar bridge between the captain's EHSI and the simulator's radar gauge. The
 * pure functions radarRangeIndex() and radarRequest() are checked against tables. The other tests
 * run a TestBed in flight, where RadarRig turns the gauge on, stops its sweep, exports a solid red
 * picture and sets the EHSI to weather at 20 NM. Tests then move the beam frame by frame to start
 * sweeps, and read the bridge's three bitmaps at a point inside the picture square to see which
 * picture landed where.
 */
#include <gtest/gtest.h>

#include <memory>

#include "displays/IEhsi.h"
#include "host/RadarGauge.h"
#include "module/Aircraft.h"
#include "module/SystemQueriesEhsi.h"
#include "platform/gfx/Graphics.h"
#include "systems/Wxr.h"
#include "tests/support/TestBed.h"

using platform::gfx::ARGB;
using platform::gfx::Bitmap;
using platform::gfx::Color;

namespace {

constexpr ARGB BLACK = 0xFF000000, RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// A square bitmap cleared to one colour, given to the gauge as its exported picture.
std::unique_ptr<Bitmap> solid(ARGB colour, int size = 100) {
    auto b = std::make_unique<Bitmap>(size, size);
    platform::gfx::Graphics(b.get()).Clear(Color(colour));
    return b;
}

ARGB pixel(const Bitmap& b, int x, int y) {
    Color c;
    b.GetPixel(x, y, &c);
    // Alpha is forced opaque so a pixel compares equal to the constants above whatever alpha the
    // bitmap holds.
    return c.GetValue() | 0xFF000000;
}

// Inside the picture's square (40..420 by 50..430) of the bridge's bitmaps.
constexpr int IN_X = 230, IN_Y = 240;

// In the air with the outside radar gauge on, its beam held still and a red
// picture exported; the bridge on (useWxr), beam rotation as asked.
struct RadarRig {
    TestBed bed;
    // The preferences are set before start(), and the gauge is configured before the bed starts
    // flying.
    explicit RadarRig(bool useWxr = true, bool rotate = false) {
        bed.preference("Preferences", "useWxr", useWxr ? "1" : "0")
            .preference("Preferences", "simulateBeamRotate", rotate ? "1" : "0");
        radar().setOn(true);
        // A sweep rate of 0 leaves the beam where the test puts it.
        radar().setSweepRate(0);
        radar().setPicture(solid(RED));
        bed.inAir(250, 10000, 0).start().runFor(1);
        // WXR on at the 20 NM range.
        IEhsi* ehsi = bed.aircraft()->getEhsi1();
        ehsi->toggleWeather();
        ehsi->rangeUp();
        bed.runFor(0.5);
    }
    host::RadarGauge& radar() { return bed.sim().radar(); }
    Wxr& wxr() { return *bed.aircraft()->wxr(); }
    // The beam at one angle for a frame, then at another for the next.
    void beam(double first, double then) {
        radar().setBeam(first);
        bed.frame(0.1);
        radar().setBeam(then);
        bed.frame(0.1);
    }
};

}  // namespace

// Only 10 to 320 NM map to 0 to 5; 15, 0, 640 and negative ranges all give 0.
TEST(Wxr, RangeIndexByTheEhsiRange) {
    const struct {
        int nm, index;
    } rows[] = {{10, 0}, {20, 1}, {40, 2}, {80, 3}, {160, 4}, {320, 5}, {15, 0}, {0, 0}, {640, 0}, {-10, 0}};
    for (const auto& r : rows) EXPECT_EQ(radarRangeIndex(r.nm), r.index) << r.nm << " NM";
}

// The tilt is level on the ground and while climbing out low; else it looks
// down along the height over the range index (the index is the distance), held
// to 15°.
TEST(Wxr, RequestTiltAndMode) {
    struct Row {
        const char* what;
        bool onGround;
        float radioAltitude, verticalSpeed, baroAltitude, ground;
        int range;
        float tilt;
    };
    // The height is baro altitude less ground elevation, taken without its sign, over the index in
    // NM. For example, 1000 ft at index 2 (12152 ft) gives atan(1000/12152) ≈ 4.7018°, and 0 ft
    // over 1000 ft ground gives the same. The 10000 ft row would exceed 15° and is held at 15°.
    const Row rows[] = {
        {"on the ground", true, 0, 0, 10000, 0, 20, 0},
        {"10000 ft up at 20 NM", false, 2500, 0, 10500, 500, 20, 15},
        {"10 NM: index 0, no distance", false, 2500, 0, 10500, 500, 10, 0},
        {"low, climbing faster than 500 ft/min", false, 2400, 600, 1400, 0, 40, 0},
        {"low, climbing at 500 ft/min", false, 2400, 500, 1000, 0, 40, 4.7018f},
        {"at 2500 ft RA, climbing", false, 2500, 2000, 1000, 0, 40, 4.7018f},
        {"below the ground's elevation", false, 3000, 0, 0, 1000, 40, 4.7018f},
    };
    for (const Row& r : rows) {
        WxrInputs in;
        in.range = r.range;
        in.onGround = r.onGround;
        in.radioAltitude = r.radioAltitude;
        in.verticalSpeed = r.verticalSpeed;
        in.baroAltitude = r.baroAltitude;
        in.groundElevation = r.ground;
        EXPECT_NEAR(radarRequest(in).tilt, r.tilt, 1e-3) << r.what;
    }
    WxrInputs in;
    for (bool weather : {false, true})
        for (bool powered : {false, true}) {
            in.weatherOn = weather;
            in.powered = powered;
            // Mode 3 only when weather is on and the buses are powered; otherwise 0.
            EXPECT_EQ(radarRequest(in).mode, weather && powered ? 3 : 0) << weather << powered;
        }
}

TEST(Wxr, WritesARequestOnlyWhileTheFlagIsClear) {
    RadarRig rig;
    ASSERT_GT(rig.radar().requestsTaken(), 0);
    platform::sim::RadarControl& c = rig.radar().control();
    // Every field is set to values no real request carries, so any overwrite shows.
    c = {1, 9, 9.5f, 7, 0, 0, 0, 5};
    rig.wxr().onNotify(rig.bed.aircraft());
    EXPECT_EQ(c.mode, 7) << "a request waits for the gauge: nothing written";
    EXPECT_EQ(c.rangeIndex, 9);

    // Clearing the flag lets the next call write a full request and set the flag again.
    c.requestFlag = 0;
    rig.wxr().onNotify(rig.bed.aircraft());
    EXPECT_EQ(c.requestFlag, 1);
    EXPECT_EQ(c.rangeIndex, 1) << "20 NM";
    EXPECT_EQ(c.mode, 3) << "WXR on, buses powered";
    EXPECT_FLOAT_EQ(c.tilt, 15) << "10000 ft up at 20 NM";
    EXPECT_EQ(c.field16, 1);
    EXPECT_EQ(c.field20, 1);
    EXPECT_EQ(c.interfaceKey, platform::sim::RADAR_INTERFACE_KEY);
    EXPECT_EQ(c.field28, 0);
}

// A picture is taken once a sweep, as the beam falls back from 120° or more to
// below 40°, and lands in the 380-pixel square above the antenna.
TEST(Wxr, CopiesThePictureOncePerSweepIntoItsPlace) {
    RadarRig rig;
    Wxr& w = rig.wxr();
    rig.beam(130, 50);
    // The beam ends at 50°, above 40°, so no sweep starts.
    EXPECT_EQ(pixel(w.radarImage, IN_X, IN_Y), BLACK) << "130 then 50: no new sweep";
    EXPECT_EQ(w.imageShown, 0);

    rig.beam(130, 10);
    EXPECT_EQ(pixel(w.radarImage, IN_X, IN_Y), RED) << "130 then 10: a new sweep";
    EXPECT_EQ(w.imageShown, 1);
    EXPECT_EQ(w.lastBeamAngle, 10);

    rig.radar().setPicture(solid(GREEN));
    rig.bed.runFor(1);
    // A new exported picture is not read until the next sweep.
    EXPECT_EQ(pixel(w.radarImage, IN_X, IN_Y), RED) << "the beam held at 10: no further copy";
    rig.beam(120, 39);
    EXPECT_EQ(pixel(w.radarImage, IN_X, IN_Y), GREEN) << "120 then 39: the next sweep";

    // The square covers x 40..419 and y 50..429; each corner is inside, and one pixel beyond each
    // edge is not.
    const struct {
        int x, y;
        bool inside;
    } edges[] = {{40, 50, true},   {419, 429, true},  {40, 429, true},  {419, 50, true},
                 {39, 240, false}, {420, 240, false}, {230, 49, false}, {230, 430, false}};
    for (const auto& e : edges) EXPECT_EQ(pixel(w.radarImage, e.x, e.y) == GREEN, e.inside) << e.x << "," << e.y;
}

// With beam rotation on, sweeps land alternately in A and B, and beamToggle flips between 1 and 0.
TEST(Wxr, SweepPicturesAlternate) {
    RadarRig rig(true, true);
    Wxr& w = rig.wxr();
    rig.beam(130, 10);
    EXPECT_EQ(pixel(w.sweepImageA, IN_X, IN_Y), RED);
    EXPECT_EQ(pixel(w.sweepImageB, IN_X, IN_Y), BLACK);
    EXPECT_EQ(w.beamToggle, 1);
    rig.radar().setPicture(solid(GREEN));
    rig.beam(130, 10);
    EXPECT_EQ(pixel(w.sweepImageA, IN_X, IN_Y), RED) << "the first sweep's picture kept";
    EXPECT_EQ(pixel(w.sweepImageB, IN_X, IN_Y), GREEN);
    EXPECT_EQ(w.beamToggle, 0);
    rig.radar().setPicture(solid(BLUE));
    rig.beam(130, 10);
    EXPECT_EQ(pixel(w.sweepImageA, IN_X, IN_Y), BLUE) << "the third sweep back in the first";
    EXPECT_EQ(pixel(w.sweepImageB, IN_X, IN_Y), GREEN);
}

// With the WXR picture off the next request carries mode 0; the bitmaps go
// black at the next call that starts no sweep.
TEST(Wxr, ModeOffClearsThePictures) {
    RadarRig rig(true, true);
    IEhsi* ehsi = rig.bed.aircraft()->getEhsi1();
    rig.beam(130, 10);
    ASSERT_EQ(rig.radar().request().mode, 3);
    ASSERT_EQ(pixel(rig.wxr().sweepImageA, IN_X, IN_Y), RED);
    ehsi->toggleWeather();
    // Half a second lets the bridge send mode 0 and then clear the bitmaps.
    rig.bed.runFor(0.5);
    EXPECT_EQ(rig.radar().request().mode, 0);
    EXPECT_EQ(rig.wxr().imageShown, 0);
    for (const Bitmap* b : {&rig.wxr().radarImage, &rig.wxr().sweepImageA, &rig.wxr().sweepImageB})
        EXPECT_EQ(pixel(*b, IN_X, IN_Y), BLACK);
}

// With the preference off, no request is written, no picture variable is found and the EHSI shows
// no weather.
TEST(Wxr, OffByPreferenceLooksNothingUp) {
    RadarRig rig(false);
    rig.beam(130, 10);
    EXPECT_EQ(rig.radar().requestsTaken(), 0);
    EXPECT_FALSE(rig.wxr().hasPictureVariable());
    EXPECT_EQ(rig.wxr().connected, 0);
    EXPECT_EQ(pixel(rig.wxr().radarImage, IN_X, IN_Y), BLACK);
    EXPECT_FALSE(ehsiRadar(rig.bed.aircraft()).display);
}

TEST(Wxr, PausedNothingHappens) {
    RadarRig rig;
    rig.bed.pause(true).runFor(0.5);
    const int taken = rig.radar().requestsTaken();
    rig.beam(130, 10);
    rig.bed.runFor(0.5);
    // At most the one request already written before the pause is taken.
    EXPECT_LE(rig.radar().requestsTaken(), taken + 1) << "at most the one written before the pause";
    EXPECT_EQ(rig.wxr().imageShown, 0);
    EXPECT_EQ(pixel(rig.wxr().radarImage, IN_X, IN_Y), BLACK);
    rig.bed.pause(false).runFor(0.5);
    EXPECT_GT(rig.radar().requestsTaken(), taken + 1);
}

// Losing the gauge paints the EHSI's background into the current and the
// first sweep picture, once; a status record whose beam pointer is null is no
// gauge.
TEST(Wxr, LosingTheGaugePaintsTheBackgroundOnce) {
    for (bool byPointer : {false, true}) {
        SCOPED_TRACE(byPointer ? "null beam pointer" : "gauge off");
        RadarRig rig(true, true);
        Wxr& w = rig.wxr();
        rig.beam(130, 10);
        // Two sweeps, so A and B each hold a red picture before the gauge is lost.
        rig.beam(130, 10);
        ASSERT_EQ(w.connected, 1);
        for (const Bitmap* b : {&w.radarImage, &w.sweepImageA, &w.sweepImageB}) ASSERT_EQ(pixel(*b, IN_X, IN_Y), RED);
        if (byPointer)
            rig.radar().status().beamAngle = nullptr;
        else
            rig.radar().setOn(false);
        const int taken = rig.radar().requestsTaken();
        rig.bed.frame(0.1);
        EXPECT_EQ(w.connected, 0);
        const ARGB background = pixel(w.radarImage, IN_X, IN_Y);
        EXPECT_NE(background, RED);
        EXPECT_NE(background, BLACK) << "the EHSI's background: its screen in its grey";
        EXPECT_EQ(pixel(w.sweepImageA, IN_X, IN_Y), background);
        EXPECT_EQ(pixel(w.sweepImageB, IN_X, IN_Y), RED) << "the second sweep picture keeps its last";
        // Green over the background shows that later calls do not repaint it.
        platform::gfx::Graphics(&w.radarImage).Clear(Color(GREEN));
        rig.bed.runFor(1);
        EXPECT_EQ(pixel(w.radarImage, IN_X, IN_Y), GREEN) << "painted once, not each call";
        EXPECT_LE(rig.radar().requestsTaken(), taken + 1) << "no requests while not connected";
    }
}

TEST(Wxr, WithoutAnExportedPictureTheCallEndsBeforeTheSweep) {
    RadarRig rig;
    Wxr& w = rig.wxr();
    rig.radar().dropPicture();
    rig.beam(130, 10);
    EXPECT_EQ(w.connected, 1);
    EXPECT_GT(rig.radar().requestsTaken(), 0) << "the request goes out before the picture is read";
    EXPECT_EQ(w.imageShown, 0);
    // Without a picture the call returns before the beam angle is recorded.
    EXPECT_EQ(w.lastBeamAngle, 0) << "the beam is not followed without a picture";
    EXPECT_TRUE(ehsiRadar(rig.bed.aircraft()).imagePresent) << "the variable is there, its handle null";

    // A zero-size picture also yields no shown image.
    rig.radar().setPicture(std::make_unique<Bitmap>(0, 0));
    rig.beam(130, 10);
    EXPECT_EQ(w.imageShown, 0) << "an empty picture";
}

TEST(Wxr, WithoutTheCaptainsEhsiNothingHappens) {
    RadarRig rig;
    Aircraft* a = rig.bed.aircraft();
    IPanelElement* ehsi = a->displays[DISPLAY_EHSI_1];
    // With EHSI 1 removed, two beam moves produce no request and no image; the pointer is put back
    // before the rig is destroyed.
    a->displays[DISPLAY_EHSI_1] = nullptr;
    platform::sim::RadarControl& c = rig.radar().control();
    c.requestFlag = 0;
    rig.radar().setBeam(130);
    rig.wxr().onNotify(a);
    rig.radar().setBeam(10);
    rig.wxr().onNotify(a);
    EXPECT_EQ(c.requestFlag, 0);
    EXPECT_EQ(rig.wxr().imageShown, 0);
    EXPECT_FALSE(ehsiRadar(a).display) << "the weather reads off";
    a->displays[DISPLAY_EHSI_1] = ehsi;
}

TEST(Wxr, EhsiReadsTheBridge) {
    RadarRig rig(true, true);
    rig.beam(130, 10);
    // After one sweep the beam moves to 77°, and the EHSI reading must echo the display flag,
    // sweep direction and angle, and the three bitmaps in the order radar, A, B.
    rig.radar().setBeam(77);
    rig.bed.frame(0.1);
    const EhsiRadarReading r = ehsiRadar(rig.bed.aircraft());
    Wxr& w = rig.wxr();
    EXPECT_TRUE(r.display);
    EXPECT_TRUE(r.sweeping);
    EXPECT_TRUE(r.sweepDirection) << "beamToggle after one sweep";
    EXPECT_FLOAT_EQ(r.sweepAngle, 77);
    EXPECT_TRUE(r.imagePresent);
    EXPECT_EQ(r.pictures[0], &w.radarImage);
    EXPECT_EQ(r.pictures[1], &w.sweepImageA);
    EXPECT_EQ(r.pictures[2], &w.sweepImageB);
    EXPECT_FALSE(w.isImageValid()) << "never set";
}
