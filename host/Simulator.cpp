#include "host/Simulator.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/SimSwitches.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"
#include "platform/sound/Mixer.h"

namespace host {

namespace {
Simulator* g_current = nullptr;
Simulator& sim() {
    if (!g_current) throw std::runtime_error("no simulator");
    return *g_current;
}
constexpr platform::os::WindowHandle kMainWindow = Simulator::MAIN_WINDOW;
constexpr std::uint32_t KEY_ALT = 1u << 29;
constexpr std::uint32_t KEY_WAS_DOWN = 1u << 30;
constexpr std::uint32_t KEY_UP = 1u << 31;
constexpr std::uint32_t VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18;

std::string upper(const std::string& s) {
    std::string u;
    for (char c : s) u += char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}
}  // namespace

// The simulator's tables hold plain function pointers; these reach the
// current simulator.
struct Simulator::Tables {
    static int isWindowOpen(std::uint32_t id) { return sim().openWindows.count(id) ? 1 : 0; }
    static void registerNamedVariable(void* value, std::int32_t, const char* name) {
        if (!name) return;
        Simulator& s = sim();
        s.named_[name].pointer = value;
        s.namedNames_.push_back(name);
    }
    static void unregisterNamedVariables() {
        Simulator& s = sim();
        for (const std::string& n : s.namedNames_) s.named_.erase(n);
        s.namedNames_.clear();
    }
    static void findNamedVariable(TokenVar* record, const char* name) {
        if (!record || !name) return;
        // Only a registered variable is found, and the finder obtains the
        // pointer its owner registered; the gauges' value variables are not.
        auto it = sim().named_.find(name);
        record->var = it == sim().named_.end() ? nullptr : it->second.pointer;
    }
    static void lookupToken(TokenVar* record) {
        Simulator& s = sim();
        if (s.failTokenLookups) throw std::runtime_error("token lookup failed");
        if (!record) return;
        ++s.tokenLookups;
        if (s.recordLookups) s.lookedUpTokens.push_back(record->id);
        TokenEntry& e = s.tokens_[record->id];
        record->var = &e;
        record->type = e.type;
        if (e.type == TOKEN_TYPE_REAL)
            record->value.real = e.real;
        else
            record->value.integer = e.integer;
    }
    static std::int32_t getNamedVariableId(const char* name) {
        Simulator& s = sim();
        std::string n = name ? name : "";
        for (size_t i = 0; i < s.namedIds_.size(); ++i)
            if (s.namedIds_[i] == n) return std::int32_t(i + 1);
        s.namedIds_.push_back(n);
        s.named_[n];
        return std::int32_t(s.namedIds_.size());
    }
    static double getNamedVariableValue(std::int32_t id) {
        Simulator& s = sim();
        if (id < 1 || size_t(id) > s.namedIds_.size()) return 0;
        return s.named(s.namedIds_[size_t(id) - 1]);
    }
    static void setNamedVariableValue(std::int32_t id, double value) {
        Simulator& s = sim();
        if (id < 1 || size_t(id) > s.namedIds_.size()) return;
        s.setNamed(s.namedIds_[size_t(id) - 1], value);
    }
    static bool executeCalculatorCode(const char* code, double* real, std::int32_t* integer, const char** text) {
        Simulator& s = sim();
        auto it = code ? s.calc_.find(code) : s.calc_.end();
        if (it == s.calc_.end()) return false;
        if (real) *real = it->second.real;
        if (integer) *integer = it->second.integer;
        if (text) {
            s.calcText_ = it->second.text;
            *text = s.calcText_.c_str();
        }
        return true;
    }
    static std::int32_t getUnitId(const char* name) { return sim().unitId(name ? name : ""); }
    static double readAircraftVariable(std::int32_t variable, std::int32_t, std::int32_t index) {
        return sim().aircraftVar(variable, index);
    }
    static void* getSimInterface(const char* name) {
        Simulator& s = sim();
        auto it = name ? s.interfaces_.find(name) : s.interfaces_.end();
        return it == s.interfaces_.end() ? nullptr : it->second;
    }
    static void triggerKeyEvent(std::uint32_t event, std::uint32_t value) { sim().sendKeyEvent(event, value); }
    static void registerKeyEventHandler(KeyEventHandler handler, void* user) {
        sim().keyHandlers_.emplace_back(handler, user);
    }
    static void unregisterKeyEventHandler(KeyEventHandler handler, void* user) {
        auto& v = sim().keyHandlers_;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->first == handler && it->second == user) {
                v.erase(it);
                return;
            }
    }
    static void registerNotification(std::uint32_t code, NotificationCallback cb) {
        sim().notifications_.emplace_back(code, cb);
    }
    static void unregisterNotification(std::uint32_t code, NotificationCallback cb) {
        auto& v = sim().notifications_;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->first == code && it->second == cb) {
                v.erase(it);
                return;
            }
    }
    static void queryModuleFile(std::uint32_t* result, const char* path, std::int32_t) {
        if (!result) return;
        *result = 0;
        if (!path) return;
        for (const std::string& m : sim().knownModules)
            if (::strcasecmp(m.c_str(), path) == 0) *result = 1;
    }
    static void readSection(const char* section, FlightFileKey* keys, std::uint32_t, FlightFileContext* context) {
        FlightDocument* doc = FlightDocument::from(context);
        if (!doc || !keys) return;
        for (FlightFileKey* k = keys; k->name; ++k) doc->readKey(section, *k);
    }
    static void writeSection(const char* section, FlightFileKey* keys, std::uint32_t, FlightFileContext* context) {
        FlightDocument* doc = FlightDocument::from(context);
        if (!doc || !keys) return;
        for (FlightFileKey* k = keys; k->name; ++k) doc->writeKey(section, *k);
    }
    static void readKey(const char* section, FlightFileKey* key, std::uint32_t, FlightFileContext* context) {
        FlightDocument* doc = FlightDocument::from(context);
        if (doc && key) doc->readKey(section, *key);
    }
    static void writeKey(const char* section, FlightFileKey* key, std::uint32_t, FlightFileContext* context) {
        FlightDocument* doc = FlightDocument::from(context);
        if (doc && key) doc->writeKey(section, *key);
    }
    static SimAircraftData* userAircraft() { return &sim().aircraftData; }
    static void radioService() {}
    static int joystickInputEnabled() { return 1; }
    static void* query() { return nullptr; }
};

