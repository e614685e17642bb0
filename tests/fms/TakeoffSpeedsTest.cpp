#include <gtest/gtest.h>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "tests/support/TestBed.h"

namespace {

struct Case {
    std::int32_t v1, vr, v2;
    std::int32_t page;
    bool deleted;  // selected and computed speeds gone
    bool message;
};

void run(TestBed& bed, const Case& c) {
    Fms& fms = *bed.aircraft()->fms();
    fms.messages.clear();
    takeoffData.selectedV1 = c.v1;
    takeoffData.selectedVr = c.vr;
    takeoffData.selectedV2 = c.v2;
    takeoffData.computedV1 = 141;
    takeoffData.computedVr = 146;
    takeoffData.computedV2 = 151;
    fms.page = c.page;
    fms.deleteTakeoffSpeeds();
    SCOPED_TRACE(testing::Message() << c.v1 << "/" << c.vr << "/" << c.v2 << " page " << c.page);
    const TakeoffData& t = takeoffData;
    if (c.deleted) {
        EXPECT_EQ(t.selectedV1 | t.selectedVr | t.selectedV2, 0);
        EXPECT_EQ(t.computedV1 | t.computedVr | t.computedV2, 0);
    } else {
        EXPECT_EQ(t.selectedV1, c.v1);
        EXPECT_EQ(t.computedV1, 141);
        EXPECT_EQ(t.computedV2, 151);
    }
    ASSERT_EQ(fms.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
        EXPECT_EQ(fms.messages.back().text, "TAKEOFF SPEEDS DELETED");
        EXPECT_EQ(fms.messages.back().kind, MESSAGE_ALERT);
    }
}

}  // namespace

TEST(TakeoffSpeeds, DeletingClearsThemAndTellsTheCrewOnTheGroundOffTakeoffRef) {
    {
        TestBed bed;
        bed.groundPowerConnected().start();
        ASSERT_LT(radioAltitude(g_aircraft), 20.0f);
        const Case cases[] = {
            {0, 0, 0, PAGE_RTE, false, false},  // nothing selected: computed speeds stay
            {140, 0, 0, PAGE_RTE, true, true},
            {0, 0, 150, PAGE_TAKEOFF_REF, true, false},  // the page shows it
        };
        for (const Case& c : cases) run(bed, c);
    }
    TestBed bed;
    bed.inAir(250, 3000).start().runFor(1);
    ASSERT_GT(radioAltitude(g_aircraft), 20.0f);
    run(bed, {140, 145, 150, PAGE_RTE, true, false});
}
