// Entry parsing half of FmsParser: scratchpad and keypad texts into values.
// The field formatting half lives in FmsParserFormat.cpp.

#include "cdu/FmsParser.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "cdu/TacanChannelTable.h"
#include "nav/VnavRecord.h"
#include "variant/Variant.h"

namespace {

// The scratchpad holds 24 characters and the database texts are shorter; a
// longer text is nothing anyone typed, so it is refused outright.
constexpr std::size_t kMaxEntryLength = 31;

// The checks compare against the ASCII ranges, so the result does not depend on the C locale the
// way std::isdigit and std::isalpha can.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAlnum(char c) { return isDigit(c) || isLetter(c); }

// This is the common gate for the parsers that take free text: empty and over-long entries fail
// before any character is scanned.
bool usable(std::string_view text) { return !text.empty() && text.size() <= kMaxEntryLength; }

// An empty text counts as not all digits here, whereas std::all_of alone returns true for an empty
// range.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Value of a run of digits; the callers bound the length so it cannot overflow.
std::int32_t digitsValue(std::string_view digits)
{
    // Only '0' to '9' are expected; any other character would add its code distance from '0', so
    // every caller checks the digits first.
    std::int32_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// The number a C runtime's atoi finds at the start of the text.
long leadingNumber(std::string_view text) { return std::strtol(std::string(text).c_str(), nullptr, 10); }

// Reads an already checked decimal text (optional sign, digits, at most one
// point). A bare sign or point reads as 0. Correctly rounded, so a limit typed
// as text compares equal to the same limit written in the code.
double decimalValue(std::string_view text)
{
    // std::from_chars takes no leading '+', so the sign is removed here and applied at the end,
    // which gives '+' and '-' the same treatment.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double v = 0.0;
    // A text with no digit at all ("", ".", or a bare sign) leaves v at 0 without calling the
    // reader.
    if (text.find_first_of("0123456789") != std::string_view::npos)
        std::from_chars(text.data(), text.data() + text.size(), v);
    return negative ? -v : v;
}

// The value is written only when the text is 1 to 8 digits and lies in [lo, hi], both ends
// included; on refusal the caller's variable is untouched.
bool unsignedInRange(const FmsParser& p, const std::string& text, std::int32_t lo, std::int32_t hi,
                     std::int32_t& value)
{
    std::int32_t v = 0;
    if (!p.parseUnsigned(text, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

// ---- Slashed pairs ------------------------------------------------------

enum class PairForm { rejected, firstOnly, secondOnly };

// These rules say which shapes of a slashed entry a pair parser accepts: noSlash is a bare "a",
// leading is "/b", and trailing is "a/". Each shape is either refused or handed to the one field
// parser it matches.
struct PairRules {
    PairForm noSlash;
    PairForm leading;
    PairForm trailing;
    bool cutAtLast;  // more than one "/" is cut at the last one, else rejected
};

// ok is the overall verdict. The two Given flags tell which pieces were supplied and accepted, so
// callers can set their own "entered" flags from them.
struct PairResult {
    bool ok = false;
    bool firstGiven = false;
    bool secondGiven = false;
};

// Cuts the text at its last "/" and hands the pieces to the field parsers,
// which write their own outputs as soon as they accept their piece.
template <class First, class Second>
PairResult parsePair(const std::string& text, const PairRules& rules, First first, Second second)
{
    PairResult r;
    if (!usable(text)) return r;
    // The slashes are counted first, so the several-slash rule can refuse an entry before any
    // field parser runs.
    const auto slashes = std::count(text.begin(), text.end(), '/');
    if (slashes == 0) {
        if (rules.noSlash == PairForm::rejected) return r;
        r.ok = r.firstGiven = first(text);
        return r;
    }
    if (slashes > 1 && !rules.cutAtLast) return r;
    // Cutting at the last slash means "1/2/3" under cutAtLast gives a = "1/2" and b = "3", and the
    // first piece reaches its parser with a slash still inside.
    const auto cut = text.rfind('/');
    const std::string a = text.substr(0, cut);
    const std::string b = text.substr(cut + 1);
    // An entry such as "/15" has an empty first piece, so only the second parser runs.
    if (a.empty()) {
        if (rules.leading == PairForm::rejected) return r;
        r.ok = r.secondGiven = second(b);
        return r;
    }
    if (b.empty()) {
        if (rules.trailing == PairForm::rejected) return r;
        r.ok = r.firstGiven = first(a);
        return r;
    }
    // With both pieces present, && stops at a refused first piece and the second parser is not
    // called. When the first piece is accepted and the second is refused, the first parser's
    // output is already written even though ok is false.
    r.ok = first(a) && second(b);
    r.firstGiven = r.secondGiven = r.ok;
    return r;
}

// The names spell out the four choices in field order: where a bare "a" goes, where "/b" goes,
// where "a/" goes (or Reject), and then Cut or Reject for several slashes.
constexpr PairRules kFirstSecondFirstCut{PairForm::firstOnly, PairForm::secondOnly, PairForm::firstOnly, true};
constexpr PairRules kFirstSecondRejectCut{PairForm::firstOnly, PairForm::secondOnly, PairForm::rejected, true};
constexpr PairRules kFirstSecondRejectReject{PairForm::firstOnly, PairForm::secondOnly, PairForm::rejected, false};

// ---- Place forms ------------------------------------------------------

// Splits at "/" as a C tokenizer does: empty pieces are skipped, only the
// first two pieces count, a missing piece is empty.
void splitTwoTokens(const std::string& text, std::string& first, std::string& second)
{
    std::string pieces[2];
    int found = 0;
    std::size_t i = 0;
    // Runs of slashes, including leading and trailing ones, are skipped. So "SEA270//12" splits
    // into "SEA270" and "12", "/12" gives "12" and an empty second piece, and anything after the
    // second piece is ignored.
    while (found < 2 && i < text.size()) {
        if (text[i] == '/') {
            ++i;
            continue;
        }
        // find returns npos when no slash follows, and min turns that into the end of the text.
        const auto end = std::min(text.find('/', i), text.size());
        pieces[found++] = text.substr(i, end - i);
        i = end;
    }
    first = pieces[0];
    second = pieces[1];
}

// ---- Positions --------------------------------------------------------

// DDMMT or DDDMMT (all digits): degrees, minutes, tenths of a minute.
bool degreesMinutesTenths(std::string_view digits, std::size_t degreeDigits, double maxDegrees, double& value)
{
    // The length and all-digit checks come first, so the substrings taken below always lie inside
    // the text.
    if (digits.size() != degreeDigits + 3 || !allDigits(digits)) return false;
    const int degrees = digitsValue(digits.substr(0, degreeDigits));
    const int minutes = digitsValue(digits.substr(degreeDigits, 2));
    const int tenths = digitsValue(digits.substr(degreeDigits + 2, 1));
    // Degrees and minutes are bounded separately before they are combined; minutes of 60 or more
    // fail.
    if (degrees > maxDegrees || minutes >= 60) return false;
    // For example, "47123" with 2 degree digits gives 47 + 12/60 + 3*0.1/60 = 47.205 degrees.
    const double v = degrees + minutes / 60.0 + tenths * 0.1 / 60.0;
    // 90°00.5' passes the degree test but is no latitude.
    if (v > maxDegrees) return false;
    value = v;
    return true;
}

// The keypad form: a hemisphere letter and the digits, no point.
bool parseKeypadPosition(const std::string& text, char positive, char negative, std::size_t degreeDigits,
                         double maxDegrees, double& value)
{
    // A latitude such as "N47123" is 6 characters (the letter plus 2+3 digits), and a longitude
    // such as "W122305" is 7. The letter alone sets the sign, with the negative letter making the
    // value negative.
    if (text.size() != degreeDigits + 4 || (text[0] != positive && text[0] != negative)) return false;
    double v = 0.0;
    if (!degreesMinutesTenths(std::string_view(text).substr(1), degreeDigits, maxDegrees, v)) return false;
    value = text[0] == negative ? -v : v;
    return true;
}

// The CDU form with a point, completed from the short entries.
bool parsePositionField(const std::string& text, char positive, char negative, std::size_t degreeDigits,
                        double maxDegrees, double& value)
{
    if (text.empty() || (text[0] != positive && text[0] != negative)) return false;
    const std::size_t full = degreeDigits + 5;  // letter, degrees, minutes, point, tenth
    std::string completed;
    // Four lengths are accepted and padded to the full form. For a latitude, "N47" becomes
    // "N4700.0", "N4712" becomes "N4712.0", "N47123" becomes "N4712.3", and "N4712.3" is kept as
    // it is.
    if (text.size() == degreeDigits + 1)
        completed = text + "00.0";
    else if (text.size() == degreeDigits + 3)
        completed = text + ".0";
    else if (text.size() == degreeDigits + 4)
        completed = text.substr(0, text.size() - 1) + "." + text.back();
    else if (text.size() == full)
        completed = text;
    else
        return false;
    // The padding never looked at the characters, so the point position is checked here. For
    // example, "N47.123" has the full length but a '2' where the point belongs, so it fails.
    if (completed.size() != full || completed[full - 2] != '.') return false;
    // The letter and the point are dropped, so "N4712.3" becomes "47123" for degreesMinutesTenths.
    std::string digits = completed.substr(1, full - 3) + completed.back();
    double v = 0.0;
    if (!degreesMinutesTenths(digits, degreeDigits, maxDegrees, v)) return false;
    value = completed[0] == negative ? -v : v;
    return true;
}

// ---- Temperatures -----------------------------------------------------

// The shared first steps: the unit letter and the number before it.
bool temperatureValue(const FmsParser& p, const std::string& text, double& value, bool& fahrenheit)
{
    if (!usable(text)) return false;
    if (text.size() == 1 && isLetter(text[0])) return false;
    std::string number = text;
    fahrenheit = false;
    // Only an uppercase C or F at the end counts as a unit, and no letter means Celsius. For
    // example, "59F" leaves "59" with fahrenheit set.
    if (number.back() == 'C') {
        number.pop_back();
    } else if (number.back() == 'F') {
        number.pop_back();
        fahrenheit = true;
    }
    // The range -99.9 to 999.9 is checked on the figure as typed, before any Fahrenheit
    // conversion, so the limits apply in the unit that was entered.
    return p.parseNumberInRange(number, value, -99.9, 999.9);
}

// For example, 59 F gives (59 - 32) * 0.5555556, which is about 15.0 C, with float rounding in the
// last digits.
double fahrenheitToCelsius(double value)
{
    // Single precision, as the air-temperature entries always have been.
    return static_cast<double>((static_cast<float>(value) - 32.0f) * 0.5555556f);
}

}  // namespace

// ---- Whole numbers ------------------------------------------------------

bool FmsParser::parseUnsigned(const std::string& text, std::int32_t& value) const
{
    // At most 8 digits are allowed, so the value stays below 100,000,000 and fits in int32. No
    // sign, point or blank is accepted.
    if (text.empty() || text.size() > 8 || !allDigits(text)) return false;
    value = digitsValue(text);
    return true;
}

bool FmsParser::parseUpTo360(const std::string& text, std::int32_t& value) const
{
    // Exactly three digits are required, so "090" passes and "90" does not.
    return text.size() == 3 && unsignedInRange(*this, text, 0, 360, value);
}

bool FmsParser::parseCourse(const std::string& text, double& value) const
{
    std::int32_t v = 0;
    // Only whole degrees are accepted, in the same three-digit form, widened to double.
    if (!parseUpTo360(text, v)) return false;
    value = v;
    return true;
}

bool FmsParser::parseAngle(const std::string& text, double& value) const { return parseCourse(text, value); }

bool FmsParser::parse1to250(const std::string& text, std::int32_t& value) const
{
    // At most three characters in the range 1 to 250: "15" passes, while "0" and "251" fail.
    return text.size() <= 3 && unsignedInRange(*this, text, 1, 250, value);
}

bool FmsParser::parse1to56(const std::string& text, std::int32_t& value) const
{
    // At most two characters in the range 1 to 56, so "7" and "07" both read as 7.
    return text.size() <= 2 && unsignedInRange(*this, text, 1, 56, value);
}

bool FmsParser::parseUpTo200(const std::string& text, std::int32_t& value) const
{
    // There is no length limit beyond parseUnsigned's 8 digits, so leading zeros pass: "0020"
    // reads as 20.
    return unsignedInRange(*this, text, 0, 200, value);
}

bool FmsParser::parseUpTo20(const std::string& text, std::int32_t& value) const
{
    return unsignedInRange(*this, text, 0, 20, value);
}

bool FmsParser::parse80to300(const std::string& text, std::int32_t& value) const
{
    return unsignedInRange(*this, text, 80, 300, value);
}

bool FmsParser::parse100to2500(const std::string& text, std::int32_t& value) const
{
    return unsignedInRange(*this, text, 100, 2500, value);
}

bool FmsParser::parseSpeed(const std::string& text, std::int32_t& knots) const
{
    return unsignedInRange(*this, text, 75, 450, knots);
}

bool FmsParser::parsePaddedNumber(const std::string& text, float& value) const
{
    // The IRS keypad shows unkeyed heading digits as blanks.
    std::string padded = text;
    // Each blank becomes a zero, so " 90" reads as 90, "  5" as 5, and an all-blank text as 0.
    std::replace(padded.begin(), padded.end(), ' ', '0');
    std::int32_t v = 0;
    if (!unsignedInRange(*this, padded, 0, 360, v)) return false;
    value = static_cast<float>(v);
    return true;
}

// ---- Decimal numbers ----------------------------------------------------

bool FmsParser::parseDecimal9999(const std::string& text, double& value) const
{
    if (!usable(text)) return false;
    // No sign is allowed here, unlike parseNumberInRange.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.'; })) return false;
    const auto point = text.find('.');
    // At most one point, with exactly one digit after it: "12.5" and ".5" pass, while "12.55",
    // "12." and "." fail.
    if (point != std::string::npos && (text.find('.', point + 1) != std::string::npos || point + 2 != text.size()))
        return false;
    const double v = decimalValue(text);
    if (v < 0.0 || v > 9999.9) return false;
    value = v;
    return true;
}

bool FmsParser::parseNumberInRange(const std::string& text, double& value, double min, double max) const
{
    if (text.empty() || text.size() > 8) return false;
    int points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A sign counts only as the first character, so "1-2" fails.
        if (i == 0 && (c == '+' || c == '-')) continue;
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    // A text that is only a sign or only a point passes the scan and reads as 0 in decimalValue,
    // so its fate rests on whether the range holds 0.
    const double v = decimalValue(text);
    if (!(min <= v && v <= max)) return false;
    value = v;
    return true;
}

namespace {

// This narrows parseDecimal9999 to [lo, hi]. The value is written only when both checks hold.
bool decimal9999InRange(const FmsParser& p, const std::string& text, double lo, double hi, double& value)
{
    double v = 0.0;
    if (!p.parseDecimal9999(text, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

}  // namespace

bool FmsParser::parse1to999(const std::string& text, double& value) const
{
    return decimal9999InRange(*this, text, 1.0, 999.0, value);
}

bool FmsParser::parseDecimal1to20(const std::string& text, double& value) const
{
    return decimal9999InRange(*this, text, 1.0, 20.0, value);
}

bool FmsParser::parseHoldLegTime(const std::string& text, double& minutes) const
{
    // The time runs from half a minute to three minutes, with one decimal at most: "1.5" passes,
    // while "0.4" and "3.1" fail.
    return decimal9999InRange(*this, text, 0.5, 3.0, minutes);
}

bool FmsParser::parseDecimalUpTo150(const std::string& text, double& value) const
{
    // Entries here may carry a sign, so "-1" is read and then refused by the lower bound.
    return parseNumberInRange(text, value, 0.0, 150.0);
}

bool FmsParser::parseDecimalUpTo20(const std::string& text, double& value) const
{
    return parseNumberInRange(text, value, 0.0, 20.0);
}

bool FmsParser::parseDecimal1to25(const std::string& text, double& value) const
{
    return parseNumberInRange(text, value, 1.0, 25.0);
}

bool FmsParser::parseUpDown(const std::string& text, double& percent) const
{
    // A lone U or D would become a bare sign, which parseNumberInRange reads as 0, so these two
    // texts are refused first.
    if (text == "U" || text == "D") return false;
    // U(p) and D(own) stand for the sign.
    std::string number = text;
    // For example, "U1.5" becomes "+1.5" and "D.5" becomes "-.5", which read as 1.5 and -0.5; the
    // bounds -2 and 2 are inclusive.
    if (!number.empty() && number[0] == 'U') number[0] = '+';
    if (!number.empty() && number[0] == 'D') number[0] = '-';
    return parseNumberInRange(number, percent, -2.0, 2.0);
}

// ---- Altitudes ----------------------------------------------------------

bool FmsParser::parseAltitudeDigits(const std::string& text, std::int32_t& feet) const
{
    std::int32_t v = 0;
    if (!parseUnsigned(text, v)) return false;
    // Up to three digits is a flight level typed without "FL".
    if (text.size() <= 3 && v <= 500) {
        // For example, "350" gives 35000 and "5" gives 500, while "501" fails because the level
        // limit is 500.
        feet = v * 100;
        return true;
    }
    // Four or five digits are feet as typed, so "0350" is 350 ft and not FL350.
    if ((text.size() == 4 || text.size() == 5) && v <= 50000) {
        feet = v;
        return true;
    }
    return false;
}

bool FmsParser::parseFlightLevel(const std::string& text, std::int32_t& feet) const
{
    // One to three digits must follow "FL": "FL350" is 35000 ft and "FL5" is 500 ft, while "FL"
    // alone is too short.
    if (text.size() < 3 || text.size() > 5 || text.compare(0, 2, "FL") != 0) return false;
    std::int32_t level = 0;
    if (!unsignedInRange(*this, text.substr(2), 0, 500, level)) return false;
    feet = level * 100;
    return true;
}

bool FmsParser::parseAltitude(const std::string& text, std::int32_t& feet) const
{
    // Plain digits are tried first. An "FL" entry fails the digit parser and falls through to the
    // flight-level parser.
    return parseAltitudeDigits(text, feet) || parseFlightLevel(text, feet);
}

bool FmsParser::parseAltitudeConstraint(const std::string& text, std::int32_t& feet, std::int32_t& kind) const
{
    if (text.size() < 2 || text.size() > kMaxEntryLength) return false;
    std::int32_t v = 0;
    // A plain altitude gives kind 1. A trailing A gives kind 2 and a trailing B gives kind 3, so
    // "FL240A" is 24000 with kind 2.
    if (parseAltitude(text, v)) {
        feet = v;
        kind = 1;
        return true;
    }
    const char suffix = text.back();
    // Texts shorter than two characters were refused above, so the stripped text is never empty.
    if ((suffix == 'A' || suffix == 'B') && parseAltitude(text.substr(0, text.size() - 1), v)) {
        feet = v;
        kind = suffix == 'A' ? 2 : 3;
        return true;
    }
    return false;
}

bool FmsParser::parseAtAltitudeEntry(const std::string& text, VnavRecord& vnav) const
{
    // The cut is at the first A, which stays with the first piece: "220A240B" gives "220A" and
    // "240B".
    const auto cut = text.find('A');
    if (cut == std::string::npos) return false;
    std::int32_t above = 0, aboveKind = 0, below = 0, belowKind = 0;
    if (!parseAltitudeConstraint(text.substr(0, cut + 1), above, aboveKind) || aboveKind != ALTITUDE_AT_OR_ABOVE)
        return false;
    if (!parseAltitudeConstraint(text.substr(cut + 1), below, belowKind) || belowKind != ALTITUDE_AT_OR_BELOW)
        return false;
    // The window is stored lowest first whatever order was typed: "240A220B" gives altitude 22000
    // and secondAltitude 24000.
    vnav.altitudeType = ALTITUDE_WINDOW;
    vnav.altitude = std::min(above, below);
    vnav.secondAltitude = std::max(above, below);
    vnav.altitudeValid = 1;
    return true;
}

// ---- Speeds and Mach ----------------------------------------------------

bool FmsParser::parseMach(const std::string& text, double& mach) const
{
    // Two to four characters starting with the point, meaning one to three digits follow it.
    if (text.size() < 2 || text.size() > 4 || text[0] != '.') return false;
    const std::string_view digits = std::string_view(text).substr(1);
    if (!allDigits(digits)) return false;
    // The scaling follows the value: .8 and .80 are both 0.800.
    std::int32_t n = digitsValue(digits);
    // For example, ".78" gives 78 and then 780, while ".785" stays 785. The result is in
    // thousandths and is then bounded to 0.300 through 0.950.
    if (n < 10)
        n *= 100;
    else if (n < 100)
        n *= 10;
    if (n < 300 || n > 950) return false;
    mach = n * 0.001;
    return true;
}

// ---- Temperatures -------------------------------------------------------

bool FmsParser::parseTemperature(const std::string& text, double& celsiusDifference) const
{
    double v = 0.0;
    bool fahrenheit = false;
    // For example, "9F" gives a difference of 5.0 and "-5" gives -5.0.
    if (!temperatureValue(*this, text, v, fahrenheit)) return false;
    // A deviation: a Fahrenheit difference scales without the offset.
    celsiusDifference = fahrenheit ? v * 5.0 / 9.0 : v;
    return true;
}

bool FmsParser::parseTemperatureCelsius(const std::string& text, double& celsius) const
{
    double v = 0.0;
    bool fahrenheit = false;
    if (!temperatureValue(*this, text, v, fahrenheit)) return false;
    // This is an absolute reading: the 32-degree offset is removed, unlike in parseTemperature.
    celsius = fahrenheit ? fahrenheitToCelsius(v) : v;
    return true;
}

bool FmsParser::parseTemperatureWithFlag(const std::string& text, double& celsius, bool& isFahrenheit) const
{
    // The flag is cleared first, so a refused entry leaves it false; celsius is untouched on
    // refusal.
    isFahrenheit = false;
    double v = 0.0;
    bool fahrenheit = false;
    if (!temperatureValue(*this, text, v, fahrenheit)) return false;
    celsius = fahrenheit ? fahrenheitToCelsius(v) : v;
    isFahrenheit = fahrenheit;
    return true;
}

// ---- Slashed pairs ------------------------------------------------------

bool FmsParser::parseSlashPairA(const std::string& text, std::int32_t& direction, std::int32_t& speed) const
{
    // The direction must be three digits and the speed 1 to 250. The forms "270", "270/" and "/15"
    // each set one output, and with several slashes the entry is cut at the last one.
    return parsePair(
               text, kFirstSecondFirstCut, [&](const std::string& s) { return parseUpTo360(s, direction); },
               [&](const std::string& s) { return parse1to250(s, speed); })
        .ok;
}

bool FmsParser::parseSlashPairB(const std::string& text, std::int32_t& direction, std::int32_t& value) const
{
    // This is the same shape as parseSlashPairA, except that a trailing-slash entry such as "270/"
    // is refused and the second value runs 1 to 56.
    return parsePair(
               text, kFirstSecondRejectCut, [&](const std::string& s) { return parseUpTo360(s, direction); },
               [&](const std::string& s) { return parse1to56(s, value); })
        .ok;
}

bool FmsParser::parseRadialDistance(const std::string& text, double& radial, bool& radialEntered, double& distance,
                                    bool& distanceEntered) const
{
    // The trailing-slash form and entries with several slashes are refused. The entered flags are
    // only ever set here, never cleared, so the caller's earlier values carry over.
    const auto r = parsePair(
        text, kFirstSecondRejectReject, [&](const std::string& s) { return parseCourse(s, radial); },
        [&](const std::string& s) { return parse1to999(s, distance); });
    if (!r.ok) return false;
    if (r.firstGiven) radialEntered = true;
    if (r.secondGiven) distanceEntered = true;
    return true;
}

bool FmsParser::parseCourseTurn(const std::string& text, double& course, bool& courseEntered, bool& turnRight,
                                bool& turnEntered) const
{
    // Unlike parseRadialDistance, both flags are reset at entry, so after the call they reflect
    // only this entry.
    courseEntered = false;
    turnEntered = false;
    const auto r = parsePair(
        text, kFirstSecondRejectReject, [&](const std::string& s) { return parseCourse(s, course); },
        [&](const std::string& s) { return parseTurnDirection(s, turnRight); });
    if (!r.ok) return false;
    courseEntered = r.firstGiven;
    turnEntered = r.secondGiven;
    return true;
}

bool FmsParser::parseSpeedAltitude(const std::string& text, std::int32_t& speed, std::int32_t& altitude) const
{
    // Unlike the other pairs, nothing is written unless the whole entry holds.
    std::int32_t s = 0;
    std::int32_t a = 0;
    const auto r = parsePair(
        text, kFirstSecondRejectCut, [&](const std::string& p) { return parseSpeed(p, s); },
        [&](const std::string& p) { return parseAltitude(p, a); });
    if (!r.ok) return false;
    if (r.firstGiven) speed = s;
    if (r.secondGiven) altitude = a;
    return true;
}

bool FmsParser::parseSpeedMach(const std::string& text, std::int32_t& speed, double& mach) const
{
    if (text.size() == 1) return false;
    return parsePair(
               text, kFirstSecondFirstCut, [&](const std::string& s) { return parseSpeed(s, speed); },
               [&](const std::string& s) { return parseMach(s, mach); })
        .ok;
}

bool FmsParser::parseSpeedMach2(const std::string& text, std::int32_t& speed, double& mach) const
{
    if (text.size() == 1) return false;
    // This is parseSpeedMach with the Mach first: ".78/280" sets both values, ".78" or ".78/" only
    // the Mach, and "/280" only the speed.
    return parsePair(
               text, kFirstSecondFirstCut, [&](const std::string& s) { return parseMach(s, mach); },
               [&](const std::string& s) { return parseSpeed(s, speed); })
        .ok;
}

bool FmsParser::parseSpeedAltitude2(const std::string& text, std::int32_t& speed, std::int32_t& altitude) const
{
    // Every one-piece form is refused, so only "speed/altitude" with both parts passes, cut at the
    // last slash. The speed may already be written when the altitude is refused.
    constexpr PairRules rules{PairForm::rejected, PairForm::rejected, PairForm::rejected, true};
    return parsePair(
               text, rules, [&](const std::string& s) { return parseSpeed(s, speed); },
               [&](const std::string& s) { return parseAltitude(s, altitude); })
        .ok;
}

bool FmsParser::parseSpeedAltitudeConstraint(const std::string& text, std::int32_t& speed, std::int32_t& altitude,
                                             std::int32_t& kind, bool& speedEntered, bool& altitudeEntered) const
{
    // A bare speed is refused. "/FL240A" sets only the altitude, "250/" only the speed, and more
    // than one slash is refused. The entered flags are only set, never cleared.
    constexpr PairRules rules{PairForm::rejected, PairForm::secondOnly, PairForm::firstOnly, false};
    const auto r = parsePair(
        text, rules, [&](const std::string& s) { return parseSpeed(s, speed); },
        [&](const std::string& s) { return parseAltitudeConstraint(s, altitude, kind); });
    if (!r.ok) return false;
    if (r.firstGiven) speedEntered = true;
    if (r.secondGiven) altitudeEntered = true;
    return true;
}

bool FmsParser::parseTemperaturePair(const std::string& text, double& first, bool& firstFahrenheit,
                                     bool& firstEntered, double& second, bool& secondFahrenheit,
                                     bool& secondEntered) const
{
    // Each side carries its own unit, so "-5C/59F" gives -5 and about 15, with only the second
    // side flagged as Fahrenheit.
    const auto r = parsePair(
        text, kFirstSecondRejectCut,
        [&](const std::string& s) { return parseTemperatureWithFlag(s, first, firstFahrenheit); },
        [&](const std::string& s) { return parseTemperatureWithFlag(s, second, secondFahrenheit); });
    if (!r.ok) return false;
    if (r.firstGiven) firstEntered = true;
    if (r.secondGiven) secondEntered = true;
    return true;
}

// ---- Turn direction and flaps -------------------------------------------

bool FmsParser::parseTurnDirection(const std::string& text, bool& turnRight) const
{
    // Only the exact one-letter texts match; otherwise turnRight is untouched.
    if (text == "L") {
        turnRight = false;
        return true;
    }
    if (text == "R") {
        turnRight = true;
        return true;
    }
    return false;
}

// The variant number comes in as an argument, and parseFlapSetting passes currentVariant().number.
// Only exact texts match, so "05" and "5.0" are refused.
bool parseFlapSettingFor(int variantNumber, const std::string& text, std::int32_t& flaps)
{
    // The -300 also takes off with flaps 1.
    if (text == "1" && variantNumber == kVariant733.number) {
        flaps = 1;
        return true;
    }
    if (text == "5" || text == "15") {
        flaps = text == "5" ? 5 : 15;
        return true;
    }
    return false;
}

bool FmsParser::parseFlapSetting(const std::string& text, std::int32_t& flaps) const
{
    return parseFlapSettingFor(currentVariant().number, text, flaps);
}

// ---- Frequencies and channels -------------------------------------------

bool FmsParser::parseNavFrequency(const std::string& text, BcdFrequency& frequency) const
{
    if (!usable(text)) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.'; })) return false;
    std::string t = text;
    const auto point = t.find('.');
    if (point == std::string::npos) {
        // "13" is 113.00: the leading 1 of every VHF nav frequency may be left out.
        if (t.size() == 2) t = "1" + t;
        t += ".00";
    } else {
        if (t.find('.', point + 1) != std::string::npos) return false;
        // The same shortening applies with a point: "13.1" becomes "113.1" and then "113.10".
        if (point == 2) t = "1" + t;
        const auto decimals = t.size() - t.find('.') - 1;
        // One decimal is padded to two. None after the point, as in "113.", or three or more
        // decimals are refused.
        if (decimals == 1)
            t += "0";
        else if (decimals != 2)
            return false;
    }
    const auto cut = t.find('.');
    const std::string mhzText = t.substr(0, cut);
    const std::string hundredthsText = t.substr(cut + 1);
    // An entry that starts with the point, such as ".50", leaves no MHz digits.
    if (mhzText.empty()) return false;
    // Leading zeros aside, anything longer than three digits is out of range.
    const auto significant = mhzText.find_first_not_of('0');
    if (significant != std::string::npos && mhzText.size() - significant > 3) return false;
    const int mhz = digitsValue(mhzText);
    const int hundredths = digitsValue(hundredthsText);
    // Only 108.00 to 117.95 in steps of 0.05 is accepted: "113.10" passes and "113.12" fails.
    if (mhz < 108 || mhz > 117 || hundredths % 5 != 0) return false;
    // The decimal digits read as hexadecimal are the BCD digits.
    unsigned mhzBcd = 0;
    // For example, "117" shifts in 1, 1 and 7 to give 0x117, "45" gives 0x45, and makeBcdFrequency
    // packs them into 0x01174500. Leading zeros shift in as zero nibbles, so "0113" still gives
    // 0x113.
    for (char c : mhzText) mhzBcd = (mhzBcd << 4) | static_cast<unsigned>(c - '0');
    unsigned hundredthsBcd = 0;
    for (char c : hundredthsText) hundredthsBcd = (hundredthsBcd << 4) | static_cast<unsigned>(c - '0');
    frequency = makeBcdFrequency(mhzBcd, hundredthsBcd);
    return true;
}

BcdFrequency FmsParser::frequencyFromTacanChannel(const std::string& channel) const
{
    // The channel is four characters, such as "017X". Only 'Y' in the fourth place picks the Y
    // frequency; any other character gives the X one.
    if (channel.size() != 4) return 0;
    // strtol stops at the letter, so "017X" reads as 17; a text with no leading digits reads as 0.
    const long number = leadingNumber(channel);
    // No channel outside the table; a number like 999 has no frequency.
    if (number < TacanChannelTable::firstChannel || number > TacanChannelTable::lastChannel) return 0;
    const int n = static_cast<int>(number);
    const float mhz = channel[3] == 'Y' ? TacanChannelTable::yFrequency(n) : TacanChannelTable::xFrequency(n);
    char buffer[32];
    // Two decimals round the float from the table, so a value just below 108.30 still prints as
    // "108.30". The printed text then goes through the same checks as a typed entry, and a refusal
    // returns 0.
    std::snprintf(buffer, sizeof buffer, "%6.2f", static_cast<double>(mhz));
    BcdFrequency frequency = 0;
    return parseNavFrequency(buffer, frequency) ? frequency : 0;
}

// ---- Positions ----------------------------------------------------------

bool FmsParser::parseLatitude(const std::string& text, double& latitude) const
{
    return parseKeypadPosition(text, 'N', 'S', 2, 90.0, latitude);
}

bool FmsParser::parseLongitude(const std::string& text, double& longitude) const
{
    return parseKeypadPosition(text, 'E', 'W', 3, 180.0, longitude);
}

bool FmsParser::parseLatitudeField(const std::string& text, double& latitude) const
{
    return parsePositionField(text, 'N', 'S', 2, 90.0, latitude);
}

bool FmsParser::parseLongitudeField(const std::string& text, double& longitude) const
{
    return parsePositionField(text, 'E', 'W', 3, 180.0, longitude);
}

bool FmsParser::parseLatLon(const std::string& text, double& latitude, double& longitude) const
{
    // The longitude part starts at the first E or W, so "N4712.3W12230.5" splits into "N4712.3"
    // and "W12230.5". Without E or W the longitude part is empty and fails.
    if (text.size() < 4 || text.size() > kMaxEntryLength || (text[0] != 'N' && text[0] != 'S')) return false;
    const auto cut = std::min(text.find_first_of("EW"), text.size());
    double lat = 0.0;
    double lon = 0.0;
    // Both outputs are written only when both halves hold.
    if (!parseLatitudeField(text.substr(0, cut), lat) || !parseLongitudeField(text.substr(cut), lon)) return false;
    latitude = lat;
    longitude = lon;
    return true;
}

// ---- Identifiers and names ----------------------------------------------

bool FmsParser::isValidIdent(const std::string& text) const
{
    // One to five letters, digits or '-', not starting with '-'. Lowercase letters pass too.
    if (text.empty() || text.size() > 5 || text[0] == '-') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return isAlnum(c) || c == '-'; });
}

bool FmsParser::isValidAirwayIdent(const std::string& text) const
{
    return !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), isAlnum);
}

bool FmsParser::isValidRouteName(const std::string& text) const
{
    return !text.empty() && text.size() <= 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return isAlnum(c) || c == '-'; });
}

bool FmsParser::isRunwayEntry(std::string& text) const
{
    // For example, "RW9" becomes "RW09" and "RW9L" becomes "RW09L" in the caller's string, while
    // "RW27" and "RW27L" pass unchanged. The text is changed only when the entry is accepted.
    if (text.size() < 3 || text.size() > 5 || text.compare(0, 2, "RW") != 0) return false;
    const auto isSide = [](char c) { return c == 'L' || c == 'R' || c == 'C'; };
    if (!isDigit(text[2])) return false;
    if (text.size() == 3) {
        text.insert(2, "0");
        return true;
    }
    if (text.size() == 4) {
        if (isDigit(text[3])) return true;
        if (!isSide(text[3])) return false;
        text.insert(2, "0");
        return true;
    }
    // Five characters need two digits followed by a side letter L, R or C.
    return isDigit(text[3]) && isSide(text[4]);
}

bool FmsParser::parseHoldAt(const std::string& text, std::string& ident) const
{
    static const std::string prefix = "HOLD AT ";
    // At least one character must follow the prefix, so "HOLD AT ABC" gives ident "ABC". The ident
    // is written before it is checked, so a refused ident still lands in the output.
    if (text.size() <= prefix.size() || text.size() > kMaxEntryLength || text.compare(0, prefix.size(), prefix) != 0)
        return false;
    ident = text.substr(prefix.size());
    return isValidIdent(ident);
}

// ---- Place forms --------------------------------------------------------

bool FmsParser::parseIdentBearing(const std::string& text, std::string& ident, double& bearing) const
{
    // For example, "SEA270" gives ident "SEA" and bearing 270. The last three characters must be
    // digits and the one before them a letter, so an accepted ident always ends in a letter.
    if (text.size() < 4 || text.size() > kMaxEntryLength) return false;
    const std::size_t n = text.size();
    const std::string digits = text.substr(n - 3);
    if (!allDigits(digits) || !isLetter(text[n - 4])) return false;
    ident = text.substr(0, n - 3);
    if (!isValidIdent(ident)) return false;
    // The three digits are already checked; parseAngle adds the 0 to 360 bound and writes the
    // bearing.
    return parseAngle(digits, bearing);
}

bool FmsParser::parseIdentBearingDistance(const std::string& text, std::string& ident, double& bearing,
                                          double& distance) const
{
    if (text.size() > kMaxEntryLength) return false;
    std::string first, second;
    splitTwoTokens(text, first, second);
    // For example, "SEA270/12.5" gives SEA, 270 and 12.5. The distance follows parseDecimal9999,
    // so it takes one decimal at most and no sign.
    return parseIdentBearing(first, ident, bearing) && parseDecimal9999(second, distance);
}

bool FmsParser::parseIdentBearingPair(const std::string& text, std::string& ident1, double& bearing1,
                                      std::string& ident2, double& bearing2) const
{
    if (text.size() > kMaxEntryLength) return false;
    std::string first, second;
    splitTwoTokens(text, first, second);
    // For example, "SEA270/PDX090" gives SEA with 270 and PDX with 90.
    return parseIdentBearing(first, ident1, bearing1) && parseIdentBearing(second, ident2, bearing2);
}

std::int32_t FmsParser::parsePilotWaypointForm(const std::string& text, std::string& ident1, double& bearing1,
                                               double& distance, std::string& ident2, double& bearing2) const
{
    // Exactly one slash is required. The distance form is tried first, and when it fails the pair
    // form overwrites ident1 and bearing1. The result is 2 for ident, bearing and distance, 3 for
    // two idents with bearings, and 0 otherwise.
    if (std::count(text.begin(), text.end(), '/') != 1) return 0;
    if (parseIdentBearingDistance(text, ident1, bearing1, distance)) return 2;
    if (parseIdentBearingPair(text, ident1, bearing1, ident2, bearing2)) return 3;
    return 0;
}

bool FmsParser::parsePlaceDistance(const std::string& text, std::string& ident, double& distance) const
{
    if (text.size() > kMaxEntryLength) return false;
    std::string first, second;
    splitTwoTokens(text, first, second);
    // Both pieces must be present: "/12" yields only the piece "12", so it fails here.
    if (first.empty() || second.empty()) return false;
    ident = first;
    // The ident is written before it is checked. The distance may be signed and runs -9999.9 to
    // 9999.9, as in "SEA/-12.5".
    return isValidIdent(ident) && parseNumberInRange(second, distance, -9999.9, 9999.9);
}

// ---- Dates --------------------------------------------------------------

std::int64_t FmsParser::parseDate(const std::string& text, bool endOfDay) const
{
    // Only the seven-character DDMMMYY form is accepted, such as "15MAR24"; any other length
    // returns 0.
    if (text.size() != 7) return 0;
    static const char* const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    int month = 0;  // no match reads as January
    for (int m = 0; m < 12; ++m) {
        // The month letters are compared case-sensitively against the uppercase names.
        if (text.compare(2, 3, months[m]) == 0) {
            month = m;
            break;
        }
    }
    const long yy = leadingNumber(text.substr(5, 2));
    std::tm t{};
    // The day is not range-checked here; std::mktime normalizes an overflow, so "31FEB24" rolls
    // over into early March.
    t.tm_mday = static_cast<int>(leadingNumber(text.substr(0, 2)));
    t.tm_mon = month;
    // A two-digit year below 80 means 20yy and any other means 19yy, so "24" gives tm_year 124,
    // which is 2024.
    t.tm_year = static_cast<int>(yy < 80 ? 100 + yy : yy);
    t.tm_hour = endOfDay ? 23 : 0;
    t.tm_min = endOfDay ? 59 : 0;
    t.tm_sec = endOfDay ? 59 : 0;
    // tm_isdst of 0 makes mktime take the time as standard local time rather than daylight time.
    t.tm_isdst = 0;
    // mktime reads the fields as local time and returns seconds since the epoch, or -1 when the
    // time cannot be represented.
    return static_cast<std::int64_t>(std::mktime(&t));
}
