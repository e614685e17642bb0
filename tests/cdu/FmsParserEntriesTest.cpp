// Entry parsing: frequencies, channels, positions, identifiers, runways,
// place forms and dates.

#include <ctime>

#include "tests/cdu/ParserTables.h"

using I = std::int32_t;

// Short entries are completed: "17.95" gives the same value as "117.95" and "13" as "113", and
// "11.3" is accepted. Only 108.00 to 117.95 pass. Hundredths such as .05, .45 and .95 pass while
// 113.93 fails, and more than two decimals fail. A lone dot, a comma, a letter, too many digits or
// empty text also fail.
TEST(FmsParserFrequencies, NavFrequencyCompletesShortEntries)
{
    checkTable<BcdFrequency>(
        "parseNavFrequency", &FmsParser::parseNavFrequency,
        {accepts<BcdFrequency>("108", 0x01080000), accepts<BcdFrequency>("108.00", 0x01080000),
         accepts<BcdFrequency>("108.05", 0x01080500), accepts<BcdFrequency>("17.95", 0x01179500),
         accepts<BcdFrequency>("117.95", 0x01179500), accepts<BcdFrequency>("113.9", 0x01139000),
         accepts<BcdFrequency>("13.9", 0x01139000), accepts<BcdFrequency>("113.90", 0x01139000),
         accepts<BcdFrequency>("113", 0x01130000), accepts<BcdFrequency>("13", 0x01130000),
         accepts<BcdFrequency>("117.45", 0x01174500), rejects<BcdFrequency>("118.00"),
         rejects<BcdFrequency>("107.95"), rejects<BcdFrequency>("113.93"), rejects<BcdFrequency>("113.955"),
         rejects<BcdFrequency>("113."), rejects<BcdFrequency>(".50"), accepts<BcdFrequency>("11.3", 0x01113000), rejects<BcdFrequency>("1.13"),
         rejects<BcdFrequency>("1.1.1"), rejects<BcdFrequency>("113,9"), rejects<BcdFrequency>("1"),
         rejects<BcdFrequency>("9"), rejects<BcdFrequency>("1080"), rejects<BcdFrequency>("99999999999"),
         rejects<BcdFrequency>("A13.9"), rejects<BcdFrequency>("")});
}