Simulator::Simulator(const std::string& root) {
    g_current = this;
    platform::os::setSimulatorRoot(root);
    platform::os::setHost(this);
    platform::os::setJoystickSource(this);
    platform::fsuipc::setServer(this);
    state_.soundOn = 1;
    platform::sound::Mixer::instance().reset();
    guiInfo.active = kMainWindow;
    guiInfo.focus = kMainWindow;
    nextFrameAt_ = 1.0 / frameRate;
    tokens_[SIM_TICK_TOKEN].type = TOKEN_TYPE_REAL;
    tokens_[SIM_TIME_TOKEN].type = TOKEN_TYPE_REAL;
    setGpsPresent(true);
    fillTables();
    platform::os::unpinRandomSeed();
    addSimulatorSwitches(*this);
}

Simulator::~Simulator() {
    // The module's library belongs to whoever loaded it.
    while (attachCount_ > 0) detach();
    // The tables die with the simulator: leave the module no pointers to them.
    if (module_.imports)
        for (ImportEntry* e = module_.imports; e->moduleId != 0; ++e) e->table = nullptr;
    if (g_current == this) {
        g_current = nullptr;
        platform::os::setHost(nullptr);
        platform::os::setJoystickSource(nullptr);
        platform::fsuipc::setServer(nullptr);
        platform::os::unpinRandomSeed();
    }
}

Simulator* Simulator::current() { return g_current; }

void Simulator::fillTables() {
    panels_.isWindowOpen = &Tables::isWindowOpen;
    panels_.registerNamedVariable = &Tables::registerNamedVariable;
    panels_.unregisterNamedVariables = &Tables::unregisterNamedVariables;
    panels_.findNamedVariable = &Tables::findNamedVariable;
    panels_.lookupToken = &Tables::lookupToken;
    panels_.getNamedVariableId = &Tables::getNamedVariableId;
    panels_.getNamedVariableValue = &Tables::getNamedVariableValue;
    panels_.setNamedVariableValue = &Tables::setNamedVariableValue;
    panels_.executeCalculatorCode = &Tables::executeCalculatorCode;
    panels_.getUnitId = &Tables::getUnitId;
    panels_.readAircraftVariable = &Tables::readAircraftVariable;
    panels_.getSimInterface = &Tables::getSimInterface;
    panels_.triggerKeyEvent = &Tables::triggerKeyEvent;
    panels_.registerKeyEventHandler = &Tables::registerKeyEventHandler;
    panels_.unregisterKeyEventHandler = &Tables::unregisterKeyEventHandler;
    core_.registerNotification = &Tables::registerNotification;
    core_.unregisterNotification = &Tables::unregisterNotification;
    core_.queryModuleFile = &Tables::queryModuleFile;
    flightFiles_.readSection = &Tables::readSection;
    flightFiles_.writeSection = &Tables::writeSection;
    flightFiles_.readKey = &Tables::readKey;
    flightFiles_.writeKey = &Tables::writeKey;
    aircraftDataServices_.userAircraft = &Tables::userAircraft;
    aircraftDataServices_.radioService = &Tables::radioService;
    joystickGate_.inputEnabled = &Tables::joystickInputEnabled;
    query14_.query = &Tables::query;
    query1C_.query = &Tables::query;
}

