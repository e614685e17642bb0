/*
 * Tests the platform::db layer, which exposes Connection, Command, Recordset, Parameter and
 * FieldValue, uses ADO-named constants, and reports failures by throwing ComError with an HResult.
 * The DbLayer fixture points the simulator root at a temporary folder, so "C:\" paths in
 * connection strings resolve inside it. openFixture builds the navigation database there, and run
 * executes a prepared text command with positional parameters. errorOf turns a thrown ComError
 * into its HResult, so failures compare as values. The tests cover value conversion, field-name
 * lookup and its reuse across rows, parameter binding, connection state, read-only opening and
 * injected creation and close failures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Command.h"
#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Instance.h"
#include "platform/db/Recordset.h"
#include "platform/os/Paths.h"
#include "tests/support/NavDbFixture.h"

using namespace platform::db;
namespace fs = std::filesystem;

namespace {

// A throw-away simulator folder as the root of the Windows paths.
class DbLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous root is kept so TearDown can restore it for whatever runs next.
        previousRoot_ = platform::os::simulatorRoot();
        platform::os::setSimulatorRoot(folder.path());
    }
    void TearDown() override {
        platform::os::setSimulatorRoot(previousRoot_);
        // Injected failures are process-wide settings, so they are reset here, and one test's
        // injected failure cannot reach the next test even if that test stopped early.
        failCreation(ObjectClass::Connection, HR_OK);
        failCreation(ObjectClass::Command, HR_OK);
        failClose(HR_OK);
    }
    std::shared_ptr<Connection> openFixture() {
        buildNavDb(folder, "", true, "nd.mdb");
        auto c = std::make_shared<Connection>();
        // The file is built as nd.mdb but opened as ND.MDB, which works because path components
        // are matched without regard to case.
        c->open("driver={Microsoft Access Driver (*.mdb)};dbq=C:\\ND.MDB", "", "", 0);
        return c;
    }
    std::shared_ptr<Recordset> run(const std::shared_ptr<Connection>& c, const char* text,
                                   std::vector<Parameter> parameters = {}) {
        // Each call builds a fresh Command, so a run shares nothing with earlier runs but the
        // connection. Parameters are appended in order and bind to the '?' marks by position.
        Command command;
        command.setActiveConnection(c);
        command.setCommandText(text);
        for (auto& p : parameters) command.appendParameter(p);
        command.setPrepared(true);
        return command.execute(adCmdText);
    }
    static Parameter textParameter(const std::string& value, std::int32_t size) {
        return Command().createParameter("", adVarChar, adParamInput, size, FieldValue::text(value));
    }
    // Returns HR_OK when the action does not throw. Only ComError is caught, so any other
    // exception still fails the test.
    HResult errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ComError& e) {
            return e.error();
        }
        return HR_OK;
    }
    TempFolder folder;

private:
    std::string previousRoot_;
};

}  // namespace

TEST(FieldValueTest, ConversionTable) {
    // Short names keep each table row on one line: M for a type mismatch, OK for success.
    constexpr HResult M = HR_TYPE_MISMATCH;
    constexpr HResult OK = HR_OK;
    struct Row {
        FieldValue value;
        HResult int32Error;
        std::int32_t int32;
        HResult realError;
        double real;
        HResult boolError;
        bool boolean;
        HResult textError;
        const char* text;
        bool isInt32;
        const char* why;
    } rows[] = {
        {FieldValue::null(), M, 0, M, 0, M, false, M, "", false, "a null converts to nothing"},
        {FieldValue::integer(42), OK, 42, OK, 42, OK, true, OK, "42", true, "a whole number"},
        {FieldValue::integer(0), OK, 0, OK, 0, OK, false, OK, "0", true, "zero is false"},
        {FieldValue::integer(-1), OK, -1, OK, -1, OK, true, OK, "-1", true, "any non-zero is true"},
        {FieldValue::integer(2147483647), OK, 2147483647, OK, 2147483647.0, OK, true, OK, "2147483647", true,
         "the largest 32-bit value"},
        {FieldValue::integer(2147483648LL), M, 0, OK, 2147483648.0, OK, true, OK, "2147483648", false,
         "one past 32 bits is no 32-bit integer"},
        {FieldValue::integer(-2147483649LL), M, 0, OK, -2147483649.0, OK, true, OK, "-2147483649", false,
         "nor one below"},
        {FieldValue::real(250.9), OK, 251, OK, 250.9, OK, true, OK, "250.9", false, "a real rounds to an integer"},
        {FieldValue::real(2.5), OK, 2, OK, 2.5, OK, true, OK, "2.5", false, "halves round to even"},
        {FieldValue::real(3.5), OK, 4, OK, 3.5, OK, true, OK, "3.5", false, "halves round to even"},
        {FieldValue::real(0.0), OK, 0, OK, 0.0, OK, false, OK, "0", false, "0.0 is false"},
        {FieldValue::real(3e9), M, 0, OK, 3e9, OK, true, OK, "3000000000", false, "a real beyond 32 bits"},
        {FieldValue::real(std::nan("")), M, 0, OK, std::nan(""), OK, true, OK, "nan", false, "NaN is no integer"},
        {FieldValue::text("12"), M, 0, M, 0, M, false, OK, "12", false, "a text is no number, even of digits"},
        {FieldValue::text("RW27L"), M, 0, M, 0, M, false, OK, "RW27L", false, "a text is its own text"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // A local copy of errorOf, since this test has no DbLayer fixture.
        auto error = [](auto f) {
            try {
                f();
            } catch (const ComError& e) {
                return e.error();
            }
            return HR_OK;
        };
        EXPECT_EQ(error([&] { r.value.toInt32(); }), r.int32Error);
        // A value is compared only when its conversion succeeds, because a failing conversion
        // throws instead of returning.
        if (r.int32Error == OK) {
            EXPECT_EQ(r.value.toInt32(), r.int32);
        }
        EXPECT_EQ(error([&] { r.value.toDouble(); }), r.realError);
        EXPECT_EQ(error([&] { r.value.toFloat(); }), r.realError);
        // A NaN never equals itself, so its value is skipped; the table still checks that
        // converting it succeeds.
        if (r.realError == OK && !std::isnan(r.real)) {
            EXPECT_EQ(r.value.toDouble(), r.real);
        }
        EXPECT_EQ(error([&] { r.value.toBool(); }), r.boolError);
        if (r.boolError == OK) {
            EXPECT_EQ(r.value.toBool(), r.boolean);
        }
        EXPECT_EQ(error([&] { r.value.toText(); }), r.textError);
        if (r.textError == OK) {
            EXPECT_EQ(r.value.toText(), r.text);
        }
        // isInt32 is true only for integers in the 32-bit range: 2147483647 is, 2147483648 is not,
        // and a real such as 2.0 or 0.0 never is.
        EXPECT_EQ(r.value.isInt32(), r.isInt32);
    }
}

TEST_F(DbLayer, FieldNamesMatchWithoutRegardToCaseThenByTheirLastPart) {
    auto c = openFixture();
    auto rows = run(c, "SELECT Airports.ICAO, Runways.* FROM Runways INNER JOIN Airports ON Airports.ID = "
                       "Runways.AirportID WHERE Runways.ID = 14");
    ASSERT_FALSE(rows->eof());
    EXPECT_EQ(rows->value("ICAO").toText(), "XALP");
    EXPECT_EQ(rows->value("icao").toText(), "XALP") << "another case";
    EXPECT_EQ(rows->value("Airports.ICAO").toText(), "XALP") << "qualified by its table";
    EXPECT_EQ(rows->value("rUnWaYs.IDENT").toText(), "27L");
    EXPECT_EQ(errorOf([&] { rows->value("Heading"); }), HR_ITEM_NOT_FOUND) << "no such field";
    EXPECT_EQ(errorOf([&] { rows->value("SpeedLimit"); }), HR_ITEM_NOT_FOUND) << "a field the query did not select";
    // After the last row, both reading a field and moving on throw HR_NO_CURRENT_RECORD instead of
    // returning a default.
    rows->moveNext();
    EXPECT_TRUE(rows->eof());
    EXPECT_EQ(errorOf([&] { rows->value("ICAO"); }), HR_NO_CURRENT_RECORD);
    EXPECT_EQ(errorOf([&] { rows->moveNext(); }), HR_NO_CURRENT_RECORD);
}

// A field is looked up on the first row that asks for it and known again on
// the next: each row here asks in another order, one name twice, one field by
// a second spelling and one name the query lacks; the second query has the
// same names in other columns. Each row's values tell whether they are its own.
TEST_F(DbLayer, FieldsAskedOnEveryRowInAnyOrderReadTheirOwnColumns) {
    auto c = openFixture();
    // "ten" differs from "Ten" only in case, and the last "Ten" is a separate FieldName object
    // with the same spelling. Both must find the Ten column, whether the name was looked up before
    // or not.
    const FieldName names[] = {"ID", "Ten", "Name", "ten", "Ten"};
    // Positions into names, one order a row, in turn.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2, 3}, {0, 2}, {4, 1, 0, 2}};
    // The second query puts the same names in other columns and sorts descending, so a position
    // remembered from the first recordset would read the wrong column.
    for (const char* text : {"SELECT ID, ID * 10 AS Ten, 'R' || ID AS Name FROM Waypoints ORDER BY ID",
                             "SELECT 'R' || ID AS Name, ID, ID * 10 AS Ten FROM Waypoints ORDER BY ID DESC"}) {
        auto rows = run(c, text);
        int n = 0;
        for (; !rows->eof(); rows->moveNext(), ++n) {
            std::int32_t id = -1;
            // This first pass only finds the ID, against which this row's other values are
            // checked.
            for (int k : orders[n % orders.size()])
                if (k == 0) id = rows->value(names[k]).toInt32();
            ASSERT_GT(id, 0) << text << ", row " << n;
            for (int k : orders[n % orders.size()]) {
                const FieldValue v = rows->value(names[k]);
                if (k == 2) {
                    EXPECT_EQ(v.toText(), "R" + std::to_string(id)) << text << ", row " << n;
                } else {
                    // Indexes 1, 3 and 4 all name Ten, which must read 10 times the ID.
                    EXPECT_EQ(v.toInt32(), k == 0 ? id : 10 * id) << names[k].text() << ", " << text << ", row " << n;
                }
            }
            EXPECT_EQ(errorOf([&] { rows->value("Heading"); }), HR_ITEM_NOT_FOUND) << "row " << n;
        }
        // More than ten rows means each of the five orders is used at least twice, so every order
        // is also read from a looked-up name.
        EXPECT_GT(n, 10) << text;
    }
}

TEST_F(DbLayer, ValuesAreBoundWholeByPositionAndNeverBecomeSql) {
    auto c = openFixture();
    auto count = [&](const std::string& ident, std::int32_t size) {
        auto rows = run(c, "SELECT ID FROM Waypoints WHERE Ident = ?", {textParameter(ident, size)});
        int n = 0;
        for (; !rows->eof(); rows->moveNext()) ++n;
        return n;
    };
    EXPECT_EQ(count("HOLDA", 5), 2);
    // The expected count is 2 for the upper-case and lower-case spellings alike.
    EXPECT_EQ(count("holda", 5), 2) << "texts compare without regard to case, as the database engine does";
    EXPECT_EQ(count("X' OR '1'='1", 5), 0) << "a quote in a value is part of the value";
    EXPECT_EQ(count("HOLDA' --", 5), 0);
    EXPECT_EQ(count("HOLDAX", 5), 0) << "a text longer than its declared size is not cut to it";
    EXPECT_EQ(count("HOL", 5), 0) << "no pattern matching";

    // An absent text binds a null.
    Parameter absent = Command().createParameter("", adVarChar, adParamInput, 5, FieldValue::null());
    auto rows = run(c, "SELECT ? IS NULL AS absent", {absent});
    EXPECT_TRUE(rows->value("absent").toBool());

    // The text's '?' and the parameters must agree.
    EXPECT_EQ(errorOf([&] { run(c, "SELECT ID FROM Waypoints WHERE Ident = ?"); }), HR_FAIL);
    EXPECT_EQ(errorOf([&] { run(c, "SELECT ID FROM Waypoints", {textParameter("A", 5)}); }), HR_FAIL);
}

TEST_F(DbLayer, CommandsNeedAnOpenConnectionAndAValidText) {
    auto c = openFixture();
    // A null connection and a closed one fail the same way, with HR_CONNECTION_UNUSABLE.
    EXPECT_EQ(errorOf([&] { run(nullptr, "SELECT 1"); }), HR_CONNECTION_UNUSABLE) << "no connection";
    EXPECT_EQ(errorOf([&] { run(c, "SELECT Nothing FROM Waypoints"); }), HR_FAIL) << "an unknown column";
    c->close();
    EXPECT_EQ(c->state(), adStateClosed);
    EXPECT_EQ(errorOf([&] { run(c, "SELECT 1"); }), HR_CONNECTION_UNUSABLE) << "a closed connection";
    // Closing twice is an error, HR_OBJECT_CLOSED.
    EXPECT_EQ(errorOf([&] { c->close(); }), HR_OBJECT_CLOSED);
}

TEST_F(DbLayer, RowsOutliveTheirConnectionsClose) {
    auto c = openFixture();
    auto rows = run(c, "SELECT Ident FROM Waypoints ORDER BY ID");
    c->close();
    // The recordset must still read all 23 rows after its connection is closed and its last shared
    // owner dropped.
    c.reset();
    int n = 0;
    for (; !rows->eof(); rows->moveNext()) ++n;
    EXPECT_EQ(n, 23);
}

TEST_F(DbLayer, OpeningIsReadOnlyAndLeavesTheFolderAsItWas) {
    buildNavDb(folder, "", true, "nd.mdb");
    // A missing file stays missing.
    Connection missing;
    // A failed open must not create any directory on the way to the missing file.
    EXPECT_EQ(errorOf([&] { missing.open("dbq=C:\\Kovrant\\Nd\\nd.mdb", "", "", 0); }), HR_FAIL);
    EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "Kovrant"));
    EXPECT_EQ(missing.state(), adStateClosed);

    // A file that is no database fails at the opening, not at the first query.
    folder.write("text.mdb", "This is no database, just some text that is long enough to hold a header.\n");
    folder.write("empty.mdb", "");
    // A text file, an empty file and a folder must each fail when opened, and the connection must
    // stay closed.
    for (const char* name : {"C:\\text.mdb", "C:\\empty.mdb", "C:\\"}) {
        SCOPED_TRACE(name);
        Connection bad;
        EXPECT_EQ(errorOf([&] { bad.open(std::string("dbq=") + name, "", "", 0); }), HR_FAIL);
        EXPECT_EQ(bad.state(), adStateClosed);
    }

    // Opening names the file after "dbq=", in any case, path components matched without regard to case.
    std::set<std::string> before;
    // The folder's file names are taken before opening, to prove that reading leaves no journal or
    // other extra file.
    for (const auto& e : fs::directory_iterator(folder.path())) before.insert(e.path().filename());
    auto c = std::make_shared<Connection>();
    // The driver and uid keys are ignored, the key is found as DBQ in upper case, and the file
    // name Nd.Mdb is matched to nd.mdb.
    c->open("DRIVER={x};DBQ=C:\\Nd.Mdb;uid=admin", "", "", 0);
    EXPECT_EQ(c->state(), adStateOpen);
    // Opening a connection that is already open fails with HR_OBJECT_OPEN and leaves the first
    // opening in use.
    EXPECT_EQ(errorOf([&] { c->open("dbq=C:\\nd.mdb", "", "", 0); }), HR_OBJECT_OPEN);
    EXPECT_EQ(errorOf([&] { run(c, "DELETE FROM Waypoints"); }), HR_FAIL) << "the database is only read";
    auto rows = run(c, "SELECT count(*) AS n FROM Waypoints");
    EXPECT_EQ(rows->value("n").toInt32(), 23);
    rows.reset();
    c->close();
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(folder.path())) after.insert(e.path().filename());
    EXPECT_EQ(after, before) << "no journal or any other file beside the database";
    // databasePath returns the dbq value as written, and it returns an empty string when the
    // string has no dbq key.
    EXPECT_EQ(Connection::databasePath("driver={Microsoft Access Driver (*.mdb)};dbq=C:\\a\\b.mdb"), "C:\\a\\b.mdb");
    EXPECT_EQ(Connection::databasePath("driver=x"), "");
}

TEST_F(DbLayer, CreationAndClosingFailWhenTestsAskThemTo) {
    std::shared_ptr<Connection> c;
    std::shared_ptr<Command> command;
    // The injected failure applies only to the class it names, and createInstance leaves the
    // pointer null.
    failCreation(ObjectClass::Connection, HR_CLASS_NOT_REGISTERED);
    EXPECT_EQ(createInstance(c), HR_CLASS_NOT_REGISTERED);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(createInstance(command), HR_OK) << "only the class asked for fails";
    failCreation(ObjectClass::Connection, HR_OK);
    EXPECT_EQ(createInstance(c), HR_OK);

    c = openFixture();
    failClose(HResult(0x80004005u));
    // A failing close throws the injected HResult and leaves the connection open, so a later close
    // can still succeed.
    EXPECT_EQ(errorOf([&] { c->close(); }), HResult(0x80004005u));
    EXPECT_EQ(c->state(), adStateOpen);
    failClose(HR_OK);
    c->close();
    EXPECT_EQ(c->state(), adStateClosed);
}
