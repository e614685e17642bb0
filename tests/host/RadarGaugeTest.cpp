/*
 * Tests host::RadarGauge through scenario commands and direct calls: the radar commands' errors,
 * the three named variables it registers only while on, the beam's sweep, taking a request flagged
 * in its control block, and the pictures it exports, read from a PNG or drawn as made-up weather.
 * Each test reaches the gauge through its TestBed's sim, so scenario lines and direct calls act on
 * the same gauge.
 */
#include <gtest/gtest.h>

#include "host/RadarGauge.h"
#include "host/WeatherPicture.h"
#include "host/Variables.h"
#include "platform/sim/WeatherRadar.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace platform::sim;

TEST(RadarGauge, CommandErrorsNameTheLine) {
    // Each script is paired with the error it must give: missing or extra words, sweep rates and
    // beam angles out of range, non-numbers and unknown expect radar keys.
    expectScenarioErrors({
        {"radar\n", "line 1: usage: radar on|off"},
        {"start\nradar up\n", "line 2: usage: radar on|off"},
        {"radar on now\n", "line 1: usage: radar on|off"},
        {"radar sweep\n", "line 1: usage: radar on|off"},
        {"radar sweep -1\n", "line 1: radar sweep takes 0 to 3600, not '-1'"},
        {"radar sweep fast\n", "line 1: not a number: 'fast'"},
        {"radar beam 180\n", "line 1: radar beam takes 0 to 179, not '180'"},
        {"radar beam inf\n", "line 1: 'inf' is not a finite number"},
        {"radar picture missing.png\n", "line 1: '"},
        {"radar weather now\n", "line 1: usage: radar on|off"},
        {"radar tilt 3\n", "line 1: usage: radar on|off"},
        {"expect radar pitch 1\n", "line 1: expect radar knows range, tilt and mode, not 'pitch'"},
        {"expect radar\n", "line 1: expect radar knows range, tilt and mode, not ''"},
        {"expect radar range\n", "line 1: usage: expect radar range|tilt|mode VALUE [TOLERANCE]"},
    });
}

// While on it offers its three variables, whatever the module registers or
// drops of its own.
TEST(RadarGauge, OffersItsVariablesWhileOn) {
    TestBed bed;
    host::Variables& v = bed.sim().variables();
    host::RadarGauge& radar = bed.sim().radar();
    // Before radar on, none of the three names is registered.
    for (const char* name : {RADAR_CONTROL_NAME, RADAR_IMAGE_NAME, RADAR_STATUS_NAME})
        EXPECT_EQ(v.findNamed(name), nullptr);
    ASSERT_TRUE(runScenario(bed, "radar on\n").ok);
    // The control and status variables point straight at the gauge's own blocks, so whoever finds
    // them reads and writes the gauge's data.
    EXPECT_EQ(v.findNamed(RADAR_CONTROL_NAME), &radar.control());
    EXPECT_EQ(v.findNamed(RADAR_STATUS_NAME), &radar.status());
    ASSERT_NE(v.findNamed(RADAR_IMAGE_NAME), nullptr);
    // The image variable holds a pointer to an Image pointer, which stays null until a picture is
    // exported.
    EXPECT_EQ(*static_cast<platform::gfx::Image**>(v.findNamed(RADAR_IMAGE_NAME)), nullptr) << "no picture yet";
    EXPECT_NE(radar.status().beamAngle, nullptr);
    // Dropping the module's named variables leaves the gauge's in place.
    v.unregisterNamed();
    EXPECT_NE(v.findNamed(RADAR_CONTROL_NAME), nullptr) << "not the module's to drop";
    ASSERT_TRUE(runScenario(bed, "radar off\n").ok);
    for (const char* name : {RADAR_CONTROL_NAME, RADAR_IMAGE_NAME, RADAR_STATUS_NAME})
        EXPECT_EQ(v.findNamed(name), nullptr);
}

TEST(RadarGauge, BeamSweepsAndStartsAgain) {
    TestBed bed;
    host::RadarGauge& radar = bed.sim().radar();
    // At 90 degrees a second from 100, half a second gives 145; the next half second reaches 190,
    // which wraps by 180 to 10.
    ASSERT_TRUE(runScenario(bed, "radar on\nradar sweep 90\nradar beam 100\n").ok);
    EXPECT_EQ(*radar.status().beamAngle, 100);
    radar.frame(0.5);
    EXPECT_EQ(radar.beam(), 145);
    radar.frame(0.5);
    EXPECT_EQ(radar.beam(), 10) << "past 180 it starts again at 0";
    // A zero rate holds the beam, and an off gauge keeps it still even at a nonzero rate.
    radar.setSweepRate(0);
    radar.frame(1);
    EXPECT_EQ(radar.beam(), 10) << "held";
    radar.setOn(false);
    radar.setSweepRate(90);
    radar.frame(1);
    EXPECT_EQ(radar.beam(), 10) << "off, it stands";
}

