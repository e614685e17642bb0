// POS INIT, POS REF and POS SHIFT: page 6, by FmsPosition::posPage.
#include <cstdio>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Irs.h"

namespace {

// Sub-page numbers. Any value other than these two draws and keys POS SHIFT, through the default
// branches.
constexpr std::int32_t POS_INIT = 1;
constexpr std::int32_t POS_REF = 2;
constexpr std::int32_t POS_PAGE_COUNT = 3;

// The values stored in fmsPosition.shiftSource. The two IRS values map to sides 1 and 2 in
// shiftSource.
constexpr std::int32_t SHIFT_IRS_L = 0;
constexpr std::int32_t SHIFT_IRS_R = 1;
constexpr std::int32_t SHIFT_RADIO = 2;

// A rule the full 24 columns wide, drawn across the CDU.
const std::string DASHES(24, '-');

// Three states count as aligning. A missing IRS counts as not aligning.
bool isAligning(const Irs* irs) {
    return irs && (irs->state == IrsState::Aligning || irs->state == IrsState::ShortAlign ||
                   irs->state == IrsState::AwaitingPosition);
}
bool isInAttitudeMode(const Irs* irs) { return irs && irs->state == IrsState::Attitude; }
// Both halves of the position must have been entered.
bool hasEnteredPosition(const Irs* irs) { return irs && irs->latitudeEntered && irs->longitudeEntered; }

// An IRS of a side (1 left, slot 14; 2 right, slot 15), by its slot.
struct IrsPositionReading {
    bool navigating = false;
    double latitude = 0.0;
    double longitude = 0.0;
};
// Reads through the aircraft queries by side, not through irsOwn or irsOther. The position is read
// in every state, so callers must check navigating before using it.
IrsPositionReading irsOfSide(int side) {
    IrsPositionReading r;
    r.navigating = irsState(g_aircraft, side) == int(IrsState::Nav);
    irsPosition(g_aircraft, side, r.latitude, r.longitude);
    return r;
}

}  // namespace

// ---- POS INIT -----------------------------------------------------------------

