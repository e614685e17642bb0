#pragma once

#include "platform/sim/SimTypes.h"

class Aircraft;

// What every power source offers, in its fixed slot order. It has no table of
// its own: its slots are the first ten of each source.
class IPowerSource {
public:
    virtual float getVoltage() = 0;
    virtual float getNominalVoltage() = 0;
    virtual float getLoad() = 0;
    virtual bool isConnected() = 0;
    virtual void setConnected(bool connected) = 0;
    virtual void toggleConnected() = 0;
    virtual void update(Aircraft* aircraft) = 0;
    virtual void readSettings(Aircraft* aircraft) = 0;
    virtual void saveBase(FlightFileContext* context, const char* key) = 0;
    virtual void loadBase(FlightFileContext* context, const char* key) = 0;

protected:
    ~IPowerSource() = default;
};
