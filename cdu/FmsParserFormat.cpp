// Field formatting half of FmsParser: values into the fixed-width texts of the
// CDU pages, the displays and the scratchpad.

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "cdu/FmsParser.h"
#include "cdu/TacanChannelTable.h"
#include "nav/Navaid.h"

namespace {

// Formats into a 64-byte stack buffer first; a negative vsnprintf result gives an empty string, a
// result that fits is returned directly, and anything longer is formatted a second time into a
// string of the exact length.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...)
{
    char buffer[64];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    // Only absurd values (a huge double) get here; keep them whole.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    // The first vsnprintf consumed the argument list, so it must be started again before the
    // second pass.
    va_start(args, pattern);
    std::vsnprintf(big.data(), big.size(), pattern, args);
    va_end(args);
    // The string was sized n + 1 to hold vsnprintf's terminating null; dropping it leaves exactly
    // n characters.
    big.pop_back();
    return big;
}

const std::string kDegree(1, kDegreeSign);

// Altitude to the nearest 10 ft, halves up; negatives truncate toward zero.
long long roundedToTen(std::int32_t feet)
{
    // 1235 gives q 123 and remainder 5, so 1240; -1237 gives remainder -7, which is not >= 5, so
    // -1230.
    const long long q = feet / 10;
    return feet % 10 >= 5 ? 10 * q + 10 : 10 * q;
}

// Flight level number: hundreds of feet, 50 ft and more rounding up.
long long flightLevelOf(std::int32_t feet) { return feet / 100 + (feet % 100 >= 50 ? 1 : 0); }

// Kind 1 and any unknown kind add nothing, so an "at" constraint shows as the bare altitude.
const char* constraintSuffix(std::int32_t kind) { return kind == 2 ? "A" : kind == 3 ? "B" : ""; }

// ---- Positions ----------------------------------------------------------

struct DegreesMinutesTenths {
    int degrees;
    int minutes;
    int tenths;
};

// Degrees, minutes and tenths of a minute of an absolute angle. The minutes
// and the tenths come from one whole count of hundredths of a minute, so that
// they cannot disagree where the angle's fraction is not exact.
DegreesMinutesTenths splitAngle(double angle, int maxDegrees)
{
    const double a = std::fabs(angle);
    int d = static_cast<int>(std::floor(a));
    const double f = a - d;
    // 47.50833 degrees: the fraction times 6000 is 3049.98, floored to 3049, so 30 minutes and 49
    // hundredths, which round to 5 tenths: 30.5.
    const int hundredthsOfMinute = static_cast<int>(std::floor(f * 6000.0));
    int m = hundredthsOfMinute / 100;
    const int h = hundredthsOfMinute % 100;
    int t = h / 10 + (h % 10 > 4 ? 1 : 0);
    // 96 hundredths round to 10 tenths, which becomes a whole minute.
    if (t == 10) {
        t = 0;
        ++m;
    }
    // 89.9995 degrees reaches 60 minutes and shows as 90 degrees 00.0; at maxDegrees the carry is
    // dropped, so the degrees never exceed 90 or 180.
    if (m >= 60) {
        m = 0;
        if (d < maxDegrees) ++d;
    }
    return {d, m, t};
}

// Zero counts as north (and east below), so a position at 0 shows N or E.
char latitudeLetter(double latitude) { return latitude >= 0.0 ? 'N' : 'S'; }
char longitudeLetter(double longitude) { return longitude >= 0.0 ? 'E' : 'W'; }

// ---- Times --------------------------------------------------------------

// Whole seconds of the day. Rounding to the millisecond first keeps a time
// such as 14:32:00 that arrives as 52319.9999999 in minute 32.
long long wholeSecondsOfDay(double seconds)
{
    // A NaN or infinite time shows as midnight.
    if (!std::isfinite(seconds)) return 0;
    double t = std::fmod(seconds, 86400.0);
    // fmod keeps the sign of its argument, so -60 s becomes 86340 s, 23:59.
    if (t < 0.0) t += 86400.0;
    const long long ms = std::llround(t * 1000.0);
    // A time a fraction below 86400 rounds to 86400000 ms; the modulo turns it into 0 instead of
    // hour 24.
    return (ms / 1000) % 86400;
}

float toFahrenheit(double celsius) { return static_cast<float>(celsius) * 1.8f + 32.0f; }

// The plus flag always prints a sign and the value rounds to whole degrees: -5.4 gives "-5°", 0
// gives "+0°".
std::string signedDegrees(double value) { return format("%+1.0f", value) + kDegree; }

}  // namespace

// ---- Altitudes ----------------------------------------------------------

std::string FmsParser::formatFeet(std::int32_t feet) const { return format("%5lld", roundedToTen(feet)); }

