#pragma once

#include <cstdint>
#include <vector>

// Window, timer, keyboard-hook and thread services. On Windows these are the
// operating system's; here the stand-in simulator owns that state and installs
// its implementation at start. Without one, every call answers "nothing there".
namespace platform::os {

using WindowHandle = std::uintptr_t;
using HookHandle = std::uintptr_t;
using ThreadId = std::uint32_t;

using TimerProc = void (*)(WindowHandle window, std::uint32_t message, std::uintptr_t timerId, std::uint32_t time);
// Low-level keyboard hook in the Windows shape: code, virtual key, key-state bits.
using KeyboardHookProc = std::intptr_t (*)(int code, std::uintptr_t wParam, std::intptr_t lParam);

struct GuiThreadInfo {
    WindowHandle active = 0;
    WindowHandle focus = 0;
    bool inMenuMode = false;
    bool inMoveSize = false;
    bool popupMenuMode = false;
    bool systemMenuMode = false;
};

class HostServices {
public:
    virtual ~HostServices() = default;
    virtual WindowHandle findWindow(const char* className) = 0;
    virtual ThreadId windowThread(WindowHandle window) = 0;
    virtual std::uint32_t setTimer(std::uint32_t periodMs, TimerProc proc) = 0;
    virtual void killTimer(std::uint32_t timerId) = 0;
    virtual HookHandle installKeyboardHook(KeyboardHookProc proc, ThreadId thread) = 0;
    virtual bool removeKeyboardHook(HookHandle hook) = 0;
    virtual std::intptr_t callNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual bool guiThreadInfo(ThreadId thread, GuiThreadInfo& info) = 0;
    virtual WindowHandle lastActivePopup(WindowHandle window) = 0;
    virtual std::uint32_t tickCount() = 0;
    // The window's class name into buffer (cut to fit); its length, 0 for no window.
    virtual std::uint32_t windowClassName(WindowHandle window, char* buffer, std::uint32_t size) = 0;
    // A resource of the simulator's executable by name and type.
    virtual bool executableResource(const char* name, const char* type, std::vector<std::uint8_t>& data) = 0;
};

void setHost(HostServices* host);
HostServices* host();

WindowHandle findWindow(const char* className);
ThreadId windowThread(WindowHandle window);
std::uint32_t setTimer(std::uint32_t periodMs, TimerProc proc);
void killTimer(std::uint32_t timerId);
HookHandle installKeyboardHook(KeyboardHookProc proc, ThreadId thread);
bool removeKeyboardHook(HookHandle hook);
std::intptr_t callNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam);
bool guiThreadInfo(ThreadId thread, GuiThreadInfo& info);
WindowHandle lastActivePopup(WindowHandle window);
std::uint32_t tickCount();
std::uint32_t windowClassName(WindowHandle window, char* buffer, std::uint32_t size);
bool executableResource(const char* name, const char* type, std::vector<std::uint8_t>& data);

}  // namespace platform::os
