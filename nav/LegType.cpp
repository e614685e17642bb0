/*
 * Finds a path terminator's LegType by comparing its text with each code's in turn.
 */
#include "nav/LegType.h"

namespace {
// Indexed by LegType value, from LEG_AF to LEG_DS.
const char* const kTexts[] = {"AF", "CA", "CD", "CF", "CI", "CR", "DF", "FA", "FC", "FD", "FM", "HA",
                              "HF", "HM", "IF", "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR", "DS"};
}

LegType pathTerminatorFromText(const std::string& text) {
    for (int code = LEG_AF; code <= LEG_DS; ++code)
        if (text == kTexts[code]) return static_cast<LegType>(code);
    return LEG_TF;
}
