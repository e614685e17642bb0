/*
 * Checks the random source: seeding gives the C library's sequence, a pinned seed replaces any
 * seed later passed to seedRandom until it is unpinned, and one seed given to the test bed always
 * yields the same drawn electrical values.
 */
#include <gtest/gtest.h>

#include "platform/os/Random.h"
#include "systems/Electric.h"
#include "tests/support/TestBed.h"

TEST(Random, GivesTheCLibrarySequenceForASeed) {
    // Unpinned first, so that a pin left by another test cannot override seed 1.
    platform::os::unpinRandomSeed();
    platform::os::seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(platform::os::random(), value);
    platform::os::seedRandom(1);
    // The first draw after seed 1 is 41, and the bound 40 reduces it modulo 41 (the bound plus
    // one), giving 0.
    EXPECT_EQ(platform::os::randomUpTo(40), 41 % 41);
    EXPECT_EQ(platform::os::randomUpTo(0), 0);
}

TEST(Random, APinnedSeedOverridesTheModulesOwn) {
    platform::os::pinRandomSeed(7);
    platform::os::seedRandom(1234);
    const int first = platform::os::random();
    platform::os::seedRandom(99);
    EXPECT_EQ(platform::os::random(), first);
    platform::os::unpinRandomSeed();
    platform::os::seedRandom(99);
    EXPECT_NE(platform::os::random(), first);
}

TEST(Random, TheSameSeedBuildsTheSameAircraft) {
    // Each call builds and runs its own aircraft, so the two runs share nothing but the seed.
    auto inverter = [](std::uint32_t seed) {
        TestBed bed;
        bed.randomSeed(seed).start().runFor(0.2);
        const Electric& e = *bed.aircraft()->electric();
        return std::make_pair(e.inverterFrequency, e.tr1.nominalVoltage);
    };
    EXPECT_EQ(inverter(5), inverter(5));
    EXPECT_NE(inverter(5), inverter(6));
}
