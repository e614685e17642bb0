#pragma once
// The ILS 05 of flight.sql's XTAL (ITAL, 109.90) tuned as a crew tunes it.
#include <cstdio>
#include <string>

#include "module/Aircraft.h"
#include "systems/Radio.h"

// Scenario lines that turn a receiver's standby window from where it stands
// to ITAL's 109.90, transfer it and set the course to the localizer's 046:
// from the transfer on the receiver is the crew's, no longer the FMS's to tune.
inline std::string ilsTunedByTheCrew(Aircraft* aircraft, int receiver) {
    const Radio::Half& half = receiver == 1 ? aircraft->radio()->half1 : aircraft->radio()->half2;
    int mhz = 0, khz = 0;
    std::sscanf(half.navStandbyText.c_str(), "%d.%d", &mhz, &khz);
    const std::string radio = "call radio" + std::to_string(receiver);
    return radio + " adjustNavStandbyFrequency " + std::to_string(109 - mhz) + " " + std::to_string(900 - khz * 10) +
           "\nrun 0.2\n" + radio + " transferNavFrequencies\n" + radio + " adjustCourse " +
           std::to_string(46 - half.course) + "\nrun 0.2\n";
}
