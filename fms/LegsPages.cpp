// RTE LEGS and RTE DATA: the modified plan from its active leg on, five legs
// a page, with course, distance, fix and constraint (LEGS) or ETA and wind
// (RTE DATA); the LEGS page's HOLD AT, DIRECT TO / INTC LEG TO, intercept
// course, PLAN-mode STEP and ACTIVATE lines.
#include <cmath>
#include <cstdio>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/RoutePageLines.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesEhsi.h"

namespace {

// The ehsi1Mode value for which the LEGS page behaves as PLAN mode. In that mode the page shows
// the MAP CTR / STEP prompts and the <CTR> marker, and 6R steps the map centre.
constexpr int EHSI_MODE_PLAN = 6;

bool isPlanMode() { return ehsi1Mode(g_aircraft) == EHSI_MODE_PLAN; }

// The leg on line 1-5 of a page, counted from the active leg.
int lineLeg(const FlightPlan& plan, std::int32_t page, int line) {
    return activeIndex(plan) + LINES_PER_PAGE * (page - 1) + line - 1;
}

// The distance on a LEGS label row belongs to legs that run between two fixes.
bool showsDistance(const FlightPlanLeg& leg) {
    const std::int32_t type = leg.trmLeg.legType;
    // Arc legs get an ARC label, holds get HOLD AT and LEG_PI gets PROC TURN, so none of these,
    // nor a manual termination, gets an NM figure.
    return type != LEG_AF && !leg.isHold() && !leg.isManualTermination() && type != LEG_PI;
}

}  // namespace

// ---- RTE LEGS ---------------------------------------------------------------

