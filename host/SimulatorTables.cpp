/*
 * Connects the module's import tables to the simulator. Each static member of Simulator::Tables is
 * a plain function that finds the current simulator and hands the call to the store that keeps
 * that state: variables, key events, desktop, notifications, world or binding. fillTables writes
 * their addresses into the table structs. No entry holds a simulator pointer of its own, so a call
 * reaches whichever simulator Simulator::current() names when it is made. Two entries build their
 * answers here: positions are packed as floats, and weather comes from a record kept in the
 * simulator and rewritten on each call.
 */
#include <strings.h>

#include <cstring>
#include <stdexcept>

#include "host/Simulator.h"

namespace host {

namespace {

// Every table entry goes through this. With no current simulator it throws std::runtime_error
// rather than using a null pointer.
Simulator& sim() {
    Simulator* s = Simulator::current();
    if (!s) throw std::runtime_error("no simulator");
    return *s;
}

}  // namespace

// The module calls the simulator through tables of plain function pointers;
// each entry hands its call to the store that keeps that state.
struct Simulator::Tables {
    static int isWindowOpen(std::uint32_t id) { return sim().desktop_.panelWindows.count(id) ? 1 : 0; }
    // The middle argument is ignored, and a null name registers nothing.
    static void registerNamedVariable(void* value, std::int32_t, const char* name) {
        if (name) sim().variables_.registerNamed(value, name);
    }
    static void unregisterNamedVariables() { sim().variables_.unregisterNamed(); }
    // A null record or name leaves the record as it was, so its var keeps its earlier value.
    static void findNamedVariable(TokenVar* record, const char* name) {
        if (record && name) record->var = sim().variables_.findNamed(name);
    }
    static void lookupToken(TokenVar* record) { sim().variables_.lookupToken(record); }
    // A null name is looked up as the empty string.
    static std::int32_t getNamedVariableId(const char* name) { return sim().variables_.namedId(name ? name : ""); }
    static double getNamedVariableValue(std::int32_t id) { return sim().variables_.namedValue(id); }
    static void setNamedVariableValue(std::int32_t id, double value) { sim().variables_.setNamedValue(id, value); }
    // When the variables store does not take the code, the date store answers it at the current
    // simulated time. That path is given only real and integer, never text.
    static bool executeCalculatorCode(const char* code, double* real, std::int32_t* integer, const char** text) {
        // A result set by hand answers before the simulator's own date.
        if (sim().variables_.calculate(code, real, integer, text)) return true;
        return sim().date_.calculate(code, sim().simTime_, real, integer);
    }
    static std::int32_t getUnitId(const char* name) { return sim().variables_.unitId(name ? name : ""); }
    static double readAircraftVariable(std::int32_t variable, std::int32_t unit, std::int32_t index) {
        return sim().variables_.readAircraftVar(variable, unit, index);
    }
    static void* getSimInterface(const char* name) { return name ? sim().variables_.simInterface(name) : nullptr; }
    static void triggerKeyEvent(std::uint32_t event, std::uint32_t value) { sim().keyEvents_.send(event, value); }
    static void registerKeyEventHandler(KeyEventHandler handler, void* user) {
        sim().keyEvents_.registerHandler(handler, user);
    }
    static void unregisterKeyEventHandler(KeyEventHandler handler, void* user) {
        sim().keyEvents_.unregisterHandler(handler, user);
    }
    // Appended without a check, so registering the same code and callback twice gives two entries;
    // unregisterNotification removes one per call.
    static void registerNotification(std::uint32_t code, NotificationCallback cb) {
        sim().notifications_.emplace_back(code, cb);
    }
    static void unregisterNotification(std::uint32_t code, NotificationCallback cb) {
        auto& v = sim().notifications_;
        // Only the first matching pair is erased; a pair not registered is ignored.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->first == code && it->second == cb) {
                v.erase(it);
                return;
            }
    }
    // Answers 0 unless path equals one of the variables store's knownModules, compared without
    // regard to case. A null path gives 0, and a null result pointer is left unwritten.
    static void queryModuleFile(std::uint32_t* result, const char* path, std::int32_t) {
        if (!result) return;
        *result = 0;
        if (!path) return;
        for (const std::string& m : sim().variables_.knownModules)
            if (::strcasecmp(m.c_str(), path) == 0) *result = 1;
    }
    static SimAircraftData* userAircraft() { return &sim().world_.data(); }
    static SimValueSetter* valueSetter() { return sim().binding_.valueSetter(); }
    static int joystickInputEnabled() { return 1; }
    // The position form is ours: the point's three values as floats.
    static void toPosition(const SimPointQuery* point, SimPosition* position) {
        // Latitude, longitude and altitude are narrowed to float, and the fourth float is 0. The
        // static_assert ties the form's size to these four floats, so every byte is set.
        if (!point || !position) return;
        const float values[4] = {float(point->latitude), float(point->longitude), float(point->altitude), 0.0f};
        static_assert(sizeof values == sizeof position->bytes);
        std::memcpy(position->bytes, values, sizeof values);
    }
    // The world's air is the same everywhere at one altitude.
    static const SimWeatherRecord* weatherAt(const SimPosition* position, std::int32_t size) {
        Simulator& s = sim();
        // Gives no record when the position is missing, when size is not that of SimPosition, or
        // when the answer is set to None.
        if (!position || size != std::int32_t(sizeof(SimPosition)) || s.weatherAnswer_ == WeatherAnswer::None)
            return nullptr;
        float values[4];
        std::memcpy(values, position->bytes, sizeof values);
        // Reads the altitude float that toPosition stored and scales it by 3.28084 (metres to
        // feet) before asking the atmosphere: 1000 gives 3280.84. Latitude and longitude are not
        // read.
        s.weatherLayer_.temperature = float(s.world_.atmosphere.at(values[2] * 3.28084).temperature);
        // The record is a member reused by every call, so a pointer from an earlier call sees this
        // call's temperature. NoLayer leaves the layer pointer null.
        s.weatherRecord_.layer = s.weatherAnswer_ == WeatherAnswer::Layer ? &s.weatherLayer_ : nullptr;
        return &s.weatherRecord_;
    }
};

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
    // The flight-file table is filled by FlightFiles::fill, not from Tables.
    FlightFiles::fill(flightFileTable_);
    aircraftDataServices_.userAircraft = &Tables::userAircraft;
    aircraftDataServices_.valueSetter = &Tables::valueSetter;
    joystickGate_.inputEnabled = &Tables::joystickInputEnabled;
    positions_.toPosition = &Tables::toPosition;
    weather_.weatherAt = &Tables::weatherAt;
}

}  // namespace host
