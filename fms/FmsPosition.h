#pragma once

#include <cstddef>
#include <cstdint>

// The FMS's own position and the POS pages' values. The fields from
// lastLatitude to rnp are saved as one block ("posInit").
struct FmsPosition {
    double lastLatitude = 0.0;  // degrees, LAST POS
    double lastLongitude = 0.0;
    double latitude = 0.0;  // degrees, the FMS present position
    double longitude = 0.0;
    double irsSetLatitude = 0.0;  // degrees, the IRS position
    double irsSetLongitude = 0.0;
    double radioLatitude = 0.0;  // degrees, the radio position
    double radioLongitude = 0.0;
    std::uint8_t valid = 0;    // an IRS was in NAV at the last position update
    std::uint8_t gpsSeen = 0;  // the GPS has once reported a position
    std::uint8_t padding66[2] = {};
    std::int32_t posPage = 1;  // POS INIT 1, POS REF 2, POS SHIFT 3
    std::int32_t posPageCount = 3;
    std::uint8_t padding76[4] = {};
    double irsHeading = -1.0;  // SET IRS HDG, -1 when none
    std::uint8_t radioValid = 0;
    std::uint8_t padding89[7] = {};
    double shiftBearing = 0.0;   // degrees
    double shiftDistance = 0.0;  // NM
    std::int32_t shiftSource = 0;  // 0 IRS L, 1 IRS R, 2 radio
    std::uint8_t shiftPending = 0;  // a POS SHIFT waits for EXEC
    std::uint8_t updateComplete = 0;
    std::uint8_t vor1Used = 0;
    std::uint8_t dme1Used = 0;
    std::uint8_t vor2Used = 0;
    std::uint8_t dme2Used = 0;
    std::uint8_t padding122[6] = {};
    double rnp = 0.0;  // NM
    double anp = 0.0;  // NM, not saved
    double trend[16][2] = {};  // the position and 15 predicted ones (latitude, longitude)

    bool operator==(const FmsPosition&) const = default;
};
static_assert(offsetof(FmsPosition, latitude) == 16);
static_assert(offsetof(FmsPosition, irsSetLatitude) == 32);
static_assert(offsetof(FmsPosition, radioLatitude) == 48);
static_assert(offsetof(FmsPosition, valid) == 64);
static_assert(offsetof(FmsPosition, gpsSeen) == 65);
static_assert(offsetof(FmsPosition, posPage) == 68);
static_assert(offsetof(FmsPosition, posPageCount) == 72);
static_assert(offsetof(FmsPosition, irsHeading) == 80);
static_assert(offsetof(FmsPosition, radioValid) == 88);
static_assert(offsetof(FmsPosition, shiftBearing) == 96);
static_assert(offsetof(FmsPosition, shiftDistance) == 104);
static_assert(offsetof(FmsPosition, shiftSource) == 112);
static_assert(offsetof(FmsPosition, shiftPending) == 116);
static_assert(offsetof(FmsPosition, updateComplete) == 117);
static_assert(offsetof(FmsPosition, vor1Used) == 118);
static_assert(offsetof(FmsPosition, dme2Used) == 121);
static_assert(offsetof(FmsPosition, rnp) == 128);
static_assert(offsetof(FmsPosition, anp) == 136);
static_assert(offsetof(FmsPosition, trend) == 144);

inline constexpr std::size_t FMS_POSITION_SAVED_SIZE = 136;
