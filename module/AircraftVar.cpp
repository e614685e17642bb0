/*
 * Binds one simulator aircraft variable by id, unit and instance, and reads it through the panel
 * services. When those services or their entry are missing, the unit resolves to 0 and a read
 * gives 0.0.
 */
#include "module/AircraftVar.h"

#include "module/SimAccess.h"

void AircraftVar::init(std::int32_t variableId, const char* unitNameIn, std::int32_t instance) {
    unitName = unitNameIn;
    variable = variableId;
    index = instance;
    PanelServices* panels = panelServices();
    unit = panels && panels->getUnitId ? panels->getUnitId(unitNameIn) : 0;
    value = 0;
}

// Takes an already resolved unit id, so no lookup happens and unitName is left as it was.
void AircraftVar::initWithUnitId(std::int32_t variableId, std::int32_t unitId, std::int32_t instance) {
    variable = variableId;
    unit = unitId;
    index = instance;
    value = 0;
}

double AircraftVar::read() {
    PanelServices* panels = panelServices();
    value = panels && panels->readAircraftVariable ? panels->readAircraftVariable(variable, unit, index) : 0.0;
    return value;
}
