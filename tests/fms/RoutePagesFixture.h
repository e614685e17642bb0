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

    RouteRig rig;
    Fms& fms = rig.fms;
};
