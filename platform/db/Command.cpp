/*
 * Runs one SQL text with positional parameters on SQLite. The command takes its connection's
 * session, prepares the text, and checks that the number of parameters matches the placeholders.
 * It binds each value by its declared type, then steps once. The prepared statement, the session
 * and whether the first step already hit the end are then handed to a Recordset. Every failure is
 * raised as a ComError, most of them with HR_FAIL and SQLite's own message.
 */
#include "platform/db/Command.h"

#include <sqlite3.h>

#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace platform::db {

namespace {

[[noreturn]] void sqlError(sqlite3* handle) { throw ComError(HR_FAIL, sqlite3_errmsg(handle)); }

void bind(sqlite3* handle, sqlite3_stmt* statement, int position, const Parameter& parameter) {
    const FieldValue& v = parameter.value;
    int rc = SQLITE_OK;
    if (v.isNull()) {
        // A null value is bound as NULL whatever the declared type.
        rc = sqlite3_bind_null(statement, position);
    } else if (parameter.type == adInteger) {
        rc = sqlite3_bind_int(statement, position, v.toInt32());
    } else if (parameter.type == adDouble) {
        rc = sqlite3_bind_double(statement, position, v.toDouble());
    } else {
        std::string text = v.toText();
        // Every type other than integer and double is bound as text. SQLITE_TRANSIENT makes SQLite
        // copy the text, so the local string may go out of scope.
        rc = sqlite3_bind_text(statement, position, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) sqlError(handle);
}

}  // namespace

Parameter Command::createParameter(const std::string& name, DataType type, ParameterDirection direction,
                                   std::int32_t size, FieldValue value) const {
    // Unsupported types and directions are rejected when the parameter is created, not at execute.
    if (type != adInteger && type != adDouble && type != adVarChar)
        throw ComError(HR_FAIL, "Parameter type not supported.");
    if (direction != adParamInput) throw ComError(HR_FAIL, "Only input parameters are supported.");
    return Parameter{name, type, direction, size, std::move(value)};
}

std::shared_ptr<Recordset> Command::execute(std::int32_t options) {
    // The recordset holds this session, which keeps the database open while its statement lives.
    std::shared_ptr<Session> session = connection_ ? connection_->session() : nullptr;
    if (!session)
        throw ComError(HR_CONNECTION_UNUSABLE,
                       "The connection cannot be used to perform this operation. It is either closed or invalid in "
                       "this context.");
    if (options != adCmdText) throw ComError(HR_FAIL, "Only command texts are supported.");
    sqlite3* handle = session->handle();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, text_.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        sqlError(handle);
    }
    // A text with no statement in it, such as an empty one, prepares without error but yields a
    // null statement.
    if (!statement) throw ComError(HR_FAIL, "The command text holds no statement.");
    // Finalized on every way out until the recordset takes it.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
    int wanted = sqlite3_bind_parameter_count(statement);
    // The count must match exactly. Example: a text with four '?' and three parameters raises
    // here.
    if (wanted != int(parameters_.size()))
        throw ComError(HR_FAIL, "The command text takes " + std::to_string(wanted) + " parameters; " +
                                    std::to_string(parameters_.size()) + " were given.");
    for (size_t i = 0; i < parameters_.size(); ++i) bind(handle, statement, int(i) + 1, parameters_[i]);
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) sqlError(handle);
    // The first step has already run, so the recordset starts on its first row, or at its end when
    // the query matched nothing.
    return std::make_shared<Recordset>(session, guard.release(), rc == SQLITE_DONE);
}

}  // namespace platform::db