std::string FmsParser::formatFeetZeroPadded(std::int32_t feet) const
{
    // 850 ft becomes "00850".
    return format("%05lld", roundedToTen(feet));
}

// 35000 ft gives "FL350"; 4950 ft rounds up to "FL050".
std::string FmsParser::formatFlightLevel(std::int32_t feet) const { return format("FL%03lld", flightLevelOf(feet)); }

std::int32_t FmsParser::transitionAltitude() const
{
    // The bound value is read on every call, so a change shows at the next format; the pointed-to
    // value must stay alive while bound.
    return transitionAltitudeSource ? *transitionAltitudeSource : 18000;
}

std::string FmsParser::formatAltitude(std::int32_t feet) const
{
    // Only altitudes strictly above the transition altitude become flight levels: at 18000 this
    // gives "18000" but 18050 gives "FL181".
    return feet > transitionAltitude() ? formatFlightLevel(feet) : formatFeet(feet);
}

std::string FmsParser::formatAltitudeZeroPadded(std::int32_t feet) const
{
    return feet > transitionAltitude() ? formatFlightLevel(feet) : formatFeetZeroPadded(feet);
}

std::string FmsParser::formatAltitudeConstraint(std::int32_t feet, std::int32_t kind) const
{
    // 5000 ft with kind 2 becomes " 5000A"; the suffix follows the five-character field.
    return formatAltitude(feet) + constraintSuffix(kind);
}

std::string FmsParser::formatAltitudeConstraintZeroPadded(std::int32_t feet, std::int32_t kind) const
{
    return formatAltitudeZeroPadded(feet) + constraintSuffix(kind);
}

// ---- Frequencies and channels -------------------------------------------

std::string FmsParser::formatFreqTwoDecimals(BcdFrequency frequency) const
{
    // %x writes each 4-bit nibble as one digit, so binary-coded decimal digits print as
    // themselves: MHz 0x117 and hundredths 0x45 give "117.45".
    return format("%x.%02x", bcdMhzDigits(frequency), bcdHundredthsDigits(frequency));
}

std::string FmsParser::formatFreqOneDecimal(BcdFrequency frequency) const
{
    return format("%3x.%1x", bcdMhzDigits(frequency), bcdTenthsDigit(frequency));
}

std::string FmsParser::tacanChannelFromFrequency(BcdFrequency frequency) const
{
    // Going through the two-decimal text and from_chars yields the float nearest that decimal, the
    // same value the table holds, which is what lets the search below compare with ==.
    const std::string text = formatFreqTwoDecimals(frequency);
    float mhz = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), mhz);
    // A 0 in the table marks a channel without that frequency, never a match.
    if (mhz == 0.0f) return std::string();
    // Channels are tried from 1 upward, X before Y within a channel; 108.05 matches channel 17 Y
    // and gives "017Y".
    for (int n = TacanChannelTable::firstChannel; n <= TacanChannelTable::lastChannel; ++n) {
        if (TacanChannelTable::xFrequency(n) == mhz) return format("%03d%c", n, 'X');
        if (TacanChannelTable::yFrequency(n) == mhz) return format("%03d%c", n, 'Y');
    }
    return std::string();
}

// ---- Positions ----------------------------------------------------------

std::string FmsParser::formatLatitude(double latitude) const
{
    const auto p = splitAngle(latitude, 90);
    // Latitude uses two degree digits and clamps carries at 90, longitude three digits and 180.
    return format("%c%02d%c%02d.%d", latitudeLetter(latitude), p.degrees, kDegreeSign, p.minutes, p.tenths);
}

std::string FmsParser::formatLongitude(double longitude) const
{
    const auto p = splitAngle(longitude, 180);
    return format("%c%03d%c%02d.%d", longitudeLetter(longitude), p.degrees, kDegreeSign, p.minutes, p.tenths);
}

std::string FmsParser::formatLatitudeNoDegree(double latitude) const
{
    const auto p = splitAngle(latitude, 90);
    return format("%c%02d%02d.%d", latitudeLetter(latitude), p.degrees, p.minutes, p.tenths);
}

std::string FmsParser::formatLongitudeNoDegree(double longitude) const
{
    const auto p = splitAngle(longitude, 180);
    return format("%c%03d%02d.%d", longitudeLetter(longitude), p.degrees, p.minutes, p.tenths);
}

std::string FmsParser::formatLatitudeCompact(double latitude) const
{
    const auto p = splitAngle(latitude, 90);
    // Without a point the tenths digit follows the minutes directly, six digits after the letter.
    return format("%c%02d%02d%d", latitudeLetter(latitude), p.degrees, p.minutes, p.tenths);
}