void Fms::renderLegsPage() {
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const std::int32_t count = r.legsPageCount();
    // The stored page is passed through keptPage against the current page count before anything on
    // the page is placed by it.
    r.legsPage = keptPage(r.legsPage, count);
    const std::int32_t p = r.legsPage;
    const bool planMode = isPlanMode();
    const bool magnetic = magneticReference();
    const int active = activeIndex(plan);
    const int ahead = legsAheadOf(plan);
    auto course = [&](const FlightPlanLeg& leg) {
        // The flag passed to formatCourse is set exactly when the true course is shown rather than
        // the magnetic one.
        return parser.formatCourse(magnetic ? leg.magneticCourse() : leg.course, !magnetic);
    };

    putTitle("RTE   LEGS");
    putPageNumber(p, count);
    putText(11, 0, DASH_LINE, CDU_LARGE, 0);
    if (planMode) {
        const int first = LINES_PER_PAGE * (p - 1);
        // Rendering moves the PLAN centre onto the page shown: on page 2 (first 5), an offset of
        // 12 lies outside 5..9, so the search restarts at 5 and the <CTR> marker can appear on
        // this page.
        if (plan.nextActiveOffset < first || plan.nextActiveOffset >= first + LINES_PER_PAGE)
            plan.findNextActiveLeg(first);
    }
    putRouteStatus();

    // Bottom lines.
    if (r.holdAtMode) {
        putText(11, 8, "HOLD AT", CDU_SMALL, 0);
        putText(12, 0, FIVE_BOXES, CDU_LARGE, 0);
        // The PPOS prompt appears under the same condition, empty scratchpad and airborne, that
        // lets 6R create the present-position waypoint.
        if (scratchpad.empty() && !isOnGround(g_aircraft)) putRightPrompt("PPOS", 12);
    } else if (r.dirIntcMode) {
        putText(11, 0, " DIRECT TO", CDU_SMALL, 0);
        putTextRight(11, CDU_COLUMNS, "INTC LEG", CDU_SMALL, 0);
        putText(12, 0, FIVE_BOXES, CDU_LARGE, 0);
        putTextRight(12, CDU_COLUMNS, FIVE_BOXES, CDU_LARGE, 0);
        putTextRight(12, 18, "TO", CDU_SMALL, 0);
    } else {
        // While a modification is pending, ERASE takes the left prompt in place of the RNP/ACTUAL
        // readout.
        if (r.modPending) {
            putLeftPrompt("ERASE", 12);
        } else if (fmsPosition.valid) {
            putText(11, 0, " RNP/ACTUAL", CDU_SMALL, 0);
            putText(12, 0, parser.formatRnpActual(fmsPosition.rnp, fmsPosition.anp), CDU_SMALL, 0);
        }
        const FlightPlanLeg* activeLeg = active < plan.legCount() ? &plan.legs[active] : nullptr;
        // Intercept editing needs a pending modification, at least one leg ahead and an active leg
        // that exists.
        const bool editing = r.modPending && ahead > 0 && activeLeg;
        if (planMode) {
            putTextRight(11, CDU_COLUMNS, " MAP CTR", CDU_SMALL, 0);
            putRightPrompt("STEP", 12);
        } else if (editing && activeLeg->pathMode == PATH_DIRECT) {
            putRightPrompt("", 12);
            putTextRight(12, 23, course(*activeLeg), CDU_SMALL, 0);
            putTextRight(11, CDU_COLUMNS, "INTC CRS", CDU_SMALL, 0);
        } else if (editing && activeLeg->pathMode == PATH_INTERCEPT) {
            // Dashes while an intercept course is awaited; an entered course is drawn large and an
            // adopted one small.
            if (r.interceptCoursePending)
                putTextRight(12, CDU_COLUMNS, "---", CDU_LARGE, 0);
            else
                putTextRight(12, CDU_COLUMNS, course(*activeLeg), r.interceptCourseEntered ? CDU_LARGE : CDU_SMALL,
                             0);
            putTextRight(11, CDU_COLUMNS, "INTC CRS", CDU_SMALL, 0);
        } else if (!r.routeActive && hasEndsAndLegs(plan)) {
            putRightPrompt("ACTIVATE", 12);
        } else if (hasEndsAndLegs(plan) && r.legDataPageCount() >= p) {
            putRightPrompt("RTE DATA", 12);
        }
    }

    if (!hasBothEnds(plan)) return;
    for (int line = 1; line <= LINES_PER_PAGE; ++line) {
        const int relative = LINES_PER_PAGE * (p - 1) + line - 1;
        // Lines run through relative == ahead inclusive, so one line past the legs ahead is drawn;
        // when its index equals legCount it shows the dashed end line.
        if (relative > ahead) break;
        const int i = active + relative;
        const int label = labelRow(line), data = label + 1;
        if (i == plan.legCount()) {
            putText(data, 0, "-----", CDU_LARGE, 0);
            continue;
        }
        const FlightPlanLeg& leg = plan.legs[i];
        // A discontinuity has no fix, so its line gets THEN and boxes instead of a course,
        // distance or ident.
        if (leg.isDiscontinuity()) {
            putText(label, 1, "THEN", CDU_SMALL, 0);
            putText(data, 0, FIVE_BOXES, CDU_LARGE, 0);
            continue;
        }
        const std::int32_t type = leg.trmLeg.legType;
        // A leg after a discontinuity gets the banner in place of its course and distance; i > 0
        // keeps the look-back inside the array.
        if (i > 0 && plan.legs[i - 1].isDiscontinuity()) {
            putText(label, 0, "-- ROUTE DISCONTINUITY -", CDU_SMALL, 0);
        } else {
            if (type == LEG_AF) {
                // Label reads distance, ARC and the turn side, R for TURN_RIGHT and L for anything
                // else.
                putText(label, 1,
                        parser.formatDistanceLeft(leg.trmLeg.navaidDistance) + " ARC " +
                            (leg.trmLeg.turnDirection == TURN_RIGHT ? "R" : "L"),
                        CDU_SMALL, 0);
            } else if (leg.isHold()) {
                putText(label, 1, "HOLD AT", CDU_SMALL, 0);
            } else if (type == LEG_PI) {
                putText(label, 1, "PROC TURN", CDU_SMALL, 0);
            } else {
                putText(label, 1, course(leg), CDU_SMALL, 0);
                if (leg.isHeadingLeg()) putText(label, 5, "HDG", CDU_SMALL, 0);
            }
            if (showsDistance(leg)) {
                // Only the first line of an active, unmodified plan with computed LNAV shows the
                // distance left from the aircraft. Every other line shows the fix-to-fix distance.
                const bool toGo = relative == 0 && lnavState.computed && r.routeActive && !r.modPending;
                // A bypassed leg is as long as its stretch of the way laid; the
                // page shows how far apart its fixes are.
                const double distance = toGo ? pathDistanceToGo(plan) : plan.fixToFixDistance(i);
                putTextRight(label, 15, parser.formatDistanceShort(distance) + "NM", CDU_SMALL, 0);
            }
        }
        const bool activeWaypoint = relative == 0 && r.routeActive && !r.modPending;
        // Attribute 1 highlights the active waypoint, under the same conditions as the distance to
        // go.
        putText(data, 0, leg.wpt.ident, CDU_LARGE, activeWaypoint ? 1 : 0);
        if (planMode && relative == plan.nextActiveOffset) putText(data, 8, "<CTR>", CDU_LARGE, 0);
        // BYPASS wins over an entered glide path angle in the right-hand label.
        if (leg.merged) {
            putTextRight(label, CDU_COLUMNS, "BYPASS", CDU_SMALL, 0);
        } else if (leg.vnav.angleEntered) {
            char text[32];
            // A pathAngle of 3.0 prints as "GP 3.0" followed by kDegreeSign.
            std::snprintf(text, sizeof text, "GP %3.1f%c", static_cast<double>(leg.vnav.pathAngle), kDegreeSign);
            putTextRight(label, CDU_COLUMNS, text, CDU_SMALL, 0);
        }
        formatLegConstraint(label, leg);
    }
}

