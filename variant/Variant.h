#pragma once

#include "variant/AirData.h"
#include "variant/TakeoffTables733.h"
#include "variant/TakeoffTables734.h"
#include "variant/TakeoffTables735.h"

// The values that differ between the three builds. Each build links exactly one
// selection file, so the module's code compiles once.
struct Variant {
    int number;                  // IAircraft::variant
    const char* moduleFileName;  // the module's own file name
    const char* iniFileName;     // preferences file
    const char* logFileName;     // log file
    VariantTable vref;           // VREF by flaps and weight
    FlapPlacards flapPlacards;
    // The air-conditioning panel's temperature indicator follows the
    // seven-position source selector; otherwise it shows the cockpit zone
    // while trim air is on, else the supply duct.
    bool temperatureIndicatorBySource;
    // The pack controls draw this on AC bus 1 (amperes) unless both packs run
    // and one of them runs high.
    float packControlLoad;
    // Flap load relief at flaps 40: above the first speed the flaps stay at
    // the last detent's angle, below the second they go to 40 again (kt).
    double flapLoadReliefSpeed;
    double flapLoadReliefResetSpeed;
    TakeoffTables takeoff;          // takeoff speeds, their corrections and the trim
    ThrustRatingRun thrustRatings;  // the engine ratings the build offers
};

inline constexpr Variant kVariant733{300, "logic733.dll", "733.ini", "733.log", kVref733, kFlapPlacards733And735, false, 5.0f, 158, 153, kTakeoff733, {1, 3}};
inline constexpr Variant kVariant734{400, "logic734.dll", "734.ini", "734.log", kVref734, kFlapPlacards734, true, 0.0f, 162, 157, kTakeoff734, {0, 3}};
inline constexpr Variant kVariant735{500, "logic735.dll", "735.ini", "735.log", kVref735, kFlapPlacards733And735, false, 5.0f, 158, 153, kTakeoff735, {2, 2}};

const Variant& currentVariant();
