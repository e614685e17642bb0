/*
 * Tests for Waypoint and its Airport, Ils, Navaid, PilotPoint and Runway forms. They cover default
 * values, equality and position comparison, ident prefix stripping and the navaid class
 * predicates. They also check save and load round trips through FakeFlightFile. The save tests
 * read the stored bytes directly to pin down the raw block layout and the separate text keys, then
 * load into a fresh object and compare. fix builds waypoints that differ only in the fields
 * equality looks at, and readAt pulls typed values out of a stored byte vector.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "nav/Airport.h"
#include "nav/Ils.h"
#include "nav/Navaid.h"
#include "nav/PilotPoint.h"
#include "nav/Runway.h"
#include "nav/Waypoint.h"
#include "tests/nav/FakeFlightFile.h"

namespace {

// Only kind, ident and databaseId are set, which are exactly the fields == compares, so each test
// row can change one of them at a time.
Waypoint fix(const char* ident, int id, int kind = WAYPOINT_FIX) {
    Waypoint w;
    w.kind = kind;
    w.ident = ident;
    w.databaseId = id;
    return w;
}

// memcpy is used because the offsets need not be aligned for T. It reads sizeof(T) bytes
// unchecked, so callers assert the vector size first.
template <typename T>
T readAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace

TEST(Waypoint, NewValuesHaveTheirKindAndDefaults) {
    Waypoint w;
    EXPECT_EQ(w.kind, WAYPOINT_NONE);
    EXPECT_EQ(w.latitude, 0.0);
    EXPECT_EQ(w.magneticVariation, 0.0);
    EXPECT_TRUE(w.ident.empty() && w.aptIdent.empty() && w.channel.empty() && w.strType.empty());

    EXPECT_EQ(Airport().kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(Airport().primaryId, 0);
    EXPECT_EQ(Ils().kind, WAYPOINT_ILS);
    EXPECT_FALSE(Ils().hasDme);
    Navaid navaid;
    EXPECT_EQ(navaid.kind, WAYPOINT_NAVAID);
    EXPECT_EQ(navaid.navaidClass, NAVAID_VOR);
    EXPECT_EQ(navaid.slavedVariation, 360.0);
    EXPECT_EQ(PilotPoint().kind, WAYPOINT_PILOT);
    EXPECT_FALSE(PilotPoint().isPilotDefined());
    Runway runway;
    EXPECT_EQ(runway.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(runway.rwData.trueHeading, 0.0f);
    EXPECT_EQ(runway.rwData.length, 0);
}

TEST(Waypoint, EqualityComparesKindIdentAndDatabaseIdOnly) {
    Waypoint a = fix("ABC", 7);
    Waypoint b = fix("ABC", 7);
    b.latitude = 45.0;  // position does not count
    EXPECT_TRUE(a == b);

    // Each row differs from a in exactly one compared field, and why is printed when a row
    // unexpectedly compares equal.
    struct Row {
        Waypoint other;
        const char* why;
    } rows[] = {
        {fix("ABC", 7, WAYPOINT_AIRPORT), "kinds differ"},
        {fix("ABC", 8), "database IDs differ"},
        {fix("abc", 7), "ident comparison is case-sensitive"},
        {fix("ABCD", 7), "idents differ"},
    };
    for (const Row& row : rows) EXPECT_FALSE(a == row.other) << row.why;

    Waypoint empty1, empty2;
    // Comparing empty1 with itself is included too, so == is expected to be false even for the
    // same default object.
    EXPECT_FALSE(empty1 == empty2) << "two empty waypoints are never equal";
    EXPECT_FALSE(empty1 == empty1);
}

TEST(Waypoint, SubclassesCompareThroughTheirWaypointPart) {
    Airport airport;
    airport.ident = "EDDF";
    airport.databaseId = 3;
    // Slicing keeps kind WAYPOINT_AIRPORT, so the copy equals the airport, while a fix with the
    // same ident and ID differs only in kind.
    Waypoint copy = airport;
    EXPECT_TRUE(copy == airport);
    EXPECT_FALSE(fix("EDDF", 3) == airport);
}

TEST(Waypoint, SamePositionIsExact) {
    Waypoint a, b;
    a.latitude = b.latitude = 50.0;
    a.longitude = 8.5;
    b.longitude = 8.5;
    EXPECT_TRUE(samePosition(a, b));
    // A change of 1e-10 degrees must already count as a different position, so there is no
    // tolerance.
    b.longitude = 8.5000000001;
    EXPECT_FALSE(samePosition(a, b));
}

TEST(Waypoint, IdentAfterPrefixDropsTwoCharacters) {
    struct Row {
        const char* ident;
        const char* expected;
    } rows[] = {{"RW27L", "27L"}, {"RW9", "9"}, {"RW", ""}, {"A", ""}, {"", ""}};
    for (const Row& row : rows) {
        Waypoint w;
        w.ident = row.ident;
        EXPECT_EQ(w.identAfterPrefix(), row.expected) << "ident " << row.ident;
    }
}

// Classes 0 and 10 lie outside the table and give neither VOR nor DME.
TEST(Navaid, VorAndDmeByClass) {
    struct Row {
        int navaidClass;
        bool vor, dme;
    } rows[] = {{1, true, false}, {2, true, true},   {3, false, true},  {4, true, true},
                {5, false, false}, {6, false, false}, {7, false, true},  {8, false, false},
                {9, false, true},  {0, false, false}, {10, false, false}};
    for (const Row& row : rows) {
        Navaid navaid;
        navaid.navaidClass = row.navaidClass;
        EXPECT_EQ(navaid.hasVor(), row.vor) << "class " << row.navaidClass;
        EXPECT_EQ(navaid.hasDme(), row.dme) << "class " << row.navaidClass;
    }
}

TEST(PilotPoint, PilotDefinedWhileTypeIsNotZero) {
    PilotPoint point;
    point.ppType = 3;
    EXPECT_TRUE(point.isPilotDefined());
    point.ppType = 0;
    EXPECT_FALSE(point.isPilotDefined());
}

// The copy keeps kind WAYPOINT_RUNWAY even though rwData is sliced away.
TEST(Runway, CopiedIntoAWaypointKeepsKindButLosesBlock) {
    Runway runway;
    runway.ident = "RW27L";
    runway.rwData.trueHeading = 270.0f;
    Waypoint plain = runway;
    EXPECT_EQ(plain.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(plain.ident, "RW27L");
}

TEST(WaypointSave, WritesTheBlockAndTextKeys) {
    FakeFlightFile file;
    Waypoint w = fix("KOPAS", 1234);
    w.latitude = 51.5;
    w.longitude = -0.25;
    w.elevation = 410;
    w.frequency = 0x11530;
    w.distance = 12.5;
    w.magneticVariation = -2.75;
    w.aptIdent = "EGLL";
    w.channel = "112X";
    w.strType = "WPT";
    w.save(&file.context, "FMC", "p");

    // The "p.data" key holds a 48-byte raw block: latitude at 0, longitude at 8, databaseId at 16,
    // elevation at 20, frequency at 24, kind at 28, distance at 32 and magnetic variation at 40.
    // Texts go under their own "p.<field>" keys.
    const FakeFlightFile::Value* data = file.find("FMC", "p.data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, FLIGHT_KEY_RAW);
    ASSERT_EQ(data->bytes.size(), 48u);
    EXPECT_EQ(readAt<double>(data->bytes, 0), 51.5);
    EXPECT_EQ(readAt<double>(data->bytes, 8), -0.25);
    EXPECT_EQ(readAt<std::int32_t>(data->bytes, 16), 1234);
    EXPECT_EQ(readAt<std::int32_t>(data->bytes, 20), 410);
    EXPECT_EQ(readAt<std::int32_t>(data->bytes, 24), 0x11530);
    EXPECT_EQ(readAt<std::int32_t>(data->bytes, 28), WAYPOINT_FIX);
    EXPECT_EQ(readAt<double>(data->bytes, 32), 12.5);
    EXPECT_EQ(readAt<double>(data->bytes, 40), -2.75);
    EXPECT_EQ(file.text("FMC", "p.ident"), "KOPAS");
    EXPECT_EQ(file.text("FMC", "p.aptIdent"), "EGLL");
    EXPECT_EQ(file.text("FMC", "p.channel"), "112X");
    EXPECT_EQ(file.text("FMC", "p.strType"), "WPT");

    Waypoint back;
    back.load(&file.context, "FMC", "p");
    EXPECT_TRUE(back == w);
    // Compares the whole WaypointBlock parts byte for byte, so any block field not restored by
    // load shows up here.
    WaypointBlock a = back, b = w;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(back.aptIdent, "EGLL");
    EXPECT_EQ(back.channel, "112X");
    EXPECT_EQ(back.strType, "WPT");
}

TEST(WaypointSave, SubclassKeysRoundTrip) {
    FakeFlightFile file;
    Runway runway;
    runway.ident = "RW09";
    // Stored as a 16-byte "r.rwData" block: two floats at offsets 0 and 4, then length at 8 and
    // width at 12.
    runway.rwData = {92.5f, 90.0f, 11000, 150};
    runway.save(&file.context, "FMC", "r");
    const FakeFlightFile::Value* block = file.find("FMC", "r.rwData");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->bytes.size(), 16u);
    EXPECT_EQ(readAt<float>(block->bytes, 0), 92.5f);
    EXPECT_EQ(readAt<float>(block->bytes, 4), 90.0f);
    EXPECT_EQ(readAt<std::int32_t>(block->bytes, 8), 11000);
    EXPECT_EQ(readAt<std::int32_t>(block->bytes, 12), 150);
    Runway runwayBack;
    runwayBack.load(&file.context, "FMC", "r");
    EXPECT_EQ(runwayBack.ident, "RW09");
    EXPECT_EQ(runwayBack.rwData.trueHeading, 92.5f);
    EXPECT_EQ(runwayBack.rwData.width, 150);

    Ils ils;
    ils.ident = "IFRA";
    ils.category = 3;
    ils.crs = 249.5;
    ils.hasDme = true;
    ils.save(&file.context, "FMC", "i");
    // Ils fields are written as separate typed keys rather than a block, and the bool takes one
    // byte.
    EXPECT_EQ(file.find("FMC", "i.category")->type, FLIGHT_KEY_INT32);
    EXPECT_EQ(file.find("FMC", "i.crs")->type, FLIGHT_KEY_DOUBLE);
    EXPECT_EQ(file.find("FMC", "i.hasDme")->type, FLIGHT_KEY_BOOL);
    EXPECT_EQ(file.find("FMC", "i.hasDme")->bytes.size(), 1u);
    Ils ilsBack;
    ilsBack.load(&file.context, "FMC", "i");
    EXPECT_EQ(ilsBack.category, 3);
    EXPECT_EQ(ilsBack.crs, 249.5);
    EXPECT_TRUE(ilsBack.hasDme);

    PilotPoint point;
    point.ident = "WPT01";
    point.ppType = 1;
    point.save(&file.context, "FMC", "pp");
    PilotPoint pointBack;
    pointBack.load(&file.context, "FMC", "pp");
    EXPECT_EQ(pointBack.ppType, 1);
    EXPECT_EQ(pointBack.ident, "WPT01");
}

TEST(WaypointSave, AirportAndNavaidKeepOnlyTheirWaypointPart) {
    FakeFlightFile file;
    Airport airport;
    airport.ident = "EDDF";
    airport.primaryId = 99;
    airport.save(&file.context, "FMC", "a");
    Navaid navaid;
    navaid.ident = "FFM";
    navaid.navaidClass = NAVAID_VORDME;
    navaid.usage = "H";
    navaid.typeCode = "VDH";
    navaid.slavedVariation = 1.0;
    navaid.save(&file.context, "FMC", "n");

    Airport airportBack;
    airportBack.load(&file.context, "FMC", "a");
    EXPECT_EQ(airportBack.ident, "EDDF");
    // Airport primaryId and the Navaid class, usage, typeCode and slavedVariation are not saved,
    // so the loaded objects show their defaults (0, VOR, empty, 360).
    EXPECT_EQ(airportBack.primaryId, 0);
    Navaid navaidBack;
    navaidBack.load(&file.context, "FMC", "n");
    EXPECT_EQ(navaidBack.ident, "FFM");
    EXPECT_EQ(navaidBack.navaidClass, NAVAID_VOR);
    EXPECT_TRUE(navaidBack.usage.empty());
    EXPECT_TRUE(navaidBack.typeCode.empty());
    EXPECT_EQ(navaidBack.slavedVariation, 360.0);
}

TEST(WaypointSave, MissingKeysKeepNumbersAndEmptyTexts) {
    FakeFlightFile file;
    Waypoint w = fix("ABC", 5);
    w.latitude = 10.0;
    w.load(&file.context, "FMC", "none");
    // With no keys under the prefix, numbers keep their old values but ident becomes empty,
    // because a missing text key reads back as "".
    EXPECT_EQ(w.latitude, 10.0);
    EXPECT_EQ(w.databaseId, 5);
    EXPECT_TRUE(w.ident.empty());
}

TEST(WaypointSave, LongTextIsCutTo127Characters) {
    FakeFlightFile file;
    Waypoint w;
    w.ident = std::string(200, 'X');
    w.save(&file.context, "FMC", "long");
    Waypoint back;
    back.load(&file.context, "FMC", "long");
    // 127 follows from the 128-byte buffer used when text is saved.
    EXPECT_EQ(back.ident, std::string(127, 'X'));
}