bool Fms::handleLegsPageKey(std::int32_t key) {
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const std::int32_t count = r.legsPageCount();
    r.legsPage = keptPage(r.legsPage, count);

    // Keys for which neither leftLine nor rightLine gives a nonzero line fall through to the
    // switch below.
    if (const int line = leftLine(key) ? leftLine(key) : rightLine(key)) {
        if (!hasBothEnds(plan)) return false;
        const int index = lineLeg(plan, r.legsPage, line);
        // Only a line that shows a leg, or the end line after the last.
        if (index > plan.legCount()) return false;
        // selectedIndex is stored first because legsLineSelect and enterLegConstraint work on the
        // selected leg.
        r.selectedIndex = index;
        if (leftLine(key)) return legsLineSelect();
        enterLegConstraint();
        return true;
    }

    switch (key) {
        // 6L carries out the HOLD AT or DIRECT TO entry when that mode is up; otherwise it erases
        // a modification of an active route and always reports the key handled.
        case KEY_1L + 5:
            if (r.holdAtMode) return enterHoldAt();
            if (r.dirIntcMode) return enterDirectTo();
            if (r.routeActive) eraseModification();
            return true;
        case KEY_1R + 5: {
            if (r.holdAtMode) {
                if (scratchpad.empty() && !isOnGround(g_aircraft)) createPresentPositionWaypoint();
                return true;
            }
            if (r.dirIntcMode) return enterInterceptLegTo();
            if (isPlanMode()) {
                // STEP: the next leg with a fix comes to the map's centre.
                plan.findNextActiveLeg(plan.nextActiveOffset + 1);
                // The page that holds the new offset: offset 7 gives (7 + 5) / 5 = 2, and offset 0
                // gives 1. std::max keeps the page at 1 or more when the offset is negative.
                r.legsPage = std::max(1, (plan.nextActiveOffset + LINES_PER_PAGE) / LINES_PER_PAGE);
                return true;
            }
            const int active = activeIndex(plan);
            // Course entry applies only to a pending modification with legs ahead; otherwise 6R
            // falls through to ACTIVATE or RTE DATA below.
            if (r.modPending && legsAheadOf(plan) > 0) {
                FlightPlanLeg& leg = plan.legs[active];
                // A delete entry does not count as a typed course.
                const bool courseTyped = !scratchpad.empty() && !isScratchpadDelete();
                // A course typed for the direct leg is the one to intercept,
                // at the first press; without one the leg keeps its own.
                if (leg.pathMode == PATH_DIRECT && !courseTyped) {
                    plan.interceptCourse(leg.course);
                    return true;
                }
                if (leg.pathMode == PATH_DIRECT || leg.pathMode == PATH_INTERCEPT) {
                    // An intercept leg with no typed course leaves the key unhandled.
                    if (!courseTyped) return false;
                    double entered = 0.0;
                    if (!parser.parseCourse(scratchpad, entered)) {
                        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
                        return false;
                    }
                    // A magnetic entry is turned to true by adding the variation at the leg's fix:
                    // 090 with a variation of 3 stores 093.
                    if (magneticReference())
                        entered += magDev.variationAt(static_cast<float>(leg.wpt.latitude),
                                                      static_cast<float>(leg.wpt.longitude));
                    scratchpad.clear();
                    plan.interceptCourse(entered);
                    // Clearing pending and setting entered makes the render draw the course large
                    // instead of dashes.
                    r.interceptCoursePending = 0;
                    r.interceptCourseEntered = 1;
                    return true;
                }
            }
            if (!r.routeActive && hasEndsAndLegs(plan)) {
                // ACTIVATE marks the route active and leaves it as a pending modification.
                r.routeActive = r.modPending = 1;
            } else if (hasEndsAndLegs(plan) && r.legDataPageCount() >= r.legsPage) {
                // RTE DATA opens on the same page number as LEGS.
                showPage(PAGE_RTE_DATA, r.legsPage);
            }
            return true;
        }
        // The LEGS page passes routeActive to handleExecOrPaging, while RTE DATA passes
        // modPending.
        default: return handleExecOrPaging(key, r.legsPage, count, r.routeActive);
    }
}

