#pragma once

#include <cstdint>

#include "core/PrivateHeap.h"

class Aircraft;

// The module's globals beside the private heap (core/PrivateHeap.h): one
// reference count of initialisations and one root object.
extern std::int32_t g_moduleInitCount;
extern Aircraft* g_aircraft;

// Set when an attempt to connect to the navigation database failed; while it
// is set no further attempt is made. Cleared only by a new module load (and
// by tests).
extern bool navConnectFailed;
