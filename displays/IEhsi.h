#pragma once

#include <cstdint>

namespace platform::gfx {
class Graphics;
}

// What the panel's gauges, the key commands, the CDU pages and the weather
// radar reach of an EHSI, in its fixed slot order: the mode and range
// selectors, the map option buttons, the wind flag and the background fill.
class IEhsi {
public:
    virtual std::int32_t getMode() = 0;  // 0 FULL NAV .. 6 PLAN
    virtual void modeUp() = 0;
    virtual void modeDown() = 0;
    virtual std::int32_t getRange() = 0;  // NM, 10..320
    virtual void rangeUp() = 0;
    virtual void rangeDown() = 0;
    virtual float getMapRadius() = 0;
    virtual bool isWeatherOn() = 0;
    virtual void toggleWeather() = 0;
    virtual bool isVorAdfOn() = 0;
    virtual void toggleVorAdf() = 0;
    virtual bool isNavaidsOn() = 0;
    virtual void toggleNavaids() = 0;
    virtual bool isAirportsOn() = 0;
    virtual void toggleAirports() = 0;
    virtual bool isRouteDataOn() = 0;
    virtual void toggleRouteData() = 0;
    virtual bool isWaypointsOn() = 0;
    virtual void toggleWaypoints() = 0;
    virtual bool isTrafficOn() = 0;
    virtual void toggleTraffic() = 0;
    virtual bool isWindValid() = 0;
    // Black, then the screen shape in the background colour.
    virtual void fillBackground(platform::gfx::Graphics* graphics) = 0;

protected:
    ~IEhsi() = default;
};
