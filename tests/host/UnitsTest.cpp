/*
 * Checks how host::Variables handles units for aircraft variables. A value written in one unit is
 * stored in the variable's base unit and reads back in any unit that measures the same quantity,
 * with unit names matched in any case. The table-driven test covers conversions and round trips.
 * The other tests cover storage by id and index, and errors for unknown or unfitting units: the
 * host side throws, while the module side logs once and reads 0. They also cover the module's
 * AircraftVar reading in the unit it was initialised with, and the Scenario commands that take a
 * unit.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "host/Scenario.h"
#include "host/Variables.h"
#include "module/AircraftVar.h"
#include "tests/support/TestBed.h"

namespace {

// A value set in one unit reads back in the variable's base unit and in
// another unit; the names are the ones the module passes, any case.
struct Conversion {
    int variable;
    const char* unit;
    double value;
    double base;  // in the variable's base unit
    const char* other;
    double inOther;
};

// Worked rows: 12.5 nautical miles is 12.5 × 6076.115 = 75951.44 ft in base and 12.5 × 1852 =
// 23150 m. 120000 lb reads as 17910.45 gallons and 100 gallons as 670 lb, so the mass and volume
// rows go through 6.7 lb a gallon. 14.6959488 psi is 1013.25 mbar.
const Conversion CONVERSIONS[] = {
    {57, "feet", 1000, 1000, "METER", 304.8},
    {57, "FeEt", 6076.115, 6076.115, "nautical miles", 1.0},
    {583, "METER", 100, 328.0839895, "feet", 328.0839895},
    {511, "nautical miles", 12.5, 75951.44357, "meters", 23150},
    {23, "KNOTS", 250, 250, "knots", 250},
    {29, "MACH", 0.78, 0.78, "mach", 0.78},
    {447, "CELSIUS", -56.5, -56.5, "celsius", -56.5},
    {52, "radians", 1.5707963267948966, 90, "DEGREE", 90},
    {592, "DEGREES", 270, 270, "radians", 4.71238898038469},
    {68, "degree per second", 3, 3, "degrees per second", 3},
    {455, "PSI", 14.6959488, 1013.25, "mbar", 1013.25},
    {456, "inHg", 29.92, 1013.2074, "MBAR", 1013.2074},
    {175, "LBS", 120000, 120000, "gallons", 17910.447761},
    {320, "gallons", 100, 670, "POUND", 670},
    {325, "PPH", 2400, 2400, "pph", 2400},
    {311, "PERCENT", 21, 21, "percent", 21},
    {542, "G Force", 1.2, 1.2, "g force", 1.2},
    {476, "Frequency BCD32", 0x11800, 0x11800, "number", 0x11800},
    {479, "Bco16", 0x1200, 0x1200, "bool", 0x1200},
    {572, "BOOL", 1, 1, "number", 1},
    {57, "number", 2500, 2500, "feet", 2500},  // a raw unit passes the base value
    {9999, "METER", 7, 7, "feet", 7},          // a variable the table lacks keeps what it is given
};

}  // namespace

TEST(Units, ValuesConvertOnWriteAndReadAndRoundTrip) {
    host::HostLog log;
    host::Variables v(log);
    for (const Conversion& c : CONVERSIONS) {
        v.setAircraftVar(c.variable, 1, c.value, c.unit);
        // The tolerance scales with the base value: a base of 75951.44 allows about 0.076, while
        // values under 1 keep an absolute 1e-6.
        const double tolerance = 1e-6 * std::max(1.0, std::fabs(c.base));
        EXPECT_NEAR(v.aircraftVar(c.variable, 1), c.base, tolerance) << c.variable << " in " << c.unit;
        EXPECT_NEAR(v.aircraftVar(c.variable, 1, c.other), c.inOther, tolerance) << c.variable << " in " << c.other;
        // Reading in the unit that was written must give back the written value, so each
        // conversion has to invert within the tolerance.
        EXPECT_NEAR(v.aircraftVar(c.variable, 1, c.unit), c.value, tolerance) << c.variable << " back in " << c.unit;
    }
    // No row may log anything, including the unknown variable 9999 and the raw 'number' unit.
    EXPECT_TRUE(log.lines().empty());
}

// The module's ids and indexes are kept in a table of their own, any other
// a scenario sets apart: each keeps its value, and one nothing set reads 0.
TEST(Units, AnyIdAndIndexKeepsItsValueApart) {
    host::HostLog log;
    host::Variables v(log);
    // The pairs include negative ids and indexes, 1024 and an id far above it, and indexes 7 and 8
    // beside 0. Each pair gets its own value i + 1, so any two that shared storage would be
    // caught.
    const int cases[][2] = {{57, 0}, {57, 7}, {57, 8}, {1023, 3}, {1024, 0}, {-5, 1}, {57, -1}, {700000, 40}};
    for (std::size_t i = 0; i < std::size(cases); ++i) v.setAircraftVar(cases[i][0], cases[i][1], double(i + 1));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(v.aircraftVar(cases[i][0], cases[i][1]), double(i + 1)) << cases[i][0] << " " << cases[i][1];
        EXPECT_TRUE(v.knowsAircraftVar(cases[i][0])) << cases[i][0];
    }
    // An index never set reads 0 even when another index of the same id holds a value.
    // knowsAircraftVar is true only for ids that something wrote.
    EXPECT_EQ(v.aircraftVar(57, 6), 0.0);
    EXPECT_EQ(v.aircraftVar(1024, 1), 0.0);
    EXPECT_FALSE(v.knowsAircraftVar(58));
    EXPECT_FALSE(v.knowsAircraftVar(1025));
}

TEST(Units, AUnitThatDoesNotExistOrCannotMeasureIsAnError) {
    host::HostLog log;
    host::Variables v(log);
    // Host-side calls throw invalid_argument both for an unknown unit and for a known unit of the
    // wrong quantity: a length for the temperature 447, percent for 57.
    EXPECT_THROW(v.setAircraftVar(57, 0, 1, "furlongs"), std::invalid_argument);
    EXPECT_THROW(v.aircraftVar(447, 0, "feet"), std::invalid_argument);
    EXPECT_THROW(v.aircraftVar(57, 0, "percent"), std::invalid_argument);

    // The module's side: the error goes to the host's log (once), the read gives 0.
    v.setAircraftVar(447, 0, 15, "celsius");
    EXPECT_EQ(v.unitId("furlongs"), -1);
    EXPECT_TRUE(log.contains("unknown unit 'furlongs'"));
    // The -1 that unitId returned for the unknown unit reads as 0.
    EXPECT_EQ(v.readAircraftVar(447, -1, 0), 0.0);
    const std::int32_t feet = v.unitId("FEET");
    EXPECT_EQ(v.readAircraftVar(447, feet, 0), 0.0);
    EXPECT_EQ(v.readAircraftVar(447, feet, 0), 0.0);
    EXPECT_TRUE(log.contains("aircraft variable 447 (a temperature) read in 'feet'"));
    // Three lines in all: the repeated read in feet adds none.
    EXPECT_EQ(log.lines().size(), 3u) << "each wrong read is logged once";
    // The stored 15 °C is intact and reads back once the unit fits, with its name matched
    // regardless of case.
    EXPECT_EQ(v.readAircraftVar(447, v.unitId("Celsius"), 0), 15.0);
}

TEST(Units, TheModuleReadsInTheUnitItAskedFor) {
    TestBed bed;
    AircraftVar altitude{}, altitudeMetres{}, pressure{};
    altitude.init(57, "feet", 0);
    altitudeMetres.init(583, "METER", 0);
    pressure.init(455, "PSI", 0);
    bed.sim().variables().setAircraftVar(57, 0, 10000, "feet");
    bed.sim().variables().setAircraftVar(583, 0, 10000, "feet");
    bed.sim().variables().setAircraftVar(455, 0, 1013.25, "mbar");
    EXPECT_DOUBLE_EQ(altitude.read(), 10000);
    // 10000 ft written for 583 is read in the METER the module chose: 10000 × 0.3048 = 3048.
    // 1013.25 mbar read in PSI gives 14.6959.
    EXPECT_NEAR(altitudeMetres.read(), 3048, 1e-9);
    EXPECT_NEAR(pressure.read(), 14.6959, 1e-4);
}

TEST(Units, ScenarioSetsAndExpectsInAUnit) {
    TestBed bed;
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    // 1000 m is 3280.84 ft and 1000 / 1852 ≈ 0.54 nautical miles. An expect with no unit compares
    // in the base unit, so 29.92 inHg is checked as 1013.2.
    std::istringstream in(
        "set avar 57 0 1000 METER\n"
        "expect avar 57 0 3280.84 0.01 feet\n"
        "expect avar 57 0 0.54 0.001 nautical miles\n"
        "expect avar 57 0 1000 0.001 meter\n"
        "set avar 456 0 29.92 inHg\n"
        "expect avar 456 0 1013.2 0.01\n"
        "print avar 57 0 feet\n");
    std::string error;
    ASSERT_TRUE(scenario.run(in, error)) << error;
    EXPECT_EQ(scenario.failures(), 0) << out.str();
    EXPECT_NE(out.str().find("avar 57 0 = 3280.84 feet"), std::string::npos) << out.str();

    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"set avar 57 0 1 furlongs\n", "line 1: unknown unit 'furlongs'"},
             {"expect avar 447 0 1 0.1 feet\n", "line 1: unit 'feet' cannot measure aircraft variable 447"},
             {"print avar 57 0 parsecs\n", "line 1: unknown unit 'parsecs'"},
         }) {
        host::Scenario bad(bed.sim(), out);
        std::istringstream badIn(text);
        EXPECT_FALSE(bad.run(badIn, error)) << text;
        // rfind at position 0 checks that the error starts with the message, line number included.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}
