// FIX INFO: two reference fixes, one a page, each with three radial or
// distance lines and an abeam line, and where those first cross the route
// ahead with their times, distances to go and altitudes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "nav/GcNav.h"

namespace {

constexpr int FIX_PAGE_LINE_COUNT = 3;
constexpr int FIX_PAGE_ABEAM_LINE = 3;
constexpr int FIRST_LINE_ROW = 4;
constexpr int ABEAM_ROW = 10;

// The entry of the FIX page shown (page 2 is entry 1).
int shownEntry(const FixInfoData& data) { return data.page == 2 ? 1 : 0; }

// A radial the way the lines show it: three digits, no degree sign.
std::string radialDigits(const FmsParser& parser, double radial) {
    return parser.formatCourse(radial, false).substr(0, 3);
}

// Times of the plan's points are -1 until predicted.
bool knownCrossingTime(double seconds) { return seconds >= 0.0 && std::isfinite(seconds); }

bool hasRadial(const FixEntry& e, int line) {
    return (e.radialEntered[line] || e.crossingFound[line]) && std::isfinite(e.radial[line]);
}
bool hasDistance(const FixEntry& e, int line) {
    return (e.distanceEntered[line] || e.crossingFound[line]) && std::isfinite(e.distance[line]);
}

// "ddd/nnn" of a line, as the scratchpad takes it back.
std::string lineText(const FmsParser& parser, const FixEntry& e, int line) {
    return radialDigits(parser, e.radial[line]) + "/" + parser.formatInteger(e.distance[line]);
}

void clearLine(FixEntry& e, int line) {
    e.radial[line] = e.distance[line] = 0.0;
    e.radialEntered[line] = e.distanceEntered[line] = e.crossingFound[line] = 0;
}

// NM flown of the active plan's active leg; 0 while LNAV has not placed the
// aircraft. Measured as the leg's length is, along the way laid: LNAV's
// straight distance to the fix read against a bypassed leg's stretch of way
// counted the crossings ahead from where the aircraft was not.
double flownOfActiveLeg(const Fms& fms) {
    const FlightPlan& active = fms.route.actFpl;
    const int i = active.activeLegIndex;
    if (!(fms.lnavState.distanceToGo >= 0.0) || i < 0 || i >= active.legCount()) return 0.0;
    const double flown = active.legs[i].distance - fms.pathDistanceToGo(active);
    return std::isfinite(flown) ? std::max(0.0, flown) : 0.0;
}

// The crossing points of one entry's lines ahead on FIX INFO's plan (one
// walk for all four), each with its distance to go from the aircraft: where
// it lies along the active plan less where the aircraft is along it, both
// on the active plan's lengths.
struct Crossings {
    const FlightPlanLeg* point[4] = {};
    double toGo[4] = {};

    Crossings(const Fms& fms, int index) {
        const FlightPlan& plan = fms.fixInfo.plan;
        const double here = fixInfoAlongBeforeActiveLeg(fms.route.actFpl) + flownOfActiveLeg(fms);
        for (int k = std::max(plan.activeLegIndex, 0); k < plan.legCount(); ++k) {
            const FlightPlanLeg& leg = plan.legs[k];
            // Named "*" + entry + line.
            const std::string& ident = leg.wpt.ident;
            if (ident.size() != 3 || ident[0] != '*' || ident[1] != char('0' + index)) continue;
            const int line = ident[2] - '0';
            if (line < 0 || line > FIX_PAGE_ABEAM_LINE || point[line]) continue;
            point[line] = &leg;
            const double toGoHere = fms.fixInfo.crossingAlong[index][line] - here;
            toGo[line] = std::isfinite(toGoHere) ? std::max(0.0, toGoHere) : NAN;
        }
    }
};

// A line of an entry (3 the abeam line) on a row: radial, distance and, with
// its crossing ahead timed, the ETA, distance to go and altitude.
void drawLine(Fms& fms, const FixEntry& e, int line, int row, const Crossings& crossings) {
    const FmsParser& parser = fms.parser;
    if (hasRadial(e, line))
        fms.putText(row, 0, parser.formatCourse(e.radial[line], false), CDU_LARGE, 0);
    else
        fms.putText(row, 0, "---", CDU_LARGE, 0);
    fms.putText(row, 3, "/", CDU_LARGE, 0);
    fms.putText(row, 4, hasDistance(e, line) ? parser.formatInteger(e.distance[line]) : std::string("---"), CDU_LARGE,
                0);
    // A line changed since the predictions ran (or while they could not)
    // has no crossing, whatever point is left on the plan.
    const FlightPlanLeg* point = crossings.point[line];
    const double eta = point ? fms.fixInfo.plan.arrivalTimeOf(*point) : -1.0;
    if (!e.crossingFound[line] || !point || !knownCrossingTime(eta)) return;
    fms.putText(row, 8, parser.formatZuluTenths(eta), CDU_LARGE, 0);
    if (std::isfinite(crossings.toGo[line]))
        fms.putTextRight(row, 18, parser.formatInteger(crossings.toGo[line]), CDU_LARGE, 0);
    fms.putTextRight(row, 24, parser.formatAltitude(point->vnav.predictedAltitude), CDU_LARGE, 0);
}

}  // namespace

