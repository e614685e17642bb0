// Entry parsing: the slashed pairs. Outputs start at a sentinel so that each
// row also shows which parts were read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cdu/FmsParser.h"

namespace {

using I = std::int32_t;
// Every output starts at this value, so a row that expects kUnset proves the parser left that
// output untouched.
constexpr I kUnset = -7;
// The same starting value for the outputs that are doubles, so the unset check works for them as
// well.
constexpr double kUnsetD = -7.0;

// A row for a two-integer parser; first and second are compared only when the entry is expected to
// succeed, so the zeros in rejected rows are placeholders.
struct IntPairRow {
    const char* text;
    bool ok;
    I first;   // kUnset: not written
    I second;  // kUnset: not written
};

using IntPairMember = bool (FmsParser::*)(const std::string&, I&, I&) const;

// The member name goes only into failure messages. Each row gets a fresh pair of outputs set to
// kUnset, so a write left over from an earlier row cannot hide a missing write.
void checkIntPairs(const char* member, IntPairMember parse, std::initializer_list<IntPairRow> rows)
{
    const FmsParser p;
    for (const auto& row : rows) {
        I a = kUnset, b = kUnset;
        const bool ok = (p.*parse)(row.text, a, b);
        EXPECT_EQ(ok, row.ok) << member << "(\"" << row.text << "\")";
        // The parts are compared only when the parser and the row agree on success; a disagreement
        // is already reported by the line above.
        if (ok && row.ok) {
            EXPECT_EQ(a, row.first) << member << "(\"" << row.text << "\") first part";
            EXPECT_EQ(b, row.second) << member << "(\"" << row.text << "\") second part";
        }
    }
}

}  // namespace

// Direction is accepted from 000 to 360 and speed from 1 to 250; the direction must be three
// digits, so "27/35" fails. A trailing slash or a bare direction leaves the speed at kUnset, and a
// third part fails the whole entry.
TEST(FmsParserPairs, WindDirectionAndSpeed)
{
    checkIntPairs("parseSlashPairA", &FmsParser::parseSlashPairA,
                  {{"270/35", true, 270, 35},
                   {"/35", true, kUnset, 35},
                   {"270/", true, 270, kUnset},
                   {"270", true, 270, kUnset},
                   {"000/250", true, 0, 250},
                   {"360/1", true, 360, 1},
                   {"270/0", false, 0, 0},
                   {"270/251", false, 0, 0},
                   {"361/35", false, 0, 0},
                   {"27/35", false, 0, 0},
                   {"270/35/5", false, 0, 0},
                   {"/", false, 0, 0},
                   {"", false, 0, 0}});
}

// This parser is stricter than parseSlashPairA. "270/" fails, the speed stops at 56, so "/57"
// fails, zero fails, and a leading zero as in "056" fails.
TEST(FmsParserPairs, RunwayWind)
{
    checkIntPairs("parseSlashPairB", &FmsParser::parseSlashPairB,
                  {{"270/10", true, 270, 10},
                   {"/56", true, kUnset, 56},
                   {"270", true, 270, kUnset},
                   {"270/", false, 0, 0},
                   {"/57", false, 0, 0},
                   {"/0", false, 0, 0},
                   {"270/056", false, 0, 0},
                   {"", false, 0, 0}});
}

// "/FL100" stores 10000, the flight level times 100. A slash with nothing after it fails here.
TEST(FmsParserPairs, SpeedAltitudeWritesOnlyWhenTheWholeEntryHolds)
{
    checkIntPairs("parseSpeedAltitude", &FmsParser::parseSpeedAltitude,
                  {{"250/10000", true, 250, 10000},
                   {"250", true, 250, kUnset},
                   {"/FL100", true, kUnset, 10000},
                   {"250/", false, 0, 0},
                   {"250/5000/1", false, 0, 0},
                   {"", false, 0, 0}});
    // A valid speed followed by an invalid altitude must leave the speed output at kUnset. So the
    // parser may write nothing until both parts have passed.
    const FmsParser p;
    I speed = kUnset, altitude = kUnset;
    EXPECT_FALSE(p.parseSpeedAltitude("250/X", speed, altitude));
    EXPECT_EQ(speed, kUnset) << "a valid speed is not kept when the altitude fails";
}

// Both parts are required. "74" is rejected as a speed, while 240 is accepted, and the altitude
// may be plain feet or a flight level.
TEST(FmsParserPairs, SpeedRestrictionNeedsBothParts)
{
    checkIntPairs("parseSpeedAltitude2", &FmsParser::parseSpeedAltitude2,
                  {{"240/10000", true, 240, 10000},
                   {"240/FL100", true, 240, 10000},
                   {"240", false, 0, 0},
                   {"/10000", false, 0, 0},
                   {"240/", false, 0, 0},
                   {"74/10000", false, 0, 0},
                   {"", false, 0, 0}});
}

