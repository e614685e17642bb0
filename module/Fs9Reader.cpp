/*
 * Captures the simulator tables at construction and answers a few queries from them. Each table
 * and service entry is checked for null first, so a missing one yields false or null instead of a
 * call.
 */
#include "module/Fs9Reader.h"

#include "module/SimAccess.h"

Fs9Reader::Fs9Reader()
    : table1C(importedTable(0x1C)),
      table17(importedTable(0x17)),
      table0D(importedTable(0x0D)),
      table2C(importedTable(0x2C)),
      table01(importedTable(0x01)),
      table03(importedTable(0x03)),
      table27(importedTable(0x27)),
      table0A(importedTable(0x0A)),
      table19(importedTable(0x19)),
      table10(importedTable(0x10)),
      table14(importedTable(0x14)),
      table23(importedTable(0x23)),
      table02(importedTable(0x02)) {}

Fs9Reader::~Fs9Reader() = default;

bool Fs9Reader::isPaused() const {
    const SimStateBlock* state = simState();
    return state && state->paused != 0;
}

bool Fs9Reader::isSoundOn() const {
    const SimStateBlock* state = simState();
    return state && state->soundOn != 0;
}

SimAircraftData* Fs9Reader::userAircraft() const {
    const AircraftDataServices* services = aircraftData();
    return services && services->userAircraft ? services->userAircraft() : nullptr;
}

bool Fs9Reader::temperatureAt(double latitude, double longitude, double altitude, float& celsius) const {
    const SimPositionServices* p = positions();
    const SimWeatherServices* w = weather();
    if (!p || !p->toPosition || !w || !w->weatherAt) return false;
    // The point is converted to the simulator's own position type before the weather lookup, and
    // the lookup is also told that type's size.
    const SimPointQuery point{latitude, longitude, altitude};
    SimPosition position{};
    p->toPosition(&point, &position);
    const SimWeatherRecord* record = w->weatherAt(&position, std::int32_t(sizeof position));
    if (!record || !record->layer) return false;
    // The temperature comes from the layer the record points to; on a false return, celsius is
    // left untouched.
    celsius = record->layer->temperature;
    return true;
}
