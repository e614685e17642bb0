// The navigation database's connection: opening at the FMS's start,
// reconnecting for each query, closing after each update unless the
// connection is permanent, and the probe for speed restrictions.
#include <cstdio>

#include "fms/Fms.h"
#include "module/ModuleGlobals.h"
#include "navdb/NavQuery.h"
#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Instance.h"
#include "platform/os/Paths.h"

using namespace platform::db;

namespace {

// The line written for a failed object creation.
std::string hresultLine(HResult hr) {
    // The buffer holds the prefix plus up to eight hex digits of a 32-bit value; e.g. 0x1F gives
    // "hresult = 0X1F".
    char line[32];
    std::snprintf(line, sizeof line, "hresult = 0X%X", static_cast<unsigned>(hr));
    return line;
}

}  // namespace

void Fms::openNavDatabase() {
    // Dropping any held connection first makes the probe at the end connect afresh with the
    // connection string set below; that string must be set before probeSpeedRestrictions, which
    // connects through navQuery.
    navConnection.reset();
    std::string base = platform::os::executableDriveAndFolder();
    // A leftover file beside the database is removed before any connection opens it.
    platform::os::deleteFile(base + "Kovrant\\Nd\\nd.ldb");
    std::string databasePath = base + "Kovrant\\Nd\\nd.mdb";
    customDbFolder = base + "Kovrant\\CustomDB\\";
    perf.path = base + "Kovrant\\PerfDB\\737.perf";
    perf.loadTables();
    navConnectionString = "driver={Microsoft Access Driver (*.mdb)};dbq=" + databasePath;
    probeSpeedRestrictions();
}

void Fms::connectNavDatabase() {
    // An open connection is reused; once an attempt has failed, navConnectFailed stops every later
    // attempt while it stays set, and queries then run without an open connection.
    if (navConnection && navConnection->state() == adStateOpen) return;
    if (navConnectFailed) return;
    try {
        platform::os::deleteFile(navLockFilePath);
        log("Creating Connection");
        log("CoCreateInstance");
        std::shared_ptr<Connection> created;
        HResult hr = createInstance(created);
        if (hr != HR_OK) {
            log(hresultLine(hr));
            throw ComError(hr, "");
        }
        // The layer's objects carry their one interface: asking for it cannot fail.
        log("QueryInstance");
        log("Attach");
        // The connection is held before open, so a failing open leaves it held but not open.
        navConnection = created;
        log("Release");
        log("Connect");
        log(navConnectionString);
        navConnection->open(navConnectionString, "", "", 0);
        log("Opened db");
    } catch (const ComError& e) {
        navConnectFailed = true;
        log("ConnShort");
        if (!e.description().empty()) log(e.description());
    }
}

void Fms::disconnectNavDatabase() {
    if (permanentConnect) return;
    if (!navConnection) return;
    try {
        // A close error skips the reset below, so the connection stays held and the next connect
        // reuses it if it is still open.
        if (navConnection->state() == adStateOpen) navConnection->close();
        navConnection.reset();
    } catch (const ComError& e) {
        log("CloseShort");
        if (!e.description().empty()) log(e.description());
    }
}

void Fms::probeSpeedRestrictions() {
    try {
        // The query only checks that the column exists; a ComError, as from a database without it,
        // switches the leg queries to their form without the speed limit.
        navQuery("SELECT SpeedLimit FROM TerminalLegsEx WHERE ID = 1").execute();
        speedRestrictionsAvailable = true;
        log("Speed restrictions are available");
    } catch (const ComError&) {
        speedRestrictionsAvailable = false;
        log("Speed restrictions are not available");
    }
}

NavQuery Fms::navQuery(const char* text) {
    connectNavDatabase();
    return NavQuery(navConnection, text);
}
