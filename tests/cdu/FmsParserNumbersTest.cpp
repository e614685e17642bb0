// Entry parsing: whole and decimal numbers, altitudes, Mach, temperatures,
// turn direction, flaps.

#include "tests/cdu/ParserTables.h"
#include "nav/VnavRecord.h"
#include "variant/Variant.h"

using I = std::int32_t;

TEST(FmsParserNumbers, UnsignedIsOneToEightDigits)
{
    // One to eight digits are accepted, and leading zeros count toward the eight. Signs, spaces
    // and decimal points are refused.
    checkTable<I>("parseUnsigned", &FmsParser::parseUnsigned,
                  {accepts<I>("0", 0), accepts<I>("007", 7), accepts<I>("12345678", 12345678),
                   rejects<I>(""), rejects<I>("123456789"), rejects<I>("12a"), rejects<I>("-1"),
                   rejects<I>("+1"), rejects<I>(" 1"), rejects<I>("1 "), rejects<I>("1.0")});
}

TEST(FmsParserNumbers, RangeMembersApplyTheirLengthAndRange)
{
    // parseUpTo360 needs exactly three digits, so "90" and "0090" are refused.
    checkTable<I>("parseUpTo360", &FmsParser::parseUpTo360,
                  {accepts<I>("000", 0), accepts<I>("090", 90), accepts<I>("360", 360), rejects<I>("361"),
                   rejects<I>("90"), rejects<I>("0090"), rejects<I>("")});
    // One to three digits are accepted, so "001" passes but "0250" fails on length even though its
    // value is in range.
    checkTable<I>("parse1to250", &FmsParser::parse1to250,
                  {accepts<I>("1", 1), accepts<I>("001", 1), accepts<I>("250", 250), rejects<I>("251"),
                   rejects<I>("0"), rejects<I>("0250"), rejects<I>("")});
    // parse1to56 takes at most two digits, so "056" is refused.
    checkTable<I>("parse1to56", &FmsParser::parse1to56,
                  {accepts<I>("1", 1), accepts<I>("56", 56), rejects<I>("57"), rejects<I>("0"), rejects<I>("056"),
                   rejects<I>("")});
    // parseUpTo200 accepts the seven-character "0000200", so leading zeros are allowed here,
    // unlike parse1to250.
    checkTable<I>("parseUpTo200", &FmsParser::parseUpTo200,
                  {accepts<I>("0", 0), accepts<I>("200", 200), accepts<I>("0000200", 200), rejects<I>("201"),
                   rejects<I>("")});
    checkTable<I>("parseUpTo20", &FmsParser::parseUpTo20,
                  {accepts<I>("0", 0), accepts<I>("20", 20), rejects<I>("21"), rejects<I>("")});
    checkTable<I>("parse80to300", &FmsParser::parse80to300,
                  {rejects<I>("79"), accepts<I>("80", 80), accepts<I>("300", 300), rejects<I>("301"),
                   rejects<I>("")});
    checkTable<I>("parse100to2500", &FmsParser::parse100to2500,
                  {rejects<I>("99"), accepts<I>("100", 100), accepts<I>("2500", 2500), rejects<I>("2501"),
                   rejects<I>("")});
    // The speed range is 75 to 450. "25O" ends in the letter O, not a zero, and is refused.
    checkTable<I>("parseSpeed", &FmsParser::parseSpeed,
                  {rejects<I>("74"), accepts<I>("75", 75), accepts<I>("250", 250), accepts<I>("450", 450),
                   rejects<I>("451"), rejects<I>("25O"), rejects<I>(".78"), rejects<I>("")});
}

TEST(FmsParserNumbers, CourseAndAngleAreThreeDigitsUpTo360)
{
    // Both members have the same signature, so one braced list of member pointers can run the same
    // table on each.
    for (auto member : {&FmsParser::parseCourse, &FmsParser::parseAngle})
        checkTable<double>("parseCourse/parseAngle", member,
                           {accepts("000", 0.0), accepts("045", 45.0), accepts("360", 360.0), rejects<double>("361"),
                            rejects<double>("45"), rejects<double>("0450"), rejects<double>("45A"),
                            rejects<double>("")});
}

