/*
 * Exposes ground power as the scenario system "gpu", reached through the electric system. It also
 * explains why power offered by setAvailable may not arrive: groundPowerHeldBack inspects the
 * simulated world and names the first condition it finds that holds ground power back.
 */
#include "host/Simulator.h"
#include "host/calls/CallTable.h"
#include "host/calls/InterfaceCalls.h"
#include "module/IAircraft.h"
#include "systems/IElectric.h"
#include "systems/IGpu.h"

namespace host {

// Ground power.
const InterfaceTable& gpuCalls() {
    static const InterfaceTable table = {
        "gpu",
        [](IAircraft* root) -> void* {
            IElectric* e = root->getElectric();
            return e ? e->getGpu() : nullptr;
        },
        {
            OPERATION(IGpu, isPowerReady),
            OPERATION(IGpu, setAvailable),
            OPERATION(IGpu, clearAvailable),
        },
    };
    return table;
}

// Checks, in this order, the parking brake, each engine's combustion, and whether the aircraft
// stands still on the ground, and returns the first reason that applies. An empty string means no
// reason applies.
std::string groundPowerHeldBack(Simulator& sim) {
    const World& w = sim.world();
    if (!w.controls.state.parkingBrake)
        return "the parking brake is off (event 65752 toggles it; set aircraft parkingbrake 1 sets it before start)";
    // The engines are numbered from 1 in the message, so index 0 reads "engine 1 burns".
    for (int e = 0; e < Engines::kCount; ++e)
        if (w.engines.engine[e].combustion) return "engine " + std::to_string(e + 1) + " burns";
    // A ground speed of 3 or more counts as moving, and so does not standing on the ground.
    if (!w.flight.state.onGround || w.flight.state.groundSpeed >= 3)
        return "the aircraft is not standing on the ground";
    return "";
}

}  // namespace host
