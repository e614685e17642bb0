#include "module/KeyboardHook.h"

#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"

std::intptr_t keyboardHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam) {
    platform::os::HookHandle hook = g_aircraft ? g_aircraft->keyboardHook : 0;
    return platform::os::callNextHook(hook, code, wParam, lParam);
}
