/*
 * Checks single-record look-ups of the FMS against the fixture database. Each look-up fills an
 * out-parameter, and several tests pass in a record with preset fields to show that a miss leaves
 * it as it was. The first call through f() starts the aircraft, and the log lines since start show
 * which reads met an error. Variants built from SQL lines exercise the null rules column by
 * column. The last test builds its own TestBed with a magnetic-variation file to check how runway
 * magnetic headings are derived.
 */
#include "tests/navdb/NavDbBed.h"
#include "host/MagDevFile.h"

TEST_F(NavDb, ConfigValuesByKey) {
    struct Row {
        const char* key;
        const char* value;
    } rows[] = {
        {"CycleStartDate", "15FEB24"},
        {"CycleEndDate", "14MAR24"},
        {"CycleName", "2402"},
        {"cyclename", "2402"},  // keys compare as the database engine compares
        {"CycleDate", ""},
        {"", ""},
    };
    // Each key is queried through f(), so the first row also starts the aircraft. An unknown key
    // and the empty key both give an empty string.
    for (const Row& r : rows) EXPECT_EQ(f().getConfigParam(r.key), r.value) << r.key;
    EXPECT_TRUE(newLogLines().empty()) << "a missing key is no error";
}

TEST_F(NavDb, RunwaysByIdAndByIdent) {
    Runway byId;
    f().getRunwayInfo(14, byId);
    EXPECT_EQ(byId.ident, "RW27L");
    EXPECT_EQ(byId.aptIdent, "XALP");
    EXPECT_EQ(byId.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(byId.databaseId, 14);
    // Latitude and longitude are compared exactly, so they must come from the database unrounded.
    EXPECT_EQ(byId.latitude, 46.994);
    EXPECT_EQ(byId.longitude, 8.03);
    EXPECT_EQ(byId.elevation, 1395);
    EXPECT_EQ(byId.rwData.trueHeading, 275.0f);
    EXPECT_EQ(byId.rwData.magneticHeading, 275.0f) << "no variation file: variation 0";
    EXPECT_EQ(byId.rwData.length, 11000);
    EXPECT_EQ(byId.rwData.width, 200);
    EXPECT_EQ(byId.strType, "");

    Runway byIdent;
    f().getRunwayInfoByIdent("XALP", "27L", byIdent);
    EXPECT_EQ(byIdent.ident, "RW27L");
    EXPECT_EQ(byIdent.databaseId, 14);
    EXPECT_EQ(byIdent.aptIdent, "XALP");

    // A runway of another airport only, an unknown ID: the runway stays as passed.
    Runway kept;
    kept.ident = "KEEP";
    // XBRV has no runway 27L and there is no runway 99, so neither call touches kept.
    f().getRunwayInfoByIdent("XBRV", "27L", kept);
    f().getRunwayInfo(99, kept);
    EXPECT_EQ(kept.ident, "KEEP");
    EXPECT_EQ(kept.databaseId, 0);
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, AirportsWaypointsAndIlses) {
    Airport alp, brv;
    f().getAirportInfo(1, alp);
    f().getAirportInfo(2, brv);
    EXPECT_EQ(alp.ident, "XALP");
    EXPECT_EQ(alp.aptIdent, "XALP");
    EXPECT_EQ(alp.kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(alp.strType, "ARPT");
    EXPECT_EQ(alp.elevation, 1400);
    EXPECT_EQ(alp.primaryId, 101);
    EXPECT_EQ(brv.primaryId, 0) << "a null primary ID reads 0";
    EXPECT_EQ(brv.databaseId, 2);

    Waypoint berek = fix(2);
    EXPECT_EQ(berek.ident, "BEREK");
    EXPECT_EQ(berek.kind, WAYPOINT_FIX);
    EXPECT_EQ(berek.strType, "WPT");
    EXPECT_EQ(berek.latitude, 47.3);

    // Record 1 has a DME and record 2 has none, which decides between the strType values ILSDME
    // and ILS. The by-runway look-up finds ILS 1 for runway 14 and nothing for runway 13.
    Ils withDme, withoutDme, forRunway, none;
    f().getIlsInfo(1, withDme);
    f().getIlsInfo(2, withoutDme);
    f().getIlsInfoForRunway(14, forRunway);
    f().getIlsInfoForRunway(13, none);
    EXPECT_EQ(withDme.ident, "IALP");
    EXPECT_EQ(withDme.kind, WAYPOINT_ILS);
    EXPECT_EQ(withDme.category, 3);
    EXPECT_EQ(withDme.crs, 275.0);
    EXPECT_TRUE(withDme.hasDme);
    EXPECT_EQ(withDme.frequency, 0x01103000);
    EXPECT_EQ(withDme.strType, "ILSDME");
    EXPECT_EQ(withoutDme.strType, "ILS");
    EXPECT_FALSE(withoutDme.hasDme);
    EXPECT_EQ(forRunway.databaseId, 1);
    EXPECT_EQ(none.databaseId, 0);
    // none was default-constructed and still reads WAYPOINT_ILS, so a default Ils already carries
    // that kind.
    EXPECT_EQ(none.kind, WAYPOINT_ILS) << "left as passed";
}

// Each row pins one navaid's decoded fields. An absent channel reads as empty and an absent
// variation as 360. A DME with a null Freq gets its frequency from the channel. An NDB's typeCode
// stays empty, while the other classes give three characters.
TEST_F(NavDb, NavaidsWithTheirNullRulesAndTypeTexts) {
    struct Row {
        std::int32_t id;
        const char* ident;
        std::int32_t navaidClass;
        std::int32_t frequency;
        const char* channel;
        const char* usage;
        double slavedVariation;
        const char* strType;
        const char* typeCode;
    } rows[] = {
        {1, "ALP", NAVAID_VOR, 0x01136000, "", "H", 360.0, "VOR", "V H"},          // null channel and variation
        {2, "BRV", NAVAID_VORDME, 0x01152000, "099X", "B", 2.0, "VORDME", "VDU"},  // usage B counts as U
        {3, "KOR", NAVAID_VORTAC, 0x01168000, "115X", "H", -1.0, "VORTAC", "VTH"},
        {4, "LUP", NAVAID_NDB, 0x03455000, "", "L", 360.0, "NDB", ""},
        {6, "DLP", NAVAID_DME, 0x01137500, "084Y", "T", 360.0, "DME", " DT"},      // null Freq: from the channel
        {7, "TAC", NAVAID_TACAN, 0x01162000, "109X", "H", 360.0, "TACAN", " TH"},
    };
    for (const Row& r : rows) {
        // The rows run in one loop, so the ident labels any failure with the navaid it came from.
        SCOPED_TRACE(r.ident);
        Navaid n;
        f().getNavaidInfo(r.id, n);
        EXPECT_EQ(n.ident, r.ident);
        EXPECT_EQ(n.kind, WAYPOINT_NAVAID);
        EXPECT_EQ(n.navaidClass, r.navaidClass);
        EXPECT_EQ(n.frequency, r.frequency);
        EXPECT_EQ(n.channel, r.channel);
        EXPECT_EQ(n.usage, r.usage);
        EXPECT_EQ(n.slavedVariation, r.slavedVariation);
        EXPECT_EQ(n.strType, r.strType);
        EXPECT_EQ(n.typeCode, r.typeCode);
    }
    EXPECT_TRUE(newLogLines().empty());
}

// The variant nulls three columns. A null Freq on a VOR is allowed and reads 0. A null Usage or
// Longtitude stops the read at that column with "Type mismatch.", so fields read earlier are
// filled and later ones keep their defaults.
TEST_F(NavDb, ForbiddenNullEndsTheLookUpWithTheFieldsReadBeforeIt) {
    useVariant("UPDATE Navaids SET Freq = NULL WHERE ID = 1;"
               "UPDATE Navaids SET Usage = NULL WHERE ID = 2;"
               "UPDATE Waypoints SET Longtitude = NULL WHERE ID = 2;");
    Navaid vor;
    f().getNavaidInfo(1, vor);
    EXPECT_EQ(vor.frequency, 0) << "a VOR with null Freq, Channel and SlavedVar";
    EXPECT_EQ(vor.channel, "");
    EXPECT_EQ(vor.slavedVariation, 360.0);
    EXPECT_EQ(vor.strType, "VOR");
    EXPECT_TRUE(newLogLines().empty());

    Navaid partial;
    f().getNavaidInfo(2, partial);
    EXPECT_EQ(partial.ident, "BRV");
    EXPECT_EQ(partial.databaseId, 2);
    EXPECT_EQ(partial.frequency, 0x01152000);
    EXPECT_EQ(partial.channel, "099X") << "read before the usage";
    EXPECT_EQ(partial.usage, "");
    EXPECT_EQ(partial.strType, "") << "not completed";
    Waypoint berek = fix(2);
    EXPECT_EQ(berek.ident, "BEREK");
    EXPECT_EQ(berek.latitude, 47.3);
    EXPECT_EQ(berek.databaseId, 0) << "the ID comes after the longitude";
    // Each look-up that fails logs its own name, then the error text.
    EXPECT_EQ(newLogLines(),
              (std::vector<std::string>{"getNavaidInfo", "Type mismatch.", "getWaypointInfo", "Type mismatch."}));
}

// navaidToWpt gives the fix standing on a navaid: KOR yields fix 6, ALP yields nothing. Passing a
// fix or an airport gives WAYPOINT_NONE.
TEST_F(NavDb, FixOnANavaidAndAirwaysByIdent) {
    Navaid kor, alp;
    f().getNavaidInfo(3, kor);
    f().getNavaidInfo(1, alp);
    Waypoint onKor = f().navaidToWpt(kor);
    EXPECT_EQ(onKor.kind, WAYPOINT_FIX);
    EXPECT_EQ(onKor.databaseId, 6);
    EXPECT_EQ(onKor.ident, "KOR");
    EXPECT_EQ(f().navaidToWpt(alp).kind, WAYPOINT_NONE) << "a navaid without a fix on it";
    EXPECT_EQ(f().navaidToWpt(fix(6)).kind, WAYPOINT_NONE) << "a fix is not a navaid";
    Airport airport;
    f().getAirportInfo(1, airport);
    EXPECT_EQ(f().navaidToWpt(airport).kind, WAYPOINT_NONE);

    // An unknown airway gives 0, while the known ones give nonzero numbers.
    EXPECT_EQ(f().ssearchAirway("UZ100"), 1);
    EXPECT_EQ(f().ssearchAirway("UZ200"), 2);
    EXPECT_EQ(f().ssearchAirway("UZ999"), 0);
    EXPECT_TRUE(newLogLines().empty());
}

// With permanentConnect off, the look-up of fix 2 and the call to navaidToWpt together write the
// opening sequence exactly once.
TEST_F(NavDb, NavaidToFixConnectsEvenWhenItRunsNoQuery) {
    bed.preference("DB", "permanentConnect", "0");
    start();
    ASSERT_EQ(f().navConnection, nullptr);
    f().navaidToWpt(fix(2));
    EXPECT_EQ(newLogLines(), openingLines());
}

// The MAP leg of ILS 27L comes back with its fix position, course and vertical angle. No such leg
// exists for ILS 27R under I27L, so that record keeps its defaults, including leg type LEG_TF.
TEST_F(NavDb, MissedApproachPointOfAnApproach) {
    ASSERT_TRUE(f().speedRestrictionsAvailable);
    TerminalLegRecord map;
    f().getIapMapPoint("XALP", "I27L", "ILS 27L", map);
    EXPECT_EQ(map.procKind, PROC_FINAL_APPROACH);
    EXPECT_EQ(map.legType, LEG_CF);
    EXPECT_EQ(map.altitudeText, "MAP");
    EXPECT_EQ(map.fixLatitude, 46.994);
    EXPECT_EQ(map.fixLongitude, 8.03);
    EXPECT_EQ(map.course, 275.0f);
    EXPECT_EQ(map.verticalAngle, -3.0f);
    EXPECT_EQ(map.speedLimit, 0) << "never read here";

    TerminalLegRecord none;
    f().getIapMapPoint("XALP", "I27L", "ILS 27R", none);
    EXPECT_EQ(none.altitudeText, "");
    EXPECT_EQ(none.legType, LEG_TF);
    EXPECT_TRUE(newLogLines().empty());
}

// Each row writes a variation grid holding one value, builds a database (altered by the row's SQL,
// if any) and starts a fresh bed. A runway read by ID and the same runway taken from its airport's
// list must both have magnetic heading equal to true heading less the variation, wrapped into 0 to
// 360. For RW02, 2 - 5 = -3 wraps to 357; with true heading 359 and variation -2, 359 + 2 = 361
// wraps to 1.
TEST(NavDbHeadings, MagneticHeadingIsTrueHeadingLessTheVariationAtTheRunway) {
    struct Row {
        double variation;
        const char* sql;
        std::int32_t runwayId;
        const char* ident;
        float magneticHeading;
    } rows[] = {
        {5.0, "", 13, "RW09R", 90.0f},
        {5.0, "", 21, "RW02", 357.0f},  // 2 less 5 wraps
        {-2.0, "UPDATE Runways SET TrueHeading = 359.0 WHERE ID = 21;", 21, "RW02", 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ident);
        TestBed bed;
        // The lambda ignores both grid coordinates and returns the same raw value for every cell.
        ASSERT_TRUE(host::writeMagDevFile(bed.folder().path(), [&](int, int) { return host::rawVariation(r.variation); }));
        bed.navDatabase(buildNavDb(bed.folder(), r.sql));
        bed.start().runFor(0.2);
        Fms& fms = *bed.aircraft()->fms();
        Runway byId;
        fms.getRunwayInfo(r.runwayId, byId);
        std::vector<Runway> all;
        fms.getAirportRunways(byId.aptIdent, all);
        auto listed = std::find_if(all.begin(), all.end(), [&](const Runway& w) { return w.databaseId == r.runwayId; });
        ASSERT_NE(listed, all.end());
        for (const Runway* runway : {&byId, &*listed}) {
            EXPECT_EQ(runway->ident, r.ident);
            // The grid holds the variation to 1/182 of a degree.
            EXPECT_NEAR(runway->magneticVariation, r.variation, 0.003);
            EXPECT_NEAR(runway->rwData.magneticHeading, r.magneticHeading, 0.003);
        }
    }
}
