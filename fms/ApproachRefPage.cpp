// APPROACH REF: the approach gross weight, the go-around N1, the destination
// runway and its ILS, the VREF of each landing flap setting and the one chosen.
#include <cstdio>
#include <string>

#include "core/Units.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

// About 2.2046 lb in each kg.
constexpr double POUNDS_PER_KG = 1.0 / 0.453592;

// The flap settings of the three VREF lines, top down (1R, 2R, 3R).
constexpr std::int32_t VREF_FLAPS[3] = {15, 30, 40};
// The CDU rows of the three lines; entry i of this array and of VREF_FLAPS belong to the same
// line.
constexpr int VREF_ROWS[3] = {2, 4, 6};

// The gross weight the page works with: entered, else fuel and ZFW once PERF
// INIT is complete; -1 without one.
double approachGrossWeight(const Fms& fms) {
    // An entered weight wins even when PERF INIT is complete.
    if (approachRef.grossWeightEntered) return approachRef.grossWeight;
    // Fuel on board in lb plus the modified record's zero fuel weight.
    if (fms.modPerf.isDataComplete()) return fuelOnBoardLb(g_aircraft) + fms.modPerf.zeroFuelWeight;
    return -1.0;
}

double computedVref(double grossWeight, std::int32_t flaps) {
    return Adc::performanceLookupByWeight(static_cast<float>(grossWeight), static_cast<float>(flaps));
}

// No line matches while flapSetting is 0, since every line's flap is 15, 30 or 40.
bool isSelected(std::int32_t flaps) { return approachRef.flapSetting == flaps; }

// The speed of a flap line: the one chosen, large, or the computed one, small.
std::string vrefText(const Fms& fms, double grossWeight, std::int32_t flaps) {
    // The stored speed can differ from the computed one, so the chosen line shows what was
    // entered.
    if (isSelected(flaps)) return fms.parser.formatThreeDigits(approachRef.vref);
    return fms.parser.formatInteger(computedVref(grossWeight, flaps));
}

std::string flapSpeedText(const Fms& fms) {
    // With a flap chosen: the flap, a slash and the speed; a speed entered at 4R with no flap
    // shows alone.
    if (approachRef.flapSetting != 0)
        return fms.parser.formatInteger(approachRef.flapSetting) + "/" + fms.parser.formatThreeDigits(approachRef.vref);
    if (approachRef.vref != 0) return fms.parser.formatThreeDigits(approachRef.vref);
    return "--/---";
}

void drawDestination(Fms& fms) {
    const FlightPlan& plan = fms.route.modFpl;
    const Runway& runway = plan.destRwy;
    // Without a destination runway none of the runway or ILS lines are drawn.
    if (runway.ident.empty()) return;
    fms.putText(7, 1, plan.dest.ident + " " + runway.identAfterPrefix(), CDU_SMALL, 0);
    fms.putText(8, 0, "     FT    M", CDU_SMALL, 0);
    fms.putTextRight(8, 5, fms.parser.formatInteger(runway.rwData.length), CDU_LARGE, 0);
    // The stored length is in feet; dividing by FEET_PER_METRE gives the metre figure.
    fms.putTextRight(8, 11, fms.parser.formatInteger(runway.rwData.length / FEET_PER_METRE), CDU_LARGE, 0);
    const Ils& ils = plan.destIls;
    // The ILS lines need an ILS with a database id.
    if (ils.databaseId == 0) return;
    fms.putText(9, 1, "ILS " + runway.identAfterPrefix() + "/CRS", CDU_SMALL, 0);
    fms.putText(10, 0, fms.parser.formatFreqTwoDecimals(static_cast<BcdFrequency>(ils.frequency)), CDU_LARGE, 0);
    fms.putTextRight(10, 15, ils.ident + "/" + fms.parser.formatCourse(ils.crs, false), CDU_LARGE, 0);
}

// A VREF line's key (1R to 3R).
bool handleFlapLine(Fms& fms, std::int32_t flaps) {
    if (fms.isScratchpadDelete()) {
        // Deleting clears the choice only when this line's flap is the chosen one; deleting on
        // another line just empties the scratchpad.
        if (isSelected(flaps)) approachRef.flapSetting = approachRef.vref = 0;
        fms.scratchpad.clear();
        return true;
    }
    if (!fms.scratchpad.empty()) {
        std::int32_t speed = 0;
        // A rejected entry posts INVALID ENTRY and stays in the scratchpad.
        if (!fms.parser.parse80to300(fms.scratchpad, speed)) {
            fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        // The second press stores the speed and this line's flap together.
        approachRef.vref = speed;
        approachRef.flapSetting = flaps;
        fms.scratchpad.clear();
        return false;
    }
    // The first of the two presses that select a VREF.
    const double grossWeight = approachGrossWeight(fms);
    // With no gross weight the first press does nothing.
    if (grossWeight >= 0.0) fms.setScratchpad(vrefText(fms, grossWeight, flaps));
    return false;
}

}  // namespace

