#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/fms/CduRows.h"
#include "tests/fms/RouteRig.h"

// The route pages' tests: a powered FMS on the fixture database (RouteRig),
// the screen rendered as the next tick would, and keys pressed with a
// scratchpad as the pilot typed it.
class RoutePagesFixture : public ::testing::Test {
protected:
    explicit RoutePagesFixture(const std::function<void(TestBed&)>& prepare = nullptr) : rig(prepare) {}

    void render() { fms.renderPage(); }
    void press(std::int32_t key, const std::string& scratchpad) {
        fms.setScratchpad(scratchpad);
        rig.clearMessages();
        fms.pressKey(key);
    }
    void completePerformance() {
        fms.modPerf.zeroFuelWeight = 100000;
        fms.modPerf.reserves = 5000;
        fms.modPerf.costIndex = 30;
        fms.modPerf.cruiseAltitude = 30000;
    }

    // XALP to XBRV over F0 ... F5, 10 NM apart due east, flown with complete
    // data and computed paths: the performance pages show the ACTIVE record.
    void activePerformanceRoute() {
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixes(6);
        completePerformance();
        rig.build().activate().exec();
        ASSERT_FALSE(fms.route.modPending);
        fms.actVnav.computed = fms.modVnav.computed = 1;
    }

    RouteRig rig;
    Fms& fms = rig.fms;
};
