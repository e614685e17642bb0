#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/FieldValue.h"
#include "platform/db/Session.h"

struct sqlite3_stmt;

namespace platform::db {

// The rows of one execution, read forward: test eof() before each row, read
// the fields of the current row by name, moveNext() to the next.
class Recordset {
public:
    // Takes the statement, already stepped onto its first row (or past the last).
    Recordset(std::shared_ptr<Session> session, sqlite3_stmt* statement, bool eof);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool eof() const { return eof_; }
    void moveNext();
    // The current row's field by name: without regard to case, else by the
    // part after the last '.'. An unknown name or no current row raises.
    FieldValue value(const std::string& fieldName) const;
    const std::vector<std::string>& fieldNames() const { return names_; }

private:
    int fieldIndex(const std::string& fieldName) const;

    std::shared_ptr<Session> session_;
    sqlite3_stmt* statement_;
    bool eof_;
    std::vector<std::string> names_;
};

}  // namespace platform::db
