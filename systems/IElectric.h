/*
 * Declares the electrical panel's interface, which holds no state of its own. The battery, ground
 * power, both generators and the APU are handed out as their own interfaces, while bus states,
 * panel lights, switch positions, meter readings and power-on and power-off times are read or
 * changed directly. Multi-position switches are read as ints and moved either by a set call or by
 * inc/dec steps. Each guarded switch pairs a guard toggle with the switch itself. The implementing
 * class owns every value the calls return.
 */
#pragma once

#include <cstdint>

// Only declared here, so this header does not need theirs; code that calls through the pointers
// returned below must include the matching header.
class IBattery;
class IGpu;
class IGenerator;
class IApu;

// The electrical panel as the panel's gauges see it, in its fixed slot order.
// Lights also read dark while DC power is not available.
class IElectric {
public:
    virtual IBattery* getBattery() = 0;
    virtual IGpu* getGpu() = 0;
    virtual IGenerator* getGenerator1() = 0;
    virtual IGenerator* getGenerator2() = 0;
    virtual IApu* getApu() = 0;
    virtual bool isAnnunciatorPowerAvailable() = 0;
    virtual bool isOnBatteryOnly() = 0;
    virtual bool isBus2Powered() = 0;
    virtual bool isBus3Powered() = 0;
    virtual bool isBus10Powered() = 0;
    virtual bool isBus6Powered() = 0;
    virtual bool isBatteryOn() = 0;
    virtual void setBattery(bool on) = 0;
    virtual void toggleBattery() = 0;
    virtual bool isBatteryGuardOpen() = 0;
    virtual void toggleBatteryGuard() = 0;
    virtual bool isStandbyGuardOpen() = 0;
    virtual void toggleStandbyGuard() = 0;
    virtual int getStandbyPowerSwitch() = 0;
    virtual void incStandbyPowerSwitch() = 0;
    virtual void decStandbyPowerSwitch() = 0;
    // The generator and APU generator switches are set to a given position, while the standby and
    // meter selectors are stepped with inc and dec.
    virtual int getGen1Switch() = 0;
    virtual int getGen2Switch() = 0;
    virtual void setGen1Switch(int position) = 0;
    virtual void setGen2Switch(int position) = 0;
    virtual int getApuGen1Switch() = 0;
    virtual int getApuGen2Switch() = 0;
    virtual void setApuGen1Switch(int position) = 0;
    virtual void setApuGen2Switch(int position) = 0;
    virtual int getGroundPowerSwitch() = 0;
    virtual void setGroundPowerSwitch(int position) = 0;
    virtual bool isGalleyPowerOn() = 0;
    virtual void toggleGalleyPower() = 0;
    virtual bool isStandbyPowerOffLight() = 0;
    virtual bool isBus4OffLight() = 0;
    virtual bool isBus5OffLight() = 0;
    virtual bool isBus0OffLight() = 0;
    virtual bool isBus1OffLight() = 0;
    virtual bool isGen1OffBusLight() = 0;
    virtual bool isGen2OffBusLight() = 0;
    virtual bool isApuGenOffBusLight() = 0;
    virtual int getDcMeterSelector() = 0;
    virtual void incDcMeterSelector() = 0;
    virtual void decDcMeterSelector() = 0;
    virtual int getAcMeterSelector() = 0;
    virtual void incAcMeterSelector() = 0;
    virtual void decAcMeterSelector() = 0;
    virtual float getDcVolts() = 0;
    virtual float getDcAmps() = 0;
    virtual float getAcFrequency() = 0;
    virtual float getAcVolts() = 0;
    virtual bool isAuxSwitchOn() = 0;
    virtual void toggleAuxSwitch() = 0;
    virtual std::int32_t getBus6PowerOnTime() = 0;
    virtual std::int32_t getBus6PowerOffTime() = 0;
    virtual std::int32_t getBatteryPowerOnTime() = 0;
    virtual std::int32_t getBatteryPowerOffTime() = 0;
    virtual std::int32_t getDcPowerOnTime() = 0;
    virtual std::int32_t getDcPowerOffTime() = 0;

protected:
    // Protected and non-virtual: no one can delete the panel through an IElectric pointer, so
    // whoever created the concrete object destroys it.
    ~IElectric() = default;
};
