#pragma once

#include <string>
#include <vector>

namespace host {

// SQL text and the name its errors are reported under (a file name).
struct SqlText {
    std::string name;
    std::string text;
};

// Reads a file of SQL text; false, with error set, when it cannot be read.
bool readSqlFile(const std::string& path, SqlText& sql, std::string& error);

// Runs the SQL texts, in order and as one transaction, into a new database
// written beside `out` and then renamed onto it, so that a failed build
// leaves whatever stood at `out` before; the folders `out` lies in are made
// first. False, with error set (naming a folder that cannot be made), on failure.
bool buildNavDatabase(const std::vector<SqlText>& sql, const std::string& out, std::string& error);

}  // namespace host