// Each channel is three digits and a letter; rows expecting 0 have no paired frequency, and the
// channel is printed on a mismatch.
TEST(FmsParserFrequencies, TacanChannelGivesItsPairedFrequency)
{
    const FmsParser p;
    struct Row {
        const char* channel;
        BcdFrequency frequency;
    };
    const Row rows[] = {
        {"017X", 0x01080000}, {"017Y", 0x01080500}, {"059X", 0x01122000}, {"059Y", 0x01122500},
        {"070X", 0x01123000}, {"126X", 0x01179000}, {"126Y", 0x01179500}, {"121Y", 0x01174500},
        {"017Z", 0x01080000},  // any letter but Y is the X channel
        // DME-only pairings and missing Y frequencies are no nav frequency.
        {"001X", 0}, {"016X", 0}, {"060Y", 0}, {"060X", 0}, {"069X", 0},
        // Numbers without a row.
        {"000X", 0}, {"127X", 0}, {"999Y", 0},
        // Wrong lengths.
        {"17X", 0}, {"0017X", 0}, {"", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(p.frequencyFromTacanChannel(row.channel), row.frequency) << row.channel;
}

TEST(FmsParserPositions, KeypadLatitudeAndLongitude)
{
    // The keypad form is a letter, two degree digits and three digits of minutes and tenths:
    // N47305 is 47 + 30.5/60 = 47.508333. Sixty minutes, more than 90 degrees, a dot, spaces, a
    // wrong letter or a wrong length fail.
    checkTable<double>("parseLatitude", &FmsParser::parseLatitude,
                       {accepts("N47305", 47.508333333), accepts("S47305", -47.508333333), accepts("N00000", 0.0),
                        accepts("N90000", 90.0), accepts("S90000", -90.0), rejects<double>("N90001"),
                        rejects<double>("N91000"), rejects<double>("N47600"), rejects<double>("N4730.5"),
                        rejects<double>("N9000"), rejects<double>("E47305"), rejects<double>("N47 05"),
                        rejects<double>("N    0"), rejects<double>("")});
    // Longitude takes three degree digits up to 180: E012302 is 12 + 30.2/60 = 12.503333.
    checkTable<double>("parseLongitude", &FmsParser::parseLongitude,
                       {accepts("E012302", 12.503333333), accepts("W012302", -12.503333333),
                        accepts("E180000", 180.0), accepts("W180000", -180.0), rejects<double>("E180001"),
                        rejects<double>("E181000"), rejects<double>("E012602"), rejects<double>("E01230"),
                        rejects<double>("N012302"), rejects<double>("W     0"), rejects<double>("")});
}

TEST(FmsParserPositions, CduFieldsAreCompletedFromShortEntries)
{
    // The field accepts degrees alone, degrees and minutes, or minutes and tenths with or without
    // the dot. A dot must follow four digits and carry one decimal, so N47.3, N473.05 and N4730.55
    // fail, as do N4 and N473.
    checkTable<double>("parseLatitudeField", &FmsParser::parseLatitudeField,
                       {accepts("N47", 47.0), accepts("N4730", 47.5), accepts("N47305", 47.508333333),
                        accepts("N4730.5", 47.508333333), accepts("S4730.5", -47.508333333),
                        accepts("N9000.0", 90.0), rejects<double>("N9000.1"), rejects<double>("N9100.0"),
                        rejects<double>("N4760.0"), rejects<double>("N4"), rejects<double>("N473"),
                        rejects<double>("N47.3"), rejects<double>("N473.05"), rejects<double>("N4730.55"),
                        rejects<double>("E4730.5"), rejects<double>("")});
    // Longitude fields need three degree digits, so E12 and E0123 fail.
    checkTable<double>("parseLongitudeField", &FmsParser::parseLongitudeField,
                       {accepts("E012", 12.0), accepts("E01230", 12.5), accepts("E012302", 12.503333333),
                        accepts("W01230.2", -12.503333333), accepts("E18000.0", 180.0),
                        rejects<double>("E18000.1"), rejects<double>("E18100.0"), rejects<double>("E01260.0"),
                        rejects<double>("E12"), rejects<double>("E0123"), rejects<double>("N01230.2"),
                        rejects<double>("")});
}

// The text splits at the E or W that starts the longitude, and each half takes a field form;
// N4730W12230 gives -122.5.
TEST(FmsParserPositions, LatLonSplitsBeforeTheLongitudeLetter)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        double lat;
        double lon;
    };
    const Row rows[] = {
        {"N4730.5E01230.2", true, 47.508333333, 12.503333333},
        {"S47W012", true, -47.0, -12.0},
        {"N4730W12230", true, 47.5, -122.5},
        {"N47", false, 0, 0},
        {"N47E", false, 0, 0},
        {"N4E012", false, 0, 0},
        {"E012N47", false, 0, 0},
        {"N47X012", false, 0, 0},
        {"N9100.0E01230.2", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& row : rows) {
        // The outputs start at -999 and are checked only on success.
        double lat = -999, lon = -999;
        EXPECT_EQ(p.parseLatLon(row.text, lat, lon), row.ok) << row.text;
        if (row.ok) {
            EXPECT_NEAR(lat, row.lat, 1e-6) << row.text;
            EXPECT_NEAR(lon, row.lon, 1e-6) << row.text;
        }
    }
}

// Identifiers take one to five characters with an inner hyphen. Airway identifiers take up to six
// but no hyphen. Route names take up to sixteen, even with a leading hyphen. Spaces, slashes and
// empty text fail all three.
TEST(FmsParserIdents, IdentifierAirwayAndRouteName)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ident;
        bool airway;
        bool route;
    };
    const Row rows[] = {
        {"A", true, true, true},
        {"ABCDE", true, true, true},
        {"AB-1", true, false, true},
        {"KJFK1", true, true, true},
        {"ABCDEF", false, true, true},
        {"UL9999", false, true, true},
        {"UL99999", false, false, true},
        {"-AB", false, false, true},
        {"KJFKKLAX0123456X", false, false, true},
        {"KJFKKLAX0123456XY", false, false, false},
        {"AB C", false, false, false},
        {"AB/1", false, false, false},
        {"", false, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(p.isValidIdent(row.text), row.ident) << "isValidIdent " << row.text;
        EXPECT_EQ(p.isValidAirwayIdent(row.text), row.airway) << "isValidAirwayIdent " << row.text;
        EXPECT_EQ(p.isValidRouteName(row.text), row.route) << "isValidRouteName " << row.text;
    }
}

