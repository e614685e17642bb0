#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "displays/IEhsi.h"
#include "host/RadarGauge.h"
#include "host/WeatherPicture.h"
#include "module/Aircraft.h"
#include "platform/gfx/Graphics.h"
#include "systems/Wxr.h"
#include "tests/support/ScenarioPictures.h"
#include "tests/support/TestBed.h"

using platform::gfx::ARGB;
using platform::gfx::Bitmap;
using platform::gfx::Color;

namespace {

std::unique_ptr<Bitmap> solid(ARGB colour) {
    auto b = std::make_unique<Bitmap>(64, 64);
    platform::gfx::Graphics(b.get()).Clear(Color(colour));
    return b;
}

ARGB centre(const Bitmap& b) {
    Color c;
    b.GetPixel(230, 240, &c);
    return c.GetValue() | 0xFF000000;
}

}  // namespace

// The gauge's beam sweeps at 90°/s (a sweep every 2 s) while the exported
// picture changes every frame: the bridge takes the one exported in the frame
// the beam starts a new sweep, and no other.
TEST(WeatherRadarFlight, OnePictureCopiedPerSweep) {
    TestBed bed;
    bed.preference("Preferences", "useWxr", "1");
    host::RadarGauge& radar = bed.sim().radar();
    radar.setOn(true);
    radar.setSweepRate(90);
    radar.setBeam(1);
    bed.inAir(250, 10000, 0).start();
    bed.aircraft()->getEhsi1()->toggleWeather();
    const Wxr& w = *bed.aircraft()->wxr();

    std::vector<ARGB> copied;
    int wraps = 0;
    ARGB shown = centre(w.radarImage);
    for (int frame = 1; frame <= 9 * 18; ++frame) {
        const ARGB colour = 0xFF000000u | ARGB(frame) << 8 | 0x80;
        radar.setPicture(solid(colour));
        const std::int32_t before = radar.beam();
        bed.frame(1.0 / 18);
        if (radar.beam() < before) ++wraps;
        const ARGB now = centre(w.radarImage);
        if (now != shown) {
            EXPECT_EQ(now, colour) << "frame " << frame << ": the picture of the frame the sweep began";
            EXPECT_LT(radar.beam(), before) << "frame " << frame << ": a copy only as the beam starts again";
            copied.push_back(now);
            shown = now;
        }
    }
    EXPECT_EQ(wraps, 4);
    EXPECT_EQ(copied.size(), 4u) << "one copy per sweep";
}

namespace {

class WeatherRadarPictures : public ScenarioPictureTest<WeatherRadarPictures> {
public:
    static constexpr const char* SCENARIO = "weather-radar.scn";
};

}  // namespace

// The weather the gauge exported (storm cells, green, yellow and red) shows
// under the captain's map with the radar on; with it off, the background.
TEST_F(WeatherRadarPictures, EhsiShowsThePictureWhileTheRadarIsOn) {
    using host::WeatherPicture;
    auto on = picture("radar-on.png"), off = picture("radar-off.png");
    ASSERT_TRUE(on && off);
    for (ARGB rain : {WeatherPicture::LIGHT, WeatherPicture::MODERATE, WeatherPicture::HEAVY}) {
        EXPECT_GT(countNear(*on, rain, 0, 0, 460, 540), 300) << std::hex << rain << " with the radar on";
        EXPECT_LT(countNear(*off, rain, 0, 0, 460, 540), 20) << std::hex << rain << " with the radar off";
    }
}
