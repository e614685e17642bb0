// A new route from a load: a company route file or the simulator's flight
// plan. The RTE page clears the route before it loads, so a load that fails
// would leave the aircraft without its route, in flight too: what the
// clearing takes is kept aside and put back.
#include "fms/Fms.h"

template <class Load>
bool Fms::startRouteFromLoad(Load load) {
    const FlightPlan activePlan = route.actFpl;
    const FlightPlan modifiedPlan = route.modFpl;
    const std::map<std::string, std::int32_t> activeNumbers = actIdentNumbers;
    const std::map<std::string, std::int32_t> modifiedNumbers = modIdentNumbers;
    const std::map<std::string, PilotPoint> pilots = pilotWaypoints;
    const PerfData activePerf = actPerf;
    const PerfData modifiedPerf = modPerf;

    clearRoute();
    if (load(route.modFpl)) return true;

    route.actFpl = activePlan;
    route.modFpl = modifiedPlan;
    actIdentNumbers = activeNumbers;
    modIdentNumbers = modifiedNumbers;
    pilotWaypoints = pilots;
    actPerf = activePerf;
    modPerf = modifiedPerf;
    return false;
}

bool Fms::loadCompanyRoute(const std::string& path) {
    return startRouteFromLoad([&](FlightPlan& plan) { return plan.loadRouteFile(path); });
}

bool Fms::requestSimulatorRoute() {
    return startRouteFromLoad([](FlightPlan& plan) { return plan.importSimulatorPlan(); });
}
