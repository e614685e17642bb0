// RTE HOLD: the holds of the modified plan ahead, one a page: fix, radial,
// inbound course and turn, leg time or distance, constraint, fix ETA and the
// exit.
#include <cmath>

#include "core/MathUtil.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/RoutePageLines.h"
#include "module/ModuleGlobals.h"

namespace {

// The hold speed a leg time is worked out at when the leg gives none.
constexpr double HOLD_PAGE_DEFAULT_SPEED = 230.0;  // kt
// A hold constrained at or above this altitude flies longer legs.
constexpr std::int32_t LONG_LEG_ALTITUDE = 14000;  // ft

double defaultLegTime(const FlightPlanLeg& leg) { return leg.vnav.altitude < LONG_LEG_ALTITUDE ? 1.0 : 1.5; }

}  // namespace

// The hold list is not saved and goes stale when LEGS deletes a hold: the
// page reads it only when its page names a hold leg of the modified plan;
// otherwise the list is collected again. False when the plan has no hold,
// and then RTE LEGS opens in HOLD AT mode, as the HOLD key does.
bool Fms::holdListCurrent() {
    const FlightPlan& plan = route.modFpl;
    auto names = [&] {
        const std::int32_t page = holdList.page;
        if (holdList.count <= 0 || page < 1 || page > holdList.count ||
            page > static_cast<std::int32_t>(holdList.indices.size()))
            return false;
        const std::int32_t index = holdList.indices[page - 1];
        return index >= 0 && index < plan.legCount() && plan.legs[index].isHold();
    };
    if (names()) return true;
    const std::int32_t page = holdList.page;
    holdList.collect(plan);
    holdList.page = keptPage(page, holdList.count);
    if (holdList.count > 0) return true;
    showPage(PAGE_RTE_LEGS, 1);
    route.holdAtMode = 1;
    return false;
}