// ---- RTE DATA ---------------------------------------------------------------

void Fms::renderRouteDataPage() {
    RouteState& r = route;
    const FlightPlan& plan = r.modFpl;
    const std::int32_t count = r.legDataPageCount();
    r.routeDataPage = keptPage(r.routeDataPage, count);
    putTitle("RTE   DATA");
    putPageNumber(r.routeDataPage, count);
    putText(11, 0, DASH_LINE, CDU_LARGE, 0);
    putRouteStatus();
    // The left prompt matches 6L below: ERASE drops a pending modification, and LEGS returns to
    // the same page number.
    putLeftPrompt(r.modPending ? "ERASE" : "LEGS", 12);
    putTextRight(11, CDU_COLUMNS, "WINDS", CDU_SMALL, 0);
    putRightPrompt("REQUEST", 12);
    putText(1, 10, "ETA", CDU_SMALL, 0);
    putTextRight(1, CDU_COLUMNS, "WIND", CDU_SMALL, 0);

    if (!hasBothEnds(plan)) return;
    // ETAs are drawn only when the modified plan's performance data is complete.
    const bool complete = modPerf.isDataComplete();
    for (int line = 1; line <= LINES_PER_PAGE; ++line) {
        const int i = lineLeg(plan, r.routeDataPage, line);
        // Unlike LEGS, no end line: the list stops at the last leg.
        if (i >= plan.legCount()) break;
        const int data = labelRow(line) + 1;
        const FlightPlanLeg& leg = plan.legs[i];
        if (leg.isDiscontinuity()) {
            putText(data, 0, "-- ROUTE DISCONTINUITY -", CDU_SMALL, 0);
            continue;
        }
        const bool activeWaypoint = i == activeIndex(plan) && r.routeActive && !r.modPending;
        putText(data, 0, leg.wpt.ident, CDU_LARGE, activeWaypoint ? 1 : 0);
        // An ETA that is not predicted yet (-1) is no time of day.
        const double eta = plan.arrivalTime(i);
        // The isfinite test also keeps NaN or infinite predictions off the page.
        if (complete && std::isfinite(eta) && eta >= 0.0) {
            putText(data, 9, parser.formatZulu(eta), CDU_LARGE, 0);
            putText(data, 13, "Z", CDU_SMALL, 0);
        }
        // Winds are listed only for cruise legs.
        if (!leg.cruiseFlag) continue;
        // A leg's own wind, either component zero or more, is drawn large. With both negative,
        // such as -1/-1, the plan's cruise wind from modPerf is shown small instead.
        if (leg.windDirection >= 0 || leg.windSpeed >= 0)
            putTextRight(data, CDU_COLUMNS, parser.formatWind(leg.windDirection, leg.windSpeed), CDU_LARGE, 0);
        else
            putTextRight(data, CDU_COLUMNS, parser.formatWind(modPerf.cruiseWindDirection, modPerf.cruiseWindSpeed),
                         CDU_SMALL, 0);
    }
}

