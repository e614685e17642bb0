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
    Variables& variables = sim.variables();
    for (const ToggledSwitch& s : kSwitches) {
        variables.setTokenInt(s.token, 0);
        const int token = s.token;
        sim.keyEvents().addReaction(s.toggleEvent, [&variables, token](std::uint32_t) {
            variables.setTokenInt(token, variables.token(token) == 0);
        });
    }
}

}  // namespace host
