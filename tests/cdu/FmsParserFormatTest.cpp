// Field formatting, and round trips where a field text is also an entry form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cdu/FmsParser.h"
#include "nav/Navaid.h"

namespace {

using I = std::int32_t;

// Field texts with "°" written for the degree sign of our 8-bit text.
std::string deg(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Taking two bytes at a time keeps the check in bounds at the last byte. There only one
        // byte is compared, so the match fails and that byte is copied.
        if (text.compare(i, 2, "\xC2\xB0") == 0) {
            out += kDegreeSign;
            // This skips the second byte of the pair. Together with the loop's own increment, the
            // whole degree sequence is passed over and only one kDegreeSign is emitted for it.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// FormatRow holds one expectation. format runs against the shared parser, and what is the source
// text of the call, which is printed when the row fails.
struct FormatRow {
    std::string expected;
    std::function<std::string(const FmsParser&)> format;
    const char* what;
};

// Every row shares one default-constructed parser, so no row may depend on state left behind by
// another. EXPECT keeps going after a failure, so each mismatching row is reported.
void checkFormats(const std::vector<FormatRow>& rows)
{
    const FmsParser p;
    for (const auto& row : rows) EXPECT_EQ(row.format(p), deg(row.expected)) << row.what;
}

// The lambda captures nothing, so call may only use literals or globals. #call turns the call into
// text, so a failure names it, for example "formatFeet(4)".
#define ROW(expected, call) FormatRow{expected, [](const FmsParser& p) { return p.call; }, #call}

}  // namespace

// The rows show that positive feet round to the nearest ten with halves going up (5 gives 10,
// 12345 gives 12350). Negative feet are cut toward zero (-1236 and -1239 both give -1230). Plain
// feet are right-aligned in five characters. Flight levels round to hundreds with halves going up:
// 34950 gives FL350 and 34949 gives FL349. Constraint kind 2 adds A, kind 3 adds B, and kinds 1
// and 4 add nothing.
TEST(FmsParserFormat, AltitudesRoundToTenFeetAndFlightLevelsToHundreds)
{
    // The formatAltitude rows assume the switch to flight levels happens above 18000. Asserting
    // that first turns a changed default into one clear failure instead of several puzzling ones.
    ASSERT_EQ(FmsParser().transitionAltitude(), 18000) << "an unbound parser uses the initial TRANS ALT";
    checkFormats({
        ROW("    0", formatFeet(4)),
        ROW("   10", formatFeet(5)),
        ROW("12350", formatFeet(12345)),
        ROW("12340", formatFeet(12344)),
        ROW("-1230", formatFeet(-1236)),
        ROW("-1230", formatFeet(-1239)),
        ROW("35000", formatFeet(35000)),
        ROW("05000", formatFeetZeroPadded(5000)),
        ROW("00000", formatFeetZeroPadded(4)),
        ROW("01000", formatFeetZeroPadded(995)),
        ROW("FL350", formatFlightLevel(34950)),
        ROW("FL349", formatFlightLevel(34949)),
        ROW("FL050", formatFlightLevel(5000)),
        ROW("FL000", formatFlightLevel(0)),
        // Above the transition altitude (strictly) an altitude is a flight level.
        ROW("18000", formatAltitude(18000)),
        ROW("FL180", formatAltitude(18005)),
        ROW("FL181", formatAltitude(18060)),
        ROW(" 5000", formatAltitude(5000)),
        ROW("05000", formatAltitudeZeroPadded(5000)),
        ROW("18000", formatAltitudeZeroPadded(18000)),
        ROW("FL350", formatAltitudeZeroPadded(35000)),
        ROW("10000A", formatAltitudeConstraint(10000, 2)),
        ROW("FL240B", formatAltitudeConstraint(24000, 3)),
        ROW(" 5000", formatAltitudeConstraint(5000, 1)),
        ROW(" 5000", formatAltitudeConstraint(5000, 4)),
        ROW("05000A", formatAltitudeConstraintZeroPadded(5000, 2)),
        ROW("FL240B", formatAltitudeConstraintZeroPadded(24000, 3)),
        // Extremes stay whole rather than overflowing.
        ROW("2147483650", formatFeet(INT32_MAX)),
    });
}

// The rows show how the hex digits map to text: 0x01174500 shows as 117.45, and the one-decimal
// form pads to five characters (" 50.5"). For TACAN, 108.00 and 108.05 give 017X and 017Y. Each
// 100 kHz step adds one channel, and the .05 step selects Y. There is a jump from 112.20 (059X) to
// 112.30 (070X). Channels 1 and 60 come from the 133/134 MHz values shown. Frequencies off the
// grid, or with no channel, give an empty text.
TEST(FmsParserFormat, FrequenciesAndChannels)
{
    checkFormats({
        ROW("117.45", formatFreqTwoDecimals(0x01174500)),
        ROW("108.00", formatFreqTwoDecimals(0x01080000)),
        ROW("108.05", formatFreqTwoDecimals(0x01080500)),
        ROW("375.5", formatFreqOneDecimal(0x03755000)),
        ROW("200.0", formatFreqOneDecimal(0x02000000)),
        ROW(" 50.5", formatFreqOneDecimal(0x00505000)),
        ROW("017X", tacanChannelFromFrequency(0x01080000)),
        ROW("017Y", tacanChannelFromFrequency(0x01080500)),
        ROW("121Y", tacanChannelFromFrequency(0x01174500)),
        ROW("126Y", tacanChannelFromFrequency(0x01179500)),
        ROW("059X", tacanChannelFromFrequency(0x01122000)),
        ROW("070X", tacanChannelFromFrequency(0x01123000)),
        ROW("001X", tacanChannelFromFrequency(0x01344000)),
        ROW("060X", tacanChannelFromFrequency(0x01333000)),
        ROW("", tacanChannelFromFrequency(0x01180000)),
        ROW("121X", tacanChannelFromFrequency(0x01174000)),
        ROW("", tacanChannelFromFrequency(0x01133300)),
        // No frequency is no channel, though channels 1 to 16 have no Y frequency.
        ROW("", tacanChannelFromFrequency(0)),
    });
}

// Minutes are rounded to tenths, and a carry moves into the degrees. For example, 47.99999 is
// 47°59.9994', which rounds to 60.0 and shows as N48°00.0. Zero shows as N. In the compact forms
// both the degree sign and the point are dropped, so N47305 means 47°30.5'.
TEST(FmsParserFormat, PositionsInDegreesMinutesAndTenths)
{
    checkFormats({
        ROW("N47°30.5", formatLatitude(47.508333333)),
        ROW("N48°00.0", formatLatitude(47.99999)),
        ROW("S00°30.0", formatLatitude(-0.5)),
        ROW("N90°00.0", formatLatitude(90.0)),
        ROW("N00°00.0", formatLatitude(0.0)),
        ROW("N47°30.0", formatLatitude(47.4999999)),
        // A hair below a whole minute (0.4° = 24') must not lose that minute.
        ROW("N00°24.0", formatLatitude(std::nextafter(0.4, 0.0))),
        ROW("E012°30.2", formatLongitude(12.503333333)),
        ROW("W012°30.0", formatLongitude(-12.5)),
        ROW("E180°00.0", formatLongitude(180.99999)),
        ROW("W179°59.9", formatLongitude(-179.99833333)),
        ROW("N4730.5", formatLatitudeNoDegree(47.508333333)),
        ROW("E01230.2", formatLongitudeNoDegree(12.503333333)),
        ROW("N47305", formatLatitudeCompact(47.508333333)),
        ROW("S47305", formatLatitudeCompact(-47.508333333)),
        ROW("E012302", formatLongitudeCompact(12.503333333)),
        ROW("W012302", formatLongitudeCompact(-12.503333333)),
        ROW("N47°30.5 E012°30.2", formatLatLon(47.508333333, 12.503333333)),
        ROW("N4730.5E01230.2", formatLatLonCompact(47.508333333, 12.503333333)),
        ROW("S3352.0W07030.9", formatLatLonCompact(-33.866666667, -70.515)),
    });
}

TEST(FmsParserFormat, TimesOfDay)
{
    checkFormats({
        ROW("1432.0", formatZuluTenths(52320.0)),
        ROW("1432.0", formatZuluTenths(52325.9)),
        ROW("1432.1", formatZuluTenths(52326.0)),
        ROW("1432.5", formatZuluTenths(52350.0)),
        ROW("1432.9", formatZuluTenths(52379.0)),
        ROW("1432.5", formatTimeOfDay(52350.0)),
        ROW("1432.0", formatZuluTenths(52320.0 + 86400.0)),
        ROW("2359.0", formatZuluTenths(-60.0)),
        ROW("0000.0", formatZuluTenths(0.0)),
        ROW("2359.9", formatZuluTenths(86399.0)),
        ROW("1432", formatZulu(52320.0)),
        ROW("1431", formatZulu(52319.0)),
        ROW("14:32", formatHoursMinutes(52320.0)),
        ROW("14:31", formatHoursMinutes(52319.4)),
        ROW("00:00", formatHoursMinutes(86400.0)),
        ROW("0000", formatZulu(NAN)),
    });
}

TEST(FmsParserFormat, TimesNeverLoseAMinuteToRepresentationError)
{
    // Times reached by arithmetic (hours x 3600, sums of leg times) sit a hair
    // below the whole second; each minute of the day must still show itself.
    const FmsParser p;
    // All 1440 minutes of the day are checked. Taking 1e-7 s away puts each time just below its
    // whole minute, so plain truncation would show the minute before.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const double hours = minute / 60.0;
        const double seconds = hours * 3600.0 - 1e-7;
        char zulu[32], hm[32], tenths[32];
        std::snprintf(zulu, sizeof zulu, "%02d%02d", minute / 60, minute % 60);
        std::snprintf(hm, sizeof hm, "%02d:%02d", minute / 60, minute % 60);
        std::snprintf(tenths, sizeof tenths, "%02d%02d.0", minute / 60, minute % 60);
        // ASSERT stops at the first bad minute, so one fault does not flood the log with up to
        // 1440 failures.
        ASSERT_EQ(p.formatZulu(seconds), zulu) << seconds;
        ASSERT_EQ(p.formatHoursMinutes(seconds), hm) << seconds;
        ASSERT_EQ(p.formatZuluTenths(seconds), tenths) << seconds;
    }
}

// In these rows the first value becomes Fahrenheit with an F when its first flag is true, and
// becomes dashes when its second flag is false. The second value shows in Fahrenheit only when
// both of its flags are true; otherwise it stays in Celsius without the letter. For example,
// 7.2222 °C gives +45°F.
TEST(FmsParserFormat, Temperatures)
{
    checkFormats({
        ROW("+45°F/+15°", formatTemperature(7.2222222, true, true, 15.0, false, false)),
        ROW("----/+15°", formatTemperature(0.0, true, false, 15.0, true, false)),
        ROW("+15°/-5°", formatTemperature(15.0, false, true, -5.0, false, true)),
        ROW("+59°F/+59°F", formatTemperature(15.0, true, true, 15.0, true, true)),
        ROW("+59°F/+59°", formatTemperature(15.0, true, true, 15.0, false, true)),
        ROW("+15°/+15°F", formatTemperature(15.0, false, true, 15.0, true, true)),
        ROW("-5°C/+10°C", formatTemperatureRange(-5.0, 10.0)),
    });
}

// Courses round to whole degrees and wrap into 000 to 359: 359.6 gives 000 and -90 gives 270. A
// true course adds T. Compass points cover 45° sectors centred on each point, so 22.5 is the first
// NE value and 337.5 is back to N. One-letter points are padded with a space to two characters.
// For short distances, 9.95 rounds to 10.0 and switches to whole-number form, padded to three
// characters.
TEST(FmsParserFormat, DirectionsCoursesDistances)
{
    checkFormats({
        ROW("270°/ 35", formatWind(270, 35)),
        ROW("005°/  5", formatWind(5, 5)),
        ROW("000°", formatCourse(359.6, false)),
        ROW("000°", formatCourse(0.4, false)),
        ROW("000°", formatCourse(360.0, false)),
        ROW("359°", formatCourse(359.4, false)),
        ROW("090°T", formatCourse(90.0, true)),
        ROW("270°", formatCourse(-90.0, false)),
        ROW("045°", formatCourse(45.4, false)),
        ROW("046°", formatCourse(45.6, false)),
        ROW("N ", formatCompassPoint(0.0)),
        ROW("N ", formatCompassPoint(22.4)),
        ROW("NE", formatCompassPoint(22.5)),
        ROW("E ", formatCompassPoint(90.0)),
        ROW("SE", formatCompassPoint(135.0)),
        ROW("S ", formatCompassPoint(180.0)),
        ROW("SW", formatCompassPoint(225.0)),
        ROW("W ", formatCompassPoint(270.0)),
        ROW("NW", formatCompassPoint(337.4)),
        ROW("N ", formatCompassPoint(337.5)),
        ROW("NW", formatCompassPoint(-45.0)),
        ROW("NE", formatCompassPoint(400.0)),
        ROW("3°E", formatMagVar(3.04)),
        ROW("3.5°E", formatMagVar(3.5)),
        ROW("3.0°W", formatMagVar(-2.96)),
        ROW("0°E", formatMagVar(0.0)),
        ROW("12.3°W", formatMagVar(-12.3)),
        ROW("9.9", formatDistanceShort(9.94)),
        ROW(" 10", formatDistanceShort(9.95)),
        ROW("0.0", formatDistanceShort(0.0)),
        ROW("123", formatDistanceShort(123.4)),
        ROW("5.0", formatDistanceLeft(5.0)),
        ROW("12.3", formatDistanceLeft(12.34)),
        ROW("999.9", formatDistanceLeft(999.94)),
        ROW("1000", formatDistanceLeft(999.95)),
        ROW("5°", formatDegrees(5)),
        ROW("-12°", formatDegrees(-12)),
    });
}

// formatThreeDigits pads to three digits but never cuts, so 1234 stays whole. Mach shows a leading
// point with three decimals. In the signed percent, anything that rounds to 0.0 shows dashes;
// otherwise U marks a positive value and D a negative one. A negative value passed to
// formatTwoDecimals gives an empty text.
TEST(FmsParserFormat, NumbersSpeedsWeights)
{
    checkFormats({
        ROW("005", formatThreeDigits(5)),
        ROW("1234", formatThreeDigits(1234)),
        ROW("1234", formatInteger(1234.4)),
        ROW("3", formatInteger(2.6)),
        ROW(".780", formatMachText(0.78)),
        ROW(".785", formatMachText(0.785)),
        ROW(".700", formatMachText(0.7)),
        ROW("125.0", formatWeight(125000.0, false)),
        ROW("56.7", formatWeight(125000.0, true)),
        ROW("0.5", formatWeight(500.0, false)),
        ROW("22.5%", formatPercent(22.5f)),
        ROW("5.0%", formatPercent(5.0f)),
        ROW("--.-%", formatSignedPercent(0.04)),
        ROW("--.-%", formatSignedPercent(-0.04)),
        ROW("--.-%", formatSignedPercent(0.0)),
        ROW("U1.5%", formatSignedPercent(1.5)),
        ROW("D0.5%", formatSignedPercent(-0.5)),
        ROW("", formatTwoDecimals(-0.01f)),
        ROW("0.00", formatTwoDecimals(0.0f)),
        ROW("1.50", formatTwoDecimals(1.5f)),
        ROW("R", formatTurnDirection(true)),
        ROW("L", formatTurnDirection(false)),
    });
}

TEST(FmsParserFormat, TextOperationsAndMonths)
{
    // Leading spaces and tabs are removed and trailing ones are kept. Month numbers 1 to 12 give a
    // three-letter name; anything else, including 0 and -1, gives an empty text.
    checkFormats({
        ROW("ABC", trimLeadingSpace("  ABC")),
        ROW("ABC ", trimLeadingSpace("ABC ")),
        ROW("A B", trimLeadingSpace("\t A B")),
        ROW("", trimLeadingSpace("   ")),
        ROW("", trimLeadingSpace("")),
        ROW("ABC", firstThreeChars("ABCDE")),
        ROW("AB", firstThreeChars("AB")),
        ROW("", firstThreeChars("")),
        ROW("", monthName(0)),
        ROW("JAN", monthName(1)),
        ROW("JUN", monthName(6)),
        ROW("DEC", monthName(12)),
        ROW("", monthName(13)),
        ROW("", monthName(-1)),
    });
    const FmsParser p;
    // Both parsers return the same object, so the month text does not live in per-instance
    // storage.
    EXPECT_EQ(&p.monthName(3), &FmsParser().monthName(3)) << "month names are constant texts";
}

TEST(FmsParserFormat, NavaidTypeStringsFromClassAndUsage)
{
    // setNavaidTypeStrings rewrites strType and typeCode from the class and the usage. In
    // typeCode, usage B becomes U, while H, L and T are copied. Classes that come out at 108.00
    // take their frequency from the channel 017X. NDB and the unknown classes 6 and 8 leave the
    // sentinel texts as they were.
    const FmsParser p;
    struct Row {
        I navaidClass;
        const char* usage;
        const char* strType;
        const char* typeCode;
        BcdFrequency frequency;  // after the call; the navaid starts with 0x01139000, channel 017X
    };
    const Row rows[] = {
        {NAVAID_VOR, "H", "VOR", "V H", 0x01139000},
        {NAVAID_VORTAC, "H", "VORTAC", "VTH", 0x01139000},
        {NAVAID_TACAN, "H", "TACAN", " TH", 0x01080000},
        {NAVAID_VORDME, "L", "VORDME", "VDL", 0x01139000},
        {NAVAID_NDB, "H", "NDB", "old", 0x01139000},
        {NAVAID_NDBDME, "H", "NDBDME", " DH", 0x01080000},
        {NAVAID_DME, "T", "DME", " DT", 0x01080000},
        {NAVAID_VOR, "B", "VOR", "V U", 0x01139000},
        {NAVAID_DME, "B", "DME", " DU", 0x01080000},
        {6, "H", "keep", "old", 0x01139000},
        {8, "H", "keep", "old", 0x01139000},
    };
    // Each navaid starts with the sentinels "keep" and "old", so a row can tell a field that was
    // not touched from one that was rewritten.
    for (const auto& row : rows) {
        Navaid n;
        n.navaidClass = row.navaidClass;
        n.usage = row.usage;
        n.strType = "keep";
        n.typeCode = "old";
        n.channel = "017X";
        n.frequency = 0x01139000;
        p.setNavaidTypeStrings(n);
        EXPECT_EQ(n.strType, row.strType) << "class " << row.navaidClass;
        EXPECT_EQ(n.typeCode, row.typeCode) << "class " << row.navaidClass << " usage " << row.usage;
        EXPECT_EQ(n.frequency, row.frequency) << "class " << row.navaidClass;
        EXPECT_EQ(n.usage, row.usage) << "the usage itself is not rewritten";
    }
    // With no channel, a DME's frequency is cleared to zero rather than keeping its old value.
    Navaid dme;
    dme.navaidClass = NAVAID_DME;
    dme.channel = "";
    dme.frequency = 0x01139000;
    p.setNavaidTypeStrings(dme);
    EXPECT_EQ(dme.frequency, 0) << "a DME without a usable channel has no frequency";
}

// ---- Round trips: a shown text entered again gives the same value ---------

TEST(FmsParserRoundTrip, EveryNavFrequency)
{
    // The loop covers every 50 kHz step from 108.00 to 117.95, which is 200 texts. Each is built
    // in display form, so a parse followed by a format must return the same characters.
    const FmsParser p;
    for (int hundredths = 10800; hundredths <= 11795; hundredths += 5) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
        BcdFrequency f = 0;
        ASSERT_TRUE(p.parseNavFrequency(text, f)) << text;
        EXPECT_EQ(p.formatFreqTwoDecimals(f), text);
    }
}

