#pragma once

#include <cstdint>

namespace host {

// One side's receivers: the frequency words and what the panel set on them.
struct RadioSide {
    std::uint32_t comActive = 0x01180000;   // 118.000
    std::uint32_t comStandby = 0x01180000;
    std::uint32_t navActive = 0x01080000;   // 108.00
    std::uint32_t navStandby = 0x01080000;
    std::uint32_t adf = 0x02000000;         // 200.0 kHz
    int course = 0;                         // OBS, degrees magnetic
    bool navIdent = false;                  // ident sounds heard
    bool dmeIdent = false;
    bool adfIdent = false;
};

// The simulator's radio stack, tuned by the set, swap and course events.
class RadioStack {
public:
    RadioSide side[2];
    std::uint32_t transponder = 0x1200;

    // Carries out a radio event; false when the event is not one.
    bool keyEvent(std::uint32_t event, std::uint32_t value);
};

}  // namespace host
