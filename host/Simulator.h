#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/FlightDocument.h"
#include "host/GpsPlan.h"
#include "host/Module.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "platform/os/Host.h"
#include "platform/os/Joystick.h"
#include "platform/sim/SimTypes.h"

class IAircraft;

namespace host {

// The stand-in simulator: fills the module's import table, keeps the state the
// module reads (tokens, aircraft variables, named variables, key events,
// calculator code, saved flights) and drives it with an 18 Hz tick counter and
// a 50 ms timer, in simulated time. One simulator is active at a time.
class Simulator : public platform::os::HostServices,
                  public platform::os::JoystickSource,
                  public platform::fsuipc::Server {
public:
    // root: the directory that stands for the simulator's folder.
    explicit Simulator(const std::string& root);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    static Simulator* current();

    // Fills every import-table entry, then calls the module's initialisation.
    void attach(const ModuleHandle& module);
    // The module's shutdown, once for each attach.
    void detach();
    const ModuleHandle& module() const { return module_; }
    IAircraft* aircraft() const;

    // The start notification the timer waits for.
    void start();

    // Simulated time: frames at the tick rate, the timer every 50 ms between.
    void runFor(double seconds);
    // One simulator frame of the given length (0 keeps the time), then one
    // timer call.
    void frame(double seconds);
    void fireTimer();
    double simTime() const { return simTime_; }
    double frameRate = 18.0;

    void setPaused(bool paused) { state_.paused = paused ? 1 : 0; }
    bool paused() const { return state_.paused != 0; }
    void setSoundOn(bool on) { state_.soundOn = on ? 1 : 0; }
    bool soundOn() const { return state_.soundOn != 0; }
    // What the module's sounds play, from now on, mixed in simulated time.
    void recordAudio();
    bool writeAudio(const std::string& path, std::string& error) const;

    // Token variables.
    void setToken(int id, double value);
    void setTokenInt(int id, std::int32_t value);
    double token(int id) const;
    std::uint64_t tokenLookups = 0;
    std::vector<int> lookedUpTokens;  // ids in order, while recordLookups is set
    bool recordLookups = false;
    bool failTokenLookups = false;

    // Aircraft variables by id and index (value in the unit asked for).
    void setAircraftVar(int id, int index, double value);
    double aircraftVar(int id, int index) const;
    std::int32_t unitId(const std::string& name);

    // Named panel variables shared with the gauges.
    void setNamed(const std::string& name, double value);
    double named(const std::string& name) const;
    bool hasNamed(const std::string& name) const;
    void* namedPointer(const std::string& name) const;

    // Key events: every event, from the module or injected, is logged and
    // handed to every registered handler.
    void sendKeyEvent(std::uint32_t event, std::uint32_t value);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyEvents;
    // How the simulator itself reacts to an event (set by the systems' owners).
    std::function<void(std::uint32_t, std::uint32_t)> onKeyEvent;
    // The simulator's own handling of one event (its switches, host/SimSwitches);
    // runs before onKeyEvent and the module's handlers.
    void addKeyReaction(std::uint32_t event, std::function<void(Simulator&, std::uint32_t value)> reaction);

    // Makes the module's random generator repeatable: every seeding uses this
    // seed from now on, whatever the module seeds it with.
    void setRandomSeed(std::uint32_t seed);

    // Calculator code: results from a settable table.
    void setCalculatorResult(const std::string& code, double real, std::int32_t integer = 0,
                             const std::string& text = "");

    // Simulator services by name: the GPS module "FS9GPS" and nothing else by
    // default; a null service is absent.
    void setSimInterface(const std::string& name, void* service);
    // The GPS module's flight plan; setGpsPresent(false) takes the module away.
    GpsPlan gps;
    void setGpsPresent(bool present);
    // Modules the simulator reports as present.
    std::set<std::string> knownModules;
    // Panel windows open.
    std::set<std::uint32_t> openWindows;

    // Saved flights.
    bool saveFlight(const std::string& path, std::string& error);
    bool loadFlight(const std::string& path, std::string& error);

    // Joysticks.
    void setJoystick(std::uint32_t id, std::uint32_t x, std::uint32_t y);
    void setJoystickAbsent(std::uint32_t id);

    // FSUIPC far end.
    bool fsuipcPresent = true;
    void setFsuipcPresent(bool present);
    std::uint32_t fsuipcVersion = 0x39990000;
    std::map<std::uint32_t, std::uint8_t> fsuipcOffsets;
    std::uint64_t fsuipcWrites = 0;

    // Windows: the main window, a floating and a docked panel window, a
    // dialog and a window of another program. The GUI-thread information
    // tells which has the focus.
    static constexpr platform::os::WindowHandle MAIN_WINDOW = 1;
    static constexpr platform::os::WindowHandle FLOAT_WINDOW = 2;
    static constexpr platform::os::WindowHandle CHILD_WINDOW = 3;
    static constexpr platform::os::WindowHandle DIALOG_WINDOW = 4;
    static constexpr platform::os::WindowHandle OTHER_WINDOW = 5;
    // A modal dialog opens over the main window and takes the focus.
    void openDialog();
    void closeDialog();
    bool dialogOpen = false;
    // Resources of the simulator's executable, by name and type.
    void addResource(const std::string& name, const std::string& type, std::vector<std::uint8_t> data);

    // The keyboard: each key message goes through the module's hook, when
    // one is installed, and reaches the simulator unless the hook keeps it.
    // flags in the Windows layout (bit 29 Alt held, bit 31 key up).
    std::intptr_t keyMessage(std::uint32_t virtualKey, std::uint32_t flags);
    // Presses and releases a key with its modifiers held; true when the hook
    // kept the key-down from the simulator.
    bool pressKey(std::uint32_t virtualKey, bool shift = false, bool ctrl = false, bool alt = false);
    // Key messages that reached the simulator: virtual key, down.
    std::vector<std::pair<std::uint32_t, bool>> keysReceived;

    bool mainWindowExists = true;
    platform::os::ThreadId uiThread = 4242;
    platform::os::KeyboardHookProc hookProc = nullptr;
    platform::os::ThreadId hookThread = 0;
    platform::os::GuiThreadInfo guiInfo;
    std::uint32_t wallClockMs = 0;

    SimAircraftData aircraftData{};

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

    // platform::os::JoystickSource
    bool read(std::uint32_t id, platform::os::JoyInfoEx& info) override;

    // platform::fsuipc::Server
    void read(std::uint32_t offset, std::uint32_t size, void* dest) override;
    void write(std::uint32_t offset, std::uint32_t size, const void* src) override;

    // Entry points of the simulator's tables (C function pointers reach the
    // current simulator through these).
    struct Tables;

private:
    friend struct Tables;

    struct TokenEntry {
        std::int32_t type = TOKEN_TYPE_REAL;
        double real = 0;
        std::int32_t integer = 0;
    };
    struct NamedEntry {
        double value = 0;
        void* pointer = nullptr;
    };
    struct CalcResult {
        double real = 0;
        std::int32_t integer = 0;
        std::string text;
    };
    struct Timer {
        std::uint32_t id;
        std::uint32_t period;
        platform::os::TimerProc proc;
    };

    void fillTables();
    void notify(std::uint32_t code, std::uint32_t event, void* data);
    void advanceFrame(double seconds);
    void setWallTime(double seconds);

    ModuleHandle module_;
    int attachCount_ = 0;
    double simTime_ = 0;
    double nextFrameAt_ = 0;
    double nextTimerAt_ = 0.05;
    double wallTime_ = 0;
    std::map<int, TokenEntry> tokens_;
    std::map<std::pair<int, int>, double> aircraftVars_;
    std::map<std::string, std::int32_t> units_;
    std::vector<std::string> namedNames_;  // registered by the module
    std::vector<std::string> namedIds_;    // looked up by id
    std::map<std::string, NamedEntry> named_;
    std::vector<std::pair<KeyEventHandler, void*>> keyHandlers_;
    std::multimap<std::uint32_t, std::function<void(Simulator&, std::uint32_t)>> keyReactions_;
    std::map<std::string, CalcResult> calc_;
    std::map<std::string, void*> interfaces_;
    std::vector<std::pair<std::uint32_t, NotificationCallback>> notifications_;
    std::vector<Timer> timers_;
    std::uint32_t nextTimerId_ = 1;
    std::string calcText_;
    std::vector<std::unique_ptr<FlightDocument>> flights_;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> resources_;
    platform::os::JoyInfoEx joysticks_[platform::os::JOYSTICK_COUNT]{};
    bool joystickPresent_[platform::os::JOYSTICK_COUNT]{};

    SimStateBlock state_{};
    PanelServices panels_{};
    SimCoreServices core_{};
    FlightFileServices flightFiles_{};
    AircraftDataServices aircraftDataServices_{};
    JoystickGate joystickGate_{};
    SimQueryService query14_{};
    SimQueryService query1C_{};
    std::uint8_t unusedTables_[6][64]{};
};

}  // namespace host
