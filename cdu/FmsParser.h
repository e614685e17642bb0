#pragma once

#include <cstdint>
#include <string>

#include "cdu/BcdFrequency.h"

class Navaid;
struct VnavRecord;

// The degree sign in our 8-bit text (Latin-1 / code page 1252).
inline constexpr char kDegreeSign = '\xB0';

// Turns the texts the pilot types into the CDU scratchpad (or the IRS keypad)
// into values, and values back into the fixed-width field texts the pages,
// displays and scratchpad show. Every member is a pure function: a parse
// member returns true and writes its outputs when the text has an accepted
// form and its values lie in range, and false otherwise; it never posts a
// message, the caller decides what a rejection means.
class FmsParser {
public:
    FmsParser() = default;
    FmsParser(const FmsParser&) = default;
    FmsParser& operator=(const FmsParser&) = default;
    virtual ~FmsParser() = default;

    // The transition altitude the altitude formats compare with, read at each
    // call from where the caller keeps it (the FMS: its modified performance
    // record). Unbound, it is that record's initial 18000 ft.
    void readTransitionAltitudeFrom(const std::int32_t* feet) { transitionAltitudeSource = feet; }
    std::int32_t transitionAltitude() const;

    // ---- Whole numbers -------------------------------------------------
    bool parseUnsigned(const std::string& text, std::int32_t& value) const;      // 1-8 digits
    bool parseUpTo360(const std::string& text, std::int32_t& value) const;       // 3 chars, 0-360
    bool parseCourse(const std::string& text, double& value) const;              // 3 chars, 0-360
    bool parseAngle(const std::string& text, double& value) const;               // 3 digits, 0-360
    bool parse1to250(const std::string& text, std::int32_t& value) const;        // <= 3 chars
    bool parse1to56(const std::string& text, std::int32_t& value) const;         // <= 2 chars
    bool parseUpTo200(const std::string& text, std::int32_t& value) const;
    bool parseUpTo20(const std::string& text, std::int32_t& value) const;
    bool parse80to300(const std::string& text, std::int32_t& value) const;
    bool parse100to2500(const std::string& text, std::int32_t& value) const;
    bool parseSpeed(const std::string& text, std::int32_t& knots) const;         // 75-450
    bool parsePaddedNumber(const std::string& text, float& value) const;         // blanks count as 0, 0-360

    // ---- Decimal numbers -----------------------------------------------
    // Digits with at most one point and then exactly one digit; 0-9999.9.
    bool parseDecimal9999(const std::string& text, double& value) const;
    // 1-8 chars, optional sign, digits, at most one point; min <= value <= max.
    bool parseNumberInRange(const std::string& text, double& value, double min, double max) const;
    bool parse1to999(const std::string& text, double& value) const;
    bool parseDecimal1to20(const std::string& text, double& value) const;
    bool parseHoldLegTime(const std::string& text, double& minutes) const;       // 0.5-3.0
    bool parseDecimalUpTo150(const std::string& text, double& value) const;
    bool parseDecimalUpTo20(const std::string& text, double& value) const;
    bool parseDecimal1to25(const std::string& text, double& value) const;
    bool parseUpDown(const std::string& text, double& percent) const;            // U1.5 / D0.5, -2..2

    // ---- Altitudes -----------------------------------------------------
    bool parseAltitudeDigits(const std::string& text, std::int32_t& feet) const;
    bool parseFlightLevel(const std::string& text, std::int32_t& feet) const;
    bool parseAltitude(const std::string& text, std::int32_t& feet) const;
    // kind 1 at, 2 at or above ("A"), 3 at or below ("B")
    bool parseAltitudeConstraint(const std::string& text, std::int32_t& feet, std::int32_t& kind) const;
    // A database window such as 5000A10000B; the record is untouched on rejection.
    bool parseAtAltitudeEntry(const std::string& text, VnavRecord& vnav) const;

    // ---- Speeds and Mach -----------------------------------------------
    bool parseMach(const std::string& text, double& mach) const;