// RW takes one or two digits and an optional L, R or C. A single digit is padded in place, and
// rejected text is left unchanged.
TEST(FmsParserIdents, RunwayEntryIsRewrittenWithTwoDigits)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        const char* after;
    };
    const Row rows[] = {
        {"RW5", true, "RW05"},    {"RW5L", true, "RW05L"},  {"RW25", true, "RW25"},   {"RW25R", true, "RW25R"},
        {"RW09C", true, "RW09C"}, {"RX25", false, "RX25"},  {"XW25", false, "XW25"},  {"RW2X5", false, "RW2X5"},
        {"RW25Q", false, "RW25Q"}, {"RW5X", false, "RW5X"}, {"RWX", false, "RWX"},    {"RW", false, "RW"},
        {"RW125", false, "RW125"}, {"RW25RR", false, "RW25RR"}, {"", false, ""},
    };
    for (const auto& row : rows) {
        std::string text = row.text;
        EXPECT_EQ(p.isRunwayEntry(text), row.ok) << row.text;
        EXPECT_EQ(text, row.after) << row.text;
    }
}

// The prefix is exact and case-sensitive, with one space after AT, and an identifier must follow.
TEST(FmsParserIdents, HoldAt)
{
    const FmsParser p;
    std::string ident;
    EXPECT_TRUE(p.parseHoldAt("HOLD AT ABC", ident));
    EXPECT_EQ(ident, "ABC");
    EXPECT_FALSE(p.parseHoldAt("HOLD AT ABCDEF", ident));
    EXPECT_EQ(ident, "ABCDEF") << "the identifier is written before it is tested";
    EXPECT_FALSE(p.parseHoldAt("HOLD AT ", ident));
    EXPECT_FALSE(p.parseHoldAt("HOLD ATABC", ident));
    EXPECT_FALSE(p.parseHoldAt("hold at ABC", ident));
    EXPECT_FALSE(p.parseHoldAt("", ident));
}

// An identifier followed by exactly three digits from 000 to 360; AB1123, six letters, 361 or two
// digits fail.
TEST(FmsParserPlaces, IdentBearing)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        const char* ident;
        double bearing;
    };
    const Row rows[] = {
        {"ABC123", true, "ABC", 123.0}, {"A123", true, "A", 123.0},  {"ABC360", true, "ABC", 360.0},
        {"AB1123", false, "", 0},       {"ABCDEF123", false, "", 0}, {"ABC361", false, "", 0},
        {"ABC12", false, "", 0},        {"123", false, "", 0},       {"-AB123", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& row : rows) {
        std::string ident;
        double bearing = -1;
        EXPECT_EQ(p.parseIdentBearing(row.text, ident, bearing), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(ident, row.ident) << row.text;
            EXPECT_DOUBLE_EQ(bearing, row.bearing) << row.text;
        }
    }
}

// Slashes split the pieces and empty pieces are dropped, so doubled or leading slashes still
// parse. The distance must be present and fails with two decimals.
TEST(FmsParserPlaces, BearingDistanceAndBearingPairSplitLikeATokenizer)
{
    const FmsParser p;
    std::string ident, ident2;
    double bearing = 0, distance = 0, bearing2 = 0;
    EXPECT_TRUE(p.parseIdentBearingDistance("ABC123/10.5", ident, bearing, distance));
    EXPECT_EQ(ident, "ABC");
    EXPECT_DOUBLE_EQ(bearing, 123.0);
    EXPECT_DOUBLE_EQ(distance, 10.5);
    EXPECT_TRUE(p.parseIdentBearingDistance("ABC123//10.5", ident, bearing, distance)) << "empty pieces skipped";
    EXPECT_TRUE(p.parseIdentBearingDistance("/ABC123/10", ident, bearing, distance)) << "empty pieces skipped";
    EXPECT_FALSE(p.parseIdentBearingDistance("ABC123/10.55", ident, bearing, distance));
    EXPECT_FALSE(p.parseIdentBearingDistance("ABC123", ident, bearing, distance));
    EXPECT_FALSE(p.parseIdentBearingDistance("ABC123/", ident, bearing, distance));
    EXPECT_FALSE(p.parseIdentBearingDistance("", ident, bearing, distance));

    // The second piece must carry its own bearing.
    EXPECT_TRUE(p.parseIdentBearingPair("ABC123/DEF045", ident, bearing, ident2, bearing2));
    EXPECT_EQ(ident, "ABC");
    EXPECT_EQ(ident2, "DEF");
    EXPECT_DOUBLE_EQ(bearing2, 45.0);
    EXPECT_FALSE(p.parseIdentBearingPair("ABC123/DEF", ident, bearing, ident2, bearing2));
    EXPECT_FALSE(p.parseIdentBearingPair("ABC123", ident, bearing, ident2, bearing2));
}

