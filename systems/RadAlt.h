#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "systems/IRadAlt.h"

// "737.RadAlt" "data".
struct RadAltRecord {
    float radioAltitude = 0;       // ft
    float lastSampleAltitude = 0;  // ft, at the last closure-rate sample
    std::uint8_t captainPowered = 0;
    std::uint8_t firstOfficerPowered = 0;
    std::uint8_t failed = 0;  // not both indicators powered
    std::uint8_t padding11 = 0;
    float closureRate = 0;  // ft/min of descent, halved
    float previousClosureRate = 0;
    std::uint32_t lastSampleTime = 0;  // module time
    std::uint8_t reserved[2] = {};
    std::uint8_t padding26[2] = {};

    bool operator==(const RadAltRecord&) const = default;
};
static_assert(sizeof(RadAltRecord) == 28);
static_assert(offsetof(RadAltRecord, captainPowered) == 8);
static_assert(offsetof(RadAltRecord, closureRate) == 12);
static_assert(offsetof(RadAltRecord, lastSampleTime) == 20);
static_assert(offsetof(RadAltRecord, reserved) == 24);

// The radio altimeter: the height above the ground at the antenna, the value
// its indicators show, and a closure rate sampled every two seconds.
class RadAlt : public System, public IRadAlt, public RadAltRecord {
public:
    explicit RadAlt(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IRadAlt
    float getAltitude() override;
    std::int32_t getDisplayedAltitude() override;
    bool isCaptainPowered() override;
    bool isFirstOfficerPowered() override;

    float antennaOffset = 8.5f;  // ft
    bool started = false;
};