// parseSpeedMach takes the speed first and parseSpeedMach2 takes the Mach number first. Each
// rejects an entry written in the other order.
TEST(FmsParserPairs, SpeedAndMachInBothOrders)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        I speed;
        double mach;
    };
    // Here "280/" is accepted with the Mach number untouched, unlike "250/" in the speed-altitude
    // parser. ".2" is rejected as a Mach number.
    const Row speedFirst[] = {
        {"280/.78", true, 280, 0.78},   {"280", true, 280, kUnsetD}, {"/.78", true, kUnset, 0.78},
        {"280/", true, 280, kUnsetD},   {"5", false, 0, 0},          {".", false, 0, 0},
        {"280/.2", false, 0, 0},        {".78/280", false, 0, 0},    {"", false, 0, 0},
    };
    for (const auto& row : speedFirst) {
        I speed = kUnset;
        double mach = kUnsetD;
        // A rejected row is only checked for its result, so anything the parser wrote on failure
        // is not examined.
        EXPECT_EQ(p.parseSpeedMach(row.text, speed, mach), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(speed, row.speed) << row.text;
            EXPECT_DOUBLE_EQ(mach, row.mach) << row.text;
        }
    }
    // The parts swap sides: "/280" gives a speed alone and ".78/" gives a Mach number alone.
    const Row machFirst[] = {
        {".78/280", true, 280, 0.78},  {".78", true, kUnset, 0.78}, {"/280", true, 280, kUnsetD},
        {".78/", true, kUnset, 0.78},  {"280/.78", false, 0, 0},    {".", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& row : machFirst) {
        I speed = kUnset;
        double mach = kUnsetD;
        EXPECT_EQ(p.parseSpeedMach2(row.text, speed, mach), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(speed, row.speed) << row.text;
            EXPECT_DOUBLE_EQ(mach, row.mach) << row.text;
        }
    }
}

// Distances of 0.5 and 1000 are rejected while 25 and 25.5 are accepted, and a radial of 361 is
// rejected. Each entered flag is checked on every row, failures included.
TEST(FmsParserPairs, RadialDistanceSetsTheEnteredFlagsOnSuccessOnly)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        bool radialEntered;
        bool distanceEntered;
        double radial;
        double distance;
    };
    const Row rows[] = {
        {"090/25", true, true, true, 90.0, 25.0},
        {"090", true, true, false, 90.0, kUnsetD},
        {"/25.5", true, false, true, kUnsetD, 25.5},
        {"090/", false, false, false, 0, 0},
        {"090/25/3", false, false, false, 0, 0},
        {"090/0.5", false, false, false, 0, 0},
        {"090/1000", false, false, false, 0, 0},
        {"361/25", false, false, false, 0, 0},
        {"", false, false, false, 0, 0},
    };
    for (const auto& row : rows) {
        double radial = kUnsetD, distance = kUnsetD;
        // The flags start false, so a failing row that set one would show up as a mismatch.
        bool radialEntered = false, distanceEntered = false;
        EXPECT_EQ(p.parseRadialDistance(row.text, radial, radialEntered, distance, distanceEntered), row.ok)
            << row.text;
        EXPECT_EQ(radialEntered, row.radialEntered) << row.text;
        EXPECT_EQ(distanceEntered, row.distanceEntered) << row.text;
        if (row.ok) {
            EXPECT_DOUBLE_EQ(radial, row.radial) << row.text;
            EXPECT_DOUBLE_EQ(distance, row.distance) << row.text;
        }
    }
    // An earlier entry's flag stays when only the other part is given.
    double radial = 0, distance = 0;
    // The radial flag is already true from an earlier entry. A distance-only entry must leave it
    // set, so this parser sets flags but never clears them.
    bool radialEntered = true, distanceEntered = false;
    ASSERT_TRUE(p.parseRadialDistance("/10", radial, radialEntered, distance, distanceEntered));
    EXPECT_TRUE(radialEntered);
    EXPECT_TRUE(distanceEntered);
}

