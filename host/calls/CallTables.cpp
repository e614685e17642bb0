/*
 * Gathers every system's interface table into the one list that lookup, the calls listing and the
 * call commands walk. Each table comes from a function in its own file, declared here. The list
 * order is both the listing order and the search order, so if a system name appeared twice,
 * findTable would resolve it to the first.
 */
#include "host/calls/CallTable.h"

namespace host {

// Each interface's table lives in its own file beside these; a new one is
// declared here and added to the list.
const InterfaceTable& electricCalls();
const InterfaceTable& batteryCalls();
const InterfaceTable& gpuCalls();
const InterfaceTable& generator1Calls();
const InterfaceTable& generator2Calls();
const InterfaceTable& apuCalls();
const InterfaceTable& eicasDauCalls();
const InterfaceTable& awsCalls();
const InterfaceTable& clockCalls();
const InterfaceTable& mechanisationCalls();
const InterfaceTable& gpsCalls();
const InterfaceTable& irs1Calls();
const InterfaceTable& irs2Calls();
const InterfaceTable& radAltCalls();
const InterfaceTable& gpwsCalls();
const InterfaceTable& calloutsCalls();
const InterfaceTable& wxrCalls();
const InterfaceTable& engine1Calls();
const InterfaceTable& engine2Calls();
const InterfaceTable& hydraulic1Calls();
const InterfaceTable& hydraulic2Calls();
const InterfaceTable& baroCalls();
const InterfaceTable& adcCalls();
const InterfaceTable& fuelCalls();
const InterfaceTable& radioCalls();
const InterfaceTable& radio1Calls();
const InterfaceTable& radio2Calls();
const InterfaceTable& cduCalls();
const InterfaceTable& pfd1Calls();
const InterfaceTable& pfd2Calls();
const InterfaceTable& engCalls();
const InterfaceTable& irsDisplayCalls();
const InterfaceTable& finfoCalls();
const InterfaceTable& ehsi1Calls();
const InterfaceTable& ehsi2Calls();
const InterfaceTable& fmsCalls();
const InterfaceTable& autopilotCalls();
const InterfaceTable& lightsCalls();
const InterfaceTable& pneumaticCalls();
// A table that is declared here but left out of the list below is never found by name and never
// listed.
const InterfaceTable& pressureCalls();

// Built once: the first call runs every table function, which builds that table's static, and
// later calls return the same vector.
const std::vector<const InterfaceTable*>& interfaceTables() {
    // The order here differs from the declarations above (radio follows gpws, fms follows fuel).
    // Only this list decides the listing order and the search order.
    static const std::vector<const InterfaceTable*> all = {
        &electricCalls(),   &batteryCalls(),  &gpuCalls(),        &generator1Calls(), &generator2Calls(),
        &apuCalls(),        &eicasDauCalls(), &awsCalls(),        &clockCalls(),      &mechanisationCalls(),
        &gpsCalls(),        &irs1Calls(),     &irs2Calls(),       &radAltCalls(),     &gpwsCalls(),      &radioCalls(),
        &radio1Calls(),     &radio2Calls(),   &engine1Calls(),    &engine2Calls(),    &hydraulic1Calls(),
        &hydraulic2Calls(), &baroCalls(),     &adcCalls(),        &fuelCalls(),        &fmsCalls(),
        &autopilotCalls(),  &lightsCalls(),   &pneumaticCalls(),  &pressureCalls(),   &calloutsCalls(),   &wxrCalls(),
        &cduCalls(),        &pfd1Calls(),     &pfd2Calls(),       &ehsi1Calls(),      &ehsi2Calls(),
        &engCalls(),        &irsDisplayCalls(), &finfoCalls(),
    };
    // The vector holds pointers to the tables' function-local statics, so they stay valid for the
    // whole run.
    return all;
}

}  // namespace host