namespace {

// The reference airport and SET IRS POS lines show only on the ground. The set position appears
// only once both IRSs have one entered; otherwise the fixed placeholder text appears while either
// IRS aligns. The heading line appears only while an IRS is in attitude mode.
void drawPosInit(Fms& fms) {
    const FmsParser& p = fms.parser;
    const bool onGround = isOnGround(g_aircraft);
    fms.putText(0, 8, "POS INIT", CDU_LARGE, 0);
    fms.putTextRight(1, 24, "LAST POS", CDU_SMALL, 0);
    fms.putTextRight(2, 24, p.formatLatLon(fmsPosition.lastLatitude, fmsPosition.lastLongitude), CDU_LARGE, 0);
    fms.putText(3, 1, "REF AIRPORT", CDU_SMALL, 0);
    const bool refAirport = posInitRefWpt.kind != WAYPOINT_NONE;
    if (onGround) {
        // "----" stands in while no reference airport is chosen.
        fms.putText(4, 0, refAirport ? posInitRefWpt.ident : std::string("----"), CDU_LARGE, 0);
        if (refAirport)
            fms.putTextRight(4, 24, p.formatLatLon(posInitRefWpt.latitude, posInitRefWpt.longitude), CDU_LARGE, 0);
    }
    fms.putTextRight(7, 24, "SET IRS POS", CDU_SMALL, 0);
    if (onGround) {
        if (hasEnteredPosition(fms.irsOwn) && hasEnteredPosition(fms.irsOther))
            fms.putTextRight(8, 24, p.formatLatLon(fmsPosition.irsSetLatitude, fmsPosition.irsSetLongitude),
                             CDU_LARGE, 0);
        else if (isAligning(fms.irsOwn) || isAligning(fms.irsOther))
            fms.putTextRight(8, 24, u"\u041F\u041F\u041F\u00B0\u041F\u041F.\u041F \u041F\u041F\u041F\u041F\u00B0\u041F\u041F.\u041F",
                             CDU_LARGE, 0);
    }
    fms.putText(9, 1, "GMT-MON/DY", CDU_SMALL, 0);
    fms.putText(10, 0, p.formatZuluTenths(zuluTimeSeconds(g_aircraft)), CDU_LARGE, 0);
    fms.putText(10, 6, "Z", CDU_SMALL, 0);
    char date[24];
    // Month and day come from the simulator's variables, truncated. "%02d" turns month 3, day 7
    // into "03/07".
    std::snprintf(date, sizeof date, "%02d/%02d",
                  truncateToInt32(calculatorNumber("(P:ZULU MONTH OF YEAR, number)")),
                  truncateToInt32(calculatorNumber("(P:ZULU DAY OF MONTH, number)")));
    fms.putText(10, 8, date, CDU_LARGE, 0);
    if (isInAttitudeMode(fms.irsOwn) || isInAttitudeMode(fms.irsOther)) {
        fms.putTextRight(9, 24, "SET IRS HDG", CDU_SMALL, 0);
        // A stored heading of -1 means none has been entered, and shows as dashes with a degree
        // sign.
        const std::string heading = fmsPosition.irsHeading == -1.0 ? std::string("---") + kDegreeSign
                                                                    : p.formatCourse(fmsPosition.irsHeading, false);
        fms.putTextRight(10, 24, heading, CDU_LARGE, 0);
    }
    fms.putText(11, 0, DASHES, CDU_LARGE, 0);
    fms.putLeftPrompt("INDEX", 12);
    fms.putRightPrompt("ROUTE", 12);
}

// 2L: the reference airport, on the ground.
bool enterRefAirport(Fms& fms) {
    // Returning false leaves the key unused: off the ground, with an empty scratchpad, or with
    // DELETE. After an error the scratchpad is kept for correction. The first airport the search
    // returns is used.
    if (!isOnGround(g_aircraft) || fms.scratchpad.empty() || fms.isScratchpadDelete()) return false;
    if (!fms.parser.isValidIdent(fms.scratchpad)) {
        fms.postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
        return true;
    }
    std::vector<Waypoint> airports;
    fms.searchAirports(fms.scratchpad, airports);
    if (airports.empty()) {
        fms.postMessage("NOT IN DATABASE", MESSAGE_ENTRY_ERROR);
        return true;
    }
    posInitRefWpt = airports.front();
    fms.scratchpad.clear();
    return true;
}

// 4R: SET IRS POS.
bool enterIrsPosition(Fms& fms) {
    // With a valid position and an empty scratchpad, the key copies the set IRS position down
    // instead of entering one.
    if (fmsPosition.valid && fms.scratchpad.empty()) {
        fms.setScratchpad(fms.parser.formatLatLonCompact(fmsPosition.irsSetLatitude, fmsPosition.irsSetLongitude));
        return true;
    }
    // An entry is taken only while the position is valid or an IRS is aligning.
    if (!fmsPosition.valid && !isAligning(fms.irsOwn) && !isAligning(fms.irsOther)) return false;
    if (fms.scratchpad.empty()) return false;
    double latitude = 0.0, longitude = 0.0;
    if (!fms.parser.parseLatLon(fms.scratchpad, latitude, longitude)) {
        fms.postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
        return true;
    }
    fms.scratchpad.clear();
    // Passes the position to both IRSs and to the FMS position.
    fms.enterIrsPosition(latitude, longitude);
    return true;
}

// 5R: SET IRS HDG, while an IRS is in attitude mode.
bool enterIrsHeading(Fms& fms) {
    if (fms.isScratchpadDelete() || fms.scratchpad.empty()) return false;
    if (!isInAttitudeMode(fms.irsOwn) && !isInAttitudeMode(fms.irsOther)) return false;
    double heading = 0.0;
    if (!fms.parser.parseCourse(fms.scratchpad, heading)) {
        fms.postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
        return true;
    }
    fmsPosition.irsHeading = heading;
    // Every IRS present gets the heading, including one not in attitude mode.
    for (Irs* irs : {fms.irsOwn, fms.irsOther})
        if (irs) irs->setAttitudeHeading(static_cast<float>(heading));
    fms.scratchpad.clear();
    return true;
}

// True means the key was consumed.
bool handlePosInitKey(Fms& fms, std::int32_t key) {
    const bool onGround = isOnGround(g_aircraft);
    switch (key) {
        case leftKey(2): return enterRefAirport(fms);
        case rightKey(1):
            if (fms.isScratchpadDelete()) return false;
            // 1R copies the last position down on the ground and in the air alike.
            fms.setScratchpad(fms.parser.formatLatLonCompact(fmsPosition.lastLatitude, fmsPosition.lastLongitude));
            return true;
        case rightKey(2):
            // Refused off the ground or while no reference airport is set.
            if (!onGround || fms.isScratchpadDelete() || posInitRefWpt.kind == WAYPOINT_NONE) return false;
            fms.setScratchpad(fms.parser.formatLatLonCompact(posInitRefWpt.latitude, posInitRefWpt.longitude));
            return true;
        case rightKey(4):
            if (!onGround || fms.isScratchpadDelete()) return false;
            return enterIrsPosition(fms);
        case rightKey(5): return enterIrsHeading(fms);
        // Both prompts leave the key unused, so a DELETE waiting in the
        // scratchpad is refused on the page they open.
        case leftKey(6): fms.page = PAGE_INIT_REF_INDEX; return false;
        case rightKey(6): fms.showPage(PAGE_RTE, 1); return false;
        default: return false;
    }
}

}  // namespace