TEST(FmsParserNumbers, PaddedNumberReadsKeypadBlanksAsZeros)
{
    // Leading blanks read as zeros, but a blank between digits is refused. The highest value is
    // 360.
    checkTable<float>("parsePaddedNumber", &FmsParser::parsePaddedNumber,
                      {accepts("     0", 0.0f), accepts("    45", 45.0f), accepts("  5", 5.0f), accepts("360", 360.0f),
                       rejects<float>("361"), rejects<float>(" 4 5"), rejects<float>("12a"), rejects<float>("")});
}

TEST(FmsParserNumbers, Decimal9999TakesOneDigitAfterThePoint)
{
    // At most one digit may follow the point, and the point needs a digit after it. No sign is
    // allowed. The value must not reach 10000.
    checkTable<double>("parseDecimal9999", &FmsParser::parseDecimal9999,
                       {accepts(".5", 0.5), accepts("12.5", 12.5), accepts("5", 5.0), accepts("0", 0.0),
                        accepts("9999.9", 9999.9), rejects<double>("10000"), rejects<double>("12."),
                        rejects<double>("12.55"), rejects<double>("."), rejects<double>("1.2.3"),
                        rejects<double>("-1"), rejects<double>("+1"), rejects<double>("1a"), rejects<double>("")});
}

TEST(FmsParserNumbers, NumberInRangeTakesASignAndAnyDecimals)
{
    // parseNumberInRange takes a sign and any number of decimals. A lone "-", "+", "." or "+." is
    // accepted and reads as 0. A ninth digit is refused even when leading zeros keep the value in
    // range.
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        double value;
    };
    // Range -10 to 10.
    const Row rows[] = {
        {"5", true, 5.0},      {"+5", true, 5.0},        {"-5", true, -5.0},     {"-10", true, -10.0},
        {"10", true, 10.0},    {"10.01", false, 0},      {"-10.01", false, 0},   {"1.25", true, 1.25},
        {".5", true, 0.5},     {"5.", true, 5.0},        {"-.5", true, -0.5},    {"-", true, 0.0},
        {"+", true, 0.0},      {".", true, 0.0},         {"+.", true, 0.0},      {"0000005", true, 5.0},
        {"00000005", true, 5.0}, {"000000005", false, 0}, {"1.2.3", false, 0},   {"5-", false, 0},
        {"--5", false, 0},     {"5a", false, 0},         {" 5", false, 0},       {"", false, 0},
    };
    for (const auto& row : rows) {
        // v starts at -999, so a parse that reports success without writing the value fails the
        // equality check.
        double v = -999.0;
        EXPECT_EQ(p.parseNumberInRange(row.text, v, -10.0, 10.0), row.ok) << row.text;
        if (row.ok) {
            EXPECT_DOUBLE_EQ(v, row.value) << row.text;
        }
    }
    double v = 0.0;
    EXPECT_TRUE(p.parseNumberInRange("9999.9", v, -9999.9, 9999.9)) << "limits are inclusive";
    EXPECT_TRUE(p.parseNumberInRange("-9999.9", v, -9999.9, 9999.9)) << "limits are inclusive";
}

