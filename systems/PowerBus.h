#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sim/SimTypes.h"

// "busData.%d": what a bus saves, from its reserved value on.
struct PowerBusRecord {
    float reserved;
    float load;
    std::uint8_t powered;
    std::uint8_t poweredLastTick;
    std::uint8_t changed;
    std::uint8_t padding;
};
static_assert(sizeof(PowerBusRecord) == 12);
static_assert(offsetof(PowerBusRecord, powered) == 8);

// One of the network's 13 buses. Every system asks whether the bus it hangs on
// is powered; that is the powered flag here.
class PowerBus {
public:
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);
    // Notes whether the powered state changed this tick.
    virtual void update();

    std::int32_t index = 0;
    float reserved = 0;
    float load = 0;  // A, summed every tick
    bool powered = false;
    bool poweredLastTick = false;
    bool changed = false;
    std::int32_t unused = 0;
};