// ---- POS REF ------------------------------------------------------------------

namespace {

// A position with the GPS ground speed beside it.
void drawPositionWithSpeed(Fms& fms, int row, double latitude, double longitude) {
    // The ground speed is the GPS one on every row, whatever the position's source.
    fms.putText(row, 0, fms.parser.formatLatLon(latitude, longitude), CDU_LARGE, 0);
    fms.putTextRight(row, 24, "KT", CDU_SMALL, 0);
    fms.putTextRight(row, 22, fms.parser.formatInteger(gpsGroundSpeed(g_aircraft)), CDU_LARGE, 0);
}

// A row stays empty while its source has no position: the FMS position invalid, an IRS not
// navigating, or no radio fix.
void drawPosRef(Fms& fms) {
    fms.putTitle("POS REF");
    fms.putText(1, 1, "FMC POS", CDU_SMALL, 0);
    fms.putTextRight(1, 24, "GS", CDU_SMALL, 0);
    if (fmsPosition.valid) drawPositionWithSpeed(fms, 2, fmsPosition.latitude, fmsPosition.longitude);
    const IrsPositionReading left = irsOfSide(1), right = irsOfSide(2);
    fms.putText(3, 1, "IRS L", CDU_SMALL, 0);
    if (left.navigating) drawPositionWithSpeed(fms, 4, left.latitude, left.longitude);
    fms.putText(7, 1, "IRS R", CDU_SMALL, 0);
    if (right.navigating) drawPositionWithSpeed(fms, 8, right.latitude, right.longitude);
    fms.putText(11, 1, "RADIO", CDU_SMALL, 0);
    if (fmsPosition.radioValid)
        fms.putText(12, 0, fms.parser.formatLatLon(fmsPosition.radioLatitude, fmsPosition.radioLongitude), CDU_LARGE,
                    0);
}

bool handlePosRefKey(Fms& fms, std::int32_t key) {
    // Each line key copies its source's position to the scratchpad. Only 1L needs the scratchpad
    // empty; the others overwrite what is there.
    if (fms.isScratchpadDelete()) return false;
    double latitude = 0.0, longitude = 0.0;
    if (key == leftKey(1) && fmsPosition.valid && fms.scratchpad.empty()) {
        latitude = fmsPosition.latitude;
        longitude = fmsPosition.longitude;
    } else if ((key == leftKey(2) || key == leftKey(4)) && irsOfSide(key == leftKey(2) ? 1 : 2).navigating) {
        const IrsPositionReading irs = irsOfSide(key == leftKey(2) ? 1 : 2);
        latitude = irs.latitude;
        longitude = irs.longitude;
    } else if (key == leftKey(6) && fmsPosition.radioValid) {
        latitude = fmsPosition.radioLatitude;
        longitude = fmsPosition.radioLongitude;
    } else {
        return false;
    }
    fms.setScratchpad(fms.parser.formatLatLonCompact(latitude, longitude));
    return true;
}

}  // namespace

