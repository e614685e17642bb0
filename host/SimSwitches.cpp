#include "host/SimSwitches.h"

#include <cstdint>

#include "host/Simulator.h"

namespace host {

namespace {

struct ToggledSwitch {
    int token;
    std::uint32_t toggleEvent;
};

// The simulator's master battery and avionics master, off at start.
constexpr ToggledSwitch kSwitches[] = {
    {364, 66241},
    {740, 66293},
};

}  // namespace

void addSimulatorSwitches(Simulator& sim) {
    for (const ToggledSwitch& s : kSwitches) {
        sim.setTokenInt(s.token, 0);
        const int token = s.token;
        sim.addKeyReaction(s.toggleEvent,
                           [token](Simulator& sim, std::uint32_t) { sim.setTokenInt(token, sim.token(token) == 0); });
    }
}

}  // namespace host
