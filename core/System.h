#pragma once

#include <cstdint>

#include "core/ElectricalLoads.h"
#include "core/PrivateHeap.h"
#include "platform/sim/SimTypes.h"

class Aircraft;

// Base of every aircraft system in the Aircraft's slots. The operations are in
// their fixed slot order; the defaults do nothing.
class System : public PrivateHeapObject {
public:
    virtual ~System();
    virtual void update(Aircraft* aircraft);
    virtual void onNotify(Aircraft* aircraft);
    virtual void readSettings(Aircraft* aircraft);
    virtual bool onKeyDown(Aircraft* aircraft, int virtualKey, bool shift, bool ctrl);
    virtual void onKeyEvent(std::int32_t event, std::uint32_t value);
    virtual bool wantsKeyEvents();
    virtual void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads);
    virtual void updatePower(Aircraft* aircraft);
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);
};