void Fms::renderFixInfoPage() {
    const int index = shownEntry(fixInfo);
    const FixEntry& e = fixInfo.entries[index];
    putTitle("FIX INFO");
    putPageNumber(index + 1, 2);
    putText(1, 1, "FIX  RAD/DIS FR", CDU_SMALL, 0);
    putText(11, 0, "------------------------", CDU_LARGE, 0);
    if (route.modPending) putLeftPrompt("ERASE", 12);
    if (e.fix.ident.empty()) {
        putText(2, 0, FIVE_BOX_TEXT, CDU_LARGE, 0);
        return;
    }

    putText(2, 0, e.fix.ident, CDU_LARGE, 0);
    if (fmsPosition.valid) {
        // Read as a radial: magnetic at the fix, as the lines are.
        const GcNav fix(e.fix.latitude, e.fix.longitude);
        const double course = fix.courseTo(fmsPosition.latitude, fmsPosition.longitude) - e.fix.magneticVariation;
        const double distance = fix.distanceTo(fmsPosition.latitude, fmsPosition.longitude);
        if (std::isfinite(course) && std::isfinite(distance)) {
            putText(2, 6, parser.formatCourse(normalize360(course), false), CDU_LARGE, 0);
            putText(2, 9, "/", CDU_LARGE, 0);
            putTextRight(2, 13, parser.formatInteger(distance), CDU_LARGE, 0);
        }
    }
    putText(3, 0, "RAD/ DIS ETA   DTG   ALT", CDU_SMALL, 0);
    const Crossings crossings(*this, index);
    for (int line = 0; line < FIX_PAGE_LINE_COUNT; ++line) drawLine(*this, e, line, FIRST_LINE_ROW + 2 * line, crossings);
    if (e.abeamRequested) {
        putText(ABEAM_ROW - 1, 1, "ABEAM", CDU_SMALL, 0);
        drawLine(*this, e, FIX_PAGE_ABEAM_LINE, ABEAM_ROW, crossings);
    } else {
        putLeftPrompt("ABM", ABEAM_ROW);
    }
}

bool Fms::handleFixInfoPageKey(std::int32_t key) {
    const int index = shownEntry(fixInfo);
    FixEntry& e = fixInfo.entries[index];
    const bool deleting = isScratchpadDelete();
    const bool hasFix = !e.fix.ident.empty();

    switch (key) {
        case KEY_PREV_PAGE:
        case KEY_NEXT_PAGE:
            fixInfo.page = pageStepped(fixInfo.page, 2, key == KEY_PREV_PAGE ? -1 : 1);
            return true;
        case leftKey(6):
            if (!route.modPending) return false;
            eraseModification();
            return true;
        case KEY_EXEC:
            if (!route.modPending) return false;
            executeModification();
            return true;
        case leftKey(1): return enterFixInfoFix(e);
        case leftKey(5):
            if (!hasFix || deleting || !scratchpad.empty()) return false;
            if (!e.abeamRequested) {
                e.abeamRequested = 1;
                updatePredictions();
                return true;
            }
            if (!e.crossingFound[FIX_PAGE_ABEAM_LINE]) return false;
            setScratchpad(lineText(parser, e, FIX_PAGE_ABEAM_LINE));
            return true;
        default: break;
    }
    if (key < leftKey(2) || key > leftKey(4) || !hasFix) return false;

    const int line = key - leftKey(2);
    if (deleting) {
        clearLine(e, line);
        takeScratchpad();
        updatePredictions();
        return true;
    }
    if (scratchpad.empty()) {
        if (!(e.radialEntered[line] && e.distanceEntered[line]) && !e.crossingFound[line]) return false;
        setScratchpad(lineText(parser, e, line));
        return true;
    }
    // Each part given sets that part alone ("090/" the radial, "/12" the
    // distance); a line with both is a fixed point. Nothing is kept of an
    // entry that fails.
    std::string entry = scratchpad;
    if (entry.size() > 1 && entry.back() == '/') entry.pop_back();
    double radial = e.radial[line], distance = e.distance[line];
    bool radialEntered = e.radialEntered[line], distanceEntered = e.distanceEntered[line];
    if (!parser.parseRadialDistance(entry, radial, radialEntered, distance, distanceEntered)) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return true;
    }
    e.radial[line] = radial;
    e.distance[line] = distance;
    e.radialEntered[line] = radialEntered;
    e.distanceEntered[line] = distanceEntered;
    e.crossingFound[line] = 0;  // found again by the predictions
    takeScratchpad();
    updatePredictions();
    return true;
}

bool Fms::enterFixInfoFix(FixEntry& e) {
    if (isScratchpadDelete()) {
        if (e.fix.ident.empty()) return false;
        e = FixEntry();
        takeScratchpad();
        return true;
    }
    if (scratchpad.empty()) return false;
    if (!parser.isValidIdent(scratchpad)) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return true;
    }
    std::vector<Waypoint> candidates;
    findWaypoints(scratchpad, candidates, true);
    if (candidates.empty()) {
        postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        return true;
    }
    if (candidates.size() > 1) {
        // The list comes back to this FIX page with the choice.
        const std::int32_t fixPage = fixInfo.page;
        openChoiceList(takeScratchpad(), candidates);
        selectWaypointList.requestingSubPage = fixPage;
        return true;
    }
    // A new fix starts with no lines, as one chosen from the list does.
    e = FixEntry();
    e.fix = candidates.front();
    takeScratchpad();
    return true;
}
