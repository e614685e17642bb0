#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "nav/FlightPlan.h"
#include "nav/Waypoint.h"

// A great-circle piece of the route or of a FIX INFO line, degrees.
struct FixSegment {
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    double endLatitude = 0.0;
    double endLongitude = 0.0;
};

// One FIX INFO page's lines as saved ("fixEntry.data.%d", 168 bytes): three
// radial or distance lines and the abeam line (3).
struct FixEntryRecord {
    double radial[4] = {};    // degrees magnetic from the fix
    double distance[4] = {};  // NM from the fix
    std::uint8_t radialEntered[4] = {};
    std::uint8_t distanceEntered[4] = {};
    std::uint8_t crossingFound[4] = {};
    std::uint8_t padding76[4] = {};
    double eta[4] = {};
    double distanceToGo[4] = {};
    std::int32_t altitude[4] = {};
    std::uint8_t abeamRequested = 0;
    std::uint8_t padding161[7] = {};

    bool operator==(const FixEntryRecord&) const = default;
};
static_assert(sizeof(FixEntryRecord) == 168);
static_assert(offsetof(FixEntryRecord, distance) == 32);
static_assert(offsetof(FixEntryRecord, radialEntered) == 64);
static_assert(offsetof(FixEntryRecord, distanceEntered) == 68);
static_assert(offsetof(FixEntryRecord, crossingFound) == 72);
static_assert(offsetof(FixEntryRecord, eta) == 80);
static_assert(offsetof(FixEntryRecord, distanceToGo) == 112);
static_assert(offsetof(FixEntryRecord, altitude) == 144);
static_assert(offsetof(FixEntryRecord, abeamRequested) == 160);

// A reference fix with its lines; an empty identifier means no fix.
struct FixEntry : FixEntryRecord {
    Waypoint fix;
};

// FIX INFO's two entries and the working copy of the active plan that holds
// their crossings.
struct FixInfoData {
    FixEntry entries[2];
    std::int32_t page = 1;
    std::int32_t pageCount = 2;
    FlightPlan plan;
    // Where each line's crossing lies along the active plan (NM from its
    // start, as FIX INFO walks it) when last found; NaN when none. The page
    // counts the distance to go on this, the measure the active plan's
    // lengths and the aircraft's place share: the working plan's own
    // lengths are laid anew around the points put into it.
    double crossingAlong[2][4] = {{NAN, NAN, NAN, NAN}, {NAN, NAN, NAN, NAN}};
};

// NM along a plan before its active leg, as FIX INFO walks it (holds,
// discontinuities and manual legs add nothing).
double fixInfoAlongBeforeActiveLeg(const FlightPlan& plan);
