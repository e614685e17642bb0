/*
 * Drives the aircraft from the simulator's timer. Each timer call reads the simulator's time and
 * tick tokens and does work only when the tick has changed. On such a tick it polls the joysticks
 * and derives the frame time. On the first such tick it also runs initialize and then
 * lateInitialize. It then opens the FSUIPC link if enabled and updates the systems, the displays
 * and sound. lateInitialize must follow initialize, since it loads saved state and settings into
 * the slots initialize creates; shutdown releases them.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Elapsed.h"
#include "core/System.h"
#include "displays/IPanelElement.h"
#include "module/Aircraft.h"
#include "module/Fonts.h"
#include "module/KeyCommand.h"
#include "module/KeyboardHook.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "module/SoundManager.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "platform/gfx/Gdiplus.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"
#include "variant/Variant.h"

void Aircraft::timerProc(platform::os::WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
    if (!g_aircraft) return;
    try {
        g_aircraft->onTimer();
    } catch (...) {
        // Nothing may escape into the simulator's timer dispatch.
    }
}

void Aircraft::onTimer() {
    if (!started) return;

    TokenVar timeVar{};
    TokenVar tickVar{};
    bool timeRead = false;
    bool clockRead = false;
    try {
        PanelServices* panels = panelServices();
        if (panels && panels->lookupToken) {
            timeVar.id = SIM_TIME_TOKEN;
            panels->lookupToken(&timeVar);
            timeRead = true;
            tickVar.id = SIM_TICK_TOKEN;
            panels->lookupToken(&tickVar);
            previousTick = tick;
            tick = wrapTo32(wholeCount(tickVar.realValue()));
            // An unchanged tick means the simulator has not advanced: the call returns with clock
            // and frame time untouched, so systems step once per tick.
            if (previousTick == tick) return;
            clockRead = true;
        }
    } catch (...) {
    }
    // Without panel services, or if a lookup threw, the clock still follows the time token when it
    // was read (negative clamped to 0, else 0), the frame time is zeroed, and nothing is stepped
    // or initialised.
    if (!clockRead) {
        previousClock = clock;
        const std::int64_t ms = timeRead ? wholeMs(timeVar.realValue()) : 0;
        clockMs = ms < 0 ? 0 : ms;
        clock = wrapTo32(clockMs);
        frameTime = 0;
        return;
    }

    previousClock = clock;
    // The previous full reading is kept so the frame time is measured in 64 bits before the clock
    // wraps to 32.
    const std::int64_t previousMs = clockMs;
    clockMs = wholeMs(timeVar.realValue());
    clock = wrapTo32(clockMs);

    pollJoysticks();

    // While paused, the frame time is zero and the elapsed time stands still, so systems see no
    // time pass.
    if (simTables.isPaused()) {
        frameTime = 0;
    } else {
        // The simulator's time can jump back (a flight reload); such a tick
        // counts as no time rather than a negative one.
        frameTime = frameTimeBetween(previousMs, clockMs);
        elapsedSinceStart = addMs(elapsedSinceStart, frameTime);
    }

    // Initialisation happens on the first changed tick, after that tick's frame time is taken;
    // initialised is set only after both phases, so flightSaving and shutdown do nothing before
    // then.
    if (!initialised) {
        initialize();
        log("reading ini");
        lateInitialize();
        initialised = true;
        log("Plane initialised");
        PanelServices* panels = panelServices();
        if (panels && panels->registerNamedVariable)
            panels->registerNamedVariable(static_cast<IAircraft*>(this), NAMED_VAR_TYPE_POINTER, "QvelCalveraInterface");
    }

    // The link is retried each tick until it opens; it counts as ready only when the upper 16 bits
    // of the reported version reach the threshold, and only then is it processed after each
    // update.
    if (useFsuipc && !fsuipcLinkOpen) {
        std::uint32_t result = 1;
        platform::fsuipc::fsuipcOpen(7, &result, fsuipcBuffer, sizeof fsuipcBuffer);
        if (result == 0) {
            fsuipcLinkOpen = true;
            fsuipcReady = (platform::fsuipc::fsuipcVersion() >> 16) >= 0x3400;
        }
    }

    update();

    if (fsuipcReady) {
        std::uint32_t result = 0;
        platform::fsuipc::fsuipcProcess(&result);
    }
}

void Aircraft::pollJoysticks() {
    for (std::uint32_t i = 0; i < platform::os::JOYSTICK_COUNT; ++i) {
        platform::os::JoyInfoEx reading = joysticks[i];
        joystickPresent[i] = platform::os::readJoystick(i, reading);
        // An absent joystick keeps the last values read.
        if (joystickPresent[i]) joysticks[i] = reading;
    }
}

void Aircraft::initialize() {
    // GDI+ starts before any display is built, and the random generator is seeded from the tick
    // count.
    platform::gfx::gdiplusStartup(&gdiplusToken);
    platform::os::seedRandom(platform::os::tickCount());

    const Variant& v = currentVariant();
    std::string base = platform::os::executableDriveAndFolder();
    std::snprintf(preferencesPath, PATH_LENGTH, "%sKovrant\\B737\\%s", base.c_str(), v.iniFileName);
    std::snprintf(logPath, PATH_LENGTH, "%sKovrant\\B737\\%s", base.c_str(), v.logFileName);
    std::snprintf(otherModulePath, PATH_LENGTH, "%sModules\\PMDGOptions.dll", base.c_str());
    std::snprintf(keyBindingPath, PATH_LENGTH, "%sKovrant\\B737\\kbd.ini", base.c_str());

    for (KeyCommand& command : keyCommands) readKeyBinding(command);

    useFsuipc = readInt("FSUIPC", "useFsuipc", 0) != 0;

    // Opening the log for writing empties it, so each session's log starts fresh.
    if (std::FILE* f = platform::os::openFile(logPath, "w")) std::fclose(f);
    log("Initialising plane");

    // When the simulator core reports the other module file, keepGdiplus is set and shutdown
    // leaves GDI+ running.
    if (SimCoreServices* core = simTables.simCore()) {
        std::uint32_t known = 0;
        core->queryModuleFile(&known, otherModulePath, QUERY_MODULE_FILE);
        keepGdiplus = known != 0;
    }

    // Slots are cleared first, so any slot a factory does not fill stays null; engines and
    // hydraulics fill theirs before the remaining system ids are created in order.
    for (System*& s : systems) s = nullptr;
    createEnginesAndHydraulics();
    log("Engines and hydraulics initialised");
    char line[64];
    for (int id = FIRST_CREATED_SYSTEM_SLOT; id <= LAST_SYSTEM_SLOT; ++id) {
        systems[id] = createSystem(id);
        std::snprintf(line, sizeof line, "System %d initialised", id);
        log(line);
    }

    for (IPanelElement*& d : displays) d = nullptr;
    for (int id = FIRST_DISPLAY_SLOT; id <= LAST_DISPLAY_SLOT; ++id) {
        displays[id] = createDisplay(id);
        std::snprintf(line, sizeof line, "Display %d initialised", id);
        log(line);
    }

    if (!soundManager) soundManager = new SoundManager;
    log("Sound manager initialised");

    PanelServices* panels = panelServices();
    if (panels && panels->registerKeyEventHandler) panels->registerKeyEventHandler(&Aircraft::onSimKeyEvent, this);
}

void Aircraft::lateInitialize() {
    startSound();
    for (System* s : systems) {
        if (!s) continue;
        // Saved state is loaded before settings are read, for each system and then each display,
        // only when flightLoaded found the saved flag.
        if (savedStatePresent) s->loadState(&flightFileContext);
        s->readSettings(this);
    }
    for (IPanelElement* d : displays) {
        if (!d) continue;
        if (savedStatePresent) d->loadState(&flightFileContext);
        d->loadSettings(this);
    }
    // A hook on thread 0 would see the whole desktop's keys: wait for a known thread.
    if (!keyboardHook && uiThreadId != 0)
        keyboardHook = platform::os::installKeyboardHook(&keyboardHookProc, uiThreadId);
}

void Aircraft::update() {
    tokens.refresh();
    simVar572Set = simVar572.read() != 0.0;
    // Systems step only once engine 1 exists, the first of them.
    if (!systems[SLOT_ENGINE_1]) return;
    // Each system runs update and then updatePower in slot order, before any display, so displays
    // read this tick's system state.
    for (System* s : systems) {
        if (!s) continue;
        s->update(this);
        s->updatePower(this);
    }
    for (IPanelElement* d : displays) {
        if (!d) continue;
        d->update(this);
        d->updatePower(this);
    }
    if (soundManager) {
        soundManager->setMuted(!simTables.isSoundOn());
        soundManager->setPaused(simTables.isPaused());
        soundManager->update();
    }
}

void Aircraft::shutdown() {
    if (!initialised) return;
    if (keyboardHook) {
        platform::os::removeKeyboardHook(keyboardHook);
        keyboardHook = 0;
    }
    PanelServices* panels = panelServices();
    if (panels && panels->unregisterKeyEventHandler) panels->unregisterKeyEventHandler(&Aircraft::onSimKeyEvent, this);
    for (int i = FIRST_DISPLAY_SLOT; i < DISPLAY_SLOTS; ++i) delete displays[i];
    for (IPanelElement*& d : displays) d = nullptr;
    for (System*& s : systems) {
        delete s;
        s = nullptr;
    }
    delete soundManager;
    soundManager = nullptr;
    // GDI+ is shut down unless the other module was found or the preference GDI+/unload is 0.
    if (!keepGdiplus && readInt("GDI+", "unload", 1) != 0) {
        platform::gfx::gdiplusShutdown(gdiplusToken);
        // The next drawing session builds its fonts afresh.
        releasePrivateFonts();
    }
}
