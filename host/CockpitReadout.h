#pragma once

#include <cstddef>
#include <cstdint>

#include "host/world/FlightTrace.h"

class IEicasDau;

namespace host {

class Simulator;

constexpr int kCautionChannels = 12;  // IEicasDau's annunciator channels, 0 to 11

// A bit per lit annunciator channel.
std::uint32_t litAnnunciators(IEicasDau& dau);

// Reads what the trace shows of the cockpit: the module's autopilot modes,
// CMD and FD, the master caution and its annunciators, the CDU's EXEC and
// MSG lights and screen, and the key events the simulator has seen.
class CockpitReadout {
public:
    void read(Simulator& sim, CockpitRow& row);

private:
    std::size_t hashed_ = 0;            // key events folded into the hash so far
    std::uint64_t keyHash_ = 14695981039346656037ull;
};

}  // namespace host