// The result is 2 for a bearing and distance, 3 for a bearing pair and 0 otherwise. Unlike the
// parsers above, ABC123//10 fails here, as do a bearing of 361 and an identifier without a
// bearing.
TEST(FmsParserPlaces, PilotWaypointFormNeedsExactlyOneSlash)
{
    const FmsParser p;
    struct Row {
        const char* text;
        I kind;
    };
    const Row rows[] = {
        {"ABC123/10", 2}, {"ABC123/10.5", 2}, {"ABC123/DEF045", 3}, {"ABC123", 0},        {"A/B/C", 0},
        {"ABC123//10", 0}, {"ABC123/DEF361", 0}, {"ABC/10", 0},     {"N47E012", 0},       {"", 0},
    };
    for (const auto& row : rows) {
        std::string ident1, ident2;
        double bearing1 = 0, distance = 0, bearing2 = 0;
        EXPECT_EQ(p.parsePilotWaypointForm(row.text, ident1, bearing1, distance, ident2, bearing2), row.kind)
            << row.text;
    }
    std::string ident1, ident2;
    double bearing1 = 0, distance = 0, bearing2 = 0;
    // ASSERT stops the test here if the pair is not recognized, before its outputs are read.
    ASSERT_EQ(p.parsePilotWaypointForm("ABC123/DEF045", ident1, bearing1, distance, ident2, bearing2), 3);
    EXPECT_EQ(ident1, "ABC");
    EXPECT_DOUBLE_EQ(bearing1, 123.0);
    EXPECT_EQ(ident2, "DEF");
    EXPECT_DOUBLE_EQ(bearing2, 45.0);
}

// A signed distance after the slash is accepted up to 9999.9 in magnitude; 10000, a second dot, a
// missing part or a six-letter identifier fail.
TEST(FmsParserPlaces, PlaceDistanceAlongTheRoute)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        const char* ident;
        double distance;
    };
    const Row rows[] = {
        {"ABC/-12.5", true, "ABC", -12.5}, {"ABC/12", true, "ABC", 12.0},     {"ABC/-9999.9", true, "ABC", -9999.9},
        {"ABC/", false, "", 0},            {"/12", false, "", 0},             {"ABC/10000", false, "", 0},
        {"ABCDEF/1", false, "", 0},        {"ABC/1.2.3", false, "", 0},       {"ABC", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& row : rows) {
        std::string ident;
        double distance = -1;
        EXPECT_EQ(p.parsePlaceDistance(row.text, ident, distance), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(ident, row.ident) << row.text;
            EXPECT_DOUBLE_EQ(distance, row.distance) << row.text;
        }
    }
}

namespace {

// Local calendar time to seconds through std::mktime, with daylight saving forced off; tm_year
// counts from 1900 and tm_mon from 0.
std::int64_t localTime(int year, int month, int day, int h, int m, int s)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    t.tm_isdst = 0;
    return std::mktime(&t);
}

}  // namespace

// Dates are DDMMMYY. Years 80 to 99 fall in the 1900s and 00 to 79 in the 2000s. The end-of-day
// flag gives 23:59:59, 86399 s after midnight, and any other length gives 0.
TEST(FmsParserDates, CycleDatesAsLocalCalendarTime)
{
    const FmsParser p;
    EXPECT_EQ(p.parseDate("01JAN08", false), localTime(2008, 1, 1, 0, 0, 0));
    EXPECT_EQ(p.parseDate("01JAN08", true), localTime(2008, 1, 1, 23, 59, 59));
    EXPECT_EQ(p.parseDate("31DEC79", false), localTime(2079, 12, 31, 0, 0, 0));
    EXPECT_EQ(p.parseDate("15JUN80", false), localTime(1980, 6, 15, 0, 0, 0));
    EXPECT_EQ(p.parseDate("01XYZ99", false), localTime(1999, 1, 1, 0, 0, 0)) << "an unknown month is January";
    EXPECT_EQ(p.parseDate("01JAN08", true) - p.parseDate("01JAN08", false), 86399);
    EXPECT_EQ(p.parseDate("1JAN08", false), 0);
    EXPECT_EQ(p.parseDate("01JAN2008", false), 0);
    EXPECT_EQ(p.parseDate("", false), 0);
}
