#include <gtest/gtest.h>

#include "systems/RadAlt.h"
#include "tests/fms/RouteRig.h"

namespace {

void selectSpeeds(int v1, int vr, int v2) {
    takeoffData.selectedV1 = v1;
    takeoffData.selectedVr = vr;
    takeoffData.selectedV2 = v2;
    takeoffData.computedV1 = 140;
    takeoffData.computedVr = 145;
    takeoffData.computedV2 = 152;
}

}  // namespace

// Deleting the takeoff speeds: only once one was selected, and the crew is
// told so on the ground unless TAKEOFF REF shows it anyway.
TEST(TakeoffSpeeds, DeletingNeedsASelectedSpeedAndAlertsOffTakeoffRef) {
    RouteRig rig;
    Fms& fms = rig.fms;
    struct Row {
        int v1, vr, v2;
        std::int32_t page;
        float radioAltitude;
        bool deleted;
        bool alert;
        const char* why;
    } rows[] = {
        {0, 0, 0, PAGE_RTE, 0.0f, false, false, "nothing selected: the computed speeds stay"},
        {0, 0, 150, PAGE_RTE, 0.0f, true, true, "V2 alone"},
        {140, 0, 0, PAGE_PERF_INIT, 19.9f, true, true, "V1 alone"},
        {140, 145, 150, PAGE_TAKEOFF_REF, 0.0f, true, false, "TAKEOFF REF shows it"},
        {140, 145, 150, PAGE_RTE, 20.0f, true, false, "in the air: no alert"},
    };
    for (const Row& r : rows) {
        fms.messages.clear();
        fms.msgLight = 0;
        fms.page = r.page;
        rig.aircraft->radAlt()->radioAltitude = r.radioAltitude;
        selectSpeeds(r.v1, r.vr, r.v2);
        fms.deleteTakeoffSpeeds();
        const TakeoffData& t = takeoffData;
        EXPECT_EQ(t.selectedV1 + t.selectedVr + t.selectedV2, r.deleted ? 0 : r.v1 + r.vr + r.v2) << r.why;
        EXPECT_EQ(t.computedV1, r.deleted ? 0 : 140) << r.why;
        EXPECT_EQ(t.computedV2, r.deleted ? 0 : 152) << r.why;
        EXPECT_EQ(rig.message(), r.alert ? "TAKEOFF SPEEDS DELETED" : "") << r.why;
        EXPECT_EQ(fms.isMsgLit(), r.alert) << r.why << ": an alert lights MSG";
    }

}
