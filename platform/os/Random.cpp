/*
 * One global state drives a linear congruential generator; seedRandom sets it (to the pinned seed
 * while pinned), and random steps it and returns bits 16 to 30.
 */
#include "platform/os/Random.h"

namespace platform::os {

namespace {
std::uint32_t g_state = 1;
bool g_pinned = false;
std::uint32_t g_pinnedSeed = 0;
}  // namespace

void seedRandom(std::uint32_t seed) { g_state = g_pinned ? g_pinnedSeed : seed; }

int random() {
    g_state = g_state * 214013u + 2531011u;
    return int((g_state >> 16) & 0x7FFF);
}

// A most of zero or below returns 0 without stepping the state.
int randomUpTo(int most) { return most <= 0 ? 0 : random() % (most + 1); }

void pinRandomSeed(std::uint32_t seed) {
    g_pinned = true;
    g_pinnedSeed = seed;
}

void unpinRandomSeed() { g_pinned = false; }

}  // namespace platform::os
