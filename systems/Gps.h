#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IGps.h"

// "737.Nooneknows" "data".
struct GpsRecord {
    float trueTrack = 0;      // degrees
    float magneticTrack = 0;  // degrees
    float groundSpeed = 0;    // kt
    std::uint8_t padding12[4] = {};
    double latitude = 0;  // degrees
    double longitude = 0;
    double altitude = 0;  // metres
    std::uint8_t failed = 0;  // nothing sets it
    std::uint8_t padding41[7] = {};

    bool operator==(const GpsRecord&) const = default;
};
static_assert(sizeof(GpsRecord) == 48);
static_assert(offsetof(GpsRecord, latitude) == 16);
static_assert(offsetof(GpsRecord, altitude) == 32);
static_assert(offsetof(GpsRecord, failed) == 40);

// The aircraft's source of true position, track, ground speed and GPS
// altitude, read from the simulator. Standing still on the ground it reports
// IRS 1's headings as its tracks.
class Gps : public System, public IGps, public GpsRecord {
public:
    explicit Gps(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IGps
    float getTrackA() override;
    float getTrackB() override;
    float getGroundSpeed() override;
    double getLatitude() override;
    double getLongitude() override;
    double getAltitude() override;
    bool isFailed() override;

    AircraftVar trueTrackVar{};
    AircraftVar magneticTrackVar{};
    AircraftVar groundSpeedVar{};
    AircraftVar altitudeVar{};
};
