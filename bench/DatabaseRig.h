#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "host/LinkedModule.h"
#include "host/NavDbBuild.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"

// One started simulator whose FMS has opened a navigation database built
// from the schema, the bundled SQL files named (host/data/navdb/) and the
// benchmark's own SQL texts, in a fresh simulator folder removed at the end;
// the FMS stands at the position given.
struct DatabaseRig {
    DatabaseRig(const std::vector<std::string>& bundledFiles, const std::vector<host::SqlText>& extraSql,
                double latitude, double longitude) {
        char pattern[] = "/tmp/logic73x-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        host::prepareSimulatorFolder(root);
        std::vector<host::SqlText> sql;
        std::string error;
        for (const std::string& file : bundledFiles) {
            host::SqlText text;
            if (!host::readSqlFile(std::string(HOST_DATA_DIR) + "/navdb/" + file, text, error))
                throw std::runtime_error(error);
            sql.push_back(text);
        }
        sql.insert(sql.end(), extraSql.begin(), extraSql.end());
        if (!host::buildNavDatabase(sql, root + "/Kovrant/Nd/nd.mdb", error)) throw std::runtime_error(error);
        // As at the module's load: an earlier simulator of this process
        // without a database leaves the connection marked failed.
        navConnectFailed = false;
        sim = std::make_unique<host::Simulator>(root);
        sim->attach(host::linkedModule());
        sim->start();
        sim->runFor(0.5);
        fms = static_cast<Aircraft*>(sim->aircraft())->fms();
        fmsPosition.latitude = latitude;
        fmsPosition.longitude = longitude;
    }
    ~DatabaseRig() {
        sim->detach();
        sim.reset();
        std::filesystem::remove_all(root);
    }
    DatabaseRig(const DatabaseRig&) = delete;
    DatabaseRig& operator=(const DatabaseRig&) = delete;

    std::string root;
    std::unique_ptr<host::Simulator> sim;
    Fms* fms = nullptr;
};