    // ---- Temperatures --------------------------------------------------
    bool parseTemperature(const std::string& text, double& celsiusDifference) const;
    bool parseTemperatureCelsius(const std::string& text, double& celsius) const;
    bool parseTemperatureWithFlag(const std::string& text, double& celsius, bool& isFahrenheit) const;

    // ---- Slashed pairs -------------------------------------------------
    bool parseSlashPairA(const std::string& text, std::int32_t& direction, std::int32_t& speed) const;
    bool parseSlashPairB(const std::string& text, std::int32_t& direction, std::int32_t& value) const;
    bool parseRadialDistance(const std::string& text, double& radial, bool& radialEntered, double& distance,
                             bool& distanceEntered) const;
    bool parseCourseTurn(const std::string& text, double& course, bool& courseEntered, bool& turnRight,
                         bool& turnEntered) const;
    bool parseSpeedAltitude(const std::string& text, std::int32_t& speed, std::int32_t& altitude) const;
    bool parseSpeedMach(const std::string& text, std::int32_t& speed, double& mach) const;
    bool parseSpeedMach2(const std::string& text, std::int32_t& speed, double& mach) const;  // Mach first
    bool parseSpeedAltitude2(const std::string& text, std::int32_t& speed, std::int32_t& altitude) const;
    bool parseSpeedAltitudeConstraint(const std::string& text, std::int32_t& speed, std::int32_t& altitude,
                                      std::int32_t& kind, bool& speedEntered, bool& altitudeEntered) const;
    bool parseTemperaturePair(const std::string& text, double& first, bool& firstFahrenheit, bool& firstEntered,
                              double& second, bool& secondFahrenheit, bool& secondEntered) const;

    // ---- Turn direction and flaps --------------------------------------
    bool parseTurnDirection(const std::string& text, bool& turnRight) const;
    bool parseFlapSetting(const std::string& text, std::int32_t& flaps) const;  // this build's takeoff flaps

    // ---- Frequencies and channels --------------------------------------
    bool parseNavFrequency(const std::string& text, BcdFrequency& frequency) const;  // 108.00-117.95
    BcdFrequency frequencyFromTacanChannel(const std::string& channel) const;        // 0 when none
    std::string tacanChannelFromFrequency(BcdFrequency frequency) const;             // "" when none

    // ---- Positions (degrees, north and east positive) ------------------
    bool parseLatitude(const std::string& text, double& latitude) const;     // N47305
    bool parseLongitude(const std::string& text, double& longitude) const;   // E012302
    bool parseLatitudeField(const std::string& text, double& latitude) const;    // N4730.5, N47, N4730, N47305
    bool parseLongitudeField(const std::string& text, double& longitude) const;  // E01230.2, E012, ...
    bool parseLatLon(const std::string& text, double& latitude, double& longitude) const;  // N4730.5E01230.2

    // ---- Identifiers and names -----------------------------------------
    bool isValidIdent(const std::string& text) const;
    bool isValidAirwayIdent(const std::string& text) const;
    bool isValidRouteName(const std::string& text) const;
    bool isRunwayEntry(std::string& text) const;  // rewrites RW5 as RW05
    bool parseHoldAt(const std::string& text, std::string& ident) const;

    // ---- Place forms ---------------------------------------------------
    bool parseIdentBearing(const std::string& text, std::string& ident, double& bearing) const;
    bool parseIdentBearingDistance(const std::string& text, std::string& ident, double& bearing,
                                   double& distance) const;
    bool parseIdentBearingPair(const std::string& text, std::string& ident1, double& bearing1,
                               std::string& ident2, double& bearing2) const;
    // 2 place/bearing/distance, 3 place-bearing/place-bearing, 0 neither
    std::int32_t parsePilotWaypointForm(const std::string& text, std::string& ident1, double& bearing1,
                                        double& distance, std::string& ident2, double& bearing2) const;
    bool parsePlaceDistance(const std::string& text, std::string& ident, double& distance) const;

    // ---- Dates ---------------------------------------------------------
    // DDMMMYY as local calendar time, seconds since 1970; 0 for another length.
    std::int64_t parseDate(const std::string& text, bool endOfDay) const;

