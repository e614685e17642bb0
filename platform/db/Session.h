#pragma once

#include <memory>

struct sqlite3;

namespace platform::db {

// The open database file, shared by its connection and the recordsets read
// from it, so that a recordset outliving its connection's close stays safe.
class Session {
public:
    explicit Session(sqlite3* handle) : handle_(handle) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* handle() const { return handle_; }

private:
    sqlite3* handle_;
};

}  // namespace platform::db
