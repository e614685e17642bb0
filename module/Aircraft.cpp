/*
 * Connects the module to the simulator process. The constructor finds the main window and its
 * thread, empties the log file, starts a 50 ms timer, registers the start and flight-file
 * notifications and prepares the joystick records. The destructor undoes these inside a catch-all.
 * Static callbacks reach the object through g_aircraft or their user data, and notifySystems and
 * key events are passed on to each present system.
 */
#include "module/Aircraft.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Elapsed.h"
#include "core/System.h"
#include "displays/IPanelElement.h"
#include "module/KeyboardHook.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "platform/os/Paths.h"
#include "variant/Variant.h"

// The same conversion the simulator's integer tokens get.
std::int32_t truncateToInt32(double value) { return TokenVar::tokenInteger(value); }

Aircraft::Aircraft()
    : tick(0),
      previousTick(0),
      previousClock(0),
      clock(0),
      elapsedSinceStart(0),
      restoredElapsed(0),
      frameTime(0),
      clockMs(0),
      simVar572Set(false),
      ctrlDown(false),
      shiftDown(false),
      tabDown(false),
      altDown(false),
      started(false),
      timerId(0),
      mainWindow(0),
      uiThreadId(0),
      initialised(false),
      keepGdiplus(false),
      useFsuipc(false),
      fsuipcReady(false),
      fsuipcLinkOpen(false),
      savedStatePresent(false),
      soundManager(nullptr),
      displays{},
      systems{},
      simVar572{},
      preferencesPath{},
      logPath{},
      otherModulePath{},
      keyBindingPath{},
      joysticks{},
      joystickPresent{},
      keyboardHook(0),
      fsuipcBuffer{},
      flightFileContext{},
      gdiplusToken(0) {
    simVar572.init(572, "BOOL", 0);

    mainWindow = platform::os::findWindow("FS98MAIN");
    uiThreadId = mainWindow ? platform::os::windowThread(mainWindow) : 0;

    buildPath(logPath, currentVariant().logFileName);
    // Opening with "w" empties the log on each construction; log then appends with "a", opening
    // and closing the file for each line.
    if (std::FILE* f = platform::os::openFile(logPath, "w")) std::fclose(f);

    timerId = platform::os::setTimer(50, &Aircraft::timerProc);

    // Without core services, no notifications are registered.
    if (SimCoreServices* core = simTables.simCore()) {
        core->registerNotification(NOTIFY_SIM_STARTED, &Aircraft::onSimStarted);
        core->registerNotification(NOTIFY_FLIGHT_FILE, &Aircraft::onFlightFileEvent);
    }

    // Each record gets its size and the return-all flag once, before any read.
    for (platform::os::JoyInfoEx& joy : joysticks) {
        joy.size = sizeof(platform::os::JoyInfoEx);
        joy.flags = platform::os::JOY_RETURNALL;
    }
}

Aircraft::~Aircraft() {
    // The simulator deletes the root object through its interface: nothing may
    // escape into it.
    try {
        PanelServices* panels = panelServices();
        if (panels && panels->unregisterNamedVariables) panels->unregisterNamedVariables();
        // The FSUIPC link is closed only if it was opened.
        if (fsuipcLinkOpen) platform::fsuipc::fsuipcClose();
        if (SimCoreServices* core = simTables.simCore()) {
            core->unregisterNotification(NOTIFY_FLIGHT_FILE, &Aircraft::onFlightFileEvent);
            core->unregisterNotification(NOTIFY_SIM_STARTED, &Aircraft::onSimStarted);
        }
        // The timer is killed before shutdown runs.
        platform::os::killTimer(timerId);
        shutdown();
    } catch (...) {
    }
}

void Aircraft::buildPath(char* out, const char* tail) {
    std::snprintf(out, PATH_LENGTH, "%sKovrant\\B737\\%s", platform::os::executableDriveAndFolder().c_str(), tail);
}

void Aircraft::notifySystems() {
    // Nothing is notified until the engine-1 slot exists; null slots are skipped.
    if (!systems[SLOT_ENGINE_1]) return;
    // The outside gauges call this: nothing may escape into the simulator.
    try {
        for (System* s : systems)
            if (s) s->onNotify(this);
    } catch (...) {
    }
}

int Aircraft::variant() { return currentVariant().number; }

IPanelElement* Aircraft::getDisplay(int index) { return display(index); }

// Elapsed time restored from saved state plus time since start, combined by addMs.
std::int32_t Aircraft::getTime() { return addMs(restoredElapsed, elapsedSinceStart); }
std::int32_t Aircraft::getFrameTime() { return frameTime; }
bool Aircraft::isInitialised() { return initialised; }

void Aircraft::log(const std::string& line) {
    std::FILE* f = platform::os::openFile(logPath, "a");
    if (!f) return;
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
}

void Aircraft::onSimStarted(std::uint32_t, void*) noexcept {
    // Only sets a flag; when g_aircraft is null the notification is ignored.
    if (g_aircraft) g_aircraft->started = true;
}

void Aircraft::onSimKeyEvent(std::int32_t event, std::uint32_t value, void* userData) {
    auto* aircraft = static_cast<Aircraft*>(userData);
    if (!aircraft) return;
    try {
        // Only systems that ask for key events receive them.
        for (System* s : aircraft->systems)
            if (s && s->wantsKeyEvents()) s->onKeyEvent(event, value);
    } catch (...) {
        // Nothing may escape into the simulator.
    }
}
