/*
 * Checks the navigation database from four sides: host::DbNavaidSource finding stations for a
 * tuned radio word near a position, its TACAN channel pairing against FmsParser's table, the
 * navdbbuild tool run through std::system on scratch SQL files, and simhost and host::Scenario
 * matching log lines. The lookup tests depend on the fixture database in a TestBed's folder;
 * without it the source reports an error and finds nothing. The tool and simhost tests judge only
 * exit statuses, stderr text and the files left behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cdu/FmsParser.h"
#include "host/Scenario.h"
#include "host/world/DbNavaidSource.h"
#include "tests/support/TestBed.h"

namespace fs = std::filesystem;

namespace {

// Keeps the stations in the order returned, so comparing with a row's list also checks that the
// nearest comes first.
std::vector<std::string> identsOf(const std::vector<host::NavStation>& stations) {
    std::vector<std::string> idents;
    for (const auto& s : stations) idents.push_back(s.ident);
    return idents;
}

}  // namespace

// Each row asks for one radio word at one position and range, so the same word appears more than
// once where only the position, range or ADF flag changes the answer.
TEST(DbNavaidSource, StationsOnTheRadiosWordsNearestFirstWithinRange) {
    TestBed bed;  // its folder holds the fixture database
    host::DbNavaidSource source;
    ASSERT_TRUE(source.isOpen()) << source.error();
    struct Row {
        std::uint32_t word;
        bool adf;
        double latitude, longitude, range;
        std::vector<std::string> idents;
        const char* why;
    } rows[] = {
        {0x01136000, false, 47, 8, 130, {"ALP"}, "a VOR; the NDB of that ident is no VOR"},
        {0x01103000, false, 47, 8, 25, {"IALP"}, "a localizer"},
        {0x01137500, false, 47, 8, 130, {"DLP"}, "a DME tuned through its channel's pairing"},
        {0x01162000, false, 47, 8, 130, {"TAC"}, "a TACAN likewise"},
        {0x01152000, false, 48.5, 11, 130, {"BRV"}, "a VORDME"},
        {0x01152000, false, 47, 8, 130, {}, "the same 155 NM away"},
        {0x03455000, true, 47, 8, 75, {"LUP"}, "an NDB on the ADF word"},
        {0x03455000, false, 47, 8, 75, {}, "the same word as a NAV word tunes nothing"},
        {0x02750000, true, 47, 8, 75, {}, "an NDB of another region is out of range"},
        {0x02750000, true, 35, -100, 75, {"ALP"}, "and within it there"},
        {0x04120000, true, 48.5, 11, 75, {"MEG"}, "an NDB/DME"},
    };
    for (const Row& r : rows) {
        // SCOPED_TRACE attaches the row's reason to any failure in this pass, since the rows
        // otherwise differ only by numbers.
        SCOPED_TRACE(r.why);
        auto stations = source.stationsOn(r.word, r.adf, r.latitude, r.longitude, r.range);
        EXPECT_EQ(identsOf(stations), r.idents);
    }

    // at(0) throws when the lookup finds nothing, which gtest reports as a failure instead of
    // reading an empty vector.
    auto localizer = source.stationsOn(0x01103000, false, 47, 8, 25).at(0);
    EXPECT_EQ(localizer.kind, host::StationKind::Localizer);
    EXPECT_EQ(localizer.localizerCourse, 275.0);
    EXPECT_EQ(localizer.glideslopeAngle, 3.0);
    EXPECT_TRUE(localizer.dme);
    EXPECT_EQ(localizer.elevation, 1395.0);
    // A localizer found near the second region's position, whose record carries no DME.
    auto noDme = source.stationsOn(0x01095000, false, 48.5, 11, 25).at(0);
    EXPECT_FALSE(noDme.dme);
    auto vordme = source.stationsOn(0x01152000, false, 48.5, 11, 130).at(0);
    EXPECT_EQ(vordme.kind, host::StationKind::Vor);
    EXPECT_TRUE(vordme.dme);
    EXPECT_EQ(vordme.variation, 2.0);
    auto dme = source.stationsOn(0x01137500, false, 47, 8, 130).at(0);
    EXPECT_EQ(dme.kind, host::StationKind::Dme);
    auto ndb = source.stationsOn(0x04120000, true, 48.5, 11, 75).at(0);
    EXPECT_EQ(ndb.kind, host::StationKind::Ndb);
    EXPECT_TRUE(ndb.dme);
}

TEST(DbNavaidSource, WithoutADatabaseThereAreNoStations) {
    TestBed bed;
    // The fixture is taken away before the source opens, so the source must say why it is closed
    // and answer every lookup with an empty list.
    bed.withoutNavDatabase();
    host::DbNavaidSource source;
    EXPECT_FALSE(source.isOpen());
    EXPECT_FALSE(source.error().empty());
    EXPECT_TRUE(source.stationsOn(0x01136000, false, 47, 8, 130).empty());
}

TEST(DbNavaidSource, ChannelPairingAgreesWithTheCdusTable) {
    FmsParser parser;
    // Walks every fifth hundredth from 10800 to 11795, 200 frequencies in all, so every pairing
    // the CDU knows is compared.
    for (unsigned hundredths = 10800; hundredths <= 11795; hundredths += 5) {
        unsigned digits = 0;
        // Packs the value as binary-coded decimal, one digit per 4-bit nibble from the lowest:
        // 10800 becomes 0x10800, and the shift by 8 below makes the word 0x01080000.
        for (unsigned v = hundredths, shift = 0; shift < 20; shift += 4, v /= 10) digits |= (v % 10) << shift;
        std::uint32_t word = digits << 8;
        SCOPED_TRACE(hundredths);
        EXPECT_EQ(host::tacanChannelForNavWord(word), parser.tacanChannelFromFrequency(std::int32_t(word)));
    }
    EXPECT_EQ(host::tacanChannelForNavWord(0x01103000), "040X");
    // A zero word pairs with no channel and gives an empty string.
    EXPECT_EQ(host::tacanChannelForNavWord(0), "");
}

TEST(NavDbBuild, BuildsAsideAndKeepsTheOldFileOnFailure) {
    TempFolder folder;
    folder.write("a.sql", "CREATE TABLE config ([key] TEXT, val TEXT);\n");
    folder.write("b.sql", "INSERT INTO config VALUES ('CycleName', '2402');\n");
    folder.write("bad.sql", "INSERT INTO nowhere VALUES (1);\n");
    std::string tool = std::string(NAVDBBUILD_EXE) + " ";
    std::string dir = folder.path() + "/";
    // Two good scripts build nd.mdb and the tool exits 0; the size is kept to prove the failed
    // build below leaves the file alone.
    EXPECT_EQ(std::system((tool + dir + "a.sql " + dir + "b.sql " + dir + "nd.mdb").c_str()), 0);
    ASSERT_TRUE(fs::exists(dir + "nd.mdb"));
    auto size = fs::file_size(dir + "nd.mdb");

    // A script inserting into a missing table makes the build fail, and the stderr saved in
    // err.txt must name that script.
    EXPECT_NE(std::system((tool + dir + "a.sql " + dir + "bad.sql " + dir + "nd.mdb 2>" + dir + "err.txt").c_str()), 0);
    EXPECT_NE(folder.read("err.txt").find("bad.sql"), std::string::npos) << folder.read("err.txt");
    EXPECT_EQ(fs::file_size(dir + "nd.mdb"), size) << "the old database stays";
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path())) names.insert(e.path().filename());
    // Only the inputs, err.txt and the database remain, so a failed build leaves no side file next
    // to the output.
    EXPECT_EQ(names, (std::set<std::string>{"a.sql", "b.sql", "bad.sql", "err.txt", "nd.mdb"})) << "nothing left aside";
    EXPECT_NE(std::system((tool + dir + "none.sql " + dir + "x.mdb 2>/dev/null").c_str()), 0);
    // std::system returns the wait status here, so shifting by 8 gives the exit code: 2 for a run
    // without files, against 1 for the unusable folder name below.
    EXPECT_EQ(std::system((tool + "2>/dev/null").c_str()) >> 8, 2) << "no files: the usage, as a mistake";
    // Asked for, the usage is printed and the tool ends well.
    EXPECT_EQ(std::system((tool + "--help >" + dir + "help.txt").c_str()), 0);
    // rfind from position 0 only matches at the start, so the help text must begin with the usage
    // line.
    EXPECT_EQ(folder.read("help.txt").rfind("usage: navdbbuild SQLFILE... OUT", 0), 0u) << folder.read("help.txt");
    fs::remove(dir + "help.txt");

    // The output's folders are made; one that cannot be (a file stands in
    // its way) is named.
    EXPECT_EQ(std::system((tool + dir + "a.sql " + dir + "Kovrant/Nd/nd.mdb").c_str()), 0);
    EXPECT_TRUE(fs::exists(dir + "Kovrant/Nd/nd.mdb"));
    // a.sql is a file, so the folder a.sql/Nd cannot be made and the message must name both that
    // folder and the output.
    EXPECT_NE(std::system((tool + dir + "a.sql " + dir + "a.sql/Nd/nd.mdb 2>" + dir + "err.txt").c_str()), 0);
    EXPECT_EQ(folder.read("err.txt").rfind("navdbbuild: cannot make the folder " + dir + "a.sql/Nd for " + dir +
                                               "a.sql/Nd/nd.mdb: ",
                                           0),
              0u)
        << folder.read("err.txt");
    // A folder name the system cannot even look up is named too, not thrown.
    const std::string tooLong = dir + std::string(300, 'x') + "/nd.mdb";
    // A 300-character path component cannot be looked up, yet the tool still reports a folder it
    // cannot make and exits 1.
    EXPECT_EQ(std::system((tool + dir + "a.sql " + tooLong + " 2>" + dir + "err.txt").c_str()) >> 8, 1);
    EXPECT_EQ(folder.read("err.txt").rfind("navdbbuild: cannot make the folder ", 0), 0u) << folder.read("err.txt");
}

TEST(Simhost, NavigationDatabaseScenarioAndLogExpectations) {
    TempFolder out;
    std::string base = std::string(SIMHOST_EXE) + " --out " + out.path() + " ";
    // All of simhost's output goes to run.txt, which the failure message shows.
    int rc = std::system((base + SCENARIO_DIR "/navdb.scn > " + out.path() + "/run.txt 2>&1").c_str());
    EXPECT_EQ(rc, 0) << out.read("run.txt");
    EXPECT_NE(out.read("run.txt").find("ok: log line 'Speed restrictions are available'"), std::string::npos);

    TestBed bed;
    std::ostringstream text;
    host::Scenario scenario(bed.sim(), text);
    std::istringstream in("start\nrun 1\nexpect log Opened   db\nexpect log Opened\nexpect log\n");
    std::string error;
    EXPECT_FALSE(scenario.run(in, error)) << "a log expectation needs its text";
    EXPECT_NE(error.find("line 5"), std::string::npos) << error;
    // Only the fourth line's mismatch counts as a failure; the fifth line's missing text is an
    // error, not a failure.
    EXPECT_EQ(scenario.failures(), 1) << text.str();
    EXPECT_NE(text.str().find("ok: log line 'Opened db'"), std::string::npos) << "words joined by single blanks";
    EXPECT_NE(text.str().find("FAILED: no log line 'Opened'"), std::string::npos) << "whole lines only";
}
