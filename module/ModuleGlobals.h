#pragma once

#include <cstdint>

#include "platform/os/Heap.h"

class Aircraft;

// The module's globals: one private heap, one reference count of
// initialisations and one root object.
extern platform::os::Heap* g_privateHeap;
extern std::int32_t g_moduleInitCount;
extern Aircraft* g_aircraft;

// Set when an attempt to connect to the navigation database failed; while it
// is set no further attempt is made. Cleared only by a new module load (and
// by tests).
extern bool navConnectFailed;
