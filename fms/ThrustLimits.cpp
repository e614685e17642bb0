#include "fms/ThrustLimits.h"

#include "fms/Fms.h"

void ThrustLimits::selectEngineRating(std::int32_t) {}

const char* ThrustLimits::modeLabel() const {
    switch (mode) {
        case THRUST_MODE_TO: return takeoffDerate != 0 ? "R-TO " : "  TO ";
        case THRUST_MODE_CLB: return climbDerate != 0 ? "R-CLB" : " CLB ";
        case THRUST_MODE_CRZ: return " CRZ ";
        case THRUST_MODE_GA: return " G/A ";
        case THRUST_MODE_CON: return " CON ";
        default: return " --- ";
    }
}

void Fms::updateThrustMode() {}

void Fms::updateN1Limit() {}
