/*
 * Reads schema.sql and, when asked, fixture.sql from the bundled navdb data folder, always appends
 * extraSql as a last text named extra, and builds the named file in the temporary folder; a failed
 * read or build throws with the host's error text.
 */
#include "tests/support/NavDbFixture.h"

#include <stdexcept>
#include <vector>

#include "host/NavDbBuild.h"

std::string buildNavDb(const TempFolder& folder, const std::string& extraSql, bool withFixture,
                       const std::string& name) {
    std::vector<host::SqlText> sql;
    std::string error;
    std::vector<std::string> files = {"schema.sql"};
    if (withFixture) files.push_back("fixture.sql");
    for (const std::string& file : files) {
        host::SqlText text;
        if (!host::readSqlFile(std::string(HOST_DATA_DIR) + "/navdb/" + file, text, error))
            throw std::runtime_error(error);
        sql.push_back(text);
    }
    sql.push_back({"extra", extraSql});
    std::string out = folder.path() + "/" + name;
    if (!host::buildNavDatabase(sql, out, error)) throw std::runtime_error(error);
    return out;
}