void Fms::renderHoldPage() {
    if (!holdListCurrent()) return renderLegsPage();
    RouteState& r = route;
    const FlightPlan& plan = r.modFpl;
    const std::int32_t index = holdList.indices[holdList.page - 1];
    const FlightPlanLeg& leg = plan.legs[index];
    const HoldRecord& hold = leg.holding;
    const bool magnetic = magneticReference();
    const double inbound = magnetic ? hold.inboundCourseMag : hold.inboundCourse;
    auto highlight = [&](bool entered) -> std::uint8_t { return entered && r.modPending ? 1 : 0; };

    putTitle("RTE   HOLD");
    if (r.modPending)
        putText(0, 2, "MOD", CDU_LARGE, 1);
    else if (r.routeActive && r.actFpl.activeLegIndex == index)
        putText(0, 2, "ACT", CDU_LARGE, 0);
    putPageNumber(holdList.page, holdList.count);

    putText(1, 1, "FIX", CDU_SMALL, 0);
    putTextRight(1, CDU_COLUMNS, "SDP/TGT ALT", CDU_SMALL, 0);
    putText(2, 0, leg.wpt.ident, CDU_LARGE, 0);
    formatHoldConstraint(1, leg);

    putText(3, 1, "QUAD/RADIAL", CDU_SMALL, 0);
    putTextRight(3, CDU_COLUMNS, "FIX ETA", CDU_SMALL, 0);
    if (hold.radialGiven) {
        const double radial = normalize360(inbound + 180.0);
        putText(4, 0, parser.formatCompassPoint(radial) + "/", CDU_LARGE, 0);
        putText(4, 3, parser.formatCourse(radial, !magnetic), CDU_LARGE, highlight(hold.courseEntered));
    } else {
        putText(4, 0, "--/---", CDU_SMALL, 0);
    }
    // The ETA is the leg's predicted time at the fix; -1 until predicted.
    const double eta = plan.arrivalTime(index);
    if (modPerf.isDataComplete() && std::isfinite(eta) && eta >= 0.0) {
        putTextRight(4, 23, parser.formatZuluTenths(eta), CDU_LARGE, 0);
        putTextRight(4, CDU_COLUMNS, "Z", CDU_SMALL, 0);
    }

    putText(5, 1, "INBD CRS/DIR", CDU_SMALL, 0);
    putTextRight(5, CDU_COLUMNS, "EFC TIME", CDU_SMALL, 0);
    putText(6, 0, parser.formatCourse(inbound, !magnetic), hold.courseEntered ? CDU_LARGE : CDU_SMALL, 0);
    putText(6, 4, "/", CDU_LARGE, 0);
    putText(6, 5, parser.formatTurnDirection(hold.rightTurns != 0) + " TURN", CDU_LARGE,
            highlight(hold.directionEntered));
    putTextRight(6, CDU_COLUMNS, "----Z", CDU_SMALL, 0);

    putText(7, 1, "LEG TIME", CDU_SMALL, 0);
    putTextRight(7, CDU_COLUMNS, "HOLD AVAIL", CDU_SMALL, 0);
    putText(9, 1, "LEG DIST", CDU_SMALL, 0);
    putTextRight(9, CDU_COLUMNS, "BEST SPEED", CDU_SMALL, 0);
    const std::uint8_t legSize = hold.legEntered ? CDU_LARGE : CDU_SMALL;
    if (hold.timed) {
        const std::string time = parser.formatDistanceShort(hold.legTime);
        putText(8, 0, time, legSize, 0);
        putText(8, static_cast<int>(time.size()), "MIN", CDU_SMALL, 0);
        putText(10, 0, "--.-NM", CDU_SMALL, 0);
    } else {
        putText(8, 0, "-.-", CDU_SMALL, 0);
        const std::string distance = parser.formatDistanceShort(hold.legLength);
        putText(10, 0, distance, legSize, 0);
        putText(10, static_cast<int>(distance.size()), "NM", CDU_SMALL, 0);
    }
    putTextRight(10, 22, "230", CDU_LARGE, 0);
    putTextRight(10, CDU_COLUMNS, "KT", CDU_SMALL, 0);

    putText(11, 0, DASH_LINE, CDU_LARGE, 0);
    putLeftPrompt(r.modPending ? "ERASE" : "NEXT HOLD", 12);
    if (plan.activeLegIndex == index) {
        if (hold.exitArmed)
            putTextRight(12, CDU_COLUMNS, "EXIT ARMED", CDU_LARGE, r.routeActive && !r.modPending ? 1 : 0);
        else
            putRightPrompt("EXIT HOLD", 12);
    }
}