bool Fms::handleRouteDataPageKey(std::int32_t key) {
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const std::int32_t count = r.legDataPageCount();
    r.routeDataPage = keptPage(r.routeDataPage, count);

    if (const int line = leftLine(key) ? leftLine(key) : rightLine(key)) {
        const int index = lineLeg(plan, r.routeDataPage, line);
        if (!hasBothEnds(plan) || index >= plan.legCount()) return false;
        FlightPlanLeg& leg = plan.legs[index];
        if (leftLine(key)) {
            // A left line only copies a named fix's ident into an empty scratchpad.
            if (scratchpad.empty() && leg.hasNamedFix()) setScratchpad(leg.wpt.ident);
            return false;
        }
        if (isScratchpadDelete()) {
            // Delete zeroes only this leg's wind, while an entry below also spreads to later
            // cruise legs.
            leg.windDirection = leg.windSpeed = 0;
            r.modPending = 1;
            scratchpad.clear();
            updatePredictions();
            return true;
        }
        if (scratchpad.empty()) return false;
        std::int32_t direction = 0, speed = 0;
        // A malformed direction/speed pair posts INVALID ENTRY and leaves the scratchpad as typed.
        if (!parser.parseSlashPairA(scratchpad, direction, speed)) {
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        leg.windDirection = direction;
        leg.windSpeed = speed;
        // The wind holds on the cruise legs after it.
        for (int i = index + 1; i < plan.legCount(); ++i) {
            if (!plan.legs[i].cruiseFlag) continue;
            plan.legs[i].windDirection = direction;
            plan.legs[i].windSpeed = speed;
        }
        // A wind entry makes the plan a pending modification and reruns predictions so ETAs follow
        // it.
        r.modPending = 1;
        scratchpad.clear();
        updatePredictions();
        return false;
    }

    switch (key) {
        case KEY_1L + 5:
            if (r.modPending)
                eraseModification();
            else
                showPage(PAGE_RTE_LEGS, r.routeDataPage);
            return true;
        case KEY_1R + 5:  // REQUEST
            // Cruise winds are loaded in any case, but the plan becomes modified and predictions
            // rerun only when the performance data is complete.
            loadCruiseLegWinds();
            if (modPerf.isDataComplete()) {
                r.modPending = 1;
                // The winds change the cruise legs' times and fuel, as an entered wind does.
                updatePredictions();
            }
            return true;
        default: return handleExecOrPaging(key, r.routeDataPage, count, r.modPending);
    }
}
