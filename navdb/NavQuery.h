#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/ComError.h"
#include "platform/db/Command.h"
#include "platform/db/Recordset.h"

namespace platform::db {
class Connection;
}

// One query of the navigation database: a new command on the held connection
// (none when there is none: the execution then fails), a constant SQL text,
// its values bound in the order of the text's '?', prepared and executed as
// a text. The command and its rows go when the query object goes.
class NavQuery {
public:
    NavQuery(const std::shared_ptr<platform::db::Connection>& connection, const char* text);

    NavQuery& text(const std::string& value, std::int32_t size);  // adVarChar of the declared size
    NavQuery& integer(std::int32_t value);                          // adInteger
    NavQuery& real(double value);                                   // adDouble

    platform::db::Recordset& execute();

private:
    std::shared_ptr<platform::db::Command> command_;
    std::shared_ptr<platform::db::Recordset> rows_;
};

// The query pattern with its error handling, for the methods that run one
// query: bind sets the values, row reads each row in turn (firstRow reads the
// first row only). A database error is logged under the label, the rows read
// before it stay read, and the result is false.
template <class Owner, class Bind, class Row>
bool queryRows(Owner& fms, const char* label, const char* text, Bind bind, Row row, bool firstRowOnly = false) {
    try {
        NavQuery query = fms.navQuery(text);
        bind(query);
        for (platform::db::Recordset& rows = query.execute(); !rows.eof(); rows.moveNext()) {
            row(static_cast<const platform::db::Recordset&>(rows));
            if (firstRowOnly) break;
        }
        return true;
    } catch (const platform::db::ComError& e) {
        fms.logNavError(label, e);
        return false;
    }
}

template <class Owner, class Bind, class Row>
bool queryFirstRow(Owner& fms, const char* label, const char* text, Bind bind, Row row) {
    return queryRows(fms, label, text, bind, row, true);
}
