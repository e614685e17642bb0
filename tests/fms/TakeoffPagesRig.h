#pragma once

#include <cstdio>
#include <string>

#include "core/MathUtil.h"
#include "systems/Adc.h"
#include "tests/fms/PerfPagesRows.h"
#include "tests/fms/RefPagesRig.h"
#include "variant/Variant.h"

// The takeoff pages on the ground in TO with the ratings of a build's engine type,
// the air data at sea level and 15 °C (ours); the
// thrust and takeoff records are global and put back afterwards.
class TakeoffPagesRig : public RefPagesRig {
public:
    explicit TakeoffPagesRig(const Variant& build = kVariant734, int engineType = 0)
        : savedLimits(thrustLimits), savedTakeoff(takeoffData) {
        thrustLimits = ThrustLimits();
        takeoffData.reset();
        thrustLimits.selectEngineRating(engineType, build.thrustRatings);
        thrustLimits.mode = THRUST_MODE_TO;
        thrustLimits.autoMode = 1;
        adc().oat = 15.0f;
        adc().baroAltitude = 0.0f;
        setOnGround(true);
    }
    ~TakeoffPagesRig() {
        thrustLimits = savedLimits;
        takeoffData = savedTakeoff;
    }
    ThrustLimits savedLimits;
    TakeoffData savedTakeoff;
    Adc& adc() { return *aircraft->adc(); }

    std::string pair(const char* format, float value) {
        char text[32];
        std::snprintf(text, sizeof text, format, double(value), double(value));
        return text;
    }
    std::string takeoffN1(bool reduced) {
        float full = 0, selected = 0;
        fms.computeTakeoffN1(full, selected);
        return pair("%5.1f/%5.1f", reduced ? selected : full);
    }
    float maximumAssumed() {
        return thrustLimits.maxAssumedTemperatureTable.lookup(toFloatWithin(adc().baroAltitude),
                                                              toFloatWithin(thrustLimits.oat));
    }
};

