#include "fms/HoldList.h"

#include "nav/FlightPlan.h"

void HoldList::collect(const FlightPlan&) {
    indices.clear();
    page = 1;
    count = 0;
}
