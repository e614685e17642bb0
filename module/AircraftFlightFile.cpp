/*
 * Carries the aircraft's state through the simulator's flight files. A load copies the file
 * context and reads the saved-state flag and the elapsed time; lateInitialize later has each
 * system and display load from that copy. A save writes the flag and the elapsed time, then lets
 * each system and display write its own state.
 */
#include <cstdint>
#include <cstring>

#include "core/FlightFile.h"
#include "core/System.h"
#include "displays/IPanelElement.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"

void Aircraft::onFlightFileEvent(std::uint32_t event, void* context) {
    // The static callback reaches the aircraft only through the global, so events before one
    // exists, or without a context, are ignored.
    if (!g_aircraft || !context) return;
    try {
        auto* ctx = static_cast<FlightFileContext*>(context);
        if (event == FLIGHT_FILE_LOADED)
            g_aircraft->flightLoaded(ctx);
        else if (event == FLIGHT_FILE_SAVING)
            g_aircraft->flightSaving(ctx);
    } catch (...) {
        // Nothing may escape into the simulator.
    }
}

void Aircraft::flightLoaded(FlightFileContext* context) {
    std::memcpy(&flightFileContext, context, sizeof flightFileContext);
    std::int32_t saved = 0;
    readFlightFileKey(&flightFileContext, "737.test", "737saved", FLIGHT_KEY_INT32, &saved, sizeof saved);
    savedStatePresent = saved != 0;
    readFlightFileKey(&flightFileContext, "737.test", "elapsedTime", FLIGHT_KEY_INT32, &restoredElapsed,
                      sizeof restoredElapsed);
}

void Aircraft::flightSaving(FlightFileContext* context) {
    // Before initialisation there is no state to save.
    if (!initialised) return;
    std::int32_t saved = 1;
    writeFlightFileKey(context, "737.test", "737saved", FLIGHT_KEY_INT32, &saved, sizeof saved);
    std::int32_t elapsed = getTime();
    writeFlightFileKey(context, "737.test", "elapsedTime", FLIGHT_KEY_INT32, &elapsed, sizeof elapsed);
    for (System* s : systems)
        if (s) s->saveState(context);
    for (IPanelElement* d : displays)
        if (d) d->saveState(context);
}
