#pragma once

#include <memory>

#include "platform/db/ComError.h"

namespace platform::db {

class Connection;
class Command;

enum class ObjectClass { Connection, Command };

// Creation of the layer's objects, as the COM runtime would hand them out:
// HR_OK and the object, or a failing HRESULT and nothing.
HResult createInstance(std::shared_ptr<Connection>& connection);
HResult createInstance(std::shared_ptr<Command>& command);

// For tests: every later creation of that class fails with the HRESULT
// (HR_OK restores normal creation).
void failCreation(ObjectClass objectClass, HResult error);
// For tests: every later close of an open connection fails with the HRESULT
// and leaves it open (HR_OK restores normal closing).
void failClose(HResult error);
HResult closeFailure();

}  // namespace platform::db
