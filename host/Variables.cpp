/*
 * Keeps the simulator's variables for the module and for scenarios: token variables in a
 * 1024-entry array with a map for other ids, aircraft variables stored in base units in an
 * id-by-index array with a hash map for the rest, named panel variables, a calculator-result table
 * and services by name. Reads of anything never set give 0 without creating it, while writes and
 * look-ups create entries. Units are resolved through host/Units on each conversion: the
 * scenario's side throws on a bad unit, while the module's side logs it once per pair and reads 0.
 * A named variable keeps its value and its pointer in one map entry, so setting by name, setting
 * by id and registering a pointer all meet there.
 */
#include "host/Variables.h"

#include <stdexcept>
#include <string_view>

#include "host/Units.h"

namespace host {

namespace {

// Base units per unit for the variable: 1 for a raw unit and for a variable
// the table does not know.
double unitFactor(const Unit& unit, Dimension dimension) {
    // With a raw unit or a variable of dimension NONE the value is stored as given. Otherwise, a
    // unit whose base were 0.5 would turn a set of 10 into a stored 5.
    return unit.raw() || dimension == Dimension::NONE ? 1.0 : unit.base;
}

// The factor that converts values of the variable in the named unit, or an
// error saying why the unit cannot.
double unitFactor(std::int32_t variable, const std::string& name) {
    // unitIdByName gives -1 for an unknown name and unitById gives null for it, so one null check
    // covers a name no unit has.
    const Unit* unit = unitById(unitIdByName(name));
    if (!unit) throw std::invalid_argument("unknown unit '" + name + "'");
    const Dimension dimension = variableDimension(variable);
    // Without this check, a unit of another dimension would pass its own base factor through and
    // store a value in the wrong measure.
    if (!unitMeasures(*unit, dimension))
        throw std::invalid_argument("unit '" + name + "' cannot measure aircraft variable " + std::to_string(variable) +
                                    " (" + dimensionName(dimension) + ")");
    return unitFactor(*unit, dimension);
}

// Both id and index must fall inside the array. A negative index, or one of 8 or more, goes to the
// map even for a small id.
bool direct(int id, int index, int ids, int indexes) { return id >= 0 && id < ids && index >= 0 && index < indexes; }
// The id goes in the high 32 bits and the index, taken as unsigned, in the low 32, so a negative
// index cannot spill sign bits into the id. For example, id 2000 with index 3 gives 2000·2^32 + 3.
std::int64_t otherKey(int id, int index) { return std::int64_t(id) << 32 | std::uint32_t(index); }

}  // namespace

Variables::Variables(HostLog& log) : log_(log) {
    entry(SIM_TICK_TOKEN).type = TOKEN_TYPE_REAL;
    entry(SIM_TIME_TOKEN).type = TOKEN_TYPE_REAL;
}

// Creates a map entry for an id outside 0..1023. std::map nodes never move and the direct vector
// is never resized, so pointers handed out by lookupToken and tokenEntry stay valid.
Variables::TokenEntry& Variables::entry(int id) {
    if (id >= 0 && id < DIRECT_TOKENS) return directTokens_[std::size_t(id)];
    return otherTokens_[id];
}

// Never creates an entry. A direct id always has one (real, 0); any other id never set gives null.
const Variables::TokenEntry* Variables::find(int id) const {
    if (id >= 0 && id < DIRECT_TOKENS) return &directTokens_[std::size_t(id)];
    auto it = otherTokens_.find(id);
    return it == otherTokens_.end() ? nullptr : &it->second;
}

// set keeps the entry's type: an int token takes the value through TokenVar::tokenInteger and a
// real one takes it as is. On a text token only the integer field changes, and that token still
// reads 0.
void Variables::setToken(int id, double value) { entry(id).set(value); }

// The type change is lasting, so later setToken calls on this id also take the integer path.
void Variables::setTokenInt(int id, std::int32_t value) {
    TokenEntry& e = entry(id);
    e.type = TOKEN_TYPE_INT;
    e.integer = value;
}

void Variables::setTokenText(int id, const std::string& text) {
    TokenEntry& e = entry(id);
    e.type = TOKEN_TYPE_TEXT;
    e.text = text;
}

// An unset token reads 0, a text token reads 0, and any type other than real reads its integer.
double Variables::token(int id) const {
    const TokenEntry* e = find(id);
    if (!e) return 0;
    switch (e->type) {
        case TOKEN_TYPE_REAL: return e->real;
        case TOKEN_TYPE_TEXT: return 0;
        default: return double(e->integer);
    }
}

// The pointer is into the entry's string and lasts only until that token's text is set again.
const char* Variables::tokenText(int id) const {
    const TokenEntry* e = find(id);
    return e && e->type == TOKEN_TYPE_TEXT ? e->text.c_str() : nullptr;
}

// The failure flag is tested first, so even a null record throws. A null record is otherwise
// neither counted nor recorded. Only var tracks later writes; value is copied once here.
void Variables::lookupToken(TokenVar* record) {
    if (failTokenLookups) throw std::runtime_error("token lookup failed");
    if (!record) return;
    ++tokenLookups;
    if (recordLookups) lookedUpTokens.push_back(record->id);
    TokenEntry& e = entry(record->id);
    record->var = &e;
    record->type = e.type;
    if (e.type == TOKEN_TYPE_REAL)
        record->value.real = e.real;
    else if (e.type == TOKEN_TYPE_TEXT)
        record->value.text = e.text.c_str();
    else
        record->value.integer = e.integer;
}

// An empty unit means the value is already in base units. unitFactor throws before anything is
// stored, so a bad unit leaves the variable unchanged.
void Variables::setAircraftVar(int id, int index, double value, const std::string& unit) {
    double base = value;
    if (!unit.empty()) base = value * unitFactor(id, unit);
    *aircraftVarSlot(id, index) = base;
}

// Taking the slot marks the id as known even if nothing is ever written to it.
double* Variables::aircraftVarSlot(int id, int index) {
    aircraftVarIds_.insert(id);
    return aircraftVarEntry(id, index);
}

// For example, id 5 with index 2 is direct slot 5·8+2 = 42. unordered_map keeps element addresses
// across rehashing, so map slots keep too.
double* Variables::aircraftVarEntry(int id, int index) {
    if (direct(id, index, DIRECT_VAR_IDS, DIRECT_VAR_INDEXES))
        return &directVars_[std::size_t(id * DIRECT_VAR_INDEXES + index)];
    return &otherVars_[otherKey(id, index)];
}

// Null for a variable nothing set (it reads 0).
const double* Variables::findAircraftVar(int id, int index) const {
    // A direct slot always exists, so an unset direct variable yields its zero slot rather than
    // null.
    if (direct(id, index, DIRECT_VAR_IDS, DIRECT_VAR_INDEXES))
        return &directVars_[std::size_t(id * DIRECT_VAR_INDEXES + index)];
    auto it = otherVars_.find(otherKey(id, index));
    return it == otherVars_.end() ? nullptr : &it->second;
}

// This is the inverse of setAircraftVar: a stored 5 with factor 0.5 reads back 10. An unset
// variable reads 0, but a bad unit still throws.
double Variables::aircraftVar(int id, int index, const std::string& unit) const {
    const double* entry = findAircraftVar(id, index);
    const double base = entry ? *entry : 0.0;
    if (unit.empty()) return base;
    return base / unitFactor(id, unit);
}

bool Variables::knowsAircraftVar(int id) const {
    return aircraftVarIds_.count(id) != 0;
}

// The -1 still goes back to the module; readAircraftVar then finds no unit for it and reads 0.
std::int32_t Variables::unitId(const std::string& name) {
    const std::int32_t id = unitIdByName(name);
    if (id < 0) log_.add("unknown unit '" + name + "'");
    return id;
}

// Unlike aircraftVar this never throws, which suits a read the module makes every tick.
double Variables::readAircraftVar(std::int32_t id, std::int32_t unit, std::int32_t index) {
    const double* entry = findAircraftVar(id, index);
    const double base = entry ? *entry : 0.0;
    const Unit* u = unitById(unit);
    const Dimension dimension = variableDimension(id);
    if (u && unitMeasures(*u, dimension)) return base / unitFactor(*u, dimension);
    // Said once for each variable and unit: the module reads it every tick.
    if (reportedUnits_.insert({id, unit}).second) {
        if (!u)
            log_.add("aircraft variable " + std::to_string(id) + " read in unknown unit " + std::to_string(unit));
        else
            log_.add("aircraft variable " + std::to_string(id) + " (" + dimensionName(dimension) +
                     ") read in '" + u->name + "'");
    }
    // Both an unknown unit and an unfitting one read 0 on every call, but only the first read of
    // each pair is logged.
    return 0.0;
}

void Variables::setNamed(const std::string& name, double value) { named_[name].value = value; }

double Variables::named(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? 0.0 : it->second.value;
}

bool Variables::hasNamed(const std::string& name) const { return named_.count(name) != 0; }

void* Variables::namedPointer(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second.pointer;
}

// namedNames_ lets unregisterNamed find these names again. A name registered twice is listed
// twice, and erasing it a second time does nothing.
void Variables::registerNamed(void* value, const std::string& name) {
    named_[name].pointer = value;
    namedNames_.push_back(name);
}

// Erases whole entries, value and pointer alike.
void Variables::unregisterNamed() {
    for (const std::string& n : namedNames_) named_.erase(n);
    namedNames_.clear();
}

// The name is not added to namedNames_, which is why unregisterNamed leaves it.
void Variables::offerNamed(void* value, const std::string& name) { named_[name].pointer = value; }

// The entry and its value stay; only the pointer goes.
void Variables::withdrawNamed(const std::string& name) {
    auto it = named_.find(name);
    if (it != named_.end()) it->second.pointer = nullptr;
}

void* Variables::findNamed(const std::string& name) const { return namedPointer(name); }

// Ids are 1-based positions found by linear search: the first name gets 1 and the second gets 2,
// and a repeated name gets its first id. named_[name] creates the entry, so namedValues lists it
// at 0 before any set.
std::int32_t Variables::namedId(const std::string& name) {
    for (size_t i = 0; i < namedIds_.size(); ++i)
        if (namedIds_[i] == name) return std::int32_t(i + 1);
    namedIds_.push_back(name);
    named_[name];
    return std::int32_t(namedIds_.size());
}

double Variables::namedValue(std::int32_t id) const {
    // Id 0 and ids past the end read 0; setNamedValue ignores them.
    if (id < 1 || size_t(id) > namedIds_.size()) return 0;
    return named(namedIds_[size_t(id) - 1]);
}

void Variables::setNamedValue(std::int32_t id, double value) {
    if (id < 1 || size_t(id) > namedIds_.size()) return;
    setNamed(namedIds_[size_t(id) - 1], value);
}

// The list comes out sorted by name, since named_ is a std::map.
std::vector<std::pair<std::string, double>> Variables::namedValues() const {
    std::vector<std::pair<std::string, double>> values;
    for (const auto& [name, entry] : named_) values.emplace_back(name, entry.value);
    return values;
}

void Variables::setCalculatorResult(const std::string& code, double real, std::int32_t integer,
                                    const std::string& text) {
    calc_[code] = CalcResult{real, integer, text};
}

bool Variables::calculate(const char* code, double* real, std::int32_t* integer, const char** text) {
    // A null code, or one missing from the table, returns false and leaves every output untouched.
    auto it = code ? calc_.find(std::string_view(code)) : calc_.end();
    if (it == calc_.end()) return false;
    if (real) *real = it->second.real;
    if (integer) *integer = it->second.integer;
    if (text) {
        // The text is copied, so the returned pointer stays valid until the next calculate that
        // asks for text, whatever the table does meanwhile.
        calcText_ = it->second.text;
        *text = calcText_.c_str();
    }
    return true;
}

void Variables::setSimInterface(const std::string& name, void* service) { interfaces_[name] = service; }

void* Variables::simInterface(const std::string& name) const {
    auto it = interfaces_.find(name);
    return it == interfaces_.end() ? nullptr : it->second;
}

}  // namespace host
