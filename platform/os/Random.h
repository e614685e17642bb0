#pragma once

#include <cstdint>

// The C library's random generator as the module uses it (seed once, 15-bit
// results), kept in the platform layer so that the host can make runs
// repeatable. The sequence is the one the Windows C library produces.
namespace platform::os {

constexpr int RANDOM_MAX = 32767;

void seedRandom(std::uint32_t seed);
// 0 to RANDOM_MAX.
int random();
// A whole number from 0 to most, both included (most >= 0).
int randomUpTo(int most);

// While pinned, every seedRandom uses this seed instead of its argument: the
// host pins it for repeatable runs.
void pinRandomSeed(std::uint32_t seed);
void unpinRandomSeed();

}  // namespace platform::os