TEST(RadarGauge, TakesAWaitingRequestAndClearsItsFlag) {
    TestBed bed;
    host::RadarGauge& radar = bed.sim().radar();
    radar.setOn(true);
    RadarControl& c = radar.control();
    // The control block starts with its request flag clear, so the first frame must take nothing.
    c = {0, 2, 4.5f, RADAR_MODE_ON, 1, 1, RADAR_INTERFACE_KEY, 0};
    radar.frame(0.05);
    EXPECT_EQ(radar.requestsTaken(), 0) << "the flag is clear: nothing waits";
    c.requestFlag = 1;
    // Once the flag is set, one frame takes the request and clears the flag so it is not taken
    // twice.
    radar.frame(0.05);
    EXPECT_EQ(radar.requestsTaken(), 1);
    EXPECT_EQ(c.requestFlag, 0);
    // The taken request's range, tilt and mode are what the expect radar lines read back.
    ScenarioOutcome o = runScenario(bed, "expect radar range 2\nexpect radar tilt 4.5 0.01\nexpect radar mode 3\n");
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
}

TEST(RadarGauge, ExportsAPictureReadFromAPng) {
    TestBed bed;
    // The engine display's snapshot supplies a real PNG to read back as the radar picture.
    ScenarioOutcome o = runScenario(bed, "start\nrun 0.3\nsnapshot eng picture.png\nradar picture picture.png\n");
    ASSERT_TRUE(o.ok) << o.error;
    host::RadarGauge& radar = bed.sim().radar();
    ASSERT_NE(radar.picture(), nullptr);
    EXPECT_GT(radar.picture()->GetWidth(), 0u);
    // A file that is not a PNG is refused with an error, and the picture read before stays
    // exported.
    bed.folder().write("broken.png", "not a picture");
    o = runScenario(bed, "radar picture broken.png\n");
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.error.find("is no PNG picture"), std::string::npos) << o.error;
    EXPECT_NE(radar.picture(), nullptr) << "the old picture stays";
}

// The made-up weather: every kind of rain on black, ahead of the antenna
// (none in the picture's lowest rows, where the aircraft is), the same
// picture every time.
TEST(RadarGauge, ExportsMadeUpWeather) {
    using host::WeatherPicture;
    TestBed bed;
    ASSERT_TRUE(runScenario(bed, "radar weather\n").ok);
    platform::gfx::Image* picture = bed.sim().radar().picture();
    ASSERT_NE(picture, nullptr);
    const platform::gfx::DeviceContext& dc = *picture->context();
    ASSERT_EQ(dc.width(), WeatherPicture::SIZE);
    ASSERT_EQ(dc.height(), WeatherPicture::SIZE);
    // Every pixel is sorted into the three rain colours, black or other; any other colour would
    // mean blended edges.
    int light = 0, moderate = 0, heavy = 0, other = 0, nearAntenna = 0;
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x) {
            const platform::gfx::ARGB c = dc.pixel(x, y);
            light += c == WeatherPicture::LIGHT;
            moderate += c == WeatherPicture::MODERATE;
            heavy += c == WeatherPicture::HEAVY;
            other += c != 0xFF000000u && c != WeatherPicture::LIGHT && c != WeatherPicture::MODERATE &&
                     c != WeatherPicture::HEAVY;
            // The bottom 40 rows, where the aircraft sits, must stay black.
            nearAntenna += y >= dc.height() - 40 && c != 0xFF000000u;
        }
    EXPECT_GT(light, heavy) << "rain is heaviest in the cores";
    EXPECT_GT(moderate, 0);
    EXPECT_GT(heavy, 200);
    EXPECT_EQ(other, 0) << "three colours on black, nothing blended";
    EXPECT_EQ(nearAntenna, 0);
    // A fresh draw, compared on every seventh row and third column, shows the weather comes out
    // the same each time.
    auto again = WeatherPicture::draw();
    for (int y = 0; y < dc.height(); y += 7)
        for (int x = 0; x < dc.width(); x += 3) ASSERT_EQ(again->context()->pixel(x, y), dc.pixel(x, y)) << x << "," << y;
}
