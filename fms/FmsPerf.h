#pragma once

#include <string>

// The FMS's learned performance: the tables it keeps in its performance file.
class FmsPerf {
public:
    // Reads the learned tables from the file at path; an empty path or a
    // missing file reads nothing.
    void loadTables();
    // Writes the learned tables back to the file.
    void saveTables();

    std::string path;  // the learned performance file ("...Kovrant\PerfDB\737.perf")
};
