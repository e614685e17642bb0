#include "host/SimSwitches.h"

#include <cstdint>

#include "host/Simulator.h"

namespace host {

namespace {

struct ToggledSwitch {
    int token;
    std::uint32_t toggleEvent;
};

// Off at start: the master battery, the avionics master, the navigation,
// beacon, taxi and logo lights and the wing anti-ice.
constexpr ToggledSwitch kToggledSwitches[] = {
    {364, 66241}, {740, 66293}, {619, 66379}, {368, 66239}, {369, 66240}, {620, 66376}, {905, 66337},
};

struct OnOffSwitch {
    int token;
    std::uint32_t onEvent;
    std::uint32_t offEvent;
};

// Off at start: the panel lighting, the strobes, the landing lights and the pitot heat.
constexpr OnOffSwitch kOnOffSwitches[] = {
    {10, 66056, 66057},
    {11, 66052, 66053},
    {14, 66059, 66060},
    {13, 66072, 66073},
};

}  // namespace

void addSimulatorSwitches(Simulator& sim) {
    Variables& variables = sim.variables();
    for (const ToggledSwitch& s : kToggledSwitches) {
        variables.setTokenInt(s.token, 0);
        const int token = s.token;
        sim.keyEvents().addReaction(s.toggleEvent, [&variables, token](std::uint32_t) {
            variables.setTokenInt(token, variables.token(token) == 0);
        });
    }
    for (const OnOffSwitch& s : kOnOffSwitches) {
        variables.setTokenInt(s.token, 0);
        const int token = s.token;
        sim.keyEvents().addReaction(s.onEvent, [&variables, token](std::uint32_t) { variables.setTokenInt(token, 1); });
        sim.keyEvents().addReaction(s.offEvent, [&variables, token](std::uint32_t) { variables.setTokenInt(token, 0); });
    }
}

}  // namespace host
