// host/scenarios/ehsi.scn run through simhost: every picture it writes is
// there, and a few of its pixels (never anti-aliased text) say the display
// shows the mode it was set to.
#include <gtest/gtest.h>

#include "tests/support/ScenarioPictures.h"

using platform::gfx::ARGB;

namespace {

class EhsiFlight : public ScenarioPictureTest<EhsiFlight> {
public:
    static constexpr const char* SCENARIO = "ehsi.scn";
};

constexpr ARGB EHSI_YELLOW = 0xFFFFFF00, EHSI_MAGENTA = 0xFFFF00FF, EHSI_GREEN = 0xFF28FF7F, EHSI_WHITE = 0xFFF5F5F5;

}  // namespace

// Aligning: the yellow frame of the "HDG" flag in the box, no rose.
TEST_F(EhsiFlight, FlagWhileAligning) {
    auto dc = picture("ehsi-aligning.png");
    ASSERT_TRUE(dc);
    EXPECT_GT(countNear(*dc, EHSI_YELLOW, 200, 10, 262, 40), 60) << "the flag and its frame";
    EXPECT_LT(countNear(*dc, EHSI_WHITE, 30, 60, 200, 130), 10) << "no rose ticks";
}

// The arc modes: the rose's ticks below the box; the maps' and EXP VOR's own marks.
TEST_F(EhsiFlight, ArcModes) {
    for (const char* name : {"ehsi-map.png", "ehsi-exp-nav.png", "ehsi-exp-vor.png", "ehsi-plan.png", "ehsi2-map.png"}) {
        SCOPED_TRACE(name);
        auto dc = picture(name);
        ASSERT_TRUE(dc);
        EXPECT_GT(countNear(*dc, EHSI_WHITE, 30, 60, 200, 130), 30) << "the rose's ticks";
        EXPECT_GT(countNear(*dc, EHSI_GREEN, 150, 20, 200, 45), 20) << "the box's label";
    }
    auto plan = picture("ehsi-plan.png");
    EXPECT_GT(countNear(*plan, EHSI_GREEN, 425, 310, 436, 392), 60) << "PLAN's north arrow";
    auto vor = picture("ehsi-exp-vor.png");
    EXPECT_GT(countNear(*vor, EHSI_MAGENTA, 220, 335, 240, 375), 20) << "the course pointer on course 090";
    EXPECT_GT(countNear(*vor, EHSI_MAGENTA, 380, 320, 410, 360), 20) << "the glide-slope pointer";
}

// The full and centred roses: ticks all round the centre.
TEST_F(EhsiFlight, FullAndCentredRoses) {
    struct Rose {
        const char* name;
        int cy, r;
    };
    for (const Rose& rose : {Rose{"ehsi-full-nav.png", 270, 136}, Rose{"ehsi-full-vor.png", 270, 136},
                             Rose{"ehsi-ctr-map.png", 300, 158}}) {
        SCOPED_TRACE(rose.name);
        auto dc = picture(rose.name);
        ASSERT_TRUE(dc);
        // Below the centre, where the heading box and texts are not.
        EXPECT_GT(countNear(*dc, EHSI_WHITE, 230 - rose.r, rose.cy + 40, 230 + rose.r + 1, rose.cy + rose.r + 1), 150);
    }
    auto vor = picture("ehsi-full-vor.png");
    EXPECT_GT(countNear(*vor, EHSI_MAGENTA, 380, 230, 410, 320), 20) << "the glide-slope pointer";
}

// The route typed on the CDU: magenta on MAP round the course reversal at
// RINKA, and in PLAN, stepped to CUMOL, along KOR, CUMOL and BEREK.
TEST_F(EhsiFlight, RouteOnTheMaps) {
    auto map = picture("ehsi-map.png");
    ASSERT_TRUE(map);
    EXPECT_GT(countNear(*map, EHSI_MAGENTA, 330, 380, 430, 445), 40) << "the course reversal";
    auto plan = picture("ehsi-plan.png");
    ASSERT_TRUE(plan);
    EXPECT_GT(countNear(*plan, EHSI_MAGENTA, 120, 220, 400, 330), 100) << "the legs around the centre";
    EXPECT_GT(countNear(*plan, EHSI_WHITE, 218, 258, 242, 282), 20) << "CUMOL's star at the centre";
}
