/*
 * Maps the unit names the module passes, and the aircraft variable ids it reads, onto dimensions,
 * so a caller can check that a unit suits a variable. unitIdByName turns a name into an index into
 * UNITS, and unitById gives that entry back. variableDimension finds a variable's dimension in a
 * table built at compile time, and unitMeasures compares the two. Unlisted variables and
 * out-of-range ids have Dimension::NONE, which accepts any unit.
 */
#include "host/Units.h"

#include <strings.h>

#include <array>
#include <iterator>
#include <utility>

namespace host {

namespace {

// The unit names the module passes, with their plural and singular forms.
// Fuel is weighed: a gallon is 6.7 lb.
constexpr Unit UNITS[] = {
    {"number", Dimension::NUMBER, 1},
    {"feet", Dimension::LENGTH, 1},
    {"foot", Dimension::LENGTH, 1},
    {"meter", Dimension::LENGTH, 1 / 0.3048},
    {"meters", Dimension::LENGTH, 1 / 0.3048},
    {"nautical mile", Dimension::LENGTH, 1852 / 0.3048},
    {"nautical miles", Dimension::LENGTH, 1852 / 0.3048},
    {"knot", Dimension::SPEED, 1},
    {"knots", Dimension::SPEED, 1},
    {"mach", Dimension::MACH, 1},
    {"celsius", Dimension::TEMPERATURE, 1},
    {"degree", Dimension::ANGLE, 1},
    {"degrees", Dimension::ANGLE, 1},
    {"radian", Dimension::ANGLE, 57.29577951308232},
    {"radians", Dimension::ANGLE, 57.29577951308232},
    {"degree per second", Dimension::TURN_RATE, 1},
    {"degrees per second", Dimension::TURN_RATE, 1},
    {"mbar", Dimension::PRESSURE, 1},
    {"millibars", Dimension::PRESSURE, 1},
    {"psi", Dimension::PRESSURE, 68.94757293168},
    {"inhg", Dimension::PRESSURE, 33.8638866667},
    {"lbs", Dimension::WEIGHT, 1},
    {"pound", Dimension::WEIGHT, 1},
    {"pounds", Dimension::WEIGHT, 1},
    {"gallon", Dimension::WEIGHT, 6.7},
    {"gallons", Dimension::WEIGHT, 6.7},
    {"pph", Dimension::FUEL_FLOW, 1},
    {"pounds per hour", Dimension::FUEL_FLOW, 1},
    {"percent", Dimension::PERCENT, 1},
    {"g force", Dimension::LOAD_FACTOR, 1},
    {"enum", Dimension::NUMBER, 1},
    {"bool", Dimension::NUMBER, 1},
    {"flags", Dimension::NUMBER, 1},
    {"frequency bcd32", Dimension::NUMBER, 1},
    {"frequency adf bcd32", Dimension::NUMBER, 1},
    {"bco16", Dimension::NUMBER, 1},
};

// The aircraft variables the module reads, by what they measure.
constexpr std::pair<std::int32_t, Dimension> VARIABLES[] = {
    {23, Dimension::SPEED},         // ground speed
    {24, Dimension::SPEED},         // true airspeed
    {25, Dimension::SPEED},         // indicated airspeed
    {29, Dimension::MACH},
    {52, Dimension::ANGLE},         // pitch
    {53, Dimension::ANGLE},         // bank
    {57, Dimension::LENGTH},        // altitude
    {68, Dimension::TURN_RATE},
    {156, Dimension::ANGLE},        // angle of attack
    {158, Dimension::PERCENT},
    {172, Dimension::PERCENT},      // exits
    {175, Dimension::WEIGHT},       // gross weight
    {246, Dimension::TEMPERATURE},  // oil temperature
    {247, Dimension::PRESSURE},     // oil pressure
    {248, Dimension::PERCENT},      // oil quantity
    {250, Dimension::PERCENT},      // hydraulic reservoir
    {275, Dimension::TEMPERATURE},  // EGT
    {311, Dimension::PERCENT},      // N1
    {312, Dimension::PERCENT},      // N2
    {313, Dimension::PERCENT},
    {318, Dimension::TEMPERATURE},
    {320, Dimension::WEIGHT},
    {325, Dimension::FUEL_FLOW},
    {348, Dimension::PERCENT},      // tank levels
    {357, Dimension::PERCENT},
    {367, Dimension::PERCENT},
    {447, Dimension::TEMPERATURE},  // outside air
    {455, Dimension::PRESSURE},     // static pressure
    {456, Dimension::PRESSURE},
    {457, Dimension::TEMPERATURE},
    {486, Dimension::ANGLE},        // ADF bearing
    {500, Dimension::ANGLE},
    {501, Dimension::ANGLE},        // radial
    {503, Dimension::ANGLE},
    {504, Dimension::ANGLE},
    {510, Dimension::ANGLE},        // NAV course
    {511, Dimension::LENGTH},       // DME distance
    {512, Dimension::SPEED},        // DME speed
    {542, Dimension::LOAD_FACTOR},
    {583, Dimension::LENGTH},       // GPS altitude
    {591, Dimension::ANGLE},        // magnetic track
    {592, Dimension::ANGLE},        // true track
};

}  // namespace

// Linear, case-insensitive search: "Meters" gives 4, "feet" gives 1, and an unknown name gives -1.
// The id is the table index, so reordering UNITS changes which id each name gets.
std::int32_t unitIdByName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(UNITS); ++i)
        if (::strcasecmp(UNITS[i].name, name.c_str()) == 0) return i == 0 ? 0 : std::int32_t(i);
    return -1;
}

