#pragma once

#include <cstdint>

#include "core/ElectricalLoads.h"
#include "platform/sim/GaugeImage.h"
#include "platform/sim/SimTypes.h"

class Aircraft;
namespace platform::gfx {
class DeviceContext;
class Graphics;
}  // namespace platform::gfx

// Interface of every display element, in its fixed slot order; each concrete
// display adds its deleting destructor after these.
class IPanelElement {
public:
    virtual void update(Aircraft* aircraft) = 0;
    virtual void loadSettings(Aircraft* aircraft) = 0;
    // The two integers come from the gauges and mean nothing to a display.
    virtual void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) = 0;
    // image: the address of the gauge's pointer to its image record.
    virtual void markImageOpaque(GaugeImage** image) = 0;
    virtual int getBrightness() = 0;
    virtual void setBrightness(int brightness) = 0;
    virtual void adjustBrightness(int delta) = 0;
    virtual bool isUnpowered() = 0;
    virtual bool isFrameDue() = 0;
    virtual void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) = 0;
    virtual void updatePower(Aircraft* aircraft) = 0;
    virtual void saveState(FlightFileContext* context) = 0;
    virtual void loadState(FlightFileContext* context) = 0;
    virtual void clear(platform::gfx::Graphics* graphics, float width, float height) = 0;
    virtual void dimOverlay(platform::gfx::Graphics* graphics, float width, float height) = 0;
    virtual ~IPanelElement() = default;
};
