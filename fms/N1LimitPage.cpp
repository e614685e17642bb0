// N1 LIMIT: the takeoff ratings and the assumed temperature on the ground,
// the thrust modes in flight.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"

namespace {

// On the ground, the takeoff layout appears only once more than this many milliseconds have passed
// since touchdown.
constexpr std::uint32_t TOUCHDOWN_SETTLE_MS = 1000;
// Indexed by takeoff derate 0 to 2; prompt i is drawn on row 2 * i + 4.
constexpr const char* TAKEOFF_PROMPTS[3] = {"TO", "TO-1", "TO-2"};
constexpr const char* CLIMB_PROMPTS[3] = {"CLB", "CLB-1", "CLB-2"};
// The rows of the climb prompts in the takeoff layout, paired by index with CLIMB_PROMPTS and the
// climb derate.
constexpr int CLIMB_ROWS[3] = {4, 6, 8};

// The lowest assumed temperature allowed: 30 °C at sea level down to 15 °C
// at 8000 ft.
double minimumAssumedTemperature(double altitude) {
    // The altitude is held within 0 to 8000 ft. At 4000 ft this gives 30 - 15 * 4000 / 8000 = 22.5
    // °C.
    return 30.0 - 15.0 * std::clamp(altitude, 0.0, 8000.0) / 8000.0;
}

bool takeoffLayout() {
    // Without an aircraft the time is taken as 0.
    const std::int32_t now = g_aircraft ? g_aircraft->getTime() : 0;
    // All three must hold: TO mode, on the ground, and the settle time passed. Otherwise the
    // in-flight layout is used.
    return thrustLimits.mode == THRUST_MODE_TO && isOnGround(g_aircraft) &&
           elapsedMs(now, touchdownTime(g_aircraft)) > TOUCHDOWN_SETTLE_MS;
}

std::string n1Pair(const char* format, float value) {
    char text[32];
    // The value is passed twice, so a format such as "%5.1f/%5.1f" shows it on both sides of the
    // slash. Longer text is cut to 31 characters.
    std::snprintf(text, sizeof text, format, double(value), double(value));
    return text;
}

// "<ACT>" when the mode is in force by hand, "<SEL>" when only chosen.
const char* climbMark(std::int32_t derate) {
    // No mark is drawn for a derate that is not the chosen climb derate.
    if (thrustLimits.climbDerate != derate) return nullptr;
    // "<ACT>" needs both manual mode and CLB mode; a chosen derate otherwise only reads "<SEL>".
    if (!thrustLimits.autoMode && thrustLimits.mode == THRUST_MODE_CLB) return "<ACT>";
    return "<SEL>";
}

// Flying by hand in a mode.
bool flyingIn(std::int32_t mode) { return !thrustLimits.autoMode && thrustLimits.mode == mode; }

}  // namespace

// ---- Shared with TAKEOFF REF -------------------------------------------------

void Fms::drawSelOat(int row) {
    const ThrustLimits& t = thrustLimits;
    const std::string text = parser.formatTemperature(t.assumedTemperature, t.assumedTemperatureFahrenheit != 0,
                                                      t.assumedTemperatureEntered != 0, t.oat, t.oatFahrenheit != 0,
                                                      t.oatEntered != 0);
    putText(row, 0, text, CDU_LARGE, 0);
    // The air data's OAT is shown small until the pilot enters one.
    const std::size_t slash = text.find('/');
    // The text after the first slash is drawn again in small letters, over the large ones. For
    // "50/15" the slash is at 2, so "15" is redrawn from column 3.
    if (!t.oatEntered && slash != std::string::npos)
        putText(row, static_cast<int>(slash) + 1, std::string_view(text).substr(slash + 1), CDU_SMALL, 0);
}

void Fms::drawTakeoffN1(int row, bool right) {
    float full = 0.0f, selected = 0.0f;
    // computeTakeoffN1 fills both the full and the selected limit.
    computeTakeoffN1(full, selected);
    const std::string& name = thrustLimits.ratingNames[0];
    const std::string label = (selected < full ? "RED " + name : name) + " N1";
    // The limit the roll is flown to: an assumed temperature's or a derate's.
    const std::string n1 = n1Pair("%5.1f/%5.1f", selected);
    // Right side: both label and value end at column 24, and the label sits on the row above.
    if (right) {
        putTextRight(row - 1, 24, label, CDU_SMALL, 0);
        putTextRight(row, 24, n1, CDU_LARGE, 0);
    } else {
        putText(row - 1, 1, label, CDU_SMALL, 0);
        putText(row, 0, n1, CDU_LARGE, 0);
    }
}

