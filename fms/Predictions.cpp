#include "fms/Fms.h"

void Fms::addLegFuelBurn() {}

void Fms::updateFuelAndWeight() { learnPerformance(); }

void Fms::updatePredictions() {}

void Fms::accumulateLegTimes(FlightPlan&) {}
