/*
 * Answers the module's HostServices calls with a fixed set of window handles and class names, and
 * a focus that moves to a dialog while one is open. A single keyboard hook sees each key message
 * before the simulator does. Every thread timer fires once per fireTimers call, and executable
 * resources are looked up by name and type regardless of case.
 */
#include "host/Desktop.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace host {

namespace {

// Flag bits in the Windows key-message layout: Alt held, the key's previous state, and the
// transition to up.
constexpr std::uint32_t KEY_ALT = 1u << 29;
constexpr std::uint32_t KEY_WAS_DOWN = 1u << 30;
constexpr std::uint32_t KEY_UP = 1u << 31;
constexpr std::uint32_t VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18;
constexpr platform::os::HookHandle HOOK_HANDLE = 77;
constexpr std::uint32_t WM_TIMER = 0x113;

std::string upper(const std::string& s) {
    std::string u;
    for (char c : s) u += char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

Desktop::Desktop() {
    guiInfo.active = MAIN_WINDOW;
    guiInfo.focus = MAIN_WINDOW;
}

void Desktop::openDialog() {
    dialogOpen = true;
    guiInfo.active = DIALOG_WINDOW;
    guiInfo.focus = DIALOG_WINDOW;
}

void Desktop::closeDialog() {
    dialogOpen = false;
    guiInfo.active = MAIN_WINDOW;
    guiInfo.focus = MAIN_WINDOW;
}

void Desktop::addResource(const std::string& name, const std::string& type, std::vector<std::uint8_t> data) {
    resources_[{upper(name), upper(type)}] = std::move(data);
}

std::intptr_t Desktop::keyMessage(std::uint32_t virtualKey, std::uint32_t flags) {
    std::intptr_t kept = 0;
    // The hook gets code 0, the virtual key and the flags; a nonzero return keeps the message from
    // the simulator.
    if (hookProc) kept = hookProc(0, virtualKey, std::intptr_t(flags));
    if (kept == 0) keysReceived.emplace_back(virtualKey, (flags & KEY_UP) == 0);
    return kept;
}

bool Desktop::pressKey(std::uint32_t virtualKey, bool shift, bool ctrl, bool alt) {
    // Both carry a repeat count of 1; a release also says the key was down and is now going up.
    const std::uint32_t down = 1, up = 1 | KEY_WAS_DOWN | KEY_UP;
    const std::uint32_t altFlag = alt ? KEY_ALT : 0;
    if (shift) keyMessage(VK_SHIFT, down | altFlag);
    if (ctrl) keyMessage(VK_CONTROL, down | altFlag);
    if (alt) keyMessage(VK_MENU, down | KEY_ALT);
    // Only the key-down's answer is returned. Modifiers go down before the key and come up after
    // it in reverse order, and Alt's own release carries no Alt flag.
    bool kept = keyMessage(virtualKey, down | altFlag) != 0;
    keyMessage(virtualKey, up | altFlag);
    if (alt) keyMessage(VK_MENU, up);
    if (ctrl) keyMessage(VK_CONTROL, up);
    if (shift) keyMessage(VK_SHIFT, up);
    return kept;
}

void Desktop::fireTimers() {
    // A procedure may set or kill timers while it runs: they fire from a
    // copy, whose room is kept from frame to frame (this runs every frame).
    firing_ = timers_;
    // Every timer fires on every call, whatever its period, with its id and the current
    // wallClockMs.
    for (const Timer& t : firing_) t.proc(0, WM_TIMER, t.id, wallClockMs);
}

platform::os::WindowHandle Desktop::findWindow(const char* className) {
    if (mainWindowExists && className && std::strcmp(className, "FS98MAIN") == 0) return MAIN_WINDOW;
    return 0;
}

platform::os::ThreadId Desktop::windowThread(platform::os::WindowHandle window) {
    return window == MAIN_WINDOW ? uiThread : 0;
}

std::uint32_t Desktop::setTimer(std::uint32_t periodMs, platform::os::TimerProc proc) {
    // A timer without a procedure is refused with 0; ids start at 1, so 0 is never a timer's id.
    if (!proc) return 0;
    std::uint32_t id = nextTimerId_++;
    timers_.push_back(Timer{id, periodMs, proc});
    return id;
}

void Desktop::killTimer(std::uint32_t timerId) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->id == timerId) {
            timers_.erase(it);
            return;
        }
}

platform::os::HookHandle Desktop::installKeyboardHook(platform::os::KeyboardHookProc proc,
                                                      platform::os::ThreadId thread) {
    // Replaces any hook already installed; a null procedure clears the hook and returns 0.
    hookProc = proc;
    hookThread = thread;
    return proc ? HOOK_HANDLE : 0;
}

bool Desktop::removeKeyboardHook(platform::os::HookHandle hook) {
    // Only the handle this class gives out removes the hook, and only while a hook is installed.
    if (hook != HOOK_HANDLE || !hookProc) return false;
    hookProc = nullptr;
    hookThread = 0;
    return true;
}

// No hook follows the module's, so passing a message on returns 0.
std::intptr_t Desktop::callNextHook(platform::os::HookHandle, int, std::uintptr_t, std::intptr_t) { return 0; }

bool Desktop::guiThreadInfo(platform::os::ThreadId, platform::os::GuiThreadInfo& info) {
    info = guiInfo;
    return true;
}

platform::os::WindowHandle Desktop::lastActivePopup(platform::os::WindowHandle window) {
    return window == MAIN_WINDOW && dialogOpen ? DIALOG_WINDOW : window;
}

std::uint32_t Desktop::windowClassName(platform::os::WindowHandle window, char* buffer, std::uint32_t size) {
    const char* name = "";
    switch (window) {
        case MAIN_WINDOW: name = mainWindowExists ? "FS98MAIN" : ""; break;
        case FLOAT_WINDOW: name = "FS98FLOAT"; break;
        case CHILD_WINDOW: name = "FS98CHILD"; break;
        case DIALOG_WINDOW: name = dialogOpen ? "#32770" : ""; break;
        case OTHER_WINDOW: name = "Notepad"; break;
        default: break;
    }
    if (!buffer || size == 0) return 0;
    // The name is cut to fit with its terminator: "FS98MAIN" in a 5-byte buffer gives "FS98" and
    // returns 4.
    std::uint32_t n = std::uint32_t(std::min<std::size_t>(std::strlen(name), size - 1));
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    return n;
}

bool Desktop::executableResource(const char* name, const char* type, std::vector<std::uint8_t>& data) {
    if (!name || !type) return false;
    // Both parts of the key were upper-cased when added, so a lookup ignores case.
    auto it = resources_.find({upper(name), upper(type)});
    if (it == resources_.end()) return false;
    data = it->second;
    return true;
}

}  // namespace host
