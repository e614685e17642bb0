// navdbbuild: makes a navigation database from SQL files (the schema, then
// the data), as the module reads it from Kovrant/Nd/nd.mdb.
#include <iostream>
#include <string>
#include <vector>

#include "host/NavDbBuild.h"

namespace {

constexpr const char* USAGE =
    "usage: navdbbuild SQLFILE... OUT\n"
    "  runs the SQL files, in order, into a new database file OUT\n";

}  // namespace

int main(int argc, char** argv) {
    // Asked for, the usage is an answer, not a mistake.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << USAGE;
        return 0;
    }
    if (argc < 3) {
        std::cerr << USAGE;
        return 2;
    }
    std::vector<host::SqlText> sql;
    std::string error;
    for (int i = 1; i < argc - 1; ++i) {
        host::SqlText text;
        if (!host::readSqlFile(argv[i], text, error)) {
            std::cerr << "navdbbuild: " << error << "\n";
            return 1;
        }
        sql.push_back(std::move(text));
    }
    if (!host::buildNavDatabase(sql, argv[argc - 1], error)) {
        std::cerr << "navdbbuild: " << error << "\n";
        return 1;
    }
    return 0;
}
