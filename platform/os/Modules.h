#pragma once

#include <cstdint>

// The modules loaded into the simulator's process, found by file name as
// Windows finds a loaded library. A module counts as loaded from its first
// initialisation to its last shutdown: it says so itself, since here its code
// may be a library the host opened or linked into the program that runs it.
namespace platform::os {

using ModuleHandle = std::uintptr_t;

// The loaded module of that file name ("logic734.dll", compared without
// regard to case); 0 when none is.
ModuleHandle moduleHandle(const char* fileName);
void moduleLoaded(const char* fileName);
void moduleUnloaded(const char* fileName);

}  // namespace platform::os
