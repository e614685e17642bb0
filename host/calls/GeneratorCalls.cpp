/*
 * Exposes the two engine-driven generators as "generator1" and "generator2", both built from one
 * shared three-operation list. Each finder goes through the electric system and yields null when
 * that system is absent, so a call made before the system exists is reported as missing.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IElectric.h"
#include "systems/IGenerator.h"

namespace host {

namespace {

// Returns a fresh vector; each generator table copies it once into its static.
std::vector<Operation> generatorOperations() {
    return {
        OPERATION(IGenerator, getLoad),
        OPERATION(IGenerator, getDriveTemperature),
        OPERATION(IGenerator, getTemperatureRise),
    };
}

}  // namespace

// The two engine-driven generators, one interface each.
const InterfaceTable& generator1Calls() {
    static const InterfaceTable table = {
        "generator1",
        [](IAircraft* root) -> void* {
            // Guarded like the battery finder: with no electric system there is no generator, and
            // the finder returns null.
            IElectric* e = root->getElectric();
            return e ? e->getGenerator1() : nullptr;
        },
        generatorOperations(),
    };
    return table;
}

const InterfaceTable& generator2Calls() {
    static const InterfaceTable table = {
        "generator2",
        [](IAircraft* root) -> void* {
            IElectric* e = root->getElectric();
            return e ? e->getGenerator2() : nullptr;
        },
        generatorOperations(),
    };
    return table;
}

}  // namespace host
