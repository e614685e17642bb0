#include "fms/Fms.h"

void Fms::addLegFuelBurn() {}

void Fms::updateFuelAndWeight() {}

void Fms::updatePredictions() {}

void Fms::accumulateLegTimes(FlightPlan&) {}
