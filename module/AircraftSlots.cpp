/*
 * Builds the aircraft's systems and panel displays into slot-indexed arrays and hands them out by
 * type. createEnginesAndHydraulics and createSystem construct one object per slot id, each given
 * this aircraft except the FMS, and createDisplay does the same for displays. The typed accessors
 * static_cast the slot contents back to their class, and the IAircraft getters forward to those
 * accessors. A slot must therefore hold exactly the class its accessor casts to. An empty slot
 * comes out as null through the whole chain.
 */
#include <new>

#include "core/System.h"
#include "displays/Cdu.h"
#include "displays/Ehsi.h"
#include "displays/Eng.h"
#include "displays/Finfo.h"
#include "displays/IPanelElement.h"
#include "displays/IrsDisplay.h"
#include "displays/Pfd.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"
#include "systems/Aws.h"
#include "systems/Baro.h"
#include "systems/Clock.h"
#include "systems/EicasDau.h"
#include "systems/Callouts.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Gps.h"
#include "systems/Gpws.h"
#include "systems/Hydraulic.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/Lights.h"
#include "systems/Mechanisation.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"
#include "systems/RadAlt.h"
#include "systems/Radio.h"
#include "systems/Tcas.h"
#include "systems/Wxr.h"

// Each accessor hands out the object of its slot; a slot whose class is not
// built in yet stays empty, and its neighbours read it as absent.

JetEngine* Aircraft::engine1() const { return static_cast<JetEngine*>(systems[SLOT_ENGINE_1]); }
JetEngine* Aircraft::engine2() const { return static_cast<JetEngine*>(systems[SLOT_ENGINE_2]); }
Hydraulic* Aircraft::hydraulic1() const { return static_cast<Hydraulic*>(systems[SLOT_HYDRAULIC_1]); }
Hydraulic* Aircraft::hydraulic2() const { return static_cast<Hydraulic*>(systems[SLOT_HYDRAULIC_2]); }
Electric* Aircraft::electric() const { return static_cast<Electric*>(systems[SLOT_ELECTRIC]); }
Mechanisation* Aircraft::mechanisation() const { return static_cast<Mechanisation*>(systems[SLOT_MECHANISATION]); }
Baro* Aircraft::baro() const { return static_cast<Baro*>(systems[SLOT_BARO]); }
Adc* Aircraft::adc() const { return static_cast<Adc*>(systems[SLOT_ADC]); }
Gps* Aircraft::gps() const { return static_cast<Gps*>(systems[SLOT_GPS]); }
Irs* Aircraft::irs1() const { return static_cast<Irs*>(systems[SLOT_IRS_1]); }
Irs* Aircraft::irs2() const { return static_cast<Irs*>(systems[SLOT_IRS_2]); }
RadAlt* Aircraft::radAlt() const { return static_cast<RadAlt*>(systems[SLOT_RAD_ALT]); }
Gpws* Aircraft::gpws() const { return static_cast<Gpws*>(systems[SLOT_GPWS]); }
Callouts* Aircraft::callouts() const { return static_cast<Callouts*>(systems[SLOT_CALLOUTS]); }
FuelSystem* Aircraft::fuelSystem() const { return static_cast<FuelSystem*>(systems[SLOT_FUEL_SYSTEM]); }
EicasDau* Aircraft::eicasDau() const { return static_cast<EicasDau*>(systems[SLOT_EICAS_DAU]); }
Radio* Aircraft::radio() const { return static_cast<Radio*>(systems[SLOT_RADIO]); }
Fms* Aircraft::fms() const { return static_cast<Fms*>(systems[SLOT_FMS]); }
Autopilot* Aircraft::autopilot() const { return static_cast<Autopilot*>(systems[SLOT_AUTOPILOT]); }
Pneumatic* Aircraft::pneumatic() const { return static_cast<Pneumatic*>(systems[SLOT_PNEUMATIC]); }
Pressure* Aircraft::pressure() const { return static_cast<Pressure*>(systems[SLOT_PRESSURE]); }
Tcas* Aircraft::tcas() const { return static_cast<Tcas*>(systems[SLOT_TCAS]); }
Aws* Aircraft::aws() const { return static_cast<Aws*>(systems[SLOT_AWS]); }
Lights* Aircraft::lights() const { return static_cast<Lights*>(systems[SLOT_LIGHTS]); }
Wxr* Aircraft::wxr() const { return static_cast<Wxr*>(systems[SLOT_WXR]); }

