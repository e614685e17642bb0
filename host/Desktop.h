#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/Host.h"

namespace host {

// The simulator's process as the operating system shows it to the module:
// its windows and which has the focus, the panel windows open, the keyboard
// and the module's keyboard hook, the thread timers, the tick count and the
// executable's resources.
class Desktop : public platform::os::HostServices {
public:
    Desktop();

    // The main window, a floating and a docked panel window, a dialog and a
    // window of another program.
    static constexpr platform::os::WindowHandle MAIN_WINDOW = 1;
    static constexpr platform::os::WindowHandle FLOAT_WINDOW = 2;
    static constexpr platform::os::WindowHandle CHILD_WINDOW = 3;
    static constexpr platform::os::WindowHandle DIALOG_WINDOW = 4;
    static constexpr platform::os::WindowHandle OTHER_WINDOW = 5;

    // A modal dialog opens over the main window and takes the focus.
    void openDialog();
    void closeDialog();
    bool dialogOpen = false;
    bool mainWindowExists = true;
    // Panel windows open (the CDU's is 10000).
    std::set<std::uint32_t> panelWindows;
    platform::os::ThreadId uiThread = 4242;
    platform::os::GuiThreadInfo guiInfo;
    std::uint32_t wallClockMs = 0;

    // Resources of the simulator's executable, by name and type.
    void addResource(const std::string& name, const std::string& type, std::vector<std::uint8_t> data);

    // The keyboard: each key message goes through the module's hook, when one
    // is installed, and reaches the simulator unless the hook keeps it. flags
    // in the Windows layout (bit 29 Alt held, bit 31 key up).
    std::intptr_t keyMessage(std::uint32_t virtualKey, std::uint32_t flags);
    // Presses and releases a key with its modifiers held; true when the hook
    // kept the key-down from the simulator.
    bool pressKey(std::uint32_t virtualKey, bool shift = false, bool ctrl = false, bool alt = false);
    // Key messages that reached the simulator: virtual key, down.
    std::vector<std::pair<std::uint32_t, bool>> keysReceived;
    platform::os::KeyboardHookProc hookProc = nullptr;
    platform::os::ThreadId hookThread = 0;

    // Calls every timer procedure once, in the order they were set.
    void fireTimers();

    // platform::os::HostServices
    platform::os::WindowHandle findWindow(const char* className) override;
    platform::os::ThreadId windowThread(platform::os::WindowHandle window) override;
    std::uint32_t setTimer(std::uint32_t periodMs, platform::os::TimerProc proc) override;
    void killTimer(std::uint32_t timerId) override;
    platform::os::HookHandle installKeyboardHook(platform::os::KeyboardHookProc proc,
                                                 platform::os::ThreadId thread) override;
    bool removeKeyboardHook(platform::os::HookHandle hook) override;
    std::intptr_t callNextHook(platform::os::HookHandle hook, int code, std::uintptr_t wParam,
                               std::intptr_t lParam) override;
    bool guiThreadInfo(platform::os::ThreadId thread, platform::os::GuiThreadInfo& info) override;
    platform::os::WindowHandle lastActivePopup(platform::os::WindowHandle window) override;
    std::uint32_t tickCount() override { return wallClockMs; }
    std::uint32_t windowClassName(platform::os::WindowHandle window, char* buffer, std::uint32_t size) override;
    bool executableResource(const char* name, const char* type, std::vector<std::uint8_t>& data) override;

private:
    struct Timer {
        std::uint32_t id;
        std::uint32_t period;
        platform::os::TimerProc proc;
    };
    std::vector<Timer> timers_;
    // The timers fired this frame, a copy kept so its room is made once.
    std::vector<Timer> firing_;
    std::uint32_t nextTimerId_ = 1;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> resources_;
};

}  // namespace host
