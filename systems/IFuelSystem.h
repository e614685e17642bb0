/*
 * Declares the fuel panel and quantity interface, which keeps no state of its own. It covers tank
 * quantities in both units, pump switches with their low-pressure lights, the crossfeed, fuel
 * temperature and the fuel-flow display with its used and reset selections. Every call goes to the
 * implementing class.
 */
#pragma once

// The fuel panel and the fuel quantity system as the panel's gauges see
// them, in the fixed slot order. Quantities in pounds or kilograms.
class IFuelSystem {
public:
    virtual float getTank1Lb() = 0;
    virtual float getTank2Lb() = 0;
    virtual float getCentreLb() = 0;
    virtual float getTank1Kg() = 0;
    virtual float getTank2Kg() = 0;
    virtual float getCentreKg() = 0;
    virtual float getFuelTemperature() = 0;
    // Each pump has an on query, a toggle and a low-pressure query further down, in the same tank
    // and pump order.
    virtual bool isTank1PumpAOn() = 0;
    virtual bool isTank1PumpBOn() = 0;
    virtual bool isTank2PumpAOn() = 0;
    virtual bool isTank2PumpBOn() = 0;
    virtual bool isCentrePumpLOn() = 0;
    virtual bool isCentrePumpROn() = 0;
    virtual void toggleTank1PumpA() = 0;
    virtual void toggleTank1PumpB() = 0;
    virtual void toggleTank2PumpA() = 0;
    virtual void toggleTank2PumpB() = 0;
    virtual void toggleCentrePumpL() = 0;
    virtual void toggleCentrePumpR() = 0;
    virtual bool isTank1PumpALowPressure() = 0;
    virtual bool isTank1PumpBLowPressure() = 0;
    virtual bool isTank2PumpALowPressure() = 0;
    virtual bool isTank2PumpBLowPressure() = 0;
    virtual bool isCentrePumpLLowPressure() = 0;
    virtual bool isCentrePumpRLowPressure() = 0;
    virtual bool isCrossfeedOpen() = 0;
    virtual void toggleCrossfeed() = 0;
    // Returned as an int, unlike the bool switch and light queries around it.
    virtual int getCrossfeedValveLight() = 0;
    virtual int getLevelStepsA() = 0;
    virtual int getLevelStepsB() = 0;
    virtual int getLevelStepsC() = 0;
    virtual bool isGaugePowered() = 0;
    virtual bool isFuelInKg() = 0;
    virtual bool isFuelFlowUsedShown() = 0;
    virtual bool isFuelFlowResetShown() = 0;
    // The two select calls choose between the used and reset displays, and the two is...Shown
    // queries report which one is current.
    virtual void selectFuelFlowUsed() = 0;
    virtual void selectFuelFlowReset() = 0;
    virtual float getEngine1FuelFlowShownLb() = 0;
    virtual float getEngine2FuelFlowShownLb() = 0;
    virtual float getEngine1FuelFlowShownKg() = 0;
    virtual float getEngine2FuelFlowShownKg() = 0;

protected:
    // Protected and non-virtual, so no one deletes the object through this interface.
    ~IFuelSystem() = default;
};
