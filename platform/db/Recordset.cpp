#include "platform/db/Recordset.h"

#include <sqlite3.h>
#include <strings.h>

#include "platform/db/ComError.h"

namespace platform::db {

namespace {

std::string afterLastDot(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Column names compare without regard to case.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

Recordset::Recordset(std::shared_ptr<Session> session, sqlite3_stmt* statement, bool eof)
    : session_(std::move(session)), statement_(statement), eof_(eof) {
    int count = sqlite3_column_count(statement_);
    names_.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        names_.push_back(name ? name : "");
    }
}

Recordset::~Recordset() { sqlite3_finalize(statement_); }

void Recordset::moveNext() {
    if (eof_) throw ComError(HR_NO_CURRENT_RECORD, "Either BOF or EOF is True, or the current record has been deleted.");
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return;
    eof_ = true;
    if (rc != SQLITE_DONE) throw ComError(HR_FAIL, sqlite3_errmsg(session_->handle()));
}

int Recordset::fieldIndex(const std::string& fieldName) const {
    // Queries mostly ask for a name as their text spells it: a box search
    // reads thousands of rows, each field by name.
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == fieldName) return int(i);
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameName(names_[i], fieldName)) return int(i);
    std::string shortName = afterLastDot(fieldName);
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameName(afterLastDot(names_[i]), shortName)) return int(i);
    return -1;
}

FieldValue Recordset::value(const std::string& fieldName) const {
    int i = fieldIndex(fieldName);
    if (i < 0)
        throw ComError(HR_ITEM_NOT_FOUND,
                       "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    if (eof_) throw ComError(HR_NO_CURRENT_RECORD, "Either BOF or EOF is True, or the current record has been deleted.");
    // One fetch of the column serves its type and its value.
    sqlite3_value* field = sqlite3_column_value(statement_, i);
    switch (sqlite3_value_type(field)) {
    case SQLITE_INTEGER: return FieldValue::integer(sqlite3_value_int64(field));
    case SQLITE_FLOAT: return FieldValue::real(sqlite3_value_double(field));
    case SQLITE_NULL: return FieldValue::null();
    default: {
        const unsigned char* text = sqlite3_value_text(field);
        int bytes = sqlite3_value_bytes(field);
        return FieldValue::text(text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string());
    }
    }
}

}  // namespace platform::db
