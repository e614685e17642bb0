/*
 * Builds and runs one parameterized command of the navigation database: the constructor creates
 * the command and attaches connection and text, each binder appends one input parameter in call
 * order, and execute prepares and runs it as text, keeping the rowset in the query so the returned
 * reference stays valid.
 */
#include "navdb/NavQuery.h"

#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Instance.h"

using namespace platform::db;

NavQuery::NavQuery(const std::shared_ptr<Connection>& connection, const char* text) {
    HResult hr = createInstance(command_);
    if (hr != HR_OK) throw ComError(hr, "");
    command_->setActiveConnection(connection);
    command_->setCommandText(text);
}

NavQuery& NavQuery::text(const std::string& value, std::int32_t size) {
    command_->appendParameter(command_->createParameter("", adVarChar, adParamInput, size, FieldValue::text(value)));
    return *this;
}

NavQuery& NavQuery::integer(std::int32_t value) {
    command_->appendParameter(command_->createParameter("", adInteger, adParamInput, 0, FieldValue::integer(value)));
    return *this;
}

NavQuery& NavQuery::real(double value) {
    command_->appendParameter(command_->createParameter("", adDouble, adParamInput, 0, FieldValue::real(value)));
    return *this;
}

Recordset& NavQuery::execute() {
    command_->setPrepared(true);
    rows_ = command_->execute(adCmdText);
    return *rows_;
}
