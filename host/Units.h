#pragma once

#include <cstdint>
#include <string>

namespace host {

// What an aircraft variable measures. The simulator keeps each variable in
// the base unit of its dimension and converts on every read and write.
enum class Dimension {
    NONE,         // not in the table: kept as given, whatever the unit
    LENGTH,       // feet
    SPEED,        // knots
    MACH,         // Mach number
    TEMPERATURE,  // degrees Celsius
    ANGLE,        // degrees
    TURN_RATE,    // degrees per second
    PRESSURE,     // millibars
    WEIGHT,       // pounds
    FUEL_FLOW,    // pounds per hour
    PERCENT,      // percent
    LOAD_FACTOR,  // g
    NUMBER,       // counts, positions, flags, frequencies: only the raw units
};

// One unit the module may name: its dimension and how many base units one of
// it is. A raw unit ("number", "bool", "Frequency BCD32", ...) passes the
// stored value of any variable unchanged.
struct Unit {
    const char* name;
    Dimension dimension;
    double base;  // base units per unit
    bool raw() const { return dimension == Dimension::NUMBER; }
};

// The unit's id for the module (1 and up), matched without regard to case;
// -1 for a name no unit has. Id 0 is the raw unit.
std::int32_t unitIdByName(const std::string& name);
// The unit of an id; null for an unknown id.
const Unit* unitById(std::int32_t id);
// The dimension of aircraft variable id (NONE for one the table lacks).
Dimension variableDimension(std::int32_t variable);
const char* dimensionName(Dimension dimension);

// Whether the unit may measure the variable: a raw unit measures anything, a
// variable the table lacks takes any unit as it is.
bool unitMeasures(const Unit& unit, Dimension dimension);

}  // namespace host