// The display getters read the displays array rather than systems; the cast to the concrete class
// and the conversion to the interface both keep a null slot null.
IPfd* Aircraft::getPfd1() { return static_cast<Pfd*>(displays[DISPLAY_PFD_1]); }
IPfd* Aircraft::getPfd2() { return static_cast<Pfd*>(displays[DISPLAY_PFD_2]); }
IEhsi* Aircraft::getEhsi1() { return static_cast<Ehsi*>(displays[DISPLAY_EHSI_1]); }
IEhsi* Aircraft::getEhsi2() { return static_cast<Ehsi*>(displays[DISPLAY_EHSI_2]); }
IIrsDisplay* Aircraft::getIrsDisplay() { return static_cast<IrsDisplay*>(displays[DISPLAY_IRS]); }
// Engine and hydraulic getters go through the typed accessors, so they see the objects
// createEnginesAndHydraulics put in place.
IJetEngine* Aircraft::getEngine1() { return engine1(); }
IJetEngine* Aircraft::getEngine2() { return engine2(); }
// Only two engines and two hydraulic systems are answered here: the third and fourth getters are
// always null.
IJetEngine* Aircraft::getEngine3() { return nullptr; }
IJetEngine* Aircraft::getEngine4() { return nullptr; }
IHydraulic* Aircraft::getHydraulic1() { return hydraulic1(); }
IHydraulic* Aircraft::getHydraulic2() { return hydraulic2(); }
IHydraulic* Aircraft::getHydraulic3() { return nullptr; }
IHydraulic* Aircraft::getHydraulic4() { return nullptr; }
IAdc* Aircraft::getAdc() { return adc(); }
IGps* Aircraft::getGps() { return gps(); }
IIrs* Aircraft::getIrs1() { return irs1(); }
IIrs* Aircraft::getIrs2() { return irs2(); }
IGpws* Aircraft::getGpws() { return gpws(); }
IBaro* Aircraft::getBaro() { return baro(); }
IRadAlt* Aircraft::getRadAlt() { return radAlt(); }
IFuelSystem* Aircraft::getFuelSystem() { return fuelSystem(); }
IMechanisation* Aircraft::getMechanisation() { return mechanisation(); }
IPressure* Aircraft::getPressure() { return pressure(); }
IAutopilot* Aircraft::getAutopilot() { return autopilot(); }
IRadio* Aircraft::getRadio() { return radio(); }
IPneumatic* Aircraft::getPneumatic() { return pneumatic(); }
IElectric* Aircraft::getElectric() { return electric(); }
IEicasDau* Aircraft::getEicasDau() { return eicasDau(); }
ITcas* Aircraft::getTcas() { return tcas(); }
IAws* Aircraft::getAws() { return aws(); }
IFms* Aircraft::getFms() { return fms(); }
ILights* Aircraft::getLights() { return lights(); }
// The clock has no typed accessor, so its getter casts the slot itself.
IClock* Aircraft::getClock() { return static_cast<Clock*>(systems[SLOT_CLOCK]); }
IWxr* Aircraft::getWxr() { return wxr(); }
ICallouts* Aircraft::getCallouts() { return callouts(); }

// Fills the engine and hydraulic slots directly, numbering each pair 1 and 2.
void Aircraft::createEnginesAndHydraulics() {
    systems[SLOT_ENGINE_1] = new JetEngine(this, 1);
    systems[SLOT_ENGINE_2] = new JetEngine(this, 2);
    systems[SLOT_HYDRAULIC_1] = new Hydraulic(this, 1);
    systems[SLOT_HYDRAULIC_2] = new Hydraulic(this, 2);
}

// Returns a new system for a slot id, or null for an id it has no case for. The two IRS slots get
// the same class with instance numbers 1 and 2. For every case but the FMS, a failed allocation
// throws std::bad_alloc out of this method rather than returning null.
System* Aircraft::createSystem(int id) {
    switch (id) {
        case SLOT_ELECTRIC: return new Electric(this);
        case SLOT_MECHANISATION: return new Mechanisation(this);
        case SLOT_GPS: return new Gps(this);
        case SLOT_IRS_1: return new Irs(this, 1);
        case SLOT_IRS_2: return new Irs(this, 2);
        case SLOT_RAD_ALT: return new RadAlt(this);
        case SLOT_GPWS: return new Gpws(this);
        case SLOT_CALLOUTS: return new Callouts(this);
        case SLOT_BARO: return new Baro(this);
        case SLOT_ADC: return new Adc(this);
        case SLOT_FUEL_SYSTEM: return new FuelSystem(this);
        case SLOT_EICAS_DAU: return new EicasDau(this);
        case SLOT_RADIO: return new Radio(this);
        case SLOT_FMS:
            // The FMS holds its records itself: without the memory for them
            // its slot stays empty and its readers see it absent.
            try {
                // Built without the aircraft pointer, unlike every other system here.
                return new Fms;
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        case SLOT_AUTOPILOT: return new Autopilot(this);
        case SLOT_PNEUMATIC: return new Pneumatic(this);
        case SLOT_PRESSURE: return new Pressure(this);
        case SLOT_TCAS: return new Tcas(this);
        case SLOT_AWS: return new Aws(this);
        case SLOT_LIGHTS: return new Lights(this);
        case SLOT_CLOCK: return new Clock(this);
        case SLOT_WXR: return new Wxr(this);
        default:
            // Ids outside the switch yield null, including the engine and hydraulic slots that
            // createEnginesAndHydraulics fills.
            return nullptr;
    }
}

// Returns a new display for a display id, or null for any other id. PFD and EHSI are each built
// twice, with instance numbers 1 and 2. The engine display takes no arguments, and the rest take
// this aircraft.
IPanelElement* Aircraft::createDisplay(int id) {
    switch (id) {
        case DISPLAY_PFD_1: return new Pfd(this, 1);
        case DISPLAY_PFD_2: return new Pfd(this, 2);
        case DISPLAY_EHSI_1: return new Ehsi(this, 1);
        case DISPLAY_EHSI_2: return new Ehsi(this, 2);
        case DISPLAY_ENG: return new Eng;
        case DISPLAY_CDU: return new Cdu(this);
        case DISPLAY_IRS: return new IrsDisplay(this);
        case DISPLAY_FINFO: return new Finfo(this);
        default:
            return nullptr;
    }
}