TEST(FmsParserNumbers, DecimalRangeMembers)
{
    // parse1to999 allows one decimal, so "10.55" is refused. parseHoldLegTime spans 0.5 to 3.
    checkTable<double>("parse1to999", &FmsParser::parse1to999,
                       {accepts("1", 1.0), accepts("10.5", 10.5), accepts("999", 999.0), rejects<double>("999.1"),
                        rejects<double>("0.9"), rejects<double>("1000"), rejects<double>("10.55"),
                        rejects<double>("")});
    checkTable<double>("parseDecimal1to20", &FmsParser::parseDecimal1to20,
                       {accepts("1", 1.0), accepts("20", 20.0), accepts("4.5", 4.5), rejects<double>("20.1"),
                        rejects<double>("0.9"), rejects<double>("")});
    checkTable<double>("parseHoldLegTime", &FmsParser::parseHoldLegTime,
                       {accepts(".5", 0.5), accepts("0.5", 0.5), accepts("1.5", 1.5), accepts("3", 3.0),
                        accepts("3.0", 3.0), rejects<double>(".4"), rejects<double>("3.1"), rejects<double>("")});
    // This member allows several decimals and reads a lone "-" as 0, but refuses negative numbers.
    checkTable<double>("parseDecimalUpTo150", &FmsParser::parseDecimalUpTo150,
                       {accepts("0", 0.0), accepts("12.345", 12.345), accepts("150", 150.0), accepts("-", 0.0),
                        rejects<double>("150.1"), rejects<double>("-1"), rejects<double>("")});
    checkTable<double>("parseDecimalUpTo20", &FmsParser::parseDecimalUpTo20,
                       {accepts("0", 0.0), accepts("20", 20.0), accepts("5.25", 5.25), rejects<double>("20.01"),
                        rejects<double>("")});
    checkTable<double>("parseDecimal1to25", &FmsParser::parseDecimal1to25,
                       {accepts("1", 1.0), accepts("25", 25.0), rejects<double>("0.99"), rejects<double>("25.5"),
                        rejects<double>("")});
}

TEST(FmsParserNumbers, UpDownReadsTheRunwaySlope)
{
    // U gives a positive slope and D a negative one. A plain or signed number is also accepted. A
    // letter with no number, a trailing letter, two letters, or a magnitude above 2 is refused.
    checkTable<double>("parseUpDown", &FmsParser::parseUpDown,
                       {accepts("U1.5", 1.5), accepts("D0.5", -0.5), accepts("1", 1.0), accepts("U2", 2.0),
                        accepts("D2", -2.0), accepts("-2", -2.0), accepts("+2", 2.0), rejects<double>("U"),
                        rejects<double>("D"), rejects<double>("U2.1"), rejects<double>("2.01"),
                        rejects<double>("UD1"), rejects<double>("1U"), rejects<double>("")});
}

TEST(FmsParserAltitudes, DigitsAreFeetOrAFlightLevelWithoutFL)
{
    // Up to three digits are a flight level times 100 (35 gives 3500, 350 gives 35000). Four or
    // five digits are feet. The highest value in either form is 50000.
    checkTable<I>("parseAltitudeDigits", &FmsParser::parseAltitudeDigits,
                  {accepts<I>("0", 0), accepts<I>("35", 3500), accepts<I>("350", 35000), accepts<I>("500", 50000),
                   accepts<I>("3500", 3500), accepts<I>("0500", 500), accepts<I>("35000", 35000),
                   accepts<I>("50000", 50000), rejects<I>("501"), rejects<I>("600"), rejects<I>("50001"),
                   rejects<I>("60000"), rejects<I>("123456"), rejects<I>("FL350"), rejects<I>("")});
}

TEST(FmsParserAltitudes, FlightLevel)
{
    // The prefix must be uppercase FL followed by one to three digits. FL05 reads as 500.
    checkTable<I>("parseFlightLevel", &FmsParser::parseFlightLevel,
                  {accepts<I>("FL350", 35000), accepts<I>("FL0", 0), accepts<I>("FL05", 500),
                   accepts<I>("FL500", 50000), rejects<I>("FL501"), rejects<I>("FL"), rejects<I>("FL3500"),
                   rejects<I>("fl350"), rejects<I>("FLX"), rejects<I>("350"), rejects<I>("")});
}

TEST(FmsParserAltitudes, AltitudeTakesEitherForm)
{
    // Either form is accepted, but an A or B constraint suffix is refused here.
    checkTable<I>("parseAltitude", &FmsParser::parseAltitude,
                  {accepts<I>("350", 35000), accepts<I>("FL350", 35000), accepts<I>("35000", 35000),
                   accepts<I>("3500", 3500), accepts<I>("0", 0), rejects<I>("501"), rejects<I>("FL501"),
                   rejects<I>("50001"), rejects<I>("10000A"), rejects<I>("")});
}

