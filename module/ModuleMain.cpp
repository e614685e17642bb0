#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "platform/os/Modules.h"
#include "variant/Variant.h"

std::int32_t g_moduleInitCount = 0;
Aircraft* g_aircraft = nullptr;
bool navConnectFailed = false;

namespace {

void moduleInit() {
    try {
        if (g_moduleInitCount <= 0) {
            g_moduleInitCount = 0;
            // Loaded from here on: a display finds its resources by the module's file name.
            platform::os::moduleLoaded(currentVariant().moduleFileName);
            g_privateHeap = platform::os::heapCreate(16 * 1024 * 1024, 0);
            g_aircraft = new Aircraft;
        }
        ++g_moduleInitCount;
    } catch (...) {
        // Nothing may escape into the simulator.
    }
}

void moduleDeinit() {
    try {
        // An extra shutdown must not drive the count negative, or the next
        // start would share an Aircraft that no longer exists.
        if (g_moduleInitCount > 0) --g_moduleInitCount;
        if (g_moduleInitCount > 0) return;
        if (g_aircraft) delete static_cast<IAircraft*>(g_aircraft);
        g_aircraft = nullptr;
        if (g_privateHeap) platform::os::heapDestroy(g_privateHeap);
        g_privateHeap = nullptr;
        platform::os::moduleUnloaded(currentVariant().moduleFileName);
    } catch (...) {
    }
}

IAircraft* getAircraft() { return g_aircraft; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) ModuleLinkage Linkage = {
    MODULE_ID, &moduleInit, &moduleDeinit, 0, 0, MODULE_VERSION, &getAircraft,
};
}