bool Fms::handleHoldPageKey(std::int32_t key) {
    if (!holdListCurrent()) return false;
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const std::int32_t index = holdList.indices[holdList.page - 1];
    FlightPlanLeg& leg = plan.legs[index];
    HoldRecord& hold = leg.holding;
    const double variation = leg.wpt.magneticVariation;
    const bool deleting = isScratchpadDelete();
    // Every change: the racetrack and the plan again, and EXEC once active.
    auto changed = [&] {
        scratchpad.clear();
        // The turns stay as laid for the speed the hold is flown at: the
        // plan lays them again where the aircraft is not in this hold.
        if (hold.radius > 0.0)
            hold.layRacetrack(leg.wpt.latitude, leg.wpt.longitude, leg.course);
        else
            hold.computeGeometry(leg.wpt.latitude, leg.wpt.longitude, leg.course);
        plan.recomputeGeometry();
        r.modPending = r.routeActive;
        return true;
    };
    auto invalid = [&] {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    };
    auto ownCourse = [&] {
        hold.inboundCourse = leg.course;
        hold.inboundCourseMag = leg.magneticCourse();
        hold.courseEntered = 0;
    };
    // An entered course is magnetic with the magnetic reference, else true.
    auto setInbound = [&](double course) {
        course = normalize360(course);
        if (magneticReference()) {
            hold.inboundCourseMag = course;
            hold.inboundCourse = normalize360(course + variation);
        } else {
            hold.inboundCourse = course;
            hold.inboundCourseMag = normalize360(course - variation);
        }
        hold.courseEntered = 1;
    };
    auto makeTimed = [&] {
        hold.timed = 1;
        hold.legTime = defaultLegTime(leg);
        hold.legEntered = 0;
    };

    switch (key) {
        case KEY_1L + 1: {  // QUAD/RADIAL
            if (scratchpad.empty()) return false;
            if (deleting) {
                if (hold.radialGiven) ownCourse();
                return changed();
            }
            double radial = 0.0;
            if (!parser.parseCourse(scratchpad, radial)) return invalid();
            setInbound(radial + 180.0);
            hold.radialGiven = 1;
            return changed();
        }
        case KEY_1L + 2: {  // INBD CRS/DIR
            if (scratchpad.empty()) return false;
            if (deleting) {
                ownCourse();
                hold.rightTurns = 1;
                hold.directionEntered = 0;
                return changed();
            }
            double course = 0.0;
            bool courseEntered = false, turnRight = true, turnEntered = false;
            if (!parser.parseCourseTurn(scratchpad, course, courseEntered, turnRight, turnEntered)) return invalid();
            if (courseEntered) setInbound(course);
            if (turnEntered) {
                hold.rightTurns = turnRight ? 1 : 0;
                hold.directionEntered = 1;
            }
            return changed();
        }
        case KEY_1L + 3: {  // LEG TIME
            if (scratchpad.empty()) return false;
            if (deleting) {
                makeTimed();
                return changed();
            }
            double minutes = 0.0;
            if (!parser.parseHoldLegTime(scratchpad, minutes)) return invalid();
            hold.legTime = minutes;
            hold.timed = hold.legEntered = 1;
            return changed();
        }
        case KEY_1L + 4: {  // LEG DIST
            if (scratchpad.empty()) return false;
            if (deleting) {
                if (hold.timed) {
                    scratchpad.clear();
                    return true;
                }
                makeTimed();
                return changed();
            }
            double distance = 0.0;
            if (!parser.parseDecimal1to20(scratchpad, distance)) return invalid();
            // A damaged flight may carry a hold speed of 0 or below.
            const double speed = hold.speed > 0.0 ? hold.speed : HOLD_PAGE_DEFAULT_SPEED;
            hold.legLength = distance;
            hold.legTime = distance / speed * 60.0;
            hold.timed = 0;
            hold.legEntered = 1;
            return changed();
        }
        case KEY_1R: {  // SPD/ALT
            if (scratchpad.empty()) return false;
            if (deleting) {
                leg.vnav.init();
                hold.speedEntered = 0;
            } else {
                std::int32_t speed = 0, altitude = 0;
                if (!parser.parseSpeedAltitude(scratchpad, speed, altitude)) return invalid();
                if (speed != 0) {
                    leg.vnav.speed = speed;
                    leg.vnav.speedValid = 1;
                    hold.speedEntered = 1;
                }
                if (altitude != 0) {
                    leg.vnav.altitude = altitude;
                    leg.vnav.altitudeValid = 1;
                    leg.vnav.altitudeType = ALTITUDE_AT;
                }
            }
            plan.propagateAltitudeConstraints();
            plan.changed = 1;
            return changed();
        }
        case KEY_1L + 5:
            if (r.modPending) {
                eraseModification();
                holdList.collect(plan);
                if (holdList.count > 0) {
                    showPage(PAGE_RTE_HOLD, 1);
                } else {
                    showPage(PAGE_RTE_LEGS, 1);
                }
            } else {
                showPage(PAGE_RTE_LEGS, 1);
                r.holdAtMode = 1;
            }
            return true;
        case KEY_1R + 5:
            if (plan.activeLegIndex == index && !hold.exitArmed) {
                hold.exitArmed = 1;
                // The exit turn onto the next leg laid after the inbound side.
                plan.recomputeGeometry();
                r.modPending = r.routeActive;
            }
            return true;
        default: return handleExecOrPaging(key, holdList.page, holdList.count, r.modPending);
    }
}
