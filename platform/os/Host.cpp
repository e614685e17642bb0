/*
 * Forwards each window, timer, hook, thread and resource call to the one HostServices installed by
 * setHost. When none is installed, each call returns a fixed empty answer. setHost only stores the
 * pointer, so the caller keeps ownership, and passing null removes the host.
 */
#include "platform/os/Host.h"

namespace platform::os {

namespace {
HostServices* g_host = nullptr;
}

void setHost(HostServices* host) { g_host = host; }
HostServices* host() { return g_host; }

WindowHandle findWindow(const char* className) { return g_host ? g_host->findWindow(className) : 0; }
ThreadId windowThread(WindowHandle window) { return g_host ? g_host->windowThread(window) : 0; }
std::uint32_t setTimer(std::uint32_t periodMs, TimerProc proc) { return g_host ? g_host->setTimer(periodMs, proc) : 0; }
void killTimer(std::uint32_t timerId) {
    if (g_host) g_host->killTimer(timerId);
}
HookHandle installKeyboardHook(KeyboardHookProc proc, ThreadId thread) {
    return g_host ? g_host->installKeyboardHook(proc, thread) : 0;
}
bool removeKeyboardHook(HookHandle hook) { return g_host ? g_host->removeKeyboardHook(hook) : false; }
std::intptr_t callNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) {
    return g_host ? g_host->callNextHook(hook, code, wParam, lParam) : 0;
}
bool guiThreadInfo(ThreadId thread, GuiThreadInfo& info) {
    // Cleared first, so with no host every field reads zero or false.
    info = GuiThreadInfo{};
    return g_host ? g_host->guiThreadInfo(thread, info) : false;
}
// Without a host, a window counts as its own last active popup.
WindowHandle lastActivePopup(WindowHandle window) { return g_host ? g_host->lastActivePopup(window) : window; }
std::uint32_t tickCount() { return g_host ? g_host->tickCount() : 0; }
std::uint32_t windowClassName(WindowHandle window, char* buffer, std::uint32_t size) {
    // Terminated empty before the call, so with no host the result is 0 and the buffer holds an
    // empty string.
    if (buffer && size) buffer[0] = 0;
    return g_host && buffer && size ? g_host->windowClassName(window, buffer, size) : 0;
}
bool executableResource(const char* name, const char* type, std::vector<std::uint8_t>& data) {
    // Cleared first, so a null name or type, or no host, returns false with an empty vector.
    data.clear();
    return g_host && name && type ? g_host->executableResource(name, type, data) : false;
}

}  // namespace platform::os
