#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldValue.h"
#include "platform/db/Session.h"

struct sqlite3_stmt;

namespace platform::db {

// A field's name as a query's reader spells it: a literal, whose text stays
// where it is and as it is, so that a recordset looks it up once and knows it
// again by its place.
class FieldName {
public:
    consteval FieldName(const char* text) : text_(text) {}
    const char* text() const { return text_; }

private:
    const char* text_;
};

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
    FieldValue value(FieldName fieldName) const;
    const std::vector<std::string>& fieldNames() const { return names_; }

private:
    // A name asked for, by where its text is, and its field (-1: none).
    struct KnownField {
        const char* text;
        int index;
    };

    int fieldIndex(std::string_view fieldName) const;
    int knownFieldIndex(FieldName fieldName) const;
    // Out of the way of the next one asked: found among those asked before, else looked up.
    int learnedFieldIndex(FieldName fieldName) const;

    std::shared_ptr<Session> session_;
    sqlite3_stmt* statement_;
    bool eof_;
    std::vector<std::string> names_;
    // A reader asks for the same fields on every row, mostly in the same
    // order: each name is looked up once per query, and the field after the
    // one asked last is tried first.
    mutable std::vector<KnownField> known_;
    mutable std::size_t nextKnown_ = 0;
};

}  // namespace platform::db
