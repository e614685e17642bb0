#include "module/KeyboardHook.h"

#include <cstring>

#include "core/System.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"

namespace {

enum : int {
    VK_TAB = 9,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_E = 69,
};

constexpr std::uintptr_t KEY_ALT_BIT = std::uintptr_t(1) << 29;
constexpr std::uintptr_t KEY_UP_BIT = std::uintptr_t(1) << 31;

std::intptr_t passOn(platform::os::HookHandle hook, int code, std::uintptr_t key, std::intptr_t flags) noexcept {
    try {
        return platform::os::callNextHook(hook, code, key, flags);
    } catch (...) {
        return 0;  // the key goes on to the simulator
    }
}

bool isSimulatorFocus(platform::os::WindowHandle focus, platform::os::WindowHandle simulatorMain) {
    if (focus != 0 && focus == simulatorMain) return true;
    char className[64];
    platform::os::windowClassName(focus, className, sizeof className);
    return std::strcmp(className, "FS98FLOAT") == 0 || std::strcmp(className, "FS98CHILD") == 0;
}

// A dialog of the simulator is open, or its menus or a move or size operation
// hold the keyboard.
bool simulatorBusy(Aircraft& aircraft, const platform::os::GuiThreadInfo& info) {
    if (platform::os::lastActivePopup(aircraft.mainWindow) != aircraft.mainWindow) return true;
    return info.active == aircraft.mainWindow &&
           (info.inMenuMode || info.systemMenuMode || info.popupMenuMode || info.inMoveSize);
}

// The key-down goes to the systems: the FMS first while its CDU window is
// open, then every other system in slot order. True when one takes it.
bool offerToSystems(Aircraft& aircraft, int key) {
    System* fms = aircraft.system(SLOT_FMS);
    PanelServices* panels = panelServices();
    if (fms && panels && panels->isWindowOpen && panels->isWindowOpen(PANEL_WINDOW_CDU) != 0 &&
        fms->onKeyDown(&aircraft, key, aircraft.shiftDown, aircraft.ctrlDown))
        return true;
    for (int slot = 0; slot < SYSTEM_SLOTS; ++slot) {
        System* s = aircraft.system(slot);
        if (!s || slot == SLOT_FMS) continue;
        if (key == VK_E && aircraft.ctrlDown && !aircraft.shiftDown) return true;
        if (s->onKeyDown(&aircraft, key, aircraft.shiftDown, aircraft.ctrlDown)) return true;
    }
    return false;
}

}  // namespace

std::intptr_t keyboardHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam) {
    Aircraft* aircraft = g_aircraft;
    // Without the aircraft or its hook there is no one to hand the key to:
    // the simulator keeps it.
    if (!aircraft || !aircraft->keyboardHook) return passOn(0, code, wParam, lParam);
    const platform::os::HookHandle hook = aircraft->keyboardHook;
    if (code < 0) return passOn(hook, code, wParam, lParam);

    try {
        const int key = int(wParam & 0xFFFF);
        const auto flags = std::uintptr_t(lParam);
        const bool down = (flags & KEY_UP_BIT) == 0;

        // The modifier states follow every key message the simulator's thread
        // gets, also those for its dialogs, so that a key released there does
        // not stay down here.
        aircraft->altDown = (flags & KEY_ALT_BIT) != 0;
        if (key == VK_TAB) aircraft->tabDown = down;
        if (key == VK_SHIFT) aircraft->shiftDown = down;
        if (key == VK_CONTROL) aircraft->ctrlDown = down;

        platform::os::GuiThreadInfo info;
        platform::os::guiThreadInfo(aircraft->uiThreadId, info);
        const platform::os::WindowHandle simulatorMain = platform::os::findWindow("FS98MAIN");
        if (!isSimulatorFocus(info.focus, simulatorMain) && simulatorBusy(*aircraft, info)) {
            aircraft->mainWindow = simulatorMain;
            return passOn(hook, code, wParam, lParam);
        }

        if (key == VK_TAB || key == VK_SHIFT || key == VK_CONTROL || !down) return passOn(hook, code, wParam, lParam);
        if (offerToSystems(*aircraft, key)) return 1;
    } catch (...) {
        // Nothing may escape into the simulator's message loop.
    }
    return passOn(hook, code, wParam, lParam);
}
