#pragma once

#include <cstddef>
#include <cstdint>

// The simulator's record of a gauge's picture, as far as the module reads it:
// the sixth 32-bit word is the size of the pixel buffer in bytes and the
// seventh the address of its 16-bit pixels. A word cannot hold an address on
// a 64-bit machine, so here the address has the native width.
struct GaugeImage {
    std::uint32_t header[5];     // the simulator's own words, not read by the module
    std::uint32_t sizeInBytes;   // of the pixel buffer
    std::uint16_t* pixels;       // 16-bit pixels, top bit opaque
};
static_assert(offsetof(GaugeImage, sizeInBytes) == 5 * 4, "image record layout");
static_assert(offsetof(GaugeImage, pixels) % alignof(std::uint16_t*) == 0, "image record layout");
