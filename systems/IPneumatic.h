/*
 * Declares the bleed-air, air-conditioning and ice-protection interface, which keeps no state of
 * its own. Bleed, fan, probe and anti-ice switches are toggled. Three-position selectors are read
 * as ints and stepped with Right/Left. Readings cover duct pressures and temperatures, pack flows
 * and zone temperatures. Window heat calls take a window index, so one set of methods serves every
 * window.
 */
#pragma once

// The air-conditioning, bleed-air and ice-protection panels as the panel's
// gauges see them, in their fixed slot order. Lights read false (or 0) while
// the battery bus is unpowered. Pack selectors 0 OFF, 1 AUTO, 2 HIGH; the
// isolation valve selector 0 CLOSE, 1 AUTO, 2 OPEN; window heats 0 to 3.
class IPneumatic {
public:
    virtual bool isBleed1On() = 0;
    virtual bool isBleed2On() = 0;
    virtual bool isApuBleedOn() = 0;
    virtual void toggleBleed1() = 0;
    virtual void toggleBleed2() = 0;
    virtual void toggleApuBleed() = 0;
    virtual int getPackL() = 0;
    virtual void packLRight() = 0;
    virtual void packLLeft() = 0;
    virtual int getPackR() = 0;
    virtual void packRRight() = 0;
    virtual void packRLeft() = 0;
    virtual int getIsolationValve() = 0;
    virtual void isolationValveRight() = 0;
    virtual void isolationValveLeft() = 0;
    virtual bool isDualBleedLight() = 0;
    virtual bool isTestLightLit() = 0;
    virtual void setTestSwitch(bool on) = 0;
    virtual bool isPackTripLLight() = 0;
    virtual bool isPackTripRLight() = 0;
    virtual float getDuctPressureL() = 0;
    virtual float getDuctPressureR() = 0;
    // Pack flows come back as ints, while duct pressures are floats.
    virtual int getPackFlowL() = 0;
    virtual int getPackFlowR() = 0;
    virtual bool isFan1On() = 0;
    virtual void toggleFan1() = 0;
    virtual bool isFan2On() = 0;
    virtual void toggleFan2() = 0;
    virtual bool isProbeHeatAOn() = 0;
    virtual bool isProbeHeatBOn() = 0;
    virtual bool isProbeHeatALight() = 0;
    virtual bool isProbeHeatBLight() = 0;
    virtual void toggleProbeHeatA() = 0;
    virtual void toggleProbeHeatB() = 0;
    virtual bool isWingAntiIceOn() = 0;
    // The valve lights are ints rather than bools, unlike the plain on/off lights.
    virtual int getWingAntiIceValveLight() = 0;
    virtual void toggleWingAntiIce() = 0;
    virtual bool isEngine1AntiIceOn() = 0;
    virtual bool isEngine2AntiIceOn() = 0;
    virtual int getEngine1AntiIceLight() = 0;
    virtual int getEngine2AntiIceLight() = 0;
    virtual void toggleEngine1AntiIce() = 0;
    virtual void toggleEngine2AntiIce() = 0;
    // All four window heat calls take the same window index, but the heat test is a single value
    // for the whole panel.
    virtual bool isWindowHeatOn(int window) = 0;
    virtual bool isWindowHeatOnLight(int window) = 0;
    virtual void toggleWindowHeat(int window) = 0;
    virtual bool isWindowOverheat(int window) = 0;
    virtual int getWindowHeatTest() = 0;
    virtual void setWindowHeatTest(int test) = 0;
    virtual float getZoneTemperatureCockpit() = 0;
    virtual float getZoneTemperatureFwd() = 0;
    virtual float getZoneTemperatureAft() = 0;
    // Each of the three zones has a temperature reading, a selector reading and a setter that
    // takes degrees Celsius.
    virtual float getZoneSelectorCockpit() = 0;
    virtual float getZoneSelectorFwd() = 0;
    virtual float getZoneSelectorAft() = 0;
    virtual void setZoneSelectorCockpit(float celsius) = 0;
    virtual void setZoneSelectorFwd(float celsius) = 0;
    virtual void setZoneSelectorAft(float celsius) = 0;
    virtual float getDuctTemperatureL() = 0;
    virtual float getDuctTemperatureR() = 0;
    virtual bool isTrimAirOn() = 0;
    virtual void toggleTrimAir() = 0;
    virtual float getSupplyDuctTemperature() = 0;
    virtual float getTemperatureIndicator() = 0;
    virtual bool isAuxSwitchOn() = 0;
    virtual void toggleAuxSwitch() = 0;
    // The temperature source can be set outright or stepped one position either way.
    virtual int getTemperatureSource() = 0;
    virtual void setTemperatureSource(int source) = 0;
    virtual void temperatureSourceLeft() = 0;
    virtual void temperatureSourceRight() = 0;

protected:
    // Protected and non-virtual, so no caller deletes the panel through this interface.
    ~IPneumatic() = default;
};
