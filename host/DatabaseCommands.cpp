#include "host/DatabaseCommands.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Arguments.h"
#include "host/LearnedPerfFile.h"
#include "host/MagDevFile.h"
#include "host/NavDbBuild.h"
#include "host/Scenario.h"
#include "platform/os/Paths.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using Args = Scenario::Args;

void beforeStart(const Simulator& sim, const char* command) {
    if (sim.started())
        throw std::invalid_argument(std::string(command) + " comes before start: the module reads it when it starts");
}

// FILE as given when it is there, else among host/data/navdb's files.
std::string sqlPath(const std::string& file) {
    std::error_code ec;
    if (fs::path(file).is_absolute() || fs::exists(file, ec)) return file;
    const std::string bundled = std::string(HOST_DATA_DIR) + "/navdb/" + file;
    if (fs::exists(bundled, ec)) return bundled;
    // Both places named: a file kept beside the scenario is looked for from
    // where simhost runs, not from the scenario's folder.
    throw std::invalid_argument("navdb: " + file + " is neither in the folder simhost runs in (" +
                                fs::current_path(ec).string() + ") nor in " + HOST_DATA_DIR + "/navdb");
}

}  // namespace

void addDatabaseCommands(Scenario& scenario) {
    // The folder's navigation database made afresh from the schema and FILE;
    // the radios and the ground take their stations and runways from it.
    scenario.addCommand("navdb", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 1, "navdb FILE");
        beforeStart(s, "navdb");
        std::vector<SqlText> sql(2);
        std::string error;
        if (!readSqlFile(std::string(HOST_DATA_DIR) + "/navdb/schema.sql", sql[0], error) ||
            !readSqlFile(sqlPath(a[0]), sql[1], error))
            throw std::invalid_argument(error);
        const fs::path database = fs::path(platform::os::simulatorRoot()) / "Kovrant" / "Nd" / "nd.mdb";
        if (!buildNavDatabase(sql, database.string(), error)) throw std::invalid_argument(error);
        s.navDatabaseName = a[0];
        s.useFolderDatabase();
    });
    // One variation everywhere: the world's, and the folder's grid the
    // module reads at its start.
    scenario.addCommand("variation", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 1, "variation DEGREES");
        beforeStart(s, "variation");
        const double degrees = parseReal(a[0]);
        if (degrees < -180 || degrees > 180) throw std::invalid_argument("variation takes -180 to 180 degrees");
        const std::uint16_t raw = rawVariation(degrees);
        if (!writeMagDevFile(platform::os::simulatorRoot(), [raw](int, int) { return raw; }))
            throw std::invalid_argument("cannot write the variation file in " + platform::os::simulatorRoot());
        s.world().variation = degrees;
        s.worldBinding().refresh();
    });
    // The FMS's learned performance file of an installation that has flown,
    // which the module reads when it starts; without it the tables are empty.
    scenario.addCommand("perf", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 1, "perf learned");
        if (a[0] != "learned") throw std::invalid_argument("usage: perf learned");
        beforeStart(s, "perf");
        std::string error;
        if (!writeLearnedPerfFile(platform::os::simulatorRoot(), error)) throw std::invalid_argument(error);
    });
}

}  // namespace host
