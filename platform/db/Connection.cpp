#include "platform/db/Connection.h"

#include <sqlite3.h>
#include <strings.h>

#include "platform/db/ComError.h"
#include "platform/db/Instance.h"
#include "platform/os/Paths.h"

namespace platform::db {

Session::~Session() {
    // Deferred until the last statement of a recordset still alive is finalized.
    sqlite3_close_v2(handle_);
}

std::string Connection::databasePath(const std::string& connectionString) {
    size_t start = 0;
    while (start < connectionString.size()) {
        size_t end = connectionString.find(';', start);
        if (end == std::string::npos) end = connectionString.size();
        std::string attribute = connectionString.substr(start, end - start);
        size_t first = attribute.find_first_not_of(' ');
        if (first != std::string::npos && ::strncasecmp(attribute.c_str() + first, "dbq=", 4) == 0)
            return attribute.substr(first + 4);
        start = end + 1;
    }
    return "";
}

namespace {

[[noreturn]] void openFailed(const std::string& path, const std::string& why) {
    throw ComError(HR_FAIL, "Cannot open the database '" + path + "': " + why);
}

}  // namespace

void Connection::open(const std::string& connectionString, const std::string&, const std::string&, std::int32_t) {
    if (session_) throw ComError(HR_OBJECT_OPEN, "Operation is not allowed when the object is open.");
    std::string path = databasePath(connectionString);
    if (path.empty()) throw ComError(HR_FAIL, "The connection string names no database file (dbq=).");
    std::string file = platform::os::toHostPath(path);
    // Never a URI: a name that SQLite could read as one is made a plain relative path.
    if (file.empty() || (file[0] != '/' && file[0] != '.')) file = "./" + file;

    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto session = std::make_shared<Session>(handle);  // closes the handle on every way out
    if (rc != SQLITE_OK) openFailed(path, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));

    // Reading the schema now makes a file that is no database fail here, not
    // at the first query.
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &statement,
                            nullptr);
    int tables = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            tables = sqlite3_column_int(statement, 0);
            rc = SQLITE_OK;
        }
    }
    std::string error = rc == SQLITE_OK ? "" : sqlite3_errmsg(handle);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) openFailed(path, error);
    if (tables == 0) openFailed(path, "the file holds no tables");
    sqlite3_exec(handle, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    // 8 MB of pages: the nearby refresh's three box searches stay in memory
    // from one refresh to the next (SQLite's default is 2 MB).
    sqlite3_exec(handle, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    session_ = std::move(session);
}

void Connection::close() {
    if (!session_) throw ComError(HR_OBJECT_CLOSED, "Operation is not allowed when the object is closed.");
    if (closeFailure() != HR_OK) throw ComError(closeFailure(), "The connection could not be closed.");
    session_.reset();
}

}  // namespace platform::db