TEST(FmsParserRoundTrip, EveryPairedTacanChannel)
{
    // Only channels 17 to 59 and 70 to 126 pair with a frequency here. That is 43 + 57 channels,
    // each in X and Y, which is why the final count is 200. Channels that parse to zero are
    // skipped before the round trip.
    const FmsParser p;
    int paired = 0;
    for (int n = 1; n <= 126; ++n) {
        for (char letter : {'X', 'Y'}) {
            char channel[16];
            std::snprintf(channel, sizeof channel, "%03d%c", n, letter);
            const BcdFrequency f = p.frequencyFromTacanChannel(channel);
            const bool vhf = (n >= 17 && n <= 59) || n >= 70;
            EXPECT_EQ(f != 0, vhf) << channel;
            if (f == 0) continue;
            ++paired;
            EXPECT_EQ(p.tacanChannelFromFrequency(f), channel);
        }
    }
    EXPECT_EQ(paired, 2 * (43 + 57));
}

TEST(FmsParserRoundTrip, PositionsThroughTheirEntryForms)
{
    // This is a grid of degrees, minutes, tenths of a minute and both signs. Longitude doubles the
    // degrees so it reaches 178. A tolerance of 1e-9 holds only if the compact text carries the
    // exact tenth of a minute. The last check re-formats the parsed values and requires identical
    // text.
    const FmsParser p;
    for (int degrees : {0, 1, 47, 89}) {
        for (int minutes : {0, 7, 30, 59}) {
            for (int tenths : {0, 1, 5, 9}) {
                for (int sign : {1, -1}) {
                    const double lat = sign * (degrees + minutes / 60.0 + tenths / 600.0);
                    const double lon = sign * (degrees * 2 + minutes / 60.0 + tenths / 600.0);
                    double a = 0, b = 0;
                    ASSERT_TRUE(p.parseLatitude(p.formatLatitudeCompact(lat), a)) << p.formatLatitudeCompact(lat);
                    EXPECT_NEAR(a, lat, 1e-9);
                    ASSERT_TRUE(p.parseLongitude(p.formatLongitudeCompact(lon), b)) << p.formatLongitudeCompact(lon);
                    EXPECT_NEAR(b, lon, 1e-9);
                    const std::string combined = p.formatLatLonCompact(lat, lon);
                    ASSERT_TRUE(p.parseLatLon(combined, a, b)) << combined;
                    EXPECT_NEAR(a, lat, 1e-9);
                    EXPECT_NEAR(b, lon, 1e-9);
                    EXPECT_EQ(p.formatLatLonCompact(a, b), combined);
                }
            }
        }
    }
    // The extreme values 90 and -180 must come back through their compact entry forms.
    double a = 0;
    EXPECT_TRUE(p.parseLatitude(p.formatLatitudeCompact(90.0), a));
    EXPECT_TRUE(p.parseLongitude(p.formatLongitudeCompact(-180.0), a));
}

TEST(FmsParserRoundTrip, MachCoursesAndTurnDirection)
{
    // The Mach round trip covers .300 to .950 in steps of .001, with a tight 1e-12 tolerance. For
    // the turn direction, back starts as the opposite of the expected value, so a parse that never
    // writes it fails.
    const FmsParser p;
    for (int n = 300; n <= 950; ++n) {
        const std::string text = p.formatMachText(n * 0.001);
        double mach = 0;
        ASSERT_TRUE(p.parseMach(text, mach)) << text;
        EXPECT_NEAR(mach, n * 0.001, 1e-12) << text;
    }
    for (int v = 0; v <= 360; ++v) {
        I back = -1;
        ASSERT_TRUE(p.parseUpTo360(p.formatThreeDigits(v), back));
        EXPECT_EQ(back, v);
    }
    for (bool right : {false, true}) {
        bool back = !right;
        ASSERT_TRUE(p.parseTurnDirection(p.formatTurnDirection(right), back));
        EXPECT_EQ(back, right);
    }
}
