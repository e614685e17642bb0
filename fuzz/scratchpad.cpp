// What the crew types into the CDU: characters into the scratchpad of a
// powered FMC with a route, a key on a page the input picks, the page drawn;
// and every entry form of the parser on the same text. Nothing may crash, the
// scratchpad never grows past its row, and an accepted entry's numbers are finite.
//
// The input, steps of: a page byte, a page-number byte, a key byte, then the
// text typed up to a line break.
#include <cmath>
#include <string>

#include "cdu/FmsParser.h"
#include "fms/Cdu.h"
#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "nav/VnavRecord.h"

namespace {

void finite(bool accepted, double value, const char* form, const std::string& text) {
    fuzzCheck(!accepted || std::isfinite(value), std::string(form) + " accepted \"" + text + "\" as a non-finite value");
}

// Each entry form of the parser on the text; the numbers it accepts formatted back.
void parseEveryWay(const FmsParser& p, const std::string& text) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    double d1 = 0, d2 = 0;
    float f = 0;
    bool b1 = false, b2 = false, b3 = false, b4 = false;
    std::string s1, s2;
    for (auto parse : {&FmsParser::parseUnsigned, &FmsParser::parseUpTo360, &FmsParser::parse1to250,
                       &FmsParser::parse1to56, &FmsParser::parseUpTo200, &FmsParser::parseUpTo20,
                       &FmsParser::parse80to300, &FmsParser::parse100to2500, &FmsParser::parseSpeed,
                       &FmsParser::parseAltitudeDigits, &FmsParser::parseFlightLevel, &FmsParser::parseAltitude,
                       &FmsParser::parseFlapSetting})
        if ((p.*parse)(text, i1)) {
            p.formatAltitude(i1);
            p.formatFlightLevel(i1);
        }
    for (auto parse : {&FmsParser::parseCourse, &FmsParser::parseAngle, &FmsParser::parseDecimal9999,
                       &FmsParser::parse1to999, &FmsParser::parseDecimal1to20, &FmsParser::parseHoldLegTime,
                       &FmsParser::parseDecimalUpTo150, &FmsParser::parseDecimalUpTo20, &FmsParser::parseDecimal1to25,
                       &FmsParser::parseUpDown, &FmsParser::parseMach, &FmsParser::parseTemperature,
                       &FmsParser::parseTemperatureCelsius})
        finite((p.*parse)(text, d1), d1, "a number form", text);
    finite(p.parsePaddedNumber(text, f), f, "parsePaddedNumber", text);
    finite(p.parseNumberInRange(text, d1, -1e6, 1e6), d1, "parseNumberInRange", text);
    p.parseAltitudeConstraint(text, i1, i2);
    VnavRecord vnav{};
    p.parseAtAltitudeEntry(text, vnav);
    finite(p.parseTemperatureWithFlag(text, d1, b1), d1, "parseTemperatureWithFlag", text);
    p.parseSlashPairA(text, i1, i2);
    p.parseSlashPairB(text, i1, i2);
    finite(p.parseRadialDistance(text, d1, b1, d2, b2), d1 + d2, "parseRadialDistance", text);
    finite(p.parseCourseTurn(text, d1, b1, b2, b3), d1, "parseCourseTurn", text);
    p.parseSpeedAltitude(text, i1, i2);
    finite(p.parseSpeedMach(text, i1, d1), d1, "parseSpeedMach", text);
    finite(p.parseSpeedMach2(text, i1, d1), d1, "parseSpeedMach2", text);
    p.parseSpeedAltitude2(text, i1, i2);
    p.parseSpeedAltitudeConstraint(text, i1, i2, i3, b1, b2);
    finite(p.parseTemperaturePair(text, d1, b1, b2, d2, b3, b4), d1 + d2, "parseTemperaturePair", text);
    p.parseTurnDirection(text, b1);
    BcdFrequency frequency{};
    if (p.parseNavFrequency(text, frequency)) p.tacanChannelFromFrequency(frequency);
    p.frequencyFromTacanChannel(text);
    if (p.parseLatitude(text, d1)) p.formatLatitude(d1);
    if (p.parseLongitude(text, d1)) p.formatLongitude(d1);
    if (p.parseLatitudeField(text, d1)) p.formatLatitudeCompact(d1);
    if (p.parseLongitudeField(text, d1)) p.formatLongitudeCompact(d1);
    if (p.parseLatLon(text, d1, d2)) {
        finite(true, d1 + d2, "parseLatLon", text);
        p.formatLatitudeNoDegree(d1);
        p.formatLongitudeNoDegree(d2);
    }
    p.isValidIdent(text);
    p.isValidAirwayIdent(text);
    p.isValidRouteName(text);
    std::string runway = text;
    p.isRunwayEntry(runway);
    p.parseHoldAt(text, s1);
    finite(p.parseIdentBearing(text, s1, d1), d1, "parseIdentBearing", text);
    finite(p.parseIdentBearingDistance(text, s1, d1, d2), d1 + d2, "parseIdentBearingDistance", text);
    finite(p.parseIdentBearingPair(text, s1, d1, s2, d2), d1 + d2, "parseIdentBearingPair", text);
    double d3 = 0;
    if (p.parsePilotWaypointForm(text, s1, d1, d2, s2, d3) != 0)
        finite(true, d1 + d2 + d3, "parsePilotWaypointForm", text);
    finite(p.parsePlaceDistance(text, s1, d1), d1, "parsePlaceDistance", text);
    p.parseDate(text, false);
    p.parseDate(text, true);
}

// What the steps change, put back for the next input.
struct FmsState {
    explicit FmsState(const Fms& fms)
        : route(fms.route), modPerf(fms.modPerf), actPerf(fms.actPerf), pilotWaypoints(fms.pilotWaypoints) {}
    void restore(Fms& fms) const {
        fms.route = route;
        fms.modPerf = modPerf;
        fms.actPerf = actPerf;
        fms.pilotWaypoints = pilotWaypoints;
        fms.messages.clear();
        fms.scratchpad.clear();
    }
    RouteState route;
    PerfData modPerf, actPerf;
    std::map<std::string, PilotPoint> pilotWaypoints;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fms& fms = sharedFms();
    const FmsState start(fms);
    FuzzInput in(data, size);
    while (!in.empty()) {
        const int page = PAGE_IDENT + in.byte() % CDU_PAGE_COUNT;
        const int pageNumber = 1 + in.byte() % 4;
        const int key = int(in.byte() % (CDU_KEY_COUNT + 2)) - 1;  // one outside at each end
        const std::string text = in.textUntil('\n');
        fms.showPage(page, pageNumber);
        for (unsigned char c : text) fms.enterChar(char16_t(c == 0xFF ? 0x2191 : c));
        fuzzCheck(fms.scratchpad.size() <= std::size_t(CDU_COLUMNS), "the scratchpad outgrew its row");
        fms.pressKey(key);
        fms.renderPage();
        parseEveryWay(fms.parser, text);
    }
    start.restore(fms);
    return 0;
}