// ---- POS SHIFT ----------------------------------------------------------------

namespace {

// A source the FMS position can be moved onto, and whether it is offered.
struct ShiftSource {
    bool offered = false;
    double latitude = 0.0;
    double longitude = 0.0;
};

// The radio is offered while a radio fix is valid. An IRS is offered only when the FMS position is
// valid, since offsets are measured from it, and that IRS is navigating.
ShiftSource shiftSource(std::int32_t source) {
    ShiftSource s;
    if (source == SHIFT_RADIO) {
        s.offered = fmsPosition.radioValid != 0;
        s.latitude = fmsPosition.radioLatitude;
        s.longitude = fmsPosition.radioLongitude;
        return s;
    }
    const IrsPositionReading irs = irsOfSide(source == SHIFT_IRS_L ? 1 : 2);
    s.offered = fmsPosition.valid && irs.navigating;
    s.latitude = irs.latitude;
    s.longitude = irs.longitude;
    return s;
}

bool isShiftTo(std::int32_t source) { return fmsPosition.shiftPending && fmsPosition.shiftSource == source; }

// Course and distance from the FMS position to the source: "090°/ 1.2".
std::string shiftOffset(const Fms& fms, const ShiftSource& s) {
    const GcNav from(fmsPosition.latitude, fmsPosition.longitude);
    return fms.parser.formatCourse(from.courseTo(s.latitude, s.longitude), false) + "/" +
           fms.parser.formatDistanceShort(from.distanceTo(s.latitude, s.longitude));
}

// A source on the right: ">" at the edge unless chosen, "NM" and the offset before it.
void drawRightShift(Fms& fms, int row, std::int32_t source) {
    const ShiftSource s = shiftSource(source);
    if (!s.offered) return;
    const bool chosen = isShiftTo(source);
    // The chosen source loses its caret, and its offset is drawn with the last argument 1 instead
    // of 0.
    if (!chosen) fms.putTextRight(row, 24, ">", CDU_LARGE, 0);
    fms.putTextRight(row, 23, "NM", CDU_SMALL, 0);
    fms.putTextRight(row, 21, shiftOffset(fms, s), CDU_LARGE, chosen ? 1 : 0);
}

void drawPosShift(Fms& fms) {
    fms.putTitle("POS SHIFT");
    fms.putText(5, 1, "IRS-L", CDU_SMALL, 0);
    fms.putTextRight(5, 23, "IRS-R", CDU_SMALL, 0);
    // The label reads IRS (R) only with the transfer switch at both-on-right and the right IRS
    // navigating.
    const bool rightIrs = irsTransferSwitch(g_aircraft) == IRS_BOTH_ON_R && irsOfSide(2).navigating;
    fms.putText(5, 9, rightIrs ? "IRS (R)" : "IRS (L)", CDU_SMALL, 0);

    const ShiftSource left = shiftSource(SHIFT_IRS_L);
    if (left.offered) {
        const bool chosen = isShiftTo(SHIFT_IRS_L);
        if (!chosen) fms.putText(6, 0, "<", CDU_LARGE, 0);
        const std::string offset = shiftOffset(fms, left);
        fms.putText(6, 1, offset, CDU_LARGE, chosen ? 1 : 0);
        // "NM" starts right after the offset, at a column taken from the offset's length.
        fms.putText(6, 1 + static_cast<int>(offset.size()), "NM", CDU_SMALL, 0);
    }
    drawRightShift(fms, 6, SHIFT_IRS_R);
    drawRightShift(fms, 8, SHIFT_RADIO);

    if (fmsPosition.valid) {
        fms.putText(7, 1, "RNP/ACTUAL", CDU_SMALL, 0);
        fms.putText(8, 0, fms.parser.formatRnpActual(fmsPosition.rnp, fmsPosition.anp), CDU_SMALL, 0);
    }
    fms.putTextRight(7, 23, "RADIO", CDU_SMALL, 0);
    fms.putText(9, 0, DASHES, CDU_LARGE, 0);
    // "UPDATE COMPLETE" is hidden while a shift waits.
    if (!fmsPosition.shiftPending && fmsPosition.updateComplete) fms.putText(9, 6, "UPDATE COMPLETE", CDU_SMALL, 0);
    fms.putLeftPrompt("INDEX", 12);
    fms.putRightPrompt("NAV STATUS", 10);
    // CANCEL is offered only while a shift is pending.
    if (fmsPosition.shiftPending) fms.putRightPrompt("CANCEL", 12);
}

// Chooses the source; the shift waits for EXEC.
bool chooseShift(std::int32_t source) {
    const ShiftSource s = shiftSource(source);
    if (!s.offered) return false;
    const GcNav from(fmsPosition.latitude, fmsPosition.longitude);
    fmsPosition.shiftBearing = from.courseTo(s.latitude, s.longitude);
    fmsPosition.shiftDistance = from.distanceTo(s.latitude, s.longitude);
    fmsPosition.shiftSource = source;
    fmsPosition.shiftPending = 1;
    return true;
}

bool handlePosShiftKey(Fms& fms, std::int32_t key) {
    if (fms.isScratchpadDelete()) return false;
    switch (key) {
        case leftKey(3): return chooseShift(SHIFT_IRS_L);
        case rightKey(3): return chooseShift(SHIFT_IRS_R);
        case rightKey(4): return chooseShift(SHIFT_RADIO);
        // The prompts and EXEC leave the key unused.
        case rightKey(5):
            // NAV OPTIONS opens on its first page.
            navOptions.page = 1;
            fms.page = PAGE_NAV_OPTIONS;
            return false;
        case leftKey(6): fms.page = PAGE_INIT_REF_INDEX; return false;
        case rightKey(6):
            // CANCEL erases the modification only while a shift is pending; otherwise the key does
            // nothing.
            if (fmsPosition.shiftPending) fms.eraseModification();
            return false;
        case KEY_EXEC:
            if (fmsPosition.shiftPending) fms.executeModification();
            return false;
        default: return false;
    }
}

}  // namespace

