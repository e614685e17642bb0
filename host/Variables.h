#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/HostLog.h"
#include "platform/sim/SimTypes.h"

namespace host {

// The simulator's variables as the module reads and sets them: token
// variables, aircraft variables (each kept in the base unit of what it
// measures, host/Units), named panel variables, calculator-code results, the
// services it hands out by name and the modules it reports as present.
class Variables {
public:
    explicit Variables(HostLog& log);

    // Token variables.
    void setToken(int id, double value);
    void setTokenInt(int id, std::int32_t value);
    // A token that holds text (the module reads a pointer to it).
    void setTokenText(int id, const std::string& text);
    double token(int id) const;
    // The text of a text token; null for any other token.
    const char* tokenText(int id) const;
    // The module's look-up: the record points at the simulator's entry.
    void lookupToken(TokenVar* record);
    std::uint64_t tokenLookups = 0;
    std::vector<int> lookedUpTokens;  // ids in order, while recordLookups is set
    bool recordLookups = false;
    bool failTokenLookups = false;  // a look-up throws, as a broken simulator might

    // Aircraft variables by id and index, in the named unit (the variable's
    // base unit when none is named). A unit that cannot measure the variable,
    // or that does not exist, throws std::invalid_argument.
    void setAircraftVar(int id, int index, double value, const std::string& unit = "");
    double aircraftVar(int id, int index, const std::string& unit = "") const;
    // Whether any index of the variable holds a value (the world's, the
    // module's or a scenario's).
    bool knowsAircraftVar(int id) const;
    // The module's side: a unit looked up by name, and a read in it. An
    // unknown or unfitting unit is an error in the host's log, and reads 0.
    std::int32_t unitId(const std::string& name);
    double readAircraftVar(std::int32_t id, std::int32_t unit, std::int32_t index);

    // Named panel variables shared with the gauges.
    void setNamed(const std::string& name, double value);
    double named(const std::string& name) const;
    bool hasNamed(const std::string& name) const;
    void* namedPointer(const std::string& name) const;
    void registerNamed(void* value, const std::string& name);
    void unregisterNamed();  // every one the module registered
    // A variable another gauge of the panel offers, or takes away; the
    // module's unregistering leaves it.
    void offerNamed(void* value, const std::string& name);
    void withdrawNamed(const std::string& name);
    // Only a registered variable is found, and the finder obtains the pointer
    // its owner registered; null for any other name.
    void* findNamed(const std::string& name) const;
    std::int32_t namedId(const std::string& name);
    double namedValue(std::int32_t id) const;
    void setNamedValue(std::int32_t id, double value);
    // Every named variable by name with the value the simulator keeps for
    // it (what the module set by id, or a scenario by name).
    std::vector<std::pair<std::string, double>> namedValues() const;

    // Calculator code: results from a settable table.
    void setCalculatorResult(const std::string& code, double real, std::int32_t integer = 0,
                             const std::string& text = "");
    bool calculate(const char* code, double* real, std::int32_t* integer, const char** text);

    // Simulator services by name (none by default), and the modules the
    // simulator reports as present.
    void setSimInterface(const std::string& name, void* service);
    void* simInterface(const std::string& name) const;
    std::set<std::string> knownModules;

    // One token's entry, for a writer that sets it every frame: entries
    // stay where they are, so the pointer keeps.
    struct TokenEntry {
        std::int32_t type = TOKEN_TYPE_REAL;
        double real = 0;
        std::int32_t integer = 0;
        std::string text;

        void set(double value) {
            if (type == TOKEN_TYPE_REAL)
                real = value;
            else
                integer = TokenVar::tokenInteger(value);
        }
    };
    TokenEntry* tokenEntry(int id) { return &entry(id); }
    // An aircraft variable's value in its base unit, likewise.
    double* aircraftVarSlot(int id, int index);

private:
    struct NamedEntry {
        double value = 0;
        void* pointer = nullptr;
    };
    struct CalcResult {
        double real = 0;
        std::int32_t integer = 0;
        std::string text;
    };

    HostLog& log_;
    // The module's token ids index an array: it looks up 429 of them every
    // tick. Others (a scenario may set any id) are kept aside.
    static constexpr int DIRECT_TOKENS = 1024;
    TokenEntry& entry(int id);
    const TokenEntry* find(int id) const;
    std::vector<TokenEntry> directTokens_ = std::vector<TokenEntry>(DIRECT_TOKENS);
    std::map<int, TokenEntry> otherTokens_;
    // Aircraft variables in base units. The module reads hundreds of them
    // every tick: the ids and indexes it uses index an array, others (a
    // scenario may set any) are kept aside. Entries stay where they are.
    static constexpr int DIRECT_VAR_IDS = 1024;
    static constexpr int DIRECT_VAR_INDEXES = 8;
    double* aircraftVarEntry(int id, int index);
    const double* findAircraftVar(int id, int index) const;
    std::vector<double> directVars_ = std::vector<double>(DIRECT_VAR_IDS * DIRECT_VAR_INDEXES);
    std::unordered_map<std::int64_t, double> otherVars_;
    std::set<int> aircraftVarIds_;  // every id given an entry
    std::set<std::pair<std::int32_t, std::int32_t>> reportedUnits_;  // (variable, unit) logged once
    std::vector<std::string> namedNames_;  // registered by the module
    std::vector<std::string> namedIds_;    // looked up by id
    std::map<std::string, NamedEntry> named_;
    std::map<std::string, CalcResult, std::less<>> calc_;  // found by a C string without a copy
    std::string calcText_;
    std::map<std::string, void*> interfaces_;
};

}  // namespace host
