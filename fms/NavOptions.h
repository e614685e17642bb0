#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// NAV STATUS and NAV OPTIONS: the numbers saved as one block ("%s.data").
struct NavOptionsRecord {
    std::int32_t page = 1;  // NAV STATUS 1, NAV OPTIONS 2
    std::int32_t pageCount = 2;
    std::uint8_t dmeUpdate = 1;
    std::uint8_t vorUpdate = 1;
    std::uint8_t padding10[2] = {};

    bool operator==(const NavOptionsRecord&) const = default;
};
static_assert(sizeof(NavOptionsRecord) == 12);
static_assert(offsetof(NavOptionsRecord, dmeUpdate) == 8);
static_assert(offsetof(NavOptionsRecord, vorUpdate) == 9);

// The radio-updating switches and the stations the pilot inhibited.
struct NavOptions : NavOptionsRecord {
    std::string inhDme1;
    std::string inhDme2;
    std::string inhVor1;
    std::string inhVor2;

    void reset() { *this = NavOptions(); }
};
