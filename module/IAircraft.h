/*
 * Declares the abstract interface through which panel gauges reach the aircraft's displays and
 * systems. It uses forward declarations only, so including it pulls in no system headers. Every
 * operation is pure virtual. Aircraft implements the getters by returning the contents of its slot
 * arrays, or null where a slot is empty.
 */
#pragma once

#include <cstdint>

class IPanelElement;
class IPfd;
class IEhsi;
class IIrsDisplay;
class IJetEngine;
class IHydraulic;
class IAdc;
class IGps;
class IIrs;
class IGpws;
class IBaro;
class IRadAlt;
class IFuelSystem;
class IMechanisation;
class IPressure;
class IAutopilot;
class IRadio;
class IPneumatic;
class IElectric;
class IEicasDau;
class ITcas;
class IAws;
class IFms;
class ILights;
class IClock;
class IWxr;
class ICallouts;

// The root object's interface as the panel's gauges see it; the operations
// are in their fixed slot order.
class IAircraft {
public:
    virtual void notifySystems() = 0;
    virtual int variant() = 0;
    virtual IPanelElement* getDisplay(int index) = 0;
    // Getters return interface pointers, and a caller must check for null, since an item that is
    // not built or not supported comes back empty.
    virtual IPfd* getPfd1() = 0;
    virtual IPfd* getPfd2() = 0;
    virtual IEhsi* getEhsi1() = 0;
    virtual IEhsi* getEhsi2() = 0;
    virtual IIrsDisplay* getIrsDisplay() = 0;
    virtual IJetEngine* getEngine1() = 0;
    virtual IJetEngine* getEngine2() = 0;
    // Aircraft answers null for the third and fourth engines and hydraulic systems.
    virtual IJetEngine* getEngine3() = 0;
    virtual IJetEngine* getEngine4() = 0;
    virtual IHydraulic* getHydraulic1() = 0;
    virtual IHydraulic* getHydraulic2() = 0;
    virtual IHydraulic* getHydraulic3() = 0;
    virtual IHydraulic* getHydraulic4() = 0;
    virtual IAdc* getAdc() = 0;
    virtual IGps* getGps() = 0;
    virtual IIrs* getIrs1() = 0;
    virtual IIrs* getIrs2() = 0;
    virtual IGpws* getGpws() = 0;
    virtual IBaro* getBaro() = 0;
    virtual IRadAlt* getRadAlt() = 0;
    virtual IFuelSystem* getFuelSystem() = 0;
    virtual IMechanisation* getMechanisation() = 0;
    virtual IPressure* getPressure() = 0;
    virtual IAutopilot* getAutopilot() = 0;
    virtual IRadio* getRadio() = 0;
    virtual IPneumatic* getPneumatic() = 0;
    virtual IElectric* getElectric() = 0;
    virtual IEicasDau* getEicasDau() = 0;
    virtual ITcas* getTcas() = 0;
    virtual IAws* getAws() = 0;
    virtual IFms* getFms() = 0;
    virtual ILights* getLights() = 0;
    virtual IClock* getClock() = 0;
    virtual IWxr* getWxr() = 0;
    virtual ICallouts* getCallouts() = 0;
    virtual std::int32_t getTime() = 0;
    virtual std::int32_t getFrameTime() = 0;
    virtual bool isInitialised() = 0;
    // Virtual, so deleting through an IAircraft pointer runs the implementing class's destructor.
    virtual ~IAircraft() = default;
};