std::string FmsParser::formatLongitudeCompact(double longitude) const
{
    const auto p = splitAngle(longitude, 180);
    return format("%c%03d%02d%d", longitudeLetter(longitude), p.degrees, p.minutes, p.tenths);
}

std::string FmsParser::formatLatLon(double latitude, double longitude) const
{
    return formatLatitude(latitude) + " " + formatLongitude(longitude);
}

std::string FmsParser::formatLatLonCompact(double latitude, double longitude) const
{
    // No separator and no degree sign, so the pair stays in one compact field.
    return formatLatitudeNoDegree(latitude) + formatLongitudeNoDegree(longitude);
}

// ---- Times --------------------------------------------------------------

std::string FmsParser::formatZuluTenths(double seconds) const
{
    const long long s = wholeSecondsOfDay(seconds);
    // Tenths of a minute are the whole seconds divided by 6 and truncated: 14:32:35 gives
    // "1432.5", and second 59 gives .9, never the next minute.
    return format("%02lld%02lld.%1lld", s / 3600, s % 3600 / 60, s % 60 / 6);
}

std::string FmsParser::formatTimeOfDay(double seconds) const { return formatZuluTenths(seconds); }

std::string FmsParser::formatZulu(double seconds) const
{
    const long long s = wholeSecondsOfDay(seconds);
    // Minutes are truncated, so 14:32:59 still shows "1432".
    return format("%02lld%02lld", s / 3600, s % 3600 / 60);
}

std::string FmsParser::formatHoursMinutes(double seconds) const
{
    const long long s = wholeSecondsOfDay(seconds);
    return format("%02lld:%02lld", s / 3600, s % 3600 / 60);
}

// ---- Temperatures -------------------------------------------------------

std::string FmsParser::formatTemperature(double first, bool inFahrenheit, bool firstValid, double second,
                                         bool secondFahrenheitMark, bool secondEntered) const
{
    std::string text;
    // An invalid first value shows as "----" in the place of the number.
    if (!firstValid)
        text = "----";
    else
        text = signedDegrees(inFahrenheit ? toFahrenheit(first) : first) + (inFahrenheit ? "F" : "");
    text += "/";
    if (secondEntered)
        text += signedDegrees(inFahrenheit ? toFahrenheit(second) : second) + (secondFahrenheitMark ? "F" : "");
    else
        text += signedDegrees(second);
    return text;
}

std::string FmsParser::formatTemperatureRange(double a, double b) const
{
    return signedDegrees(a) + "C/" + signedDegrees(b) + "C";
}

// ---- Directions, courses, distances -------------------------------------

std::string FmsParser::formatWind(std::int32_t direction, std::int32_t speed) const
{
    // Direction is zero padded and speed right aligned in three cells: 270 and 15 give "270°/ 15".
    return format("%03d%c/%3d", direction, kDegreeSign, speed);
}

namespace {

double normalizedCourse(double course)
{
    double c = std::fmod(course, 360.0);
    // -10 becomes 350 and 720 becomes 0.
    if (c < 0.0) c += 360.0;
    return c;
}

}  // namespace

std::string FmsParser::formatCourse(double course, bool isTrue) const
{
    const double c = normalizedCourse(course);
    // Values from 359.5 would round to "360" under %03.0f, so they show as 000: 359.6 gives
    // "000°".
    std::string text = (c >= 359.5 || c < 0.5) ? "000" + kDegree : format("%03.0f", c) + kDegree;
    if (isTrue) text += "T";
    return text;
}

std::string FmsParser::formatCompassPoint(double course) const
{
    static const char* const points[] = {"N ", "NE", "E ", "SE", "S ", "SW", "W ", "NW"};
    const double c = normalizedCourse(course);
    // Each point covers 45 degrees centred on it: 22.5 up to 67.5 is NE; values from 337.5 fall
    // through the loop and get N.
    for (int i = 0; i < 8; ++i)
        if (c < 22.5 + 45.0 * i) return points[i];
    return points[0];
}

std::string FmsParser::formatMagVar(double variation) const
{
    const double a = std::fabs(variation);
    const char letter = variation >= 0.0 ? 'E' : 'W';
    const double whole = std::trunc(a);
    // Tenths round half up; when they come out 0 the whole degrees print alone: 3.04 gives "3°E",
    // 3.96 gives tenths 10 and prints "4.0°E".
    const double tenths = std::floor((a - whole) * 10.0 + 0.5);
    if (tenths == 0.0) return format("%d%c%c", static_cast<int>(whole), kDegreeSign, letter);
    return format("%2.1f%c%c", a, kDegreeSign, letter);
}

std::string FmsParser::formatDistanceShort(double distance) const
{
    // From 9.95 up, one decimal would round to 10.0 and take four cells, so whole miles are shown:
    // 9.94 gives "9.9", 9.96 gives " 10".
    return distance < 9.95 ? format("%3.1f", distance) : format("%3.0f", distance);
}

