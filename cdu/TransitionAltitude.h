#pragma once

#include <cstdint>

// The transition altitude (ft) the field formatter compares altitudes with:
// above it they show as flight levels. It belongs to the modified performance
// record; this is the one place to read it from there once that record exists.
std::int32_t formatterTransitionAltitude();