    // ---- Altitude fields -----------------------------------------------
    std::string formatFeet(std::int32_t feet) const;
    std::string formatFeetZeroPadded(std::int32_t feet) const;
    std::string formatFlightLevel(std::int32_t feet) const;
    std::string formatAltitude(std::int32_t feet) const;
    std::string formatAltitudeZeroPadded(std::int32_t feet) const;
    std::string formatAltitudeConstraint(std::int32_t feet, std::int32_t kind) const;
    std::string formatAltitudeConstraintZeroPadded(std::int32_t feet, std::int32_t kind) const;

    // ---- Frequency fields ----------------------------------------------
    std::string formatFreqTwoDecimals(BcdFrequency frequency) const;  // 117.45
    std::string formatFreqOneDecimal(BcdFrequency frequency) const;   // 375.5

    // ---- Position fields -----------------------------------------------
    std::string formatLatitude(double latitude) const;            // N47°30.5
    std::string formatLongitude(double longitude) const;          // E012°30.2
    std::string formatLatitudeNoDegree(double latitude) const;    // N4730.5
    std::string formatLongitudeNoDegree(double longitude) const;  // E01230.2
    std::string formatLatitudeCompact(double latitude) const;     // N47305
    std::string formatLongitudeCompact(double longitude) const;   // E012302
    std::string formatLatLon(double latitude, double longitude) const;         // N47°30.5 E012°30.2
    std::string formatLatLonCompact(double latitude, double longitude) const;  // N4730.5E01230.2

    // ---- Time fields (seconds of the day) ------------------------------
    std::string formatZuluTenths(double seconds) const;    // 1432.5
    std::string formatTimeOfDay(double seconds) const;     // 1432.5
    std::string formatZulu(double seconds) const;          // 1432
    std::string formatHoursMinutes(double seconds) const;  // 14:32

    // ---- Temperature fields --------------------------------------------
    std::string formatTemperature(double first, bool inFahrenheit, bool firstValid, double second,
                                  bool secondFahrenheitMark, bool secondEntered) const;
    std::string formatTemperatureRange(double a, double b) const;

    // ---- Directions, courses, distances --------------------------------
    std::string formatWind(std::int32_t direction, std::int32_t speed) const;
    std::string formatCourse(double course, bool isTrue) const;
    std::string formatCompassPoint(double course) const;
    std::string formatMagVar(double variation) const;
    std::string formatDistanceShort(double distance) const;
    std::string formatDistanceLeft(double distance) const;
    // The required and actual navigation performance, "1.00/0.42NM". The
    // actual one keeps to four characters (fewer decimals as it grows, 9999
    // at most), so the field stays in its cells however far off the position is.
    std::string formatRnpActual(double rnp, double anp) const;
    std::string formatDegrees(std::int32_t value) const;

    // ---- Numbers, speeds, weights --------------------------------------
    std::string formatThreeDigits(std::int32_t value) const;
    std::string formatInteger(double value) const;
    std::string formatMachText(double mach) const;
    std::string formatWeight(double pounds, bool kilograms) const;
    std::string formatPercent(float value) const;
    std::string formatSignedPercent(double value) const;
    std::string formatTwoDecimals(float value) const;
    std::string formatTurnDirection(bool turnRight) const;

    // ---- Text operations -----------------------------------------------
    std::string trimLeadingSpace(const std::string& text) const;
    std::string firstThreeChars(const std::string& text) const;
    // "JAN" to "DEC" for 1 to 12, "" otherwise.
    const std::string& monthName(std::int32_t month) const;

    // ---- Navaids from the database -------------------------------------
    // Type name and type code from the navaid class and usage letter; the
    // frequency from the channel for TACAN, NDB/DME and DME.
    void setNavaidTypeStrings(Navaid& navaid) const;

private:
    const std::int32_t* transitionAltitudeSource = nullptr;
};

// The takeoff flap entry of a given build (variant number 300, 400 or 500);
// parseFlapSetting applies it to the running build.
bool parseFlapSettingFor(int variantNumber, const std::string& text, std::int32_t& flaps);
