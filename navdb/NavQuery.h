#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