const Unit* unitById(std::int32_t id) {
    // Any id outside the table, -1 included, gives null. An entry's factor is how many of its
    // dimension's base unit make one of its own. It is 1 for feet, knots, degrees, millibars and
    // pounds; a meter is 1/0.3048 ≈ 3.281 feet.
    return id >= 0 && std::size_t(id) < std::size(UNITS) ? &UNITS[id] : nullptr;
}

// Requires strictly increasing ids, checked at compile time, so each id appears once and the last
// entry holds the largest.
constexpr bool sortedById() {
    for (std::size_t i = 1; i < std::size(VARIABLES); ++i)
        if (VARIABLES[i - 1].first >= VARIABLES[i].first) return false;
    return true;
}
static_assert(sortedById(), "the variable table is kept in id order, each id once");

// The table by id, for the ids below the last one's: the module reads its
// variables hundreds of times a tick.
constexpr std::size_t DIMENSION_IDS = std::size_t(std::end(VARIABLES)[-1].first) + 1;
// Sized by the last id plus one (592 + 1 = 593 entries). Unlisted ids keep the value-initialised
// Dimension, which the static_assert below pins to NONE.
constexpr std::array<Dimension, DIMENSION_IDS> dimensionsById() {
    std::array<Dimension, DIMENSION_IDS> byId{};
    for (const auto& [id, dimension] : VARIABLES) byId[std::size_t(id)] = dimension;
    return byId;
}
constexpr std::array<Dimension, DIMENSION_IDS> DIMENSIONS_BY_ID = dimensionsById();
static_assert(Dimension{} == Dimension::NONE);

// Negative ids and ids past 592 give NONE without reading the table; any other id is a single
// index.
Dimension variableDimension(std::int32_t variable) {
    return variable >= 0 && std::size_t(variable) < DIMENSION_IDS ? DIMENSIONS_BY_ID[std::size_t(variable)]
                                                                  : Dimension::NONE;
}

const char* dimensionName(Dimension dimension) {
    switch (dimension) {
        case Dimension::NONE: return "anything";
        case Dimension::LENGTH: return "a length";
        case Dimension::SPEED: return "a speed";
        case Dimension::MACH: return "a Mach number";
        case Dimension::TEMPERATURE: return "a temperature";
        case Dimension::ANGLE: return "an angle";
        case Dimension::TURN_RATE: return "a turn rate";
        case Dimension::PRESSURE: return "a pressure";
        case Dimension::WEIGHT: return "a weight";
        case Dimension::FUEL_FLOW: return "a fuel flow";
        case Dimension::PERCENT: return "a percentage";
        case Dimension::LOAD_FACTOR: return "a load factor";
        case Dimension::NUMBER: return "a number";
    }
    // Reached only by a value outside the named enumerators, which gets the same phrase as NONE.
    return "anything";
}

bool unitMeasures(const Unit& unit, Dimension dimension) {
    // A unit passes when its raw() holds, when the variable has no listed dimension, or when the
    // dimensions match. For example, "meters" passes for variable 57 (LENGTH), while "knots"
    // passes for it only if raw() holds.
    return unit.raw() || dimension == Dimension::NONE || unit.dimension == dimension;
}

}  // namespace host
