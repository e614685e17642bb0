#include "fms/Fms.h"

#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/os/Paths.h"

Fms::Fms() { navLockFilePath = platform::os::executableDriveAndFolder() + "Kovrant\\Nd\\nd.ldb"; }

Fms::~Fms() {
    if (!navConnection) return;
    // A failed close must not escape the shutdown: it is logged, and the
    // connection is released all the same.
    try {
        if (navConnection->state() == platform::db::adStateOpen) navConnection->close();
    } catch (const platform::db::ComError& e) {
        log("CloseShort");
        if (!e.description().empty()) log(e.description());
    }
    navConnection.reset();
}

void Fms::update(Aircraft* aircraft) {
    if (!started && !navConnection) openNavDatabase();
    disconnectNavDatabase();
    if (!started && aircraft->getTime() != 0) started = true;
}

void Fms::readSettings(Aircraft* aircraft) { permanentConnect = aircraft->readBool("DB", "permanentConnect", true); }

void Fms::log(const std::string& line) const {
    if (g_aircraft) g_aircraft->log(line);
}

void Fms::logNavError(const char* label, const platform::db::ComError& error) const {
    log(label);
    if (!error.description().empty()) log(error.description());
}

double Fms::variationAt(double latitude, double longitude) const {
    return magDev.variationAt(static_cast<float>(latitude), static_cast<float>(longitude));
}

void Fms::addPilotPoint(PilotPoint point) {
    if (point.ppType == 0) return;
    point.magneticVariation = variationAt(point.latitude, point.longitude);
    pilotWaypoints.erase(point.ident);
    pilotWaypoints.emplace(point.ident, point);
}

std::int32_t Fms::nextIdentNumber(const std::string& prefix) {
    auto [entry, added] = modIdentNumbers.try_emplace(prefix, 1);
    if (!added) ++entry->second;
    return entry->second;
}
