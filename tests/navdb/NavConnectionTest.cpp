/*
 * Exercises how the FMS opens, keeps, reopens and closes its navigation-database connection,
 * judging each step by the log lines the test bed records. Each test starts an aircraft through
 * the NavDb fixture. The fixture's mark and newLogLines pair isolates what was logged after a
 * given point, so a test marks, acts, and compares only that action's lines. openingLines is the
 * sequence a successful connection writes, and matching it, a prefix of it, or nothing tells a
 * fresh connection from a reused one. Failures are injected through platform::db hooks before the
 * step they affect.
 */
#include <filesystem>

#include "module/ModuleGlobals.h"
#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Instance.h"
#include "tests/navdb/NavDbBed.h"

namespace fs = std::filesystem;
using platform::db::adStateOpen;

namespace {

// Counts whole-line matches only, so a label that appears inside a longer line is not counted.
int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// The opening lines must follow "Plane initialised" directly and end with the probe's verdict.
// Comparing up to the end of the log also proves nothing else was logged after the probe.
TEST_F(NavDb, FirstUpdateOpensTheDatabaseAndFindsItsSpeedRestrictions) {
    Fms& fms = start();
    std::vector<std::string> lines = bed.logLines();
    auto plane = std::find(lines.begin(), lines.end(), "Plane initialised");
    ASSERT_NE(plane, lines.end());
    std::vector<std::string> expected = openingLines();
    expected.push_back("Speed restrictions are available");
    EXPECT_EQ(std::vector<std::string>(plane + 1, lines.end()), expected);

    EXPECT_TRUE(fms.speedRestrictionsAvailable);
    EXPECT_TRUE(fms.permanentConnect);
    EXPECT_EQ(fms.navConnectionString, "driver={Microsoft Access Driver (*.mdb)};dbq=C:\\Kovrant\\Nd\\nd.mdb");
    EXPECT_EQ(fms.navLockFilePath, "C:\\Kovrant\\Nd\\nd.ldb");
    EXPECT_EQ(fms.customDbFolder, "C:\\Kovrant\\CustomDB\\");
    EXPECT_EQ(fms.perf.path, "C:\\Kovrant\\PerfDB\\737.perf");
    EXPECT_TRUE(fms.started);

    // A permanent connection stays open through later updates and queries.
    bed.runFor(2);
    EXPECT_EQ(fms.getConfigParam("CycleName"), "2402");
    ASSERT_NE(fms.navConnection, nullptr);
    EXPECT_EQ(fms.navConnection->state(), adStateOpen);
    // An empty list shows that the query reused the open connection instead of writing the opening
    // sequence again.
    EXPECT_TRUE(newLogLines().empty());
}

// With the database file removed, the opening stops right after the connection string. From
// "Creating Connection" there are ten lines: the first seven match openingLines, then come
// "ConnShort", the driver's error and the probe's verdict.
TEST_F(NavDb, MissingDatabaseIsTriedOnceAndEveryQueryThenFailsAtOnce) {
    bed.withoutNavDatabase();
    Fms& fms = start();
    std::vector<std::string> lines = bed.logLines();
    auto connect = std::find(lines.begin(), lines.end(), "Creating Connection");
    ASSERT_NE(connect, lines.end());
    std::vector<std::string> opening(connect, lines.end());
    ASSERT_EQ(opening.size(), 10u);
    std::vector<std::string> expected = openingLines();
    expected.resize(7);  // up to the connection string
    EXPECT_EQ(std::vector<std::string>(opening.begin(), opening.begin() + 7), expected);
    EXPECT_EQ(opening[7], "ConnShort");
    // rfind at position 0 checks only that the line starts with the message, so any text the
    // driver appends after it is allowed.
    EXPECT_EQ(opening[8].rfind("Cannot open the database 'C:\\Kovrant\\Nd\\nd.mdb'", 0), 0u) << opening[8];
    EXPECT_EQ(opening[9], "Speed restrictions are not available") << "the probe logs no error of its own";
    EXPECT_TRUE(navConnectFailed);
    EXPECT_FALSE(fms.speedRestrictionsAvailable);

    // Every later query logs its label and the error, and tries nothing more.
    mark();
    EXPECT_EQ(fms.getConfigParam("CycleName"), "");
    std::vector<Waypoint> found;
    fms.findWaypoints("KOR", found, false);
    EXPECT_TRUE(found.empty());
    // Five seconds of updates let the periodic searches run. Each search must log its label
    // exactly once and still make no new connection attempt.
    bed.runFor(5);
    std::vector<std::string> later = newLogLines();
    EXPECT_EQ(countOf(later, "Creating Connection"), 0) << "no second attempt";
    ASSERT_GE(later.size(), 2u);
    // The direct query's label comes first and the error line follows it; the error's exact text
    // is not pinned.
    EXPECT_EQ(later[0], "getConfigParam");
    EXPECT_FALSE(later[1].empty());
    for (const char* label : {"searchAirports", "searchIlses", "searchVors", "searchWpts"})
        EXPECT_EQ(countOf(later, label), 1) << label;

    // The aircraft runs on without its database.
    EXPECT_GT(bed.aircraft()->getTime(), 5000);
    EXPECT_FALSE(fs::exists(fs::path(bed.folder().path()) / "Kovrant" / "Nd" / "nd.mdb")) << "nothing was created";
}

TEST_F(NavDb, FailedCreationLogsItsHresult) {
    // Creating the connection object is made to fail, so the log goes from CoCreateInstance
    // through the hresult, printed in upper-case hex, straight to "ConnShort".
    platform::db::failCreation(platform::db::ObjectClass::Connection, platform::db::HR_CLASS_NOT_REGISTERED);
    start();
    std::vector<std::string> lines = bed.logLines();
    auto connect = std::find(lines.begin(), lines.end(), "Creating Connection");
    ASSERT_NE(connect, lines.end());
    EXPECT_EQ(std::vector<std::string>(connect, connect + 5),
              (std::vector<std::string>{"Creating Connection", "CoCreateInstance", "hresult = 0X80040154", "ConnShort",
                                        "Speed restrictions are not available"}))
        << "an error without a description writes no description line";
    EXPECT_TRUE(navConnectFailed);

    // Without a connection object the box searches give nothing and log nothing.
    mark();
    // The list starts with three entries, so an empty result proves the search cleared it rather
    // than leaving it untouched.
    std::vector<Waypoint> list(3);
    f().getClosestWaypoints(47, 8, 40, list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(newLogLines().empty());
}

// Start ends with no connection held. An update that queries nothing stays silent, and the first
// query after that writes the whole opening sequence once.
TEST_F(NavDb, WithoutPermanentConnectEachQueryingUpdateConnectsAgain) {
    bed.preference("DB", "permanentConnect", "0");
    Fms& fms = start();
    EXPECT_FALSE(fms.permanentConnect);
    EXPECT_EQ(fms.navConnection, nullptr) << "closed and dropped at the end of the update";
    bed.runFor(1);
    EXPECT_TRUE(newLogLines().empty()) << "updates that query nothing connect to nothing";

    // A stale lock file goes at the next connection; SQLite's own files beside the database are never touched.
    bed.folder().write("Kovrant/Nd/nd.ldb", "locked");
    bed.folder().write("Kovrant/Nd/nd.mdb-journal", "");
    EXPECT_EQ(fms.getConfigParam("CycleStartDate"), "15FEB24");
    EXPECT_EQ(fms.getConfigParam("CycleEndDate"), "14MAR24");
    // Both queries here run outside an update and share one connection, so the opening sequence
    // appears once, not twice.
    EXPECT_EQ(newLogLines(), openingLines()) << "one connection for the update's queries";
    fs::path nd = fs::path(bed.folder().path()) / "Kovrant" / "Nd";
    EXPECT_FALSE(fs::exists(nd / "nd.ldb"));
    EXPECT_TRUE(fs::exists(nd / "nd.mdb-journal"));

    // The short run ends an update, which closes and drops the connection again, so the next
    // search must reconnect from scratch.
    bed.runFor(0.2);
    EXPECT_EQ(fms.navConnection, nullptr);
    mark();
    std::vector<Waypoint> found;
    fms.findWaypoints("HOLDA", found, false);
    // Two entries named HOLDA are found, and exactly one connection is opened for the search.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(newLogLines(), openingLines());
}

// With SpeedLimit dropped from TerminalLegsEx, the probe at start reports no speed restrictions
// but does not mark the connection failed, and leg reads still work.
TEST_F(NavDb, DatabaseWithoutSpeedLimitsIsProbedAndReadWithoutThem) {
    useVariant("ALTER TABLE TerminalLegsEx DROP COLUMN SpeedLimit;");
    Fms& fms = start();
    EXPECT_EQ(bed.logLines().back(), "Speed restrictions are not available");
    EXPECT_FALSE(fms.speedRestrictionsAvailable);
    EXPECT_FALSE(navConnectFailed);

    Runway none;
    std::vector<TerminalLegRecord> legs;
    fms.getSidLegs("XALP", none, "BRK1A", "", legs);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[1].speedLimit, 0);
    EXPECT_EQ(legs[0].flyOver, 1) << "the other extra column is still read";
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(NavDb, FailedClosesAreLoggedAndTheConnectionStaysHeld) {
    bed.preference("DB", "permanentConnect", "0");
    Fms& fms = start();
    // This query opens a connection, so the next update's close has something to act on.
    fms.getConfigParam("CycleName");
    platform::db::failClose(platform::db::HR_FAIL);
    mark();
    bed.runFor(0.2);
    std::vector<std::string> lines = newLogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "CloseShort");
    EXPECT_EQ(lines[1], "The connection could not be closed.");
    ASSERT_NE(fms.navConnection, nullptr);
    EXPECT_EQ(fms.navConnection->state(), adStateOpen);

    // The shutdown closes whatever permanentConnect says; a failure there is logged, never thrown.
    fms.permanentConnect = true;
    mark();
    // detach shuts the aircraft down. The test passes only if no exception escapes and
    // "CloseShort" is logged.
    bed.detach();
    lines = newLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CloseShort"), lines.end());
    // failClose is a module-level setting, so it is reset here to keep the injected failure out of
    // later tests.
    platform::db::failClose(platform::db::HR_OK);
}