bool Fms::enterSelOat() {
    ThrustLimits& t = thrustLimits;
    const bool assumedBefore = t.assumedTemperatureEntered != 0;
    // Both values are taken before the store, so the change can be judged afterwards.
    const double assumedTemperatureBefore = t.assumedTemperature;
    const bool entered = storeSelOat();
    // The speeds belong to the thrust flown: an assumed temperature entered,
    // changed or deleted takes the selected ones away and the FMC's are
    // computed again for it, as a derate's change does.
    if (assumedBefore != (t.assumedTemperatureEntered != 0) ||
        (assumedBefore && assumedTemperatureBefore != t.assumedTemperature)) {
        deleteTakeoffSpeeds();
        computeTakeoffSpeeds();
    }
    return entered;
}

bool Fms::storeSelOat() {
    ThrustLimits& t = thrustLimits;
    // Delete clears both entered flags but leaves the values in place. The render then takes the
    // OAT from the air data again.
    if (isScratchpadDelete()) {
        t.assumedTemperatureEntered = t.oatEntered = 0;
        scratchpad.clear();
        return true;
    }
    double assumed = 0.0, oat = 0.0;
    bool assumedF = false, assumedEntered = false, oatF = false, oatEntered = false;
    // On a parse failure the scratchpad is kept, so the pilot can correct the entry.
    if (!parser.parseTemperaturePair(scratchpad, assumed, assumedF, assumedEntered, oat, oatF, oatEntered)) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    // The OAT is stored before the assumed temperature is checked. A valid OAT therefore stays
    // even when the assumed value is then rejected.
    if (oatEntered) {
        t.oat = oat;
        t.oatEntered = 1;
        t.oatFahrenheit = oatF;
    }
    // An entry of the OAT alone ends here.
    if (!assumedEntered) {
        scratchpad.clear();
        return true;
    }
    const double altitude = baroAltitude(g_aircraft);
    // The maximum comes from the table by altitude and by the current OAT, which is the one just
    // entered if there is one.
    const double maximum = t.maxAssumedTemperatureTable.lookup(toFloatWithin(altitude), toFloatWithin(t.oat));
    // At sea level, an assumed 25 °C is below the minimum of 30 °C and is rejected.
    if (assumed < minimumAssumedTemperature(altitude) || assumed > maximum) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    t.assumedTemperature = assumed;
    t.assumedTemperatureEntered = 1;
    t.assumedTemperatureFahrenheit = assumedF;
    scratchpad.clear();
    return true;
}

// ---- The page ------------------------------------------------------------------

void Fms::renderN1LimitPage() {
    ThrustLimits& t = thrustLimits;
    // The OAT follows the air data only on the ground and without a pilot entry; in flight the
    // last value stays.
    if (!t.oatEntered && isOnGround(g_aircraft)) t.oat = outsideAirTemperature(g_aircraft);
    putTitle("N1 LIMIT");
    putPageNumber(1, 1);
    if (takeoffLayout()) {
        putText(1, 1, "SEL/OAT", CDU_SMALL, 0);
        drawSelOat(2);
        drawTakeoffN1(2, true);
        // Rating counts are held within 0 to 3, to fit the three prompt arrays.
        const int offered = std::clamp(t.ratingCount, 0, 3);
        for (int i = 0; i < offered; ++i) {
            putText(2 * i + 3, 1, t.ratingNames[i], CDU_SMALL, 0);
            // "DERATE" is placed two columns after the rating's name.
            if (i > 0) putText(2 * i + 3, 1 + static_cast<int>(t.ratingNames[i].size()) + 2, "DERATE", CDU_SMALL, 0);
            putLeftPrompt(TAKEOFF_PROMPTS[i], 2 * i + 4);
            if (t.takeoffDerate == i) putText(2 * i + 4, 6, "<ACT>", CDU_LARGE, 0);
        }
        for (int i = 0; i < 3; ++i) {
            putRightPrompt(CLIMB_PROMPTS[i], CLIMB_ROWS[i]);
            // The column just left of the prompt. For "CLB-1" it is 24 - 5 - 1 = 18, and "<SEL>"
            // ends there.
            const int promptStart = 24 - static_cast<int>(std::string_view(CLIMB_PROMPTS[i]).size()) - 1;
            if (t.climbDerate == i) putTextRight(CLIMB_ROWS[i], promptStart, "<SEL>", CDU_LARGE, 0);
        }
        putText(11, 0, std::string(24, '-'), CDU_LARGE, 0);
        putLeftPrompt("PERF INIT", 12);
        putRightPrompt("TAKEOFF", 12);
        return;
    }

    float full = 0.0f, selected = 0.0f;
    putLeftPrompt("AUTO", 2);
    if (t.autoMode) putText(2, 5, "<ACT>", CDU_LARGE, 0);
    struct ModeLine {
        int row;
        const char* label;
        std::int32_t mode;
        void (Fms::*compute)(float&, float&);
    };
    const ModeLine lines[] = {
        {4, "GA", THRUST_MODE_GA, &Fms::computeGoAroundN1},
        {6, "CON", THRUST_MODE_CON, &Fms::computeContinuousN1},
        {8, "CLB", THRUST_MODE_CLB, &Fms::computeClimbN1},
        {10, "CRZ", THRUST_MODE_CRZ, &Fms::computeCruiseN1},
    };
    for (const ModeLine& line : lines) {
        putLeftPrompt(line.label, line.row);
        const char* mark = nullptr;
        // The CLB row marks only the full climb; the reduced climbs are marked on row 12.
        if (line.mode == THRUST_MODE_CLB)
            mark = climbMark(0);
        else if (flyingIn(line.mode))
            mark = "<ACT>";
        if (mark) putText(line.row, 5, mark, CDU_LARGE, 0);
        (this->*line.compute)(full, selected);
        putTextRight(line.row, 24, n1Pair("%3.1f/%3.1f%%", full), CDU_LARGE, 0);
    }
    putText(11, 0, "--------REDUCED-CLB-----", CDU_SMALL, 0);
    putLeftPrompt("CLB-1", 12);
    if (const char* mark = climbMark(1)) putText(12, 6, mark, CDU_LARGE, 0);
    putRightPrompt("CLB-2", 12);
    // Ends at column 18, left of the right prompt.
    if (const char* mark = climbMark(2)) putTextRight(12, 24 - 6, mark, CDU_LARGE, 0);
}