TEST(FmsParserAltitudes, ConstraintSuffixGivesTheKind)
{
    // Kind 1 is a plain altitude, 2 has an A suffix and 3 a B suffix, matching
    // formatAltitudeConstraint. The rows show "5" refused while "5A" reads as 500. Altitudes above
    // 50000 are refused even with a suffix.
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        I feet;
        I kind;
    };
    const Row rows[] = {
        {"10000", true, 10000, 1}, {"10000A", true, 10000, 2}, {"FL100B", true, 10000, 3},
        {"FL240A", true, 24000, 2}, {"5000B", true, 5000, 3},   {"5A", true, 500, 2},
        {"A", false, 0, 0},        {"5", false, 0, 0},         {"10000X", false, 0, 0},
        {"AB", false, 0, 0},       {"FL240AB", false, 0, 0},   {"60000A", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& row : rows) {
        I feet = -1, kind = -1;
        EXPECT_EQ(p.parseAltitudeConstraint(row.text, feet, kind), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(feet, row.feet) << row.text;
            EXPECT_EQ(kind, row.kind) << row.text;
        }
    }
}

TEST(FmsParserAltitudes, DatabaseWindowConstraint)
{
    // A window needs exactly one A part and one B part. Lower and upper are ordered by value
    // wherever they sit in the text. Two A parts, two B parts, or a missing suffix are refused.
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        I lower;
        I upper;
    };
    const Row rows[] = {
        {"5000A10000B", true, 5000, 10000},
        {"10000A5000B", true, 5000, 10000},  // ordered whichever comes first
        {"FL100AFL150B", true, 10000, 15000},
        {"5000A10000A", false, 0, 0},
        {"5000B10000B", false, 0, 0},
        {"5000A", false, 0, 0},
        {"5000A10000", false, 0, 0},
        {"10000B", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& row : rows) {
        // The record is preset with values that are not a window. That way a rejected entry proves
        // it left the record alone, with altitudeValid still 0.
        VnavRecord vnav;
        vnav.altitude = 1234;
        vnav.secondAltitude = 5678;
        vnav.altitudeType = ALTITUDE_AT;
        EXPECT_EQ(p.parseAtAltitudeEntry(row.text, vnav), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(vnav.altitudeType, ALTITUDE_WINDOW) << row.text;
            EXPECT_EQ(vnav.altitude, row.lower) << row.text;
            EXPECT_EQ(vnav.secondAltitude, row.upper) << row.text;
            EXPECT_EQ(vnav.altitudeValid, 1) << row.text;
        } else {
            EXPECT_EQ(vnav.altitude, 1234) << row.text << ": a rejected window leaves the record";
            EXPECT_EQ(vnav.secondAltitude, 5678) << row.text;
            EXPECT_EQ(vnav.altitudeType, ALTITUDE_AT) << row.text;
            EXPECT_EQ(vnav.altitudeValid, 0) << row.text;
        }
    }
}

TEST(FmsParserSpeeds, MachScalesByValueNotByDigitCount)
{
    // The range is .300 to .950 with at most three digits after a leading point. A leading zero, a
    // bare point or ".0" is refused. ".09" reads as 0.900 in these rows.
    checkTable<double>("parseMach", &FmsParser::parseMach,
                       {accepts(".3", 0.300), accepts(".8", 0.800), accepts(".78", 0.780), accepts(".785", 0.785),
                        accepts(".95", 0.950), accepts(".09", 0.900), accepts(".30", 0.300),
                        rejects<double>(".951"), rejects<double>(".29"), rejects<double>("78"),
                        rejects<double>("0.78"), rejects<double>("."), rejects<double>(".7855"),
                        rejects<double>(".0"), rejects<double>(".3a"), rejects<double>("")});
}

TEST(FmsParserTemperatures, CelsiusConvertsAnAirTemperature)
{
    // An F suffix is converted as an air temperature (32F gives 0, and -40F stays -40). C or no
    // suffix is taken as Celsius. The accepted range is -99.9 to 999.9.
    checkTable<double>("parseTemperatureCelsius", &FmsParser::parseTemperatureCelsius,
                       {accepts("59F", 15.0), accepts("15C", 15.0), accepts("-5", -5.0), accepts("32F", 0.0),
                        accepts("999.9", 999.9), accepts("-99.9", -99.9), accepts("-40F", -40.0),
                        rejects<double>("C"), rejects<double>("F"), rejects<double>("1000"),
                        rejects<double>("-100"), rejects<double>("5FC"), rejects<double>("5K"),
                        rejects<double>("")});
}

