// TAKEOFF REF: flaps, the V-speeds chosen and the FMC's, trim, weights and
// the position update to the runway threshold (page 1); the runway wind,
// slope and condition, the assumed temperature and the thrust reduction
// altitude (page 2).
#include <algorithm>
#include <string>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"

namespace {

// Restored by DELETE on 1L; it is the same value as TakeoffData's default, so a reset and a delete
// agree.
constexpr std::int32_t DEFAULT_FLAPS = 5;
// Restored by DELETE on 5R of page two, which also clears thrustReductionEntered.
constexpr std::int32_t DEFAULT_THRUST_REDUCTION = 1500;  // ft above the runway
// The large-font rows of V1, VR and V2; each label sits one row above, at row - 1.
constexpr int SPEED_ROWS[3] = {2, 4, 6};
// The FMC's speed goes here in small type with a trailing ">", left of the chosen speed, which is
// right-aligned to column 22.
constexpr int FMC_SPEED_COLUMN = 14;
// Indexed by thrustLimits.climbDerate; page two draws a name only for 0 to 2.
constexpr const char* CLIMB_NAMES[3] = {"CLB", "CLB-1", "CLB-2"};

// Member pointers let one handler and one draw loop serve all three speeds; index 0, 1, 2 matches
// SPEED_ROWS, the V1/VR/V2 labels and keys 1R to 3R.
struct SpeedLine {
    std::int32_t TakeoffData::*selected;
    std::int32_t TakeoffData::*computed;
};
constexpr SpeedLine SPEED_LINES[3] = {
    {&TakeoffData::selectedV1, &TakeoffData::computedV1},
    {&TakeoffData::selectedVr, &TakeoffData::computedVr},
    {&TakeoffData::selectedV2, &TakeoffData::computedV2},
};

// Returns false so a handler can refuse in a single return; it posts the message but leaves the
// scratchpad and the record as they were.
bool refuseTakeoffEntry(Fms& fms) {
    fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
    return false;
}

bool departureRunwaySet(const Fms& fms) { return fms.route.modFpl.hasDepartureRunway(); }

// The FMC speeds are offered beside the chosen ones.
bool fmcSpeedsShown() { return takeoffData.vspdsOn && isOnGround(g_aircraft) && takeoffData.posUpdateArmed; }

// Draws page one and, as a side effect, stores whether the position update can be armed; the 5R
// key reads that stored flag, so the page must have been drawn before that key acts.
void drawPageOne(Fms& fms) {
    TakeoffData& t = takeoffData;
    const bool onGround = isOnGround(g_aircraft);
    // The update needs a valid FMS position, complete performance data and a departure runway; the
    // dashed separator uses the same test.
    const bool complete = fmsPosition.valid && fms.modPerf.isDataComplete() && departureRunwaySet(fms);
    t.posUpdateArmed = complete;

    fms.putText(1, 1, "FLAPS", CDU_SMALL, 0);
    fms.putText(2, 0, fms.parser.formatDegrees(t.flaps), CDU_LARGE, 0);
    const char* labels[3] = {"V1", "VR", "V2"};
    // Read after posUpdateArmed is stored, since fmcSpeedsShown tests it; the FMC column appears
    // only on the ground with VSPDS on.
    const bool fmcShown = fmcSpeedsShown();
    if (fmcShown) fms.putText(1, FMC_SPEED_COLUMN, "VSPDS", CDU_SMALL, 0);
    for (int i = 0; i < 3; ++i) {
        const int row = SPEED_ROWS[i];
        fms.putTextRight(row - 1, 24, labels[i], CDU_SMALL, 0);
        const std::int32_t selected = t.*SPEED_LINES[i].selected;
        const std::int32_t computed = t.*SPEED_LINES[i].computed;
        // Zero means the FMC has no speed, so that slot stays blank; a chosen speed of zero
        // likewise draws nothing but the KT unit.
        if (fmcShown && computed != 0)
            fms.putText(row, FMC_SPEED_COLUMN, fms.parser.formatThreeDigits(computed) + ">", CDU_SMALL, 0);
        if (selected != 0) fms.putTextRight(row, 22, fms.parser.formatThreeDigits(selected), CDU_LARGE, 0);
        fms.putTextRight(row, 24, "KT", CDU_SMALL, 0);
    }
    fms.drawTakeoffN1(4, false);

    const float cg = centreOfGravity(g_aircraft);
    fms.putText(5, 1, "CG    TRIM", CDU_SMALL, 0);
    fms.putTextRight(6, 5, fms.parser.formatPercent(cg), CDU_LARGE, 0);
    fms.putText(6, 7, fms.parser.formatTwoDecimals(fms.modPerf.takeoffTrim(cg, float(t.flaps))), CDU_LARGE, 0);

    fms.putTextRight(7, 24, "GW   /   TOW", CDU_SMALL, 0);
    // A negative zero fuel weight counts as not entered and blanks the GW/TOW line; zero is still
    // drawn.
    if (fms.modPerf.zeroFuelWeight >= 0.0) {
        const bool kg = fms.fuelUseKg != 0;
        // No taxi allowance is kept, so the takeoff weight is the gross weight.
        const std::string weight = fms.parser.formatWeight(fms.modPerf.zeroFuelWeight + fuelOnBoardLb(g_aircraft), kg);
        fms.putTextRight(8, 24, weight + " /      " + weight, CDU_LARGE, 0);
    }
    if (t.posUpdateArmed) {
        fms.putTextRight(9, 24, "FMC POS UPDATE", CDU_SMALL, 0);
        fms.putRightPrompt("RW" + fms.route.modFpl.orgRwy.identAfterPrefix(), 10);
    }
    if (complete) fms.putText(11, 0, std::string(24, '-'), CDU_LARGE, 0);
    if (onGround) fms.putTextRight(11, 24, "SELECT", CDU_SMALL, 0);
    fms.putLeftPrompt("INDEX", 12);
    // With an update waiting for EXEC, 6R cancels it instead of toggling VSPDS, matching the key
    // handler's test of execPending.
    if (t.execPending)
        fms.putRightPrompt("CANCEL UPD", 12);
    else
        fms.putRightPrompt(t.vspdsOn ? "VSPDS OFF" : "VSPDS ON", 12);
}

void drawPageTwo(Fms& fms) {
    const TakeoffData& t = takeoffData;
    fms.putText(1, 1, "RW WIND", CDU_SMALL, 0);
    // Dashes appear only when both wind values are -1; if just one is set, both go to formatWind,
    // the unset -1 included.
    const bool noWind = t.windDirection < 0 && t.windSpeed < 0;
    fms.putText(2, 0, noWind ? std::string("---") + kDegreeSign + "/---" : fms.parser.formatWind(t.windDirection, t.windSpeed),
                CDU_LARGE, 0);
    fms.putText(3, 1, "RW SLOPE/HDG", CDU_SMALL, 0);
    fms.putTextRight(3, 24, "RW COND", CDU_SMALL, 0);
    fms.putText(4, 0, fms.parser.formatSignedPercent(t.runwaySlope), CDU_LARGE, 0);
    // The heading comes from the departure runway, so without one only the slope is shown.
    if (departureRunwaySet(fms)) {
        fms.putText(4, 5, "/", CDU_LARGE, 0);
        fms.putText(4, 6, fms.parser.formatCourse(fms.route.modFpl.orgRwy.rwData.magneticHeading, false), CDU_LARGE, 0);
    }
    // The condition in force is drawn large and the other small, so WET/DRY reads as a two-way
    // selector.
    fms.putText(4, 17, "WET", t.wetRunway ? CDU_LARGE : CDU_SMALL, 0);
    fms.putText(4, 20, "/", CDU_SMALL, 0);
    fms.putText(4, 21, "DRY", t.wetRunway ? CDU_SMALL : CDU_LARGE, 0);
    fms.putText(7, 1, "SEL/OAT", CDU_SMALL, 0);
    fms.drawSelOat(8);
    fms.drawTakeoffN1(8, true);
    fms.putTextRight(9, 24, "THR REDUCTION", CDU_SMALL, 0);
    const std::int32_t derate = thrustLimits.climbDerate;
    // A derate outside 0 to 2 would index past CLIMB_NAMES, so nothing is drawn for it.
    if (derate >= 0 && derate < 3) fms.putText(10, 11, CLIMB_NAMES[derate], CDU_LARGE, 0);
    fms.putTextRight(10, 21, std::to_string(t.thrustReductionAltitude), CDU_LARGE, 0);
    fms.putTextRight(10, 24, "AGL", CDU_SMALL, 0);
    fms.putLeftPrompt("INDEX", 12);
}

// 1R-3R: a V-speed chosen, cleared or offered to the scratchpad.
bool handleSpeedLine(Fms& fms, const SpeedLine& line) {
    TakeoffData& t = takeoffData;
    // Airborne, the key is not handled at all, so the speeds cannot be changed or copied after
    // lift-off.
    if (!isOnGround(g_aircraft)) return false;
    std::int32_t& selected = t.*line.selected;
    // DELETE clears only the chosen speed; the FMC's value stays and can be offered again.
    if (fms.isScratchpadDelete()) {
        selected = 0;
        fms.scratchpad.clear();
        return true;
    }
    // With an empty scratchpad, the chosen speed is copied up, or failing that the FMC's when
    // VSPDS is on. Example: chosen 0, VSPDS on, FMC 142 gives "142"; with VSPDS off or FMC 0
    // nothing is offered and the key is unhandled.
    if (fms.scratchpad.empty()) {
        const std::int32_t computed = t.*line.computed;
        const std::int32_t offered = selected != 0 ? selected : (t.vspdsOn ? computed : 0);
        if (offered == 0) return false;
        fms.setScratchpad(fms.parser.formatThreeDigits(offered));
        return true;
    }
    std::int32_t knots = 0;
    // An unparsable entry leaves the chosen speed unchanged and the text in the scratchpad.
    if (!fms.parser.parseSpeed(fms.scratchpad, knots)) return refuseTakeoffEntry(fms);
    selected = knots;
    fms.scratchpad.clear();
    return true;
}

bool handlePageOneKey(Fms& fms, std::int32_t key) {
    TakeoffData& t = takeoffData;
    const bool onGround = isOnGround(g_aircraft);
    switch (key) {
        // Any flap change, DELETE included, invalidates the speeds, so deleteTakeoffSpeeds runs
        // once flaps is set; DELETE puts back the default of 5.
        case leftKey(1): {
            if (fms.isScratchpadDelete()) {
                t.flaps = DEFAULT_FLAPS;
                fms.deleteTakeoffSpeeds();
                fms.scratchpad.clear();
                return true;
            }
            if (fms.scratchpad.empty()) {
                fms.setScratchpad(std::to_string(t.flaps));
                return true;
            }
            std::int32_t flaps = 0;
            if (!fms.parser.parseFlapSetting(fms.scratchpad, flaps)) return refuseTakeoffEntry(fms);
            t.flaps = flaps;
            fms.deleteTakeoffSpeeds();
            fms.scratchpad.clear();
            return true;
        }
        case rightKey(1):
        case rightKey(2):
        // Indexes SPEED_LINES by the distance from 1R, so 1R, 2R and 3R must stay consecutive
        // codes in V1, VR, V2 order.
        case rightKey(3): return handleSpeedLine(fms, SPEED_LINES[key - rightKey(1)]);
        case rightKey(5):
            // Arms EXEC only when the last draw found the update possible, on the ground, not
            // already armed and without DELETE; a second press is refused.
            if (!t.posUpdateArmed || !onGround || t.execPending || fms.isScratchpadDelete()) return false;
            t.execPending = 1;
            return true;
        case rightKey(6):
            if (!onGround || fms.isScratchpadDelete()) return false;
            // A pending update is dropped through eraseModification; otherwise 6R flips VSPDS,
            // which also hides or shows the FMC column.
            if (t.execPending)
                fms.eraseModification();
            else
                t.vspdsOn = !t.vspdsOn;
            return true;
        case KEY_EXEC:
            if (!fms.isExecLit()) return false;
            fms.executeModification();
            return true;
        default: return false;
    }
}

bool handlePageTwoKey(Fms& fms, std::int32_t key) {
    TakeoffData& t = takeoffData;
    const bool del = fms.isScratchpadDelete();
    // 4L hands a non-empty scratchpad to enterSelOat, whose result decides whether the key was
    // handled.
    if (key == leftKey(4)) return !fms.scratchpad.empty() && fms.enterSelOat();
    // 5R with an empty scratchpad copies the altitude up; this must come before the empty test
    // below, which refuses every other key.
    if (key == rightKey(5) && fms.scratchpad.empty()) {
        fms.setScratchpad(std::to_string(t.thrustReductionAltitude));
        return true;
    }
    if (fms.scratchpad.empty()) return false;
    switch (key) {
        case leftKey(1):
            if (del) {
                // -1 is the record's value for no wind, which blanks the display and skips the
                // wind correction.
                t.windDirection = t.windSpeed = -1;
            } else {
                std::int32_t direction = 0, speed = 0;
                if (!fms.parser.parseSlashPairA(fms.scratchpad, direction, speed)) return refuseTakeoffEntry(fms);
                t.windDirection = direction;
                t.windSpeed = speed;
            }
            break;
        case leftKey(2):
            if (del) {
                // Zero slope makes takeoffSpeeds skip the slope correction.
                t.runwaySlope = 0.0;
            } else {
                double percent = 0.0;
                if (!fms.parser.parseUpDown(fms.scratchpad, percent)) return refuseTakeoffEntry(fms);
                t.runwaySlope = percent;
            }
            break;
        // Only DRY or WET is accepted; DELETE goes unhandled with no message, anything else gets
        // INVALID ENTRY.
        case rightKey(2):
            if (fms.scratchpad == "DRY")
                t.wetRunway = 0;
            else if (fms.scratchpad == "WET")
                t.wetRunway = 1;
            else if (del)
                return false;
            else
                return refuseTakeoffEntry(fms);
            break;
        case rightKey(5): {
            // The reduction altitude does not enter the speeds, so both paths return before
            // deleteTakeoffSpeeds.
            if (del) {
                t.thrustReductionAltitude = DEFAULT_THRUST_REDUCTION;
                t.thrustReductionEntered = 0;
                fms.scratchpad.clear();
                return true;
            }
            std::int32_t feet = 0;
            if (!fms.parser.parseAltitudeDigits(fms.scratchpad, feet)) return refuseTakeoffEntry(fms);
            t.thrustReductionAltitude = feet;
            t.thrustReductionEntered = 1;
            fms.scratchpad.clear();
            return true;
        }
        default: return false;
    }
    // The wind, slope and runway condition change the speeds.
    fms.deleteTakeoffSpeeds();
    fms.scratchpad.clear();
    return true;
}

}  // namespace

// Any page other than 2 draws page one, so an out-of-range page number still shows a page.
void Fms::renderTakeoffRefPage() {
    putTitle("TAKEOFF REF");
    putPageNumber(takeoffData.page, takeoffData.pageCount);
    if (takeoffData.page == 2)
        drawPageTwo(*this);
    else
        drawPageOne(*this);
}

bool Fms::handleTakeoffRefPageKey(std::int32_t key) {
    TakeoffData& t = takeoffData;
    // At least 1, so a zero or negative pageCount cannot lead to page 0.
    const std::int32_t count = std::max(t.pageCount, 1);
    switch (key) {
        // INDEX on 6L works on both pages and is handled before either page's own keys.
        case leftKey(6): page = PAGE_INIT_REF_INDEX; return true;
        // PREV from page 1 wraps to the last page and NEXT from the last wraps to 1; with two
        // pages each key swaps pages.
        case KEY_PREV_PAGE: t.page = t.page <= 1 ? count : t.page - 1; return true;
        case KEY_NEXT_PAGE: t.page = t.page >= count ? 1 : t.page + 1; return true;
        default: break;
    }
    return t.page == 2 ? handlePageTwoKey(*this, key) : handlePageOneKey(*this, key);
}
