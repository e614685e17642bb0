#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sim/SimTypes.h"

// "busData.%d": what a bus saves, from its reserved value on.
struct PowerBusRecord {
    float reserved = 0;
    float load = 0;  // A, summed every tick
    std::uint8_t powered = 0;
    std::uint8_t poweredLastTick = 0;
    std::uint8_t changed = 0;
    std::uint8_t padding = 0;

    bool operator==(const PowerBusRecord&) const = default;
};
static_assert(sizeof(PowerBusRecord) == 12);
static_assert(offsetof(PowerBusRecord, powered) == 8);

// One of the network's 13 buses. Every system asks whether the bus it hangs on
// is powered; that is the powered flag here.
class PowerBus : public PowerBusRecord {
public:
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);
    // Notes whether the powered state changed this tick.
    virtual void update();

    std::int32_t index = 0;
    std::int32_t unused = 0;
};
