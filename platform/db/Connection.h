#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/Session.h"

namespace platform::db {

enum ObjectState : std::int32_t {
    adStateClosed = 0,
    adStateOpen = 1,
};

// A connection to one database file, in the shape of ADO's Connection. The
// connection string keeps the module's ODBC form; only the file after "dbq="
// counts. The file is opened read-only and never created, and nothing is
// written beside it.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The user name, password and options are accepted and not used.
    void open(const std::string& connectionString, const std::string& user, const std::string& password,
              std::int32_t options);
    void close();
    std::int32_t state() const noexcept { return session_ ? adStateOpen : adStateClosed; }

    // The open file, or null while closed.
    std::shared_ptr<Session> session() const { return session_; }

    // The Windows-style path after "dbq=" (up to a ';'), or "" when there is none.
    static std::string databasePath(const std::string& connectionString);

private:
    std::shared_ptr<Session> session_;
};

}  // namespace platform::db