namespace {

// A takeoff rating: the speeds computed for another one no longer hold.
bool selectTakeoffDerate(Fms& fms, std::int32_t derate) {
    if (derate >= thrustLimits.ratingCount) return false;
    // The speeds are deleted only when the rating changes; choosing the same rating again keeps
    // them.
    if (thrustLimits.takeoffDerate != derate) fms.deleteTakeoffSpeeds();
    thrustLimits.selectTakeoffRating(derate);
    // The climb rating follows the takeoff rating's index.
    thrustLimits.selectClimbRating(derate);
    return true;
}

// A thrust mode flown by hand.
bool flyMode(std::int32_t mode) {
    // Choosing a mode by hand leaves automatic mode.
    thrustLimits.autoMode = 0;
    thrustLimits.mode = mode;
    return true;
}

bool flyClimb(std::int32_t derate) {
    thrustLimits.climbDerate = derate;
    return flyMode(THRUST_MODE_CLB);
}

}  // namespace

bool Fms::handleN1LimitPageKey(std::int32_t key) {
    ThrustLimits& t = thrustLimits;
    const bool del = isScratchpadDelete();
    if (takeoffLayout()) {
        switch (key) {
            case leftKey(1):
                // With an empty scratchpad the key does nothing.
                if (scratchpad.empty()) return false;
                return enterSelOat();
            case leftKey(2):
            case leftKey(3):
            // Delete is refused here. The key's offset from leftKey(2) gives derate 0 to 2.
            case leftKey(4): return !del && selectTakeoffDerate(*this, key - leftKey(2));
            case leftKey(6): page = PAGE_PERF_INIT; return true;
            case rightKey(2):
            case rightKey(3):
            case rightKey(4):
                if (del) return false;
                t.climbDerate = key - rightKey(2);
                return true;
            case rightKey(6):
                // The speeds are computed before TAKEOFF REF opens on its first page.
                computeTakeoffSpeeds();
                takeoffData.page = 1;
                page = PAGE_TAKEOFF_REF;
                return true;
            default: return false;
        }
    }
    if (del) {
        // In flight, delete works only on the two reduced-climb keys, and it restores the full
        // climb derate.
        if (key != leftKey(6) && key != rightKey(6)) return false;
        t.climbDerate = 0;
        scratchpad.clear();
        return true;
    }
    switch (key) {
        // Only automatic mode is set; the mode stays as it was.
        case leftKey(1): t.autoMode = 1; return true;
        case leftKey(2):
            // A go-around chosen by hand clears the reduced go-around.
            t.goAroundReduced = 0;
            return flyMode(THRUST_MODE_GA);
        case leftKey(3): return flyMode(THRUST_MODE_CON);
        case leftKey(4): return flyClimb(0);
        case leftKey(5): return flyMode(THRUST_MODE_CRZ);
        // CLB-1 and CLB-2 are on the keys of row 12, where their marks are drawn.
        case leftKey(6): return flyClimb(1);
        case rightKey(6): return flyClimb(2);
        default: return false;
    }
}
