#pragma once

#include <cstdint>
#include <string>

// A leg's path terminator (its two-letter code in the comment), plus the
// system's own discontinuity code.
enum LegType : std::int32_t {
    LEG_AF = 0,   // arc to fix (DME arc)
    LEG_CA = 1,   // course to altitude
    LEG_CD = 2,   // course to DME distance
    LEG_CF = 3,   // course to fix
    LEG_CI = 4,   // course to intercept
    LEG_CR = 5,   // course to radial
    LEG_DF = 6,   // direct to fix
    LEG_FA = 7,   // fix to altitude
    LEG_FC = 8,   // track from fix for a distance
    LEG_FD = 9,   // track from fix to DME distance
    LEG_FM = 10,  // from fix to manual termination
    LEG_HA = 11,  // hold to altitude
    LEG_HF = 12,  // hold, one circuit, to fix
    LEG_HM = 13,  // hold to manual termination
    LEG_IF = 14,  // initial fix
    LEG_PI = 15,  // procedure turn
    LEG_RF = 16,  // constant-radius arc
    LEG_TF = 17,  // track to fix; every leg the pilot enters
    LEG_VA = 18,  // heading to altitude
    LEG_VD = 19,  // heading to DME distance
    LEG_VI = 20,  // heading to intercept
    LEG_VM = 21,  // heading to manual termination
    LEG_VR = 22,  // heading to radial
    LEG_DS = 23,  // discontinuity
};

// The code of an exact, case-sensitive two-letter text; LEG_TF for any other.
LegType pathTerminatorFromText(const std::string& text);
