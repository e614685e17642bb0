#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "nav/FlightPlan.h"
#include "nav/PilotPoint.h"
#include "nav/Waypoint.h"

// The route record's numbers as saved ("%s.data", 72 bytes).
struct RouteStateRecord {
    std::int32_t routePage = 1;      // RTE page
    std::int32_t legsPage = 1;       // RTE LEGS page
    std::int32_t routeDataPage = 1;  // RTE DATA page
    std::int32_t selectedIndex = 0;  // leg or row of the line key being handled
    std::uint8_t routeActive = 0;    // a route has been activated
    std::uint8_t modPending = 0;     // a modification is pending; lights EXEC
    std::uint8_t padding18[6] = {};
    double bearing1 = 0.0;  // degrees, from the first place of a pilot-waypoint entry
    double bearing2 = 0.0;  // degrees, from the second place
    double distance = 0.0;  // NM
    std::int32_t pilotEntryKind = 0;  // 0 none, 2 place/bearing/distance, 3 place-bearing/place-bearing
    std::uint8_t selectingPt1 = 0;
    std::uint8_t selectingPt2 = 0;
    std::uint8_t pilotEntryPending = 0;
    std::uint8_t dirIntcMode = 0;  // LEGS shows DIRECT TO / INTC LEG TO
    std::uint8_t directToSelecting = 0;
    std::uint8_t interceptSelecting = 0;
    std::uint8_t destinationChanged = 0;
    std::uint8_t originChanged = 0;
    std::uint8_t interceptCoursePending = 0;
    std::uint8_t interceptCourseEntered = 0;
    std::uint8_t holdAtMode = 0;  // LEGS shows HOLD AT
    std::uint8_t padding63 = 0;
    std::int32_t progressPage = 1;
    std::int32_t progressPageCount = 2;

    bool operator==(const RouteStateRecord&) const = default;
};
static_assert(sizeof(RouteStateRecord) == 72);
static_assert(offsetof(RouteStateRecord, selectedIndex) == 12);
static_assert(offsetof(RouteStateRecord, routeActive) == 16);
static_assert(offsetof(RouteStateRecord, modPending) == 17);
static_assert(offsetof(RouteStateRecord, bearing1) == 24);
static_assert(offsetof(RouteStateRecord, bearing2) == 32);
static_assert(offsetof(RouteStateRecord, distance) == 40);
static_assert(offsetof(RouteStateRecord, pilotEntryKind) == 48);
static_assert(offsetof(RouteStateRecord, selectingPt1) == 52);
static_assert(offsetof(RouteStateRecord, dirIntcMode) == 55);
static_assert(offsetof(RouteStateRecord, holdAtMode) == 62);
static_assert(offsetof(RouteStateRecord, progressPage) == 64);
static_assert(offsetof(RouteStateRecord, progressPageCount) == 68);

// The route: the active and the modified plan, the pages' positions in
// them and the pilot-waypoint entry in progress.
struct RouteState : RouteStateRecord {
    Waypoint pt1;   // first place of a pilot-waypoint entry
    Waypoint pt2;   // second place
    PilotPoint pp;  // the pilot waypoint being built
    FlightPlan actFpl;
    FlightPlan modFpl;  // every route edit changes this one
    std::string ident1;
    std::string ident2;
    std::string def;       // scratchpad text of the entry in progress
    std::string viaEntry;  // an airway waiting for its TO waypoint

    // The LEGS page's direct-to, intercept and hold-at lines are off.
    void clearLegsModes() { directToSelecting = interceptSelecting = dirIntcMode = holdAtMode = 0; }

    // Page counts of RTE, RTE LEGS and RTE DATA, from the modified plan.
    std::int32_t routePageCount() const;
    std::int32_t legsPageCount() const;
    std::int32_t legDataPageCount() const;
};
