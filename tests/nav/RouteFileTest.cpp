/*
 * Tests the route text file end to end: the base64 coding of the binary leg blocks, the keys and
 * lines saveRouteFile writes, what loadRouteFile restores, and which files it refuses. The fixture
 * points the simulator root at a fresh temporary folder, so the Windows-style path ROUTE, as the
 * plan code takes it, names the same file that read() and write() open under root/Kovrant/Routes.
 * The fake services hold the airports, runways, ILS and fixes that loading resolves idents
 * against, and collect the crew messages and log lines the tests check. TearDown puts the old root
 * back and deletes the folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "nav/Base64.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "platform/os/Paths.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/support/FakePlanServices.h"

using namespace plans;

namespace {

// With the root set in SetUp, this path and root + "/Kovrant/Routes/R1.U10.fpl" are the same file;
// the tests save and load through the first and inspect or overwrite through the second.
const char* const ROUTE = "C:\\Kovrant\\Routes\\R1.U10.fpl";

class RouteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so TearDown can restore it; tests run after this one would otherwise see the
        // deleted temporary folder as their root.
        savedRoot = platform::os::simulatorRoot();
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array,
        // and it returns null on failure, which the ASSERT turns into an aborted SetUp.
        char tmpl[] = "/tmp/routetest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        platform::os::setSimulatorRoot(root);
        // The Routes folder must exist before any save: WrittenText shows that saving into a
        // folder that is not there fails.
        std::filesystem::create_directories(root + "/Kovrant/Routes");

        aaa = airport("AAA", 50.0, 8.0);
        bbb = airport("BBB", 51.0, 9.0);
        services.airports = {aaa, bbb};
        // Arguments after the airport and runway idents are position, true heading, length and
        // database id; RoundTripWithRunways expects the destination runway RW09 to bring the ILS
        // registered below.
        rw27l = runwayAt("AAA", "RW27L", 50.0, 8.05, 270, 9000, 11);
        rw09 = runwayAt("BBB", "RW09", 51.0, 8.95, 90, 8000, 12);
        services.runways = {rw27l, rw09};
        Ils ils;
        ils.ident = "IBBB";
        ils.databaseId = 33;
        // Registered under "BBBRW09"; RoundTripWithRunways expects loading a route that ends at
        // BBB's RW09 to fill destIls with this ILS.
        services.ils["BBBRW09"] = ils;
        // A chain of three fixes, each 20 NM from the one before, leaving AAA on a course of 30
        // degrees and then 40.
        x = fixFrom("XXX", aaa, 30, 20);
        y = fixFrom("YYY", x, 40, 20);
        z = fixFrom("ZZZ", y, 40, 20);
        services.fixes = {x, y, z};
    }
    void TearDown() override {
        // Restored before the folder is removed, and TearDown runs even when the test body failed
        // an ASSERT.
        platform::os::setSimulatorRoot(savedRoot);
        std::filesystem::remove_all(root);
    }
    // Fills only the fields these tests read back or compare; everything else keeps the Runway
    // defaults.
    static Runway runwayAt(const char* apt, const char* ident, double lat, double lon, float heading, int length,
                           int id) {
        Runway r;
        r.ident = ident;
        r.aptIdent = apt;
        r.latitude = lat;
        r.longitude = lon;
        r.databaseId = id;
        r.rwData.trueHeading = heading;
        r.rwData.length = length;
        return r;
    }
    std::string read() const {
        // Binary mode keeps each CR, so WrittenText can check the line endings; a missing file
        // yields an empty string.
        std::ifstream in(root + "/Kovrant/Routes/R1.U10.fpl", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A route file kept in the tests' data.
    static std::string fixture(const std::string& name) {
        // LOGIC_TEST_DATA is a build-time path to the tests' data; a missing or empty file is
        // flagged but still returned empty, so the caller's load fails rather than the helper
        // stopping.
        std::ifstream in(std::string(LOGIC_TEST_DATA) + "/routes/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_FALSE(s.str().empty()) << name;
        return s.str();
    }
    void write(const std::string& text) const {
        // Binary mode writes LF-only or CRLF text exactly as given; the temporary stream flushes
        // and closes at the end of this statement, before the next load reads the file.
        std::ofstream(root + "/Kovrant/Routes/R1.U10.fpl", std::ios::binary) << text;
    }
    // A plan of four legs: a fix, a hold at it, a procedure turn, a discontinuity, a fix.
    FlightPlan sample() {
        FlightPlan plan;
        // The origin is given as a runway, so the file carries both airport=AAA and runway=27L.
        plan.setOriginRunway(rw27l);
        plan.setDestination(bbb);
        plan.legs.push_back(leg(x));
        // The hold and the procedure turn share fixes with the neighbouring legs; each adds one
        // key to its leg in the file (hold, pcdr).
        FlightPlanLeg hold = leg(x, LEG_HM);
        hold.holding.inboundCourse = 123;
        plan.legs.push_back(hold);
        FlightPlanLeg turn = leg(y, LEG_PI);
        turn.pcdrTurn.outboundDistance = 4;
        turn.viaText = "J1";
        plan.legs.push_back(turn);
        // The discontinuity is written as leg 03 with disco=1 and reads back as a type-23 leg.
        plan.legs.push_back(disco());
        plan.legs.push_back(leg(z));
        plan.legs.back().vnav.altitude = 7000;
        return plan;
    }

    FakePlanServices services;
    std::string savedRoot, root;
    Airport aaa, bbb;
    Runway rw27l, rw09;
    Waypoint x, y, z;
};

}  // namespace

// Block lengths checked here are the record sizes written into route files: 56 bytes encode as 19
// groups of four (76 characters), 92 as 31 (124), 216 as 72 (288), 168 as 56 (224); 56 = 18×3 + 2
// leaves a two-byte group, hence one pad.
TEST(Base64, BlocksAndSkippedCharacters) {
    std::uint8_t block[216];
    // i * 37 + 11 wraps modulo 256, filling the block with varied byte values rather than a run of
    // zeros.
    for (int i = 0; i < 216; ++i) block[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::string text = base64Encode(block, 56);
    EXPECT_EQ(text.size(), 76u);
    EXPECT_EQ(text.back(), '=');
    EXPECT_NE(text[text.size() - 2], '=') << "56 bytes leave two in the last group: one pad";
    std::vector<std::uint8_t> back = base64Decode(text);
    ASSERT_EQ(back.size(), 56u);
    EXPECT_EQ(std::memcmp(back.data(), block, 56), 0);
    EXPECT_EQ(base64Encode(block, 92).size(), 124u);
    EXPECT_EQ(base64Encode(block, 216).size(), 288u);
    EXPECT_EQ(base64Encode(block, 168).size(), 224u);
    EXPECT_EQ(base64Encode("Man", 3), "TWFu");

    struct Row {
        const char* text;
        const char* bytes;
        bool error;
        const char* why;
    } rows[] = {
        {"TWFu", "Man", false, "a whole group"},
        {"TW\r\nFu", "Man", false, "line breaks are skipped quietly"},
        {"TW*Fu", "Man", true, "another character is skipped and flagged"},
        {"TWE", "Ma", false, "three characters give two bytes"},
        {"TQ", "M", false, "two characters give one byte"},
        {"TQ==TWFu", "M", false, "reading stops at the first ="},
        {"T", "", false, "one character gives nothing"},
    };
    for (const Row& r : rows) {
        // Starting with the opposite of the expected flag proves the decoder writes the flag in
        // both directions instead of leaving it untouched.
        bool error = !r.error;
        std::vector<std::uint8_t> b = base64Decode(r.text, &error);
        EXPECT_EQ(std::string(b.begin(), b.end()), r.bytes) << r.why;
        EXPECT_EQ(error, r.error) << r.why;
    }
}

TEST_F(RouteFileTest, WrittenText) {
    FlightPlan plan = sample();
    ASSERT_TRUE(plan.saveRouteFile(ROUTE));
    // getline splits on LF, so each line should still end in the CR of a CRLF pair.
    std::string text = read();
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Every line holds at least its CR; an empty line would mean a bare LF was written.
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << "CRLF, as the Windows writer makes a new file";
        line.pop_back();
        lines.push_back(line);
    }
    std::vector<std::string> keys;
    // The key is everything before the first '='; section headers such as [Origin] have none and
    // are kept whole.
    for (const std::string& l : lines) keys.push_back(l.substr(0, l.find('=')));
    std::vector<std::string> expected = {"[Origin]", "airport", "runway", "[Destination]", "airport", "[Route]",
                                         "countOfPoints"};
    const char* legKeys[] = {"ident", "type", "latitude", "longtitude", "via", "disco", "vnav", "trm"};
    for (int n = 0; n < 5; ++n) {
        for (const char* k : legKeys) expected.push_back("Wpt.0" + std::to_string(n) + "." + k);
        if (n == 1) expected.push_back("Wpt.01.hold");
        if (n == 2) expected.push_back("Wpt.02.pcdr");
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(lines[1], "airport=AAA") << "the runway's airport";
    EXPECT_EQ(lines[2], "runway=27L");
    EXPECT_EQ(lines[4], "airport=BBB");
    EXPECT_EQ(lines[6], "countOfPoints=5");
    EXPECT_EQ(lines[7], "Wpt.00.ident=XXX");
    EXPECT_EQ(lines[8], "Wpt.00.type=4");
    char lat[64];
    // Latitudes are written with six decimals, as %.6f formats them.
    std::snprintf(lat, sizeof lat, "Wpt.00.latitude=%.6f", x.latitude);
    EXPECT_EQ(lines[9], lat);
    EXPECT_EQ(lines[12], "Wpt.00.disco=0");
    // 76, 124, 288 and 224 characters are the base64 lengths of the 56-, 92-, 216- and 168-byte
    // blocks, as worked out in the Base64 test.
    EXPECT_EQ(lines[13].size(), std::string("Wpt.00.vnav=").size() + 76);
    EXPECT_EQ(lines[14].size(), std::string("Wpt.00.trm=").size() + 124);
    EXPECT_EQ(lines[23].size(), std::string("Wpt.01.hold=").size() + 288);
    EXPECT_EQ(lines[32].size(), std::string("Wpt.02.pcdr=").size() + 224);
    EXPECT_EQ(lines[38], "Wpt.03.disco=1");

    FlightPlan many;
    many.setOrigin(aaa);
    many.setDestination(bbb);
    // 101 legs number 00 to 100; indexes are padded to two digits and take three from 100 on.
    for (int i = 0; i < 101; ++i) many.legs.push_back(leg(x));
    ASSERT_TRUE(many.saveRouteFile(ROUTE));
    EXPECT_NE(read().find("Wpt.100.ident=XXX"), std::string::npos) << "three digits from leg 100 on";

    EXPECT_FALSE(plan.saveRouteFile("C:\\Kovrant\\NoSuchFolder\\R1.fpl")) << "a folder that is not there";

    // A text the file could not read back fails the save, which leaves the old file.
    const std::string old = read();
    FlightPlan broken = plan;
    // A CR inside the via would split its line on reading.
    broken.legs[0].setVia("UZ\r100");
    EXPECT_FALSE(broken.saveRouteFile(ROUTE));
    EXPECT_EQ(read(), old);
}

TEST_F(RouteFileTest, RoundTripWithRunways) {
    FlightPlan plan = sample();
    ASSERT_TRUE(plan.saveRouteFile(ROUTE));
    // A pilot waypoint added after the save; a successful load must drop it.
    services.pilotWaypoints["OLD"] = PilotPoint();

    FlightPlan loaded;
    ASSERT_TRUE(loaded.loadRouteFile(ROUTE));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(services.pilotWaypoints.empty()) << "the route's pilot waypoints start afresh";
    EXPECT_EQ(loaded.org.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(loaded.orgRwy.ident, "RW27L");
    EXPECT_NEAR(loaded.org.latitude, plan.org.latitude, 1e-12) << "again the far end of the runway";
    EXPECT_NEAR(loaded.org.longitude, plan.org.longitude, 1e-12);
    EXPECT_EQ(loaded.dest.ident, "BBB");
    ASSERT_EQ(idents(loaded), "XXX XXX YYY -- ZZZ");
    EXPECT_TRUE(loaded.legs[3].discontinuity) << "a type-23 leg reads back flagged";
    EXPECT_EQ(loaded.legs[1].holding.inboundCourse, 123);
    EXPECT_EQ(loaded.legs[2].pcdrTurn.outboundDistance, 4);
    EXPECT_EQ(loaded.legs[2].via(), "J1");
    EXPECT_EQ(loaded.legs[4].vnav.altitude, 7000);

    // A destination runway brings its ILS.
    plan.setDestinationRunway(rw09);
    ASSERT_TRUE(plan.saveRouteFile(ROUTE));
    ASSERT_TRUE(loaded.loadRouteFile(ROUTE));
    EXPECT_EQ(loaded.destRwy.ident, "RW09");
    EXPECT_EQ(loaded.destIls.ident, "IBBB");
    EXPECT_EQ(loaded.dest.latitude, rw09.latitude);
}

// A route's runway leg is the runway of the route's destination, whatever the
// plan it is loaded into held before: its ends are loaded before its legs.
TEST_F(RouteFileTest, RunwayLegsBelongToTheRoutesDestination) {
    // Same runway name at the other airport with its own database id, so a lookup by runway name
    // alone could land on the wrong airport.
    Runway otherRw09 = runwayAt("AAA", "RW09", 50.0, 7.95, 90, 8000, 13);
    services.runways.push_back(otherRw09);
    FlightPlan plan = sample();
    plan.setDestinationRunway(rw09);
    plan.legs.push_back(leg(rw09));
    ASSERT_TRUE(plan.saveRouteFile(ROUTE));

    FlightPlan fresh;
    // Its destination is AAA, whose RW09 is otherRw09; loading must still take BBB's runway from
    // the file's own ends.
    FlightPlan oldRoute;  // its destination has a runway of that name too
    oldRoute.setOrigin(bbb);
    oldRoute.setDestination(aaa);
    struct Row {
        FlightPlan* target;
        const char* why;
    } rows[] = {{&fresh, "an empty plan"}, {&oldRoute, "a plan to another airport with a runway 09"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        services.messages.clear();
        ASSERT_TRUE(r.target->loadRouteFile(ROUTE));
        EXPECT_TRUE(services.messages.empty()) << "the whole route loads";
        ASSERT_EQ(idents(*r.target), "XXX XXX YYY -- ZZZ RW09");
        const Waypoint& runway = r.target->legs.back().wpt;
        EXPECT_EQ(runway.aptIdent, "BBB");
        EXPECT_EQ(runway.databaseId, rw09.databaseId);
        EXPECT_EQ(runway.latitude, rw09.latitude);
        EXPECT_EQ(runway.longitude, rw09.longitude);
    }
}

TEST_F(RouteFileTest, MissingCountAndUnknownFix) {
    // No [Route] section: the ends load, runway=27L resolves to RW27L, and the plan ends up with
    // no legs.
    write("[Origin]\r\nairport=AAA\r\nrunway=27L\r\n[Destination]\r\nairport=BBB\r\n");
    FlightPlan plan;
    ASSERT_TRUE(plan.loadRouteFile(ROUTE));
    EXPECT_EQ(plan.orgRwy.ident, "RW27L");
    EXPECT_EQ(plan.legCount(), 0);

    // LF-only lines are read too. GONE is not among the fake fixes, so its leg is dropped, the
    // load still succeeds and an alert reports the partial route.
    write("[Origin]\nairport=AAA\n[Destination]\nairport=BBB\n[Route]\ncountOfPoints=2\nWpt.00.ident=XXX\n"
          "Wpt.00.type=4\nWpt.01.ident=GONE\nWpt.01.type=4\n");
    ASSERT_TRUE(plan.loadRouteFile(ROUTE));
    EXPECT_EQ(idents(plan), "XXX");
    EXPECT_EQ(services.count("PARTIAL ROUTE LOADED"), 1);
    EXPECT_EQ(services.messages.back().second, PLAN_MESSAGE_ALERT);
}

// Altitudes at either end of the 32-bit range: their heights above the
// origin are compared, not wrapped, whether it lies above or below the sea
// (each case overflows 32 bits with one of the two).
TEST_F(RouteFileTest, AltitudesAtTheEndsOfTheIntegerRange) {
    // The fixture holds the smallest and largest 32-bit altitudes. With elevation 1400, INT_MIN −
    // 1400 leaves the range; with −200, INT_MAX + 200 does.
    write(fixture("altitudes-at-int-limits.fpl"));
    services.perfComplete = true;
    for (std::int32_t elevation : {1400, -200}) {
        SCOPED_TRACE(elevation);
        // The first fake airport; the check on org.elevation below shows the loaded origin takes
        // its elevation from here.
        services.airports[0].elevation = elevation;
        FlightPlan plan;
        ASSERT_TRUE(plan.loadRouteFile(ROUTE));
        ASSERT_EQ(idents(plan), "XXX YYY");
        EXPECT_EQ(plan.org.elevation, elevation);
        EXPECT_EQ(plan.legs[0].vnav.altitude, std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(plan.legs[1].vnav.altitude, std::numeric_limits<std::int32_t>::max());
        // 300 kt on every leg makes the departure limit visible: it lowers a leg to 180 only when
        // applied.
        for (FlightPlanLeg& l : plan.legs) l.speed = 300;
        plan.recomputeGeometry();
        EXPECT_EQ(plan.legs[0].speed, 180) << "a departure leg far below 4000 ft above the origin";
        EXPECT_EQ(plan.legs[1].speed, 300) << "far above it: no limit";
    }
}

TEST_F(RouteFileTest, BadFilesLeaveThePlanAsItWas) {
    // Builds a terminal block with just the leg type and procedure kind set, encoded at the length
    // the file uses for it.
    auto blockWith = [](int legType, int procKind) {
        TerminalLegData t;
        t.legType = legType;
        t.procKind = procKind;
        return base64Encode(&t, TERMINAL_LEG_BLOCK_SIZE);
    };
    VnavRecord nanVnav;
    nanVnav.pathAngle = NAN;
    // A valid head; each row below breaks exactly one thing after it, so the key named in the log
    // line identifies the fault.
    const std::string head = "[Origin]\nairport=AAA\n[Destination]\nairport=BBB\n[Route]\n";
    const std::string leg0 = "Wpt.00.ident=XXX\nWpt.00.type=4\n";
    struct Row {
        std::string text;
        const char* key;  // named in the log line
        const char* why;
    } rows[] = {
        {head + "countOfPoints=two\n", "countOfPoints", "a count that is not a number"},
        {head + "countOfPoints=-1\n", "countOfPoints", "a negative count"},
        {head + "countOfPoints=1000\n", "countOfPoints", "more than 999 legs"},
        {head + "countOfPoints=99999999999999999999\n", "countOfPoints", "a count beyond any integer"},
        {head + "countOfPoints=2\n" + leg0, "Wpt.01", "a leg below the count is missing"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.trm=" + blockWith(24, 0) + "\n", "Wpt.00.trm",
         "leg type beyond 23"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.trm=" + blockWith(17, 6) + "\n", "Wpt.00.trm",
         "procedure kind beyond 5"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.latitude=nan\n", "Wpt.00.latitude", "a latitude not a number"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.latitude=90.5\n", "Wpt.00.latitude", "beyond the pole"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.longtitude=-360.5\n", "Wpt.00.longtitude",
         "a longitude beyond a circle"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.longtitude=1e999\n", "Wpt.00.longtitude", "infinite"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.vnav=" + base64Encode(&nanVnav, sizeof nanVnav) + "\n",
         "Wpt.00.vnav", "a block number that is not a number"},
        {head + "countOfPoints=1\n" + leg0 + "Wpt.00.via=UZ\r100\n", "Wpt.00.via",
         "a carriage return inside a via, which no save could write back"},
        {head + "countOfPoints=1\nWpt.00.ident=X\x01X\nWpt.00.type=4\n", "Wpt.00.ident", "a control character in an ident"},
        {fixture("leg-without-kind.fpl"), "Wpt.01.type", "a leg without its kind"},
        {head + "countOfPoints=1\n" + "Wpt.00.ident=XXX\nWpt.00.type=fix\n", "Wpt.00.type", "a kind not a number"},
        {"[Origin]\nairport=ZZZ\n[Destination]\nairport=BBB\n", "ZZZ", "an unknown origin airport"},
        {"[Origin]\nairport=AAA\nrunway=36\n[Destination]\nairport=BBB\n", "36", "an unknown runway"},
        {"[Origin]\nairport=AAA\n[Destination]\nairport=BBB\nrunway=27\n", "27", "an unknown destination runway"},
    };
    FlightPlan plan = sample();
    // Every row loads into this same plan, so each row's checks compare against the state captured
    // here, before the first row.
    plan.recomputeGeometry();
    const std::string before = idents(plan);
    const double originLatitude = plan.org.latitude;
    // Unlike a successful load, a refused one must leave existing pilot waypoints in place.
    services.pilotWaypoints["KEEP"] = PilotPoint();
    for (const Row& r : rows) {
        write(r.text);
        services.messages.clear();
        services.logLines.clear();
        EXPECT_FALSE(plan.loadRouteFile(ROUTE)) << r.why;
        EXPECT_EQ(idents(plan), before) << r.why;
        EXPECT_EQ(plan.org.latitude, originLatitude) << r.why;
        EXPECT_EQ(plan.orgRwy.ident, "RW27L") << r.why;
        EXPECT_EQ(services.pilotWaypoints.count("KEEP"), 1u) << r.why;
        // Each refusal yields exactly one ROUTE NOT LOADED entry message and one log line naming
        // the file and the offending key or ident.
        ASSERT_EQ(services.messages.size(), 1u) << r.why;
        EXPECT_EQ(services.messages[0].first, "ROUTE NOT LOADED") << r.why;
        EXPECT_EQ(services.messages[0].second, PLAN_MESSAGE_ENTRY) << r.why;
        ASSERT_EQ(services.logLines.size(), 1u) << r.why;
        EXPECT_NE(services.logLines[0].find("R1.U10.fpl"), std::string::npos) << r.why;
        EXPECT_NE(services.logLines[0].find(r.key), std::string::npos) << r.why << ": " << services.logLines[0];
    }
    // Runs on the last file written, whose destination runway 27 is unknown, so loading only the
    // ends fails as well.
    EXPECT_FALSE(plan.loadRouteEnds(ROUTE));
    EXPECT_EQ(idents(plan), before) << "the ends alone likewise";
}