std::string FmsParser::formatDistanceLeft(double distance) const
{
    // Left aligned; 999.94 gives "999.9", 1000.2 gives "1000".
    return distance < 999.95 ? format("%-3.1f", distance) : format("%-3.0f", distance);
}

std::string FmsParser::formatRnpActual(double rnp, double anp) const
{
    std::string actual;
    // 9.994 gives "9.99", 9.995 gives "10.0", 99.95 gives "100", and anything from 9999.5 is held
    // at "9999".
    if (!(anp >= 9.995))  // also what is no number
        actual = format("%4.2f", anp);
    else if (anp < 99.95)
        actual = format("%4.1f", anp);
    else if (anp < 9999.5)
        actual = format("%.0f", anp);
    else
        actual = "9999";
    return format("%4.2f", rnp) + "/" + actual + "NM";
}

std::string FmsParser::formatDegrees(std::int32_t value) const { return format("%d", value) + kDegree; }

// ---- Numbers, speeds, weights -------------------------------------------

std::string FmsParser::formatThreeDigits(std::int32_t value) const { return format("%03d", value); }

std::string FmsParser::formatInteger(double value) const { return format("%1.0f", value); }

// 0.785 gives ".785", 0.8 gives ".800".
std::string FmsParser::formatMachText(double mach) const { return format(".%03.0f", mach * 1000.0); }

std::string FmsParser::formatWeight(double pounds, bool kilograms) const
{
    // Thousands of pounds, turned into thousands of kilograms when asked: 150000 gives 150.0, or
    // 68.0 in kilograms.
    double thousands = pounds * 0.001;
    if (kilograms) thousands *= 0.453592;
    return format("%3.1f", thousands);
}

std::string FmsParser::formatPercent(float value) const { return format("%3.1f%%", static_cast<double>(value)); }

std::string FmsParser::formatSignedPercent(double value) const
{
    // Values that would round to 0.0 show as dashes; positive is U and negative D: 1.5 gives
    // "U1.5%", -0.5 gives "D0.5%".
    if (std::fabs(value) < 0.05) return "--.-%";
    return format("%c%3.1f%%", value > 0.0 ? 'U' : 'D', std::fabs(value));
}

std::string FmsParser::formatTwoDecimals(float value) const
{
    // A negative value gives an empty field.
    return value < 0.0f ? std::string() : format("%4.2f", static_cast<double>(value));
}

std::string FmsParser::formatTurnDirection(bool turnRight) const { return turnRight ? "R" : "L"; }

// ---- Text operations ----------------------------------------------------

std::string FmsParser::trimLeadingSpace(const std::string& text) const
{
    // The set is the C whitespace characters; a text of only whitespace gives an empty string.
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Shorter texts come back whole, an empty one empty.
std::string FmsParser::firstThreeChars(const std::string& text) const { return text.substr(0, 3); }

const std::string& FmsParser::monthName(std::int32_t month) const
{
    static const std::string names[13] = {"",    "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Any month outside 1 to 12 maps to index 0; the array is static, so the returned reference
    // stays valid.
    return names[month >= 1 && month <= 12 ? month : 0];
}

// ---- Navaids from the database ------------------------------------------

void FmsParser::setNavaidTypeStrings(Navaid& navaid) const
{
    // A copy of the usage letter with B written as U before it goes into the type code;
    // navaid.usage itself is unchanged.
    std::string u = navaid.usage;
    for (char& c : u)
        if (c == 'B') c = 'U';
    switch (navaid.navaidClass) {
    case NAVAID_VOR: navaid.strType = "VOR"; navaid.typeCode = "V " + u; break;
    case NAVAID_VORTAC: navaid.strType = "VORTAC"; navaid.typeCode = "VT" + u; break;
    case NAVAID_TACAN: navaid.strType = "TACAN"; navaid.typeCode = " T" + u; break;
    case NAVAID_VORDME: navaid.strType = "VORDME"; navaid.typeCode = "VD" + u; break;
    // NDB leaves typeCode as it was.
    case NAVAID_NDB: navaid.strType = "NDB"; break;
    case NAVAID_NDBDME: navaid.strType = "NDBDME"; navaid.typeCode = " D" + u; break;
    case NAVAID_DME: navaid.strType = "DME"; navaid.typeCode = " D" + u; break;
    // Other classes leave every field untouched, the frequency included.
    default: return;
    }
    // These classes carry only a channel in the database; their frequency is its pairing.
    if (navaid.navaidClass == NAVAID_TACAN || navaid.navaidClass == NAVAID_NDBDME || navaid.navaidClass == NAVAID_DME)
        navaid.frequency = frequencyFromTacanChannel(navaid.channel);
}