void Simulator::attach(const ModuleHandle& module) {
    if (!module.linkage || !module.imports) throw std::runtime_error("no module to attach");
    if (module_.linkage && module_.linkage != module.linkage) throw std::runtime_error("another module is attached");
    module_ = module;
    int unused = 0;
    for (ImportEntry* e = module.imports; e->moduleId != 0; ++e) {
        switch (e->moduleId) {
            case PANELS_MODULE: e->table = &panels_; break;
            case SIM_CORE_MODULE: e->table = &core_; break;
            case SIM_STATE_MODULE: e->table = &state_; break;
            case FLIGHT_FILE_MODULE: e->table = &flightFiles_; break;
            case AIRCRAFT_DATA_MODULE: e->table = &aircraftDataServices_; break;
            case JOYSTICK_GATE_MODULE: e->table = &joystickGate_; break;
            case 0x14: e->table = &query14_; break;
            case 0x1C: e->table = &query1C_; break;
            default: e->table = unusedTables_[unused++ % 6]; break;
        }
    }
    ++attachCount_;
    module.linkage->moduleInit();
}

void Simulator::detach() {
    if (attachCount_ <= 0 || !module_.linkage) return;
    --attachCount_;
    module_.linkage->moduleDeinit();
}

IAircraft* Simulator::aircraft() const {
    return module_.linkage && module_.linkage->getAircraft ? module_.linkage->getAircraft() : nullptr;
}

void Simulator::notify(std::uint32_t code, std::uint32_t event, void* data) {
    auto copy = notifications_;
    for (const auto& n : copy)
        if (n.first == code) n.second(event, data);
}

void Simulator::start() { notify(NOTIFY_SIM_STARTED, 0, nullptr); }

void Simulator::advanceFrame(double seconds) {
    if (!paused()) simTime_ += seconds;
    setToken(SIM_TIME_TOKEN, simTime_);
    setToken(SIM_TICK_TOKEN, token(SIM_TICK_TOKEN) + 1);
}

void Simulator::fireTimer() {
    auto copy = timers_;
    for (const Timer& t : copy) t.proc(0, 0x113, t.id, wallClockMs);
}

void Simulator::setWallTime(double seconds) {
    // Sound plays in the host's time, which goes on while the simulator is paused.
    if (seconds > wallTime_) platform::sound::Mixer::instance().advance(seconds - wallTime_);
    wallTime_ = seconds;
    wallClockMs = std::uint32_t(std::llround(wallTime_ * 1000.0));
}

void Simulator::frame(double seconds) {
    advanceFrame(seconds);
    setWallTime(wallTime_ + seconds);
    fireTimer();
}

void Simulator::runFor(double seconds) {
    const double end = wallTime_ + seconds;
    const double framePeriod = 1.0 / frameRate;
    if (nextFrameAt_ < wallTime_) nextFrameAt_ = wallTime_ + framePeriod;
    if (nextTimerAt_ < wallTime_) nextTimerAt_ = wallTime_ + 0.05;
    while (true) {
        double next = std::min(nextFrameAt_, nextTimerAt_);
        if (next > end + 1e-9) break;
        setWallTime(next);
        if (nextFrameAt_ <= next) {
            advanceFrame(framePeriod);
            nextFrameAt_ += framePeriod;
        }
        if (nextTimerAt_ <= next) {
            fireTimer();
            nextTimerAt_ += 0.05;
        }
    }
    setWallTime(end);
}

void Simulator::setToken(int id, double value) {
    TokenEntry& e = tokens_[id];
    if (e.type == TOKEN_TYPE_REAL)
        e.real = value;
    else
        e.integer = TokenVar::tokenInteger(value);
}

void Simulator::setTokenInt(int id, std::int32_t value) {
    TokenEntry& e = tokens_[id];
    e.type = TOKEN_TYPE_INT;
    e.integer = value;
}

