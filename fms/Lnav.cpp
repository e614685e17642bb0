#include "fms/Fms.h"

void Fms::resyncModifiedPlan() {}

void Fms::updateLnav() {}