void Fms::renderApproachRefPage() {
    putTitle("APPROACH REF");
    putPageNumber(1, 1);
    putText(1, 1, "GROSS WT", CDU_SMALL, 0);
    putText(1, 12, "FLAPS", CDU_SMALL, 0);
    putTextRight(1, 24, "VREF", CDU_SMALL, 0);
    const double grossWeight = approachGrossWeight(*this);
    if (grossWeight >= 0.0)
        putText(2, 0, parser.formatWeight(grossWeight, fuelUseKg != 0), CDU_LARGE, 0);
    else
        putText(2, 0, u"\u041F\u041F\u041F.\u041F", CDU_LARGE, 0);
    for (int line = 0; line < 3; ++line) {
        const std::int32_t flaps = VREF_FLAPS[line];
        const int row = VREF_ROWS[line];
        putText(row, 13, std::to_string(flaps) + kDegreeSign, CDU_LARGE, 0);
        // Without a gross weight only the flap labels stand.
        if (grossWeight < 0.0) continue;
        putTextRight(row, 22, vrefText(*this, grossWeight, flaps), isSelected(flaps) ? CDU_LARGE : CDU_SMALL, 0);
        putTextRight(row, 24, "KT", CDU_SMALL, 0);
    }
    float goAroundN1 = 0.0f, selected = 0.0f;
    computeGoAroundN1(goAroundN1, selected);
    char n1[32];
    std::snprintf(n1, sizeof n1, "%5.1f/%5.1f%%", double(goAroundN1), double(goAroundN1));
    putText(3, 1, "GA N1", CDU_SMALL, 0);
    putText(4, 0, n1, CDU_LARGE, 0);
    drawDestination(*this);
    putTextRight(7, 24, "FLAP/SPD", CDU_SMALL, 0);
    putTextRight(8, 24, flapSpeedText(*this), CDU_SMALL, 0);
    putTextRight(9, 24, "WIND CORR", CDU_SMALL, 0);
    char wind[24];
    // A correction of 5 reads "+05KT".
    std::snprintf(wind, sizeof wind, "+%02dKT", approachRef.windCorrection);
    putTextRight(10, 24, wind, CDU_SMALL, 0);
    putText(11, 0, std::string(24, '-'), CDU_LARGE, 0);
    putLeftPrompt("INDEX", 12);
}

// Returns true on deletes and on the page change; accepted and rejected entries return false.
bool Fms::handleApproachRefPageKey(std::int32_t key) {
    switch (key) {
        case leftKey(1): {
            if (isScratchpadDelete()) {
                approachRef.grossWeight = 0.0;
                approachRef.grossWeightEntered = 0;
                scratchpad.clear();
                return true;
            }
            if (scratchpad.empty()) return false;
            double thousands = 0.0;
            if (!parser.parseDecimalUpTo150(scratchpad, thousands)) {
                postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
                return false;
            }
            // The entry is in thousands; in kg mode it is turned into lb, so 60.5 gives 60 500 kg,
            // about 133 380 lb.
            approachRef.grossWeight = thousands * 1000.0 * (fuelUseKg ? POUNDS_PER_KG : 1.0);
            approachRef.grossWeightEntered = 1;
            scratchpad.clear();
            return false;
        }
        case rightKey(1):
        case rightKey(2):
        // The key's offset from rightKey(1) picks the flap setting in line order.
        case rightKey(3): return handleFlapLine(*this, VREF_FLAPS[key - rightKey(1)]);
        case rightKey(4): {
            if (isScratchpadDelete()) {
                // Clears the chosen flap and speed whichever line holds them.
                approachRef.flapSetting = approachRef.vref = 0;
                scratchpad.clear();
                return true;
            }
            std::int32_t speed = 0;
            if (scratchpad.empty()) return false;
            if (!parser.parse80to300(scratchpad, speed)) {
                postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
                return false;
            }
            // Only the speed changes: a flap chosen before is kept, and its line then shows this
            // speed.
            approachRef.vref = speed;
            scratchpad.clear();
            return false;
        }
        case rightKey(5): {
            std::int32_t knots = 0;
            // Deleting is ignored here; the correction can only be replaced.
            if (scratchpad.empty() || isScratchpadDelete()) return false;
            // The parser takes 0; a correction starts at 1 kt.
            if (!parser.parseUpTo20(scratchpad, knots) || knots < 1) {
                postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
                return false;
            }
            // Stored only when the parser accepts the entry and it is at least 1.
            approachRef.windCorrection = knots;
            scratchpad.clear();
            return false;
        }
        case leftKey(6): page = PAGE_INIT_REF_INDEX; return true;
        default: return false;
    }
}