double Simulator::token(int id) const {
    auto it = tokens_.find(id);
    if (it == tokens_.end()) return 0;
    return it->second.type == TOKEN_TYPE_REAL ? it->second.real : double(it->second.integer);
}

void Simulator::setAircraftVar(int id, int index, double value) { aircraftVars_[{id, index}] = value; }

double Simulator::aircraftVar(int id, int index) const {
    auto it = aircraftVars_.find({id, index});
    return it == aircraftVars_.end() ? 0.0 : it->second;
}

std::int32_t Simulator::unitId(const std::string& name) {
    std::string key;
    for (char c : name) key += char(std::tolower(static_cast<unsigned char>(c)));
    auto it = units_.find(key);
    if (it != units_.end()) return it->second;
    std::int32_t id = std::int32_t(units_.size() + 1);
    units_[key] = id;
    return id;
}

void Simulator::setNamed(const std::string& name, double value) { named_[name].value = value; }

double Simulator::named(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? 0.0 : it->second.value;
}

bool Simulator::hasNamed(const std::string& name) const { return named_.count(name) != 0; }

void* Simulator::namedPointer(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second.pointer;
}

void Simulator::addKeyReaction(std::uint32_t event, std::function<void(Simulator&, std::uint32_t)> reaction) {
    keyReactions_.emplace(event, std::move(reaction));
}

void Simulator::setRandomSeed(std::uint32_t seed) { platform::os::pinRandomSeed(seed); }

void Simulator::sendKeyEvent(std::uint32_t event, std::uint32_t value) {
    keyEvents.emplace_back(event, value);
    auto reactions = keyReactions_.equal_range(event);
    for (auto it = reactions.first; it != reactions.second; ++it) it->second(*this, value);
    if (onKeyEvent) onKeyEvent(event, value);
    auto copy = keyHandlers_;
    for (const auto& h : copy) h.first(std::int32_t(event), value, h.second);
}

void Simulator::setCalculatorResult(const std::string& code, double real, std::int32_t integer,
                                    const std::string& text) {
    calc_[code] = CalcResult{real, integer, text};
}

void Simulator::setSimInterface(const std::string& name, void* service) { interfaces_[name] = service; }

void Simulator::setGpsPresent(bool present) {
    setSimInterface("FS9GPS", present ? static_cast<SimGpsModule*>(&gps) : nullptr);
}

bool Simulator::saveFlight(const std::string& path, std::string& error) {
    auto doc = std::make_unique<FlightDocument>();
    FlightFileContext context;
    doc->bind(context);
    notify(NOTIFY_FLIGHT_FILE, FLIGHT_FILE_SAVING, &context);
    bool ok = doc->save(path, error);
    flights_.push_back(std::move(doc));
    return ok;
}

bool Simulator::loadFlight(const std::string& path, std::string& error) {
    auto doc = std::make_unique<FlightDocument>();
    if (!doc->load(path, error)) return false;
    FlightFileContext context;
    doc->bind(context);
    // The module keeps a copy of the context and reads it at its first tick,
    // so the document stays alive with the simulator.
    flights_.push_back(std::move(doc));
    notify(NOTIFY_FLIGHT_FILE, FLIGHT_FILE_LOADED, &context);
    return true;
}

void Simulator::setJoystick(std::uint32_t id, std::uint32_t x, std::uint32_t y) {
    if (id >= platform::os::JOYSTICK_COUNT) return;
    joystickPresent_[id] = true;
    joysticks_[id].x = x;
    joysticks_[id].y = y;
}

void Simulator::setJoystickAbsent(std::uint32_t id) {
    if (id < platform::os::JOYSTICK_COUNT) joystickPresent_[id] = false;
}

bool Simulator::read(std::uint32_t id, platform::os::JoyInfoEx& info) {
    if (id >= platform::os::JOYSTICK_COUNT || !joystickPresent_[id]) return false;
    std::uint32_t size = info.size, flags = info.flags;
    info = joysticks_[id];
    info.size = size;
    info.flags = flags;
    return true;
}

void Simulator::setFsuipcPresent(bool present) {
    fsuipcPresent = present;
    platform::fsuipc::setServer(present ? this : nullptr);
}

void Simulator::read(std::uint32_t offset, std::uint32_t size, void* dest) {
    auto* out = static_cast<std::uint8_t*>(dest);
    for (std::uint32_t i = 0; i < size; ++i) {
        std::uint32_t at = offset + i;
        if (at >= 0x3304 && at < 0x3308) {
            out[i] = std::uint8_t(fsuipcVersion >> (8 * (at - 0x3304)));
            continue;
        }
        auto it = fsuipcOffsets.find(at);
        out[i] = it == fsuipcOffsets.end() ? 0 : it->second;
    }
}

