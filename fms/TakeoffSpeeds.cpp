#include "fms/Fms.h"

void Fms::updateSpeedBugs() {}

void Fms::computeTakeoffSpeeds() {}
