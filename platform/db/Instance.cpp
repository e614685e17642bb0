/*
 * Hands out new Connection and Command objects in the manner of COM creation. Process-wide failure
 * codes, set by tests, make later creations or closes fail; each code stays until it is set back
 * to HR_OK.
 */
#include "platform/db/Instance.h"

#include "platform/db/Command.h"
#include "platform/db/Connection.h"

namespace platform::db {

namespace {

// Plain globals shared by every caller in the process; HR_OK means no failure is injected.
HResult g_connectionFailure = HR_OK;
HResult g_commandFailure = HR_OK;
HResult g_closeFailure = HR_OK;

}  // namespace

HResult createInstance(std::shared_ptr<Connection>& connection) {
    // On failure the out parameter keeps whatever it held.
    if (g_connectionFailure != HR_OK) return g_connectionFailure;
    connection = std::make_shared<Connection>();
    return HR_OK;
}

HResult createInstance(std::shared_ptr<Command>& command) {
    if (g_commandFailure != HR_OK) return g_commandFailure;
    command = std::make_shared<Command>();
    return HR_OK;
}

void failCreation(ObjectClass objectClass, HResult error) {
    (objectClass == ObjectClass::Connection ? g_connectionFailure : g_commandFailure) = error;
}

void failClose(HResult error) { g_closeFailure = error; }

// The code last given to failClose, HR_OK when none.
HResult closeFailure() { return g_closeFailure; }

}  // namespace platform::db
