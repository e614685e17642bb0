#include <gtest/gtest.h>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "tests/support/TestBed.h"

// A runway or SID chosen in the air deletes the takeoff speeds without
// telling the crew: they no longer matter.
TEST(TakeoffSpeeds, InTheAirTheyGoWithoutAnAlert) {
    TestBed bed;
    bed.inAir(250, 3000).start().runFor(1);
    ASSERT_GT(radioAltitude(g_aircraft), 20.0f);
    Fms& fms = *bed.aircraft()->fms();
    fms.messages.clear();
    fms.page = PAGE_RTE;
    takeoffData.selectedV1 = 140;
    takeoffData.computedV1 = 141;
    fms.deleteTakeoffSpeeds();
    EXPECT_EQ(takeoffData.selectedV1, 0);
    EXPECT_EQ(takeoffData.computedV1, 0);
    EXPECT_TRUE(fms.messages.empty());
}