// ---- Page 6 -------------------------------------------------------------------

namespace {

// The sub-page drawn and keyed, kept with its count within the three pages
// whatever a damaged flight brought.
void keepPosPageInRange() {
    // The count is forced to three and posPage passed through pageWithin, before both drawing and
    // keying.
    fmsPosition.posPageCount = POS_PAGE_COUNT;
    fmsPosition.posPage = pageWithin(fmsPosition.posPage, POS_PAGE_COUNT);
}

}  // namespace

void Fms::renderPosInitPage() {
    keepPosPageInRange();
    putPageNumber(fmsPosition.posPage, fmsPosition.posPageCount);
    switch (fmsPosition.posPage) {
        case POS_INIT: drawPosInit(*this); break;
        case POS_REF: drawPosRef(*this); break;
        default: drawPosShift(*this); break;
    }
}

bool Fms::handlePosInitPageKey(std::int32_t key) {
    keepPosPageInRange();
    // PREV and NEXT step through pageStepped and are consumed. Every other key goes to the current
    // sub-page's handler.
    if (key == KEY_PREV_PAGE || key == KEY_NEXT_PAGE) {
        fmsPosition.posPage =
            pageStepped(fmsPosition.posPage, fmsPosition.posPageCount, key == KEY_PREV_PAGE ? -1 : 1);
        return true;
    }
    switch (fmsPosition.posPage) {
        case POS_INIT: return handlePosInitKey(*this, key);
        case POS_REF: return handlePosRefKey(*this, key);
        default: return handlePosShiftKey(*this, key);
    }
}
