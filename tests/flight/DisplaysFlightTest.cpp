// host/scenarios/displays-flight.scn run through simhost: every picture it
// writes is there, and a few of its pixels (never anti-aliased text) say the
// display shows what the flight was doing.
#include <gtest/gtest.h>

#include "tests/support/ScenarioPictures.h"

using platform::gfx::ARGB;

namespace {

class DisplaysFlight : public ScenarioPictureTest<DisplaysFlight> {
public:
    static constexpr const char* SCENARIO = "displays-flight.scn";
};

constexpr ARGB SKY = 0xFF005096, SKY_LIGHT = 0xFF005DA5;
constexpr ARGB GROUND = 0xFF543900, GROUND_LIGHT = 0xFF683C00;
constexpr ARGB SHOWN_YELLOW = 0xFFFFFF00, SHOWN_MAGENTA = 0xFFFF00FF, SHOWN_GREEN = 0xFF28FF7F, SHOWN_WHITE = 0xFFF5F5F5;

bool isSky(ARGB c) { return c == SKY || c == SKY_LIGHT; }
bool isGround(ARGB c) { return c == GROUND || c == GROUND_LIGHT; }

}  // namespace

// The attitude display: the flag while aligning, then sky and ground with the
// director bars on the runway and in the climb, and on the ILS the rising
// runway, the glide-slope pointer and the radio altitude dial.
TEST_F(DisplaysFlight, PrimaryFlightDisplays) {
    {
        auto dc = picture("pfd-aligning.png");
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->pixel(209, 112), SHOWN_YELLOW) << "the flag's box, left edge";
        EXPECT_EQ(dc->pixel(258, 112), SHOWN_YELLOW) << "right edge";
        int sphere = 0;
        for (int y = 60; y < 320; ++y)
            for (int x = 120; x < 350; ++x) sphere += isSky(dc->pixel(x, y)) || isGround(dc->pixel(x, y));
        EXPECT_EQ(sphere, 0) << "no sphere";
    }
    for (const char* name : {"pfd-runway.png", "pfd-climb.png"}) {
        SCOPED_TRACE(name);
        auto dc = picture(name);
        ASSERT_TRUE(dc);
        EXPECT_TRUE(isSky(dc->pixel(180, 140)));
        // Left of the centre line: on the runway the FMS has tuned the
        // runway's ILS, whose localizer draws its runway stem there.
        EXPECT_TRUE(isGround(dc->pixel(150, 280)));
        EXPECT_GT(countNear(*dc, SHOWN_MAGENTA, 160, 60, 310, 320), 150) << "the director bars";
    }
    for (const char* name : {"pfd-ils.png", "pfd2-ils.png"}) {
        SCOPED_TRACE(name);
        auto dc = picture(name);
        ASSERT_TRUE(dc);
        EXPECT_TRUE(isSky(dc->pixel(180, 150)));
        EXPECT_TRUE(isGround(dc->pixel(180, 230)));
        EXPECT_GT(countNear(*dc, SHOWN_GREEN, 190, 290, 280, 325), 40) << "the rising runway";
        EXPECT_GT(countNear(*dc, SHOWN_MAGENTA, 385, 150, 409, 230), 20) << "the glide-slope pointer";
        EXPECT_GT(countNear(*dc, SHOWN_WHITE, 338, 265, 370, 345), 25) << "the dial's marks on its left";
        EXPECT_GT(countNear(*dc, SHOWN_MAGENTA, 405, 280, 425, 305), 5) << "the decision height on the dial";
    }
}