// Unlike parseRadialDistance, this parser clears both entered flags before it parses. A failure or
// a one-part entry therefore leaves false in every flag it did not set.
TEST(FmsParserPairs, CourseTurnClearsItsFlagsFirst)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        bool courseEntered;
        bool turnEntered;
        double course;
        bool turnRight;
    };
    const Row rows[] = {
        {"090/L", true, true, true, 90.0, false},
        {"270/R", true, true, true, 270.0, true},
        {"/R", true, false, true, kUnsetD, true},
        {"090", true, true, false, 90.0, false},
        {"090/", false, false, false, 0, false},
        {"090/X", false, false, false, 0, false},
        {"090/L/R", false, false, false, 0, false},
        {"", false, false, false, 0, false},
    };
    for (const auto& row : rows) {
        double course = kUnsetD;
        bool turnRight = false;
        // Both flags start true, so the false values expected on failing rows and on single-part
        // rows prove the parser cleared them.
        bool courseEntered = true, turnEntered = true;
        EXPECT_EQ(p.parseCourseTurn(row.text, course, courseEntered, turnRight, turnEntered), row.ok) << row.text;
        EXPECT_EQ(courseEntered, row.courseEntered) << row.text;
        EXPECT_EQ(turnEntered, row.turnEntered) << row.text;
        if (row.ok) {
            EXPECT_DOUBLE_EQ(course, row.course) << row.text;
            EXPECT_EQ(turnRight, row.turnRight) << row.text;
        }
    }
}

// The rows expect kind 1 for a bare altitude, 2 for a suffix A and 3 for a suffix B. A bare speed
// without a slash fails here, and "250/" leaves both the altitude and the kind at kUnset.
TEST(FmsParserPairs, SpeedAltitudeConstraintOfALegsLine)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        bool speedEntered;
        bool altitudeEntered;
        I speed;
        I altitude;
        I kind;
    };
    const Row rows[] = {
        {"250/10000A", true, true, true, 250, 10000, 2},
        {"250/", true, true, false, 250, kUnset, kUnset},
        {"/FL240", true, false, true, kUnset, 24000, 1},
        {"/5000B", true, false, true, kUnset, 5000, 3},
        {"250", false, false, false, 0, 0, 0},
        {"/5", false, false, false, 0, 0, 0},
        {"250/10000A/5", false, false, false, 0, 0, 0},
        {"500/10000", false, false, false, 0, 0, 0},
        {"", false, false, false, 0, 0, 0},
    };
    for (const auto& row : rows) {
        I speed = kUnset, altitude = kUnset, kind = kUnset;
        bool speedEntered = false, altitudeEntered = false;
        EXPECT_EQ(p.parseSpeedAltitudeConstraint(row.text, speed, altitude, kind, speedEntered, altitudeEntered),
                  row.ok)
            << row.text;
        EXPECT_EQ(speedEntered, row.speedEntered) << row.text;
        EXPECT_EQ(altitudeEntered, row.altitudeEntered) << row.text;
        if (row.ok) {
            EXPECT_EQ(speed, row.speed) << row.text;
            EXPECT_EQ(altitude, row.altitude) << row.text;
            EXPECT_EQ(kind, row.kind) << row.text;
        }
    }
}

// "59F" is read as Fahrenheit and stored converted: (59 - 32) * 5 / 9 = 15, with its flag set to
// true. A value of 1000 and a three-part entry both fail.
TEST(FmsParserPairs, TemperaturePair)
{
    const FmsParser p;
    struct Row {
        const char* text;
        bool ok;
        bool firstEntered;
        bool secondEntered;
        double first;
        bool firstF;
        double second;
        bool secondF;
    };
    const Row rows[] = {
        {"15/59F", true, true, true, 15.0, false, 15.0, true},
        {"15", true, true, false, 15.0, false, kUnsetD, false},
        {"/-5", true, false, true, kUnsetD, false, -5.0, false},
        {"15/", false, false, false, 0, false, 0, false},
        {"15/1000", false, false, false, 0, false, 0, false},
        {"1/2/3", false, false, false, 0, false, 0, false},
        {"", false, false, false, 0, false, 0, false},
    };
    for (const auto& row : rows) {
        double first = kUnsetD, second = kUnsetD;
        bool firstF = false, secondF = false, firstEntered = false, secondEntered = false;
        EXPECT_EQ(p.parseTemperaturePair(row.text, first, firstF, firstEntered, second, secondF, secondEntered),
                  row.ok)
            << row.text;
        EXPECT_EQ(firstEntered, row.firstEntered) << row.text;
        EXPECT_EQ(secondEntered, row.secondEntered) << row.text;
        if (row.ok) {
            // The Fahrenheit conversion is not exact in binary, so the values are compared within
            // 1e-5.
            EXPECT_NEAR(first, row.first, 1e-5) << row.text;
            EXPECT_EQ(firstF, row.firstF) << row.text;
            EXPECT_NEAR(second, row.second, 1e-5) << row.text;
            EXPECT_EQ(secondF, row.secondF) << row.text;
        }
    }
}
