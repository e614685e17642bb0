// PERF INIT: the modified performance record's weights, reserves, cost index,
// cruise altitude and wind, ISA deviation and transition altitude.
#include <cstdio>
#include <string>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

constexpr double KG_PER_POUND = 0.453592;
constexpr std::int32_t DEFAULT_TRANSITION_ALTITUDE = 18000;  // ft
constexpr char16_t BOX = u'\u041F';

// Widens an ASCII pattern and turns each '#' into a BOX cell: "##.#" gives two boxes, a dot and a
// box.
std::u16string boxes(const char* pattern) {
    std::u16string text;
    for (const char* c = pattern; *c; ++c) text += *c == '#' ? BOX : char16_t(*c);
    return text;
}

// "%3.0lf°F%3.0lf°C" of a temperature (or a deviation, when scaleOnly).
std::string fahrenheitCelsius(double celsius, bool scaleOnly) {
    // A deviation scales without the 32° offset: +10 °C reads 18 °F, while a temperature of 15 °C
    // reads 59 °F.
    const double fahrenheit = scaleOnly ? celsius * 1.8 : celsius * 1.8 + 32.0;
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f%cF%3.0f%cC", fahrenheit, kDegreeSign, celsius, kDegreeSign);
    return text;
}

// Shown in place of ISA DEV and T/C OAT while no deviation is entered.
const std::string NO_TEMPERATURE = std::string("---") + kDegreeSign + "F---" + kDegreeSign + "C";

// A weight entry in thousands, of lb or kg as the preference says.
double poundsOfEntry(double thousands, bool kilograms) { return thousands * 1000.0 / (kilograms ? KG_PER_POUND : 1.0); }

}  // namespace

