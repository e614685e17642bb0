#include <gtest/gtest.h>

#include <cmath>

#include "host/Simulator.h"
#include "module/Aircraft.h"
#include "tests/support/TestBed.h"

// The module asks the simulator's weather through the position and weather
// tables: the world's wind anywhere, the temperature of the world's air at
// the altitude asked, and nothing where the simulator has no record or the
// record no layer.
TEST(WeatherTables, WindAndTemperatureOfTheWorld) {
    TestBed bed;
    bed.start();
    host::World& w = bed.sim().world();
    w.atmosphere.state.windFrom = 250;
    w.atmosphere.state.windKnots = 35;
    w.atmosphere.state.isaDeviation = 10;
    const Fs9Reader& tables = bed.aircraft()->simTables;
    double direction = -1, speed = -1;
    ASSERT_TRUE(tables.windAt(48.0, 9.0, 3048.0, direction, speed));
    EXPECT_EQ(direction, 250);
    EXPECT_EQ(speed, 35);

    float celsius = 0;
    ASSERT_TRUE(tables.temperatureAt(48.0, 9.0, 3048.0, celsius));  // 10000 ft
    EXPECT_NEAR(celsius, 15.0 - 1.98 * 10.0 + 10.0, 0.3);
    bed.sim().setWeatherAnswer(host::Simulator::WeatherAnswer::NoLayer);
    celsius = 99;
    EXPECT_FALSE(tables.temperatureAt(48.0, 9.0, 3048.0, celsius));
    EXPECT_EQ(celsius, 99);
    bed.sim().setWeatherAnswer(host::Simulator::WeatherAnswer::None);
    EXPECT_FALSE(tables.temperatureAt(48.0, 9.0, 3048.0, celsius));
}