TEST(FmsParserTemperatures, DeviationConvertsADifference)
{
    // A deviation in F is scaled by 5/9 with no offset, so 18F gives 10 and -9F gives -5.
    checkTable<double>("parseTemperature", &FmsParser::parseTemperature,
                       {accepts("18F", 10.0), accepts("-9F", -5.0), accepts("15", 15.0), accepts("15C", 15.0),
                        rejects<double>("C"), rejects<double>("1000F"), rejects<double>("")});
}

TEST(FmsParserTemperatures, WithFlagMarksFahrenheitAndClearsItFirst)
{
    // Calls run in sequence, and f is set back to true before some of them. This shows the flag is
    // reset on every call rather than carried over.
    const FmsParser p;
    double c = 0.0;
    bool f = false;
    ASSERT_TRUE(p.parseTemperatureWithFlag("59F", c, f));
    EXPECT_NEAR(c, 15.0, 1e-5);
    EXPECT_TRUE(f);
    ASSERT_TRUE(p.parseTemperatureWithFlag("15C", c, f));
    EXPECT_FALSE(f);
    f = true;
    ASSERT_TRUE(p.parseTemperatureWithFlag("15", c, f));
    EXPECT_FALSE(f);
    f = true;
    EXPECT_FALSE(p.parseTemperatureWithFlag("X", c, f));
    EXPECT_FALSE(f) << "the flag is cleared before the text is examined";
}

TEST(FmsParserEntries, TurnDirection)
{
    // Only a single uppercase L or R is accepted; R means right.
    checkTable<bool>("parseTurnDirection", &FmsParser::parseTurnDirection,
                     {accepts("L", false), accepts("R", true), rejects<bool>("l"), rejects<bool>("LR"),
                      rejects<bool>("LEFT"), rejects<bool>("")});
}

TEST(FmsParserEntries, TakeoffFlapsFollowTheBuild)
{
    struct Row {
        int variant;
        const char* text;
        bool ok;
        I flaps;
    };
    // The rows show builds 400 and 500 accepting flaps 5 and 15, and build 300 also accepting 1.
    // "05" is refused.
    const Row rows[] = {
        {400, "5", true, 5},  {400, "15", true, 15}, {400, "1", false, 0},  {400, "10", false, 0},
        {400, "05", false, 0}, {400, "", false, 0},  {300, "1", true, 1},   {300, "5", true, 5},
        {300, "15", true, 15}, {300, "2", false, 0}, {500, "5", true, 5},   {500, "15", true, 15},
        {500, "1", false, 0},
    };
    for (const auto& row : rows) {
        I flaps = -1;
        EXPECT_EQ(parseFlapSettingFor(row.variant, row.text, flaps), row.ok) << row.variant << " " << row.text;
        if (row.ok) {
            EXPECT_EQ(flaps, row.flaps);
        }
    }
    // The tests run the -400 build.
    ASSERT_EQ(currentVariant().number, kVariant734.number);
    // The member form uses the current build, so under -400 the text "1" is refused.
    const FmsParser p;
    I flaps = -1;
    EXPECT_FALSE(p.parseFlapSetting("1", flaps));
    EXPECT_TRUE(p.parseFlapSetting("15", flaps));
    EXPECT_EQ(flaps, 15);
}

TEST(FmsParserEntries, OverlongTextIsRefused)
{
    // Each text holds a valid value behind many leading zeros, so the refusal has to come from a
    // length limit checked before the value.
    const FmsParser p;
    const std::string longDigits(40, '1');
    double d = 0.0;
    EXPECT_FALSE(p.parseDecimal9999(std::string(38, '0') + "1.5", d));
    BcdFrequency f = 0;
    EXPECT_FALSE(p.parseNavFrequency(std::string(35, '0') + "113.90", f));
    EXPECT_FALSE(p.parseTemperatureCelsius(longDigits, d));
}