void Fms::renderPerfInitPage() {
    const PerfData& perf = modPerf;
    // complete gates the TRIP altitude and the N1 LIMIT prompt. It also gates ACT, which shows
    // only while no modification waits for EXEC.
    const bool complete = perf.isDataComplete();
    const bool kg = fuelUseKg != 0;
    const double fuel = fuelOnBoardLb(g_aircraft);
    putTitle("PERF INIT");
    putPageNumber(1, 1);
    if (complete && !route.modPending) putText(0, 2, "ACT", CDU_LARGE, 0);

    // The TRIP/ label and value appear only when the record is complete and a trip altitude above
    // 0 exists.
    const bool withTrip = complete && perf.tripAltitude > 0;
    putText(1, 1, "GW/CRZ CG", CDU_SMALL, 0);
    putTextRight(1, 24, withTrip ? "TRIP/CRZ ALT" : "CRZ ALT", CDU_SMALL, 0);
    const std::string cg = parser.formatPercent(centreOfGravity(g_aircraft));
    // The record keeps the zero fuel weight, so the gross weight shown adds the present fuel on
    // board. Before an entry, boxes come first and the CG follows the slash.
    if (perf.zeroFuelWeight >= 0.0)
        putText(2, 0, parser.formatWeight(perf.zeroFuelWeight + fuel, kg) + "/" + cg, CDU_LARGE, 0);
    else
        putText(2, 0, boxes("###.#/") + std::u16string(cg.begin(), cg.end()), CDU_LARGE, 0);
    if (perf.cruiseAltitude < 0)
        putTextRight(2, 24, boxes("#####"), CDU_LARGE, 0);
    else if (withTrip)
        putTextRight(2, 24, parser.formatAltitude(perf.tripAltitude) + "/" + parser.formatAltitude(perf.cruiseAltitude),
                     CDU_LARGE, 0);
    else
        putTextRight(2, 24, parser.formatAltitude(perf.cruiseAltitude), CDU_LARGE, 0);

    putText(3, 1, "FUEL", CDU_SMALL, 0);
    putTextRight(3, 24, "CRZ WIND", CDU_SMALL, 0);
    putTextRight(4, 5, parser.formatWeight(fuel, kg), CDU_LARGE, 0);
    // 0/0 marks a wind that is not entered: the handler refuses a 0/0 entry and deletion writes
    // 0/0, so a real entry never looks empty.
    const bool noWind = perf.cruiseWindDirection == 0 && perf.cruiseWindSpeed == 0;
    putTextRight(4, 24,
                 noWind ? std::string("---") + kDegreeSign + "/---"
                        : parser.formatWind(perf.cruiseWindDirection, perf.cruiseWindSpeed),
                 CDU_LARGE, 0);

    // A weight line: its value ending at a column, or boxes from column 0;
    // a temperature on the right.
    const auto weightLine = [&](int row, const char* label, const char* rightLabel, double pounds, int endColumn,
                                const char* boxPattern, const std::string& temperature) {
        // The label sits on the small line above the value's row.
        putText(row - 1, 1, label, CDU_SMALL, 0);
        putTextRight(row - 1, 24, rightLabel, CDU_SMALL, 0);
        if (pounds >= 0.0)
            putTextRight(row, endColumn, parser.formatWeight(pounds, kg), CDU_LARGE, 0);
        else
            putText(row, 0, boxes(boxPattern), CDU_LARGE, 0);
        putTextRight(row, 24, temperature, CDU_LARGE, 0);
    };
    weightLine(6, "ZFW", "ISA DEV", perf.zeroFuelWeight, 5, "###.#",
               perf.isaDeviationEntered ? fahrenheitCelsius(perf.isaDeviation, true) : NO_TEMPERATURE);
    // T/C OAT needs both a deviation and a cruise altitude, because it is the ISA temperature at
    // cruise altitude plus the deviation.
    const bool withOat = perf.isaDeviationEntered && perf.cruiseAltitude >= 0;
    weightLine(8, "RESERVES", "T/C OAT", perf.reserves, 4, "##.#",
               withOat ? fahrenheitCelsius(isaTemperature(perf.cruiseAltitude) + perf.isaDeviation, false)
                       : NO_TEMPERATURE);

    putText(9, 1, "COST INDEX", CDU_SMALL, 0);
    putTextRight(9, 24, "TRANS ALT", CDU_SMALL, 0);
    if (perf.costIndex >= 0)
        putTextRight(10, 3, std::to_string(perf.costIndex), CDU_LARGE, 0);
    else
        putText(10, 0, boxes("###"), CDU_LARGE, 0);
    // Always a number: the record starts at 18000 and deletion restores that.
    putTextRight(10, 24, std::to_string(perf.transitionAltitude), CDU_LARGE, 0);

    putText(11, 0, std::string(24, '-'), CDU_LARGE, 0);
    // With a modification pending, the left prompt erases it instead of leading to INDEX, matching
    // leftKey(6) below.
    putLeftPrompt(route.modPending ? "ERASE" : "INDEX", 12);
    // Shown only when complete, because rightKey(6) refuses otherwise.
    if (complete) putRightPrompt("N1 LIMIT", 12);
}

namespace {

// After an accepted entry: EXEC lights once the record is complete, and
// the predictions follow it.
bool acceptPerfEntry(Fms& fms) {
    fms.scratchpad.clear();
    // EXEC lights only once all four entries are in. Earlier entries change the modified record
    // silently, yet the predictions rerun after each one.
    if (fms.modPerf.isDataComplete()) fms.route.modPending = 1;
    fms.updatePredictions();
    return true;
}

bool refusePerfInitEntry(Fms& fms) {
    fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
    return false;
}

}  // namespace

