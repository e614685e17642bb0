/*
 * Holds one leg's predicted time, fuel used, fuel remaining and distance as a fixed 16-byte block
 * that is saved whole. add sums every field of another record into this one, fuelRemaining
 * included. The asserts pin the saved offsets.
 */
#pragma once

#include <cstddef>

// A leg's prediction; saved whole ("%s.tfd").
struct TfdRecord {
    float time = 0.0f;  // seconds
    float fuelUsed = 0.0f;
    float fuelRemaining = 0.0f;
    float distance = 0.0f;  // NM

    void add(const TfdRecord& other) {
        time += other.time;
        fuelUsed += other.fuelUsed;
        fuelRemaining += other.fuelRemaining;
        distance += other.distance;
    }

    bool operator==(const TfdRecord&) const = default;
};
static_assert(sizeof(TfdRecord) == 16, "prediction block size");
static_assert(offsetof(TfdRecord, fuelUsed) == 4, "prediction block layout");
static_assert(offsetof(TfdRecord, fuelRemaining) == 8, "prediction block layout");
static_assert(offsetof(TfdRecord, distance) == 12, "prediction block layout");
