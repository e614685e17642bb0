/*
 * Reads the rows of one prepared SQLite statement forward and turns each requested column into a
 * FieldValue. The constructor copies the column names once, moveNext steps the statement, and
 * value maps a literal field name to a column. That mapping goes through a small cache keyed by
 * the literal's address and falls back to the three-pass search in fieldIndex. The shared Session
 * keeps the database handle alive until the statement is finalized in the destructor.
 */
#include "platform/db/Recordset.h"

#include <sqlite3.h>
#include <strings.h>

#include "platform/db/ComError.h"

namespace platform::db {

namespace {

// "a.b.c" gives "c"; a name without a dot comes back whole.
std::string_view afterLastDot(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Column names compare without regard to case.
bool sameName(std::string_view a, std::string_view b) {
    // Equal length is checked first, so strncasecmp stays within both views, which need not end in
    // a NUL.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Beyond this many names asked of one query the rest are looked up each time.
constexpr std::size_t KNOWN_FIELDS_KEPT = 64;

}  // namespace

Recordset::Recordset(std::shared_ptr<Session> session, sqlite3_stmt* statement, bool eof)
    : session_(std::move(session)), statement_(statement), eof_(eof) {
    // The names are copied because SQLite's name pointers do not outlive the statement.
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
    // eof is set before an error is thrown, so later calls report no current record instead of
    // stepping a failed statement.
    eof_ = true;
    if (rc != SQLITE_DONE) throw ComError(HR_FAIL, sqlite3_errmsg(session_->handle()));
}

// Exact match first, then case-insensitive, then by the part after the last dot: asking for
// "t.Name" against a column "NAME" is found in the third pass.
int Recordset::fieldIndex(std::string_view fieldName) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == fieldName) return int(i);
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameName(names_[i], fieldName)) return int(i);
    std::string_view shortName = afterLastDot(fieldName);
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameName(afterLastDot(names_[i]), shortName)) return int(i);
    return -1;
}

inline int Recordset::knownFieldIndex(FieldName fieldName) const {
    // Compares addresses, not contents: two literals of the same spelling at different addresses
    // become two entries with the same index.
    if (nextKnown_ < known_.size() && known_[nextKnown_].text == fieldName.text()) {
        const int index = known_[nextKnown_].index;
        // After the last, the first again: the next row starts over.
        nextKnown_ = nextKnown_ + 1 < known_.size() ? nextKnown_ + 1 : 0;
        return index;
    }
    return learnedFieldIndex(fieldName);
}

int Recordset::learnedFieldIndex(FieldName fieldName) const {
    const std::size_t count = known_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (known_[i].text == fieldName.text()) {
            // Example: with A, B and C known, asking for B makes C the next guess, and asking for
            // C wraps to A.
            nextKnown_ = i + 1 < count ? i + 1 : 0;
            return known_[i].index;
        }
    // A miss (-1) is cached too, so an unknown name raises each time without searching again.
    const int index = fieldIndex(fieldName.text());
    // Past 64 names nothing is added, and those names go through fieldIndex on every call.
    if (count < KNOWN_FIELDS_KEPT) {
        known_.push_back({fieldName.text(), index});
        // This equals the new size, so the next name goes through the scan above; on the next row
        // the first name is found at 0 and the fast cycle begins.
        nextKnown_ = count + 1;
    }
    return index;
}

FieldValue Recordset::value(FieldName fieldName) const {
    int i = knownFieldIndex(fieldName);
    if (i < 0)
        throw ComError(HR_ITEM_NOT_FOUND,
                       "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    // The name is checked before the row, so an unknown name raises item-not-found even past the
    // end.
    if (eof_) throw ComError(HR_NO_CURRENT_RECORD, "Either BOF or EOF is True, or the current record has been deleted.");
    // One fetch of the column serves its type and its value.
    sqlite3_value* field = sqlite3_column_value(statement_, i);
    switch (sqlite3_value_type(field)) {
    case SQLITE_INTEGER: return FieldValue::integer(sqlite3_value_int64(field));
    case SQLITE_FLOAT: return FieldValue::real(sqlite3_value_double(field));
    case SQLITE_NULL: return FieldValue::null();
    // Text and blobs land here; text is fetched before its byte count, the order SQLite needs for
    // the count to match, and a null pointer becomes empty text.
    default: {
        const unsigned char* text = sqlite3_value_text(field);
        int bytes = sqlite3_value_bytes(field);
        return text ? FieldValue::text(reinterpret_cast<const char*>(text), std::size_t(bytes)) : FieldValue::text("", 0);
    }
    }
}

}  // namespace platform::db