bool Fms::handlePerfInitPageKey(std::int32_t key) {
    PerfData& perf = modPerf;
    const bool kg = fuelUseKg != 0;
    const bool del = isScratchpadDelete();
    const bool withCruiseAltitude = perf.cruiseAltitude >= 0;
    // The prompts, EXEC and the cruise altitude field are handled before the scratchpad check; of
    // these, only the cruise altitude needs text.
    switch (key) {
        case leftKey(6):
            if (route.modPending)
                eraseModification();
            else
                page = PAGE_INIT_REF_INDEX;
            return true;
        case rightKey(6):
            if (!perf.isDataComplete()) return false;
            page = PAGE_N1_LIMIT;
            return true;
        case KEY_EXEC:
            if (!route.modPending) return false;
            executeModification();
            return true;
        case rightKey(1):
            if (scratchpad.empty()) return false;
            return enterCruiseAltitude(true);
        default: break;
    }
    // The remaining keys need scratchpad text. A delete clears only the wind, ISA DEV or T/C OAT,
    // and TRANS ALT; any other key refuses it with no message.
    if (scratchpad.empty()) return false;
    if (del) {
        switch (key) {
            case rightKey(2):
                perf.cruiseWindDirection = perf.cruiseWindSpeed = 0;
                return acceptPerfEntry(*this);
            case rightKey(3):
            case rightKey(4):
                // ISA DEV and T/C OAT share one deviation, so deleting either clears both. Without
                // a cruise altitude the key does nothing.
                if (!withCruiseAltitude) return false;
                perf.isaDeviation = 0.0;
                perf.isaDeviationEntered = 0;
                return acceptPerfEntry(*this);
            case rightKey(5):
                perf.transitionAltitude = DEFAULT_TRANSITION_ALTITUDE;
                return acceptPerfEntry(*this);
            default: return false;
        }
    }
    switch (key) {
        case leftKey(1):
        case leftKey(3): {
            double thousands = 0.0;
            if (!parser.parseDecimalUpTo150(scratchpad, thousands)) return refusePerfInitEntry(*this);
            // Entries are in thousands: 60.0 is 60000 lb, or with kilograms selected 60000 /
            // 0.453592, about 132277 lb.
            const double pounds = poundsOfEntry(thousands, kg);
            // A gross weight leaves the fuel on board out of the zero-fuel weight.
            perf.zeroFuelWeight = key == leftKey(1) ? pounds - fuelOnBoardLb(g_aircraft) : pounds;
            // Any weight entry deletes the takeoff speeds.
            deleteTakeoffSpeeds();
            return acceptPerfEntry(*this);
        }
        case leftKey(4): {
            double thousands = 0.0;
            if (!parser.parseDecimalUpTo20(scratchpad, thousands)) return refusePerfInitEntry(*this);
            perf.reserves = poundsOfEntry(thousands, kg);
            return acceptPerfEntry(*this);
        }
        case leftKey(5): {
            std::int32_t index = 0;
            if (!parser.parseUpTo200(scratchpad, index)) return refusePerfInitEntry(*this);
            perf.costIndex = index;
            return acceptPerfEntry(*this);
        }
        case rightKey(2): {
            std::int32_t direction = 0, speed = 0;
            if (!parser.parseSlashPairA(scratchpad, direction, speed) || (direction == 0 && speed == 0))
                return refusePerfInitEntry(*this);
            perf.cruiseWindDirection = direction;
            perf.cruiseWindSpeed = speed;
            return acceptPerfEntry(*this);
        }
        case rightKey(3): {
            // Returns false without a message while no cruise altitude is entered.
            if (!withCruiseAltitude) return false;
            double deviation = 0.0;
            if (!parser.parseTemperature(scratchpad, deviation)) return refusePerfInitEntry(*this);
            perf.isaDeviation = deviation;
            perf.isaDeviationEntered = 1;
            return acceptPerfEntry(*this);
        }
        case rightKey(4): {
            if (!withCruiseAltitude) return false;
            double celsius = 0.0;
            if (!parser.parseTemperatureCelsius(scratchpad, celsius)) return refusePerfInitEntry(*this);
            // The OAT becomes a deviation from the ISA temperature at cruise altitude. An OAT of
            // -50 °C where isaTemperature gives -54 °C stores +4 °C, which the page turns back
            // into T/C OAT.
            perf.isaDeviation = celsius - isaTemperature(perf.cruiseAltitude);
            perf.isaDeviationEntered = 1;
            return acceptPerfEntry(*this);
        }
        case rightKey(5): {
            std::int32_t feet = 0;
            if (!parser.parseAltitudeDigits(scratchpad, feet)) return refusePerfInitEntry(*this);
            // Stored as parsed; deletion restores 18000 instead.
            perf.transitionAltitude = feet;
            return acceptPerfEntry(*this);
        }
        default: return false;
    }
}