void Simulator::write(std::uint32_t offset, std::uint32_t size, const void* src) {
    ++fsuipcWrites;
    const auto* in = static_cast<const std::uint8_t*>(src);
    for (std::uint32_t i = 0; i < size; ++i) fsuipcOffsets[offset + i] = in[i];
}

platform::os::WindowHandle Simulator::findWindow(const char* className) {
    if (mainWindowExists && className && std::strcmp(className, "FS98MAIN") == 0) return kMainWindow;
    return 0;
}

platform::os::ThreadId Simulator::windowThread(platform::os::WindowHandle window) {
    return window == kMainWindow ? uiThread : 0;
}

std::uint32_t Simulator::setTimer(std::uint32_t periodMs, platform::os::TimerProc proc) {
    if (!proc) return 0;
    std::uint32_t id = nextTimerId_++;
    timers_.push_back(Timer{id, periodMs, proc});
    return id;
}

void Simulator::killTimer(std::uint32_t timerId) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->id == timerId) {
            timers_.erase(it);
            return;
        }
}

platform::os::HookHandle Simulator::installKeyboardHook(platform::os::KeyboardHookProc proc,
                                                        platform::os::ThreadId thread) {
    hookProc = proc;
    hookThread = thread;
    return proc ? 77 : 0;
}

bool Simulator::removeKeyboardHook(platform::os::HookHandle hook) {
    if (hook != 77 || !hookProc) return false;
    hookProc = nullptr;
    hookThread = 0;
    return true;
}

std::intptr_t Simulator::callNextHook(platform::os::HookHandle, int, std::uintptr_t, std::intptr_t) { return 0; }

bool Simulator::guiThreadInfo(platform::os::ThreadId, platform::os::GuiThreadInfo& info) {
    info = guiInfo;
    return true;
}

platform::os::WindowHandle Simulator::lastActivePopup(platform::os::WindowHandle window) {
    return window == kMainWindow && dialogOpen ? DIALOG_WINDOW : window;
}

std::uint32_t Simulator::windowClassName(platform::os::WindowHandle window, char* buffer, std::uint32_t size) {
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
    std::uint32_t n = std::uint32_t(std::min<std::size_t>(std::strlen(name), size - 1));
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    return n;
}

void Simulator::openDialog() {
    dialogOpen = true;
    guiInfo.active = DIALOG_WINDOW;
    guiInfo.focus = DIALOG_WINDOW;
}

void Simulator::closeDialog() {
    dialogOpen = false;
    guiInfo.active = kMainWindow;
    guiInfo.focus = kMainWindow;
}

void Simulator::addResource(const std::string& name, const std::string& type, std::vector<std::uint8_t> data) {
    resources_[{upper(name), upper(type)}] = std::move(data);
}

bool Simulator::executableResource(const char* name, const char* type, std::vector<std::uint8_t>& data) {
    auto it = resources_.find({upper(name), upper(type)});
    if (it == resources_.end()) return false;
    data = it->second;
    return true;
}

std::intptr_t Simulator::keyMessage(std::uint32_t virtualKey, std::uint32_t flags) {
    std::intptr_t kept = 0;
    if (hookProc) kept = hookProc(0, virtualKey, std::intptr_t(flags));
    if (kept == 0) keysReceived.emplace_back(virtualKey, (flags & KEY_UP) == 0);
    return kept;
}

bool Simulator::pressKey(std::uint32_t virtualKey, bool shift, bool ctrl, bool alt) {
    const std::uint32_t down = 1, up = 1 | KEY_WAS_DOWN | KEY_UP;
    const std::uint32_t altFlag = alt ? KEY_ALT : 0;
    if (shift) keyMessage(VK_SHIFT, down | altFlag);
    if (ctrl) keyMessage(VK_CONTROL, down | altFlag);
    if (alt) keyMessage(VK_MENU, down | KEY_ALT);
    bool kept = keyMessage(virtualKey, down | altFlag) != 0;
    keyMessage(virtualKey, up | altFlag);
    if (alt) keyMessage(VK_MENU, up);
    if (ctrl) keyMessage(VK_CONTROL, up);
    if (shift) keyMessage(VK_SHIFT, up);
    return kept;
}

void Simulator::recordAudio() { platform::sound::Mixer::instance().startRecording(); }

bool Simulator::writeAudio(const std::string& path, std::string& error) const {
    return platform::sound::Mixer::instance().writeRecording(path, error);
}

}  // namespace host
