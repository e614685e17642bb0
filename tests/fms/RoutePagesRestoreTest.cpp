#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "tests/fms/CduRows.h"
#include "tests/fms/RouteRig.h"

// Flights saved on the route pages come back on the page they were saved
// on: the lists those pages read are not saved, and page numbers of older
// or damaged flights may stand at 0.
namespace {

class RoutePagesRestore : public ::testing::Test {
protected:
    // The FMS's state saved and loaded into a new FMS, as at a module's first
    // tick with power; damage edits the saved blocks first.
    Fms& restore(const std::function<void(host::FlightDocument&)>& damage = nullptr) {
        host::FlightDocument doc;
        FlightFileContext context{};
        doc.bind(context);
        rig.fms.saveState(&context);
        if (damage) damage(doc);
        Fms& restored = rig.freshFms();
        restored.loadState(&context);
        restored.readSettings(rig.aircraft);
        rig.tick();
        return restored;
    }
    // Puts a 32-bit value into a saved block (hex text) at a byte offset.
    static void putInt(host::FlightDocument& doc, const std::string& key, std::size_t offset, std::int32_t value) {
        std::string hex = doc.value("FMC", key);
        static const char digits[] = "0123456789abcdef";
        unsigned char bytes[4];
        std::memcpy(bytes, &value, 4);
        for (int i = 0; i < 4; ++i) {
            hex[2 * (offset + i)] = digits[bytes[i] >> 4];
            hex[2 * (offset + i) + 1] = digits[bytes[i] & 15];
        }
        doc.set("FMC", key, hex);
    }

    RouteRig rig;
};

}  // namespace

TEST_F(RoutePagesRestore, OnRteHoldTheHoldListIsCollectedAgain) {
    rig.build().origin("XALP").destination("XBRV");
    rig.appendFixes(4);
    rig.fms.setScratchpad("F2");
    ASSERT_TRUE(rig.fms.enterHoldAt());
    ASSERT_EQ(rig.fms.page, PAGE_RTE_HOLD);

    Fms& fms = restore();
    EXPECT_EQ(fms.page, PAGE_RTE_HOLD);
    EXPECT_EQ(fms.holdList.count, 1);
    EXPECT_EQ(screenText(0), "      RTE   HOLD    1/1");
    EXPECT_EQ(screenText(2).substr(0, 2), "F2");
    fms.setScratchpad("2.0");
    fms.pressKey(KEY_1L + 3);
    EXPECT_DOUBLE_EQ(fms.route.modFpl.legs[3].holding.legTime, 2.0);
}

TEST_F(RoutePagesRestore, OnDeparturesAPageZeroBecomesOne) {
    rig.basicRoute();
    rig.fms.pressKey(KEY_DEP_ARR);
    rig.fms.pressKey(KEY_1L);
    ASSERT_EQ(rig.fms.page, PAGE_DEPARTURES);

    // The page number is block 4's third word (offset 6 after its four flags and padding).
    Fms& fms = restore([](host::FlightDocument& doc) {
        putInt(doc, "perfInit.data4", 6, 0);
        putInt(doc, "perfInit.data4", 14, 0);  // the arrivals page
    });
    EXPECT_EQ(fms.page, PAGE_DEPARTURES);
    EXPECT_EQ(fms.modPerf.departuresPage, 1);
    EXPECT_EQ(fms.modPerf.arrivalsPage, 1);
    EXPECT_EQ(screenText(0), "   XALP DEPARTURES  1/1");
    EXPECT_EQ(screenText(2), "ADL2B                09L");
    fms.pressKey(KEY_1L);
    EXPECT_EQ(fms.modPerf.sid, "ADL2B") << "line 1 of page 1 is the first SID";
}

TEST_F(RoutePagesRestore, OnRteDataWithEveryLegFlown) {
    rig.basicRoute().activate().exec();
    rig.mod().activeLegIndex = rig.act().activeLegIndex = rig.mod().legCount();
    rig.fms.showPage(PAGE_RTE_DATA, 1);

    Fms& fms = restore([](host::FlightDocument& doc) { putInt(doc, "route.data", 8, 0); });
    EXPECT_EQ(fms.page, PAGE_RTE_DATA);
    EXPECT_EQ(fms.route.routeDataPage, 1);
    EXPECT_EQ(screenText(0), "      RTE   DATA    1/0");
    EXPECT_EQ(screenText(2), "") << "no leg ahead to show";
    fms.setScratchpad("");
    fms.pressKey(KEY_1L);
    EXPECT_EQ(fms.scratchpad, "");
}
