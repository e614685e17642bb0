/*
 * Holds the callout checklists. Each item carries a phrase number, an optional test and two more
 * numbers. A test returns a response phrase once the cockpit matches, or 0 to keep waiting. The
 * helpers return false while a system is absent, so an item that needs a system waits for it. An
 * item written as !on(...) instead passes when the system is absent. checklist() hands out the
 * tables by index, and the phrase helpers turn values into phrases.
 */
#include "systems/CalloutChecklists.h"

#include <algorithm>
#include <cmath>

#include "displays/IEhsi.h"
#include "guidance/IAutopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Baro.h"
#include "systems/Callouts.h"
#include "systems/Electric.h"
#include "systems/Hydraulic.h"
#include "systems/IFuelSystem.h"
#include "systems/IIrs.h"
#include "systems/IJetEngine.h"
#include "systems/ILights.h"
#include "systems/IMechanisation.h"
#include "systems/IPneumatic.h"
#include "systems/IPressure.h"
#include "systems/IRadio.h"

namespace {

// The standard setting in millibars that altimeterPhrase matches within 0.2.
constexpr float STANDARD_MBAR = 1013.2f;

// A condition on one system: false while the system is absent.
template <class I, class F>
bool on(I* system, F test) {
    return system && test(system);
}

template <class F>
bool bothEngines(Aircraft* a, F test) {
    // Both engines must be present and both must pass.
    return on(a->getEngine1(), test) && on(a->getEngine2(), test);
}

bool packFlowsOn(Aircraft* a) {
    // Both pack flows must be nonzero; an absent pneumatic system fails.
    return on(a->getPneumatic(), [](IPneumatic* p) { return p->getPackFlowL() != 0 && p->getPackFlowR() != 0; });
}

bool packsOff(Aircraft* a) {
    return on(a->getPneumatic(), [](IPneumatic* p) { return p->getPackL() == 0 && p->getPackR() == 0; });
}

// All four window heats must equal wanted. With no pneumatic system, both windowHeat(a, true) and
// windowHeat(a, false) fail.
bool windowHeat(Aircraft* a, bool wanted) {
    return on(a->getPneumatic(), [wanted](IPneumatic* p) {
        for (int w = 0; w < 4; ++w)
            if (p->isWindowHeatOn(w) != wanted) return false;
        return true;
    });
}

// The flaps must be at exactly 0 with none of the three flap lights lit.
bool flapsUpNoLights(Aircraft* a) {
    return on(a->getMechanisation(), [](IMechanisation* m) {
        return m->getFlapAngle() == 0 && !m->isFlapLightFrom1() && !m->isFlapLight0To1() && !m->isFlapLight5To10();
    });
}

bool exitsClosed(Aircraft* a) {
    return on(a->getMechanisation(), [](IMechanisation* m) { return !m->isExit1Open() && !m->isExit2Open(); });
}

bool startSwitches(Aircraft* a, int position) {
    return bothEngines(a, [position](IJetEngine* e) { return e->getStartSwitch() == position; });
}

// 0 when the radio or its first half is absent, so tests on mode 1 or on 2 and above fail then.
int transponderMode(Aircraft* a) {
    IRadio* radio = a->getRadio();
    IRadio::IHalf* half = radio ? radio->getHalf1() : nullptr;
    return half ? half->getTransponderMode() : 0;
}

bool generatorOnline(Electric* e, int side) {
    // Side 0 and 1 are the two generators; each must be connected at 22 V or more.
    const Generator& g = e->generator(side);
    return g.connected && g.voltage >= 22;
}

// Tank 1 and 2: both pumps on or under 100 lb; centre: at most 150 lb or both
// pumps on.
bool fuelPumps(IFuelSystem* f) {
    const bool tank1 = (f->isTank1PumpAOn() && f->isTank1PumpBOn()) || f->getTank1Lb() < 100;
    const bool tank2 = (f->isTank2PumpAOn() && f->isTank2PumpBOn()) || f->getTank2Lb() < 100;
    const bool centre = f->getCentreLb() <= 150 || (f->isCentrePumpLOn() && f->isCentrePumpROn());
    return tank1 && tank2 && centre;
}

// The response when the test holds, else keep waiting.
#define WHEN(response, test) [](Aircraft* a) -> int { return (test) ? (response) : 0; }

// Uses the higher duct pressure; with no pneumatic system it gives 0 psi, so this item still
// answers and never waits.
int startPressure(Aircraft* a) {
    IPneumatic* p = a->getPneumatic();
    return startPressurePhrase(p ? std::max(p->getDuctPressureL(), p->getDuctPressureR()) : 0);
}

// Needs both the IBaro interface and the concrete Baro for its sea-level pressure; 0 keeps the
// item waiting.
int altimeters(Aircraft* a) {
    IBaro* baro = a->getBaro();
    const Baro* b = a->baro();
    return baro && b ? altimeterPhrase(b->seaLevelPressureMbar, baro->getAltimeter1Mbar()) : 0;
}

int takeoffFlaps(Aircraft* a) {
    IMechanisation* m = a->getMechanisation();
    return m ? takeoffFlapsPhrase(m->getFlapAngle()) : 0;
}
int landingFlaps(Aircraft* a) {
    IMechanisation* m = a->getMechanisation();
    return m ? landingFlapsPhrase(m->getFlapAngle()) : 0;
}

// The first item needs the APU running and no invalid IRS position. An absent IRS counts as valid,
// because the test is negated.
const ChecklistItem COCKPIT_PREPARATION[] = {
    {69, WHEN(70, isApuRunning(a) && !on(a->getIrs1(), [](IIrs* i) { return i->isPositionInvalid(); }) &&
                      !on(a->getIrs2(), [](IIrs* i) { return i->isPositionInvalid(); })), 0, 0},
    {71, nullptr, 72, 0},
    {73, WHEN(74, on(a->getAutopilot(), [](IAutopilot* ap) { return ap->isYawDamperOn(); })), 0, 0},
    {75, WHEN(76, on(a->getFuelSystem(), fuelPumps)), 0, 0},
    {77, WHEN(74, on(a->getElectric(), [](IElectric* e) { return e->isGalleyPowerOn(); })), 0, 0},
    {78, WHEN(79, on(a->getLights(), [](ILights* l) { return l->getEmergencyLights() == 1; })), 0, 0},
    {80, WHEN(74, on(a->getLights(), [](ILights* l) { return l->getNoSmokingSign() == 2; })), 0, 0},
    {81, WHEN(74, on(a->getLights(), [](ILights* l) { return l->getSeatbeltSign() == 2; })), 0, 0},
    {82, WHEN(74, windowHeat(a, true)), 0, 0},
    {83, WHEN(84, a->hydraulic1() && a->hydraulic2() && !a->hydraulic1()->isPressureLow() &&
                      !a->hydraulic2()->isPressureLow()), 0, 0},
    {85, WHEN(86, packFlowsOn(a)), 0, 0},
    {87, WHEN(88, on(a->getAutopilot(), [](IAutopilot* ap) { return ap->getApA() == 0 && ap->getApB() == 0; })), 0, 0},
    {89, WHEN(90, on(a->getMechanisation(), [](IMechanisation* m) { return m->getAutobrake() == 0; })), 0, 0},
    {91, WHEN(92, on(a->getMechanisation(), [](IMechanisation* m) { return m->getSpeedBrakeLever() == 0; })), 0, 0},
    {93, WHEN(95, on(a->getMechanisation(), [](IMechanisation* m) { return m->getParkingBrake() != 0; })), 0, 0},
    {94, nullptr, 95, 0},
    {96, WHEN(97, on(a->getMechanisation(), [](IMechanisation* m) {
             // Both trim angles must be within ±0.5.
             return std::fabs(m->getTrimAngle1()) <= 0.5f && std::fabs(m->getTrimAngle2()) <= 0.5f;
         })), 0, 0},
    {98, nullptr, 99, 0},
    {100, WHEN(95, fmsActivePerfDataComplete(a)), 0, 0},
    {101, nullptr, 102, 0},
    {103, nullptr, 104, 0},
};

// In each table the items' order is the order of the callouts.
const ChecklistItem BEFORE_START[] = {
    {106, WHEN(107, exitsClosed(a)), 0, 0},
    {108, WHEN(109, packsOff(a)), 0, 0},
    {110, startPressure, 0, 0},
    {112, WHEN(113, on(a->getLights(), [](ILights* l) { return l->isBeaconOn(); })), 0, 0},
};

const ChecklistItem AFTER_START[] = {
    {115, WHEN(116, a->electric() && generatorOnline(a->electric(), 0) && generatorOnline(a->electric(), 1)), 0, 0},
    {117, WHEN(118, on(a->getPneumatic(), [](IPneumatic* p) { return p->isProbeHeatAOn() && p->isProbeHeatBOn(); })),
     0, 0},
    {119, WHEN(120, packFlowsOn(a) && on(a->getPressure(), [](IPressure* p) { return p->isFlightMode(); })), 0, 0},
    {121, nullptr, 122, 0},
    {123, WHEN(124, bothEngines(a, [](IJetEngine* e) { return e->getFuelLever() != 0; })), 0, 0},
    {125, nullptr, 126, 0},
    {127, nullptr, 128, 0},
};

const ChecklistItem APPROACH[] = {
    {130, nullptr, 131, 0},
    {132, WHEN(133, packFlowsOn(a)), 0, 0},
    {134, nullptr, 135, 0},
    {136, nullptr, 137, 0},
};

// Almost every SHUTDOWN test answers with 142. The last item has no phrase of its own, only its
// third and fourth numbers.
const ChecklistItem SHUTDOWN[] = {
    {139, WHEN(140, isApuRunning(a)), 0, 0},
    {141, WHEN(142, on(a->getLights(), [](ILights* l) {
              // Both signs must be off position 2, the position the preparation items wait for.
              return l->getSeatbeltSign() != 2 && l->getNoSmokingSign() != 2;
          })), 0, 0},
    {143, WHEN(142, windowHeat(a, false)), 0, 0},
    {144, WHEN(142, on(a->getPneumatic(), [](IPneumatic* p) {
              // Every probe heat and anti-ice switch must be off.
              return !p->isProbeHeatAOn() && !p->isProbeHeatBOn() && !p->isWingAntiIceOn() &&
                     !p->isEngine1AntiIceOn() && !p->isEngine2AntiIceOn();
          })), 0, 0},
    {145, WHEN(142, on(a->getHydraulic1(), [](IHydraulic* h) { return !h->isElectricPumpOn(); }) &&
                        on(a->getHydraulic2(), [](IHydraulic* h) { return !h->isElectricPumpOn(); })), 0, 0},
    {146, WHEN(147, packFlowsOn(a) && on(a->getPneumatic(), [](IPneumatic* p) {
              return p->isBleed1On() && p->isBleed2On();
          }) && on(a->getPressure(), [](IPressure* p) { return !p->isFlightMode(); })), 0, 0},
    {148, nullptr, 149, 0},
    {150, WHEN(142, startSwitches(a, 1)), 0, 0},
    {151, WHEN(142, on(a->getMechanisation(), [](IMechanisation* m) { return m->getAutobrake() == 1; })), 0, 0},
    {152, WHEN(142, on(a->getMechanisation(), [](IMechanisation* m) { return m->getSpeedBrakeLever() == 0; })), 0, 0},
    {153, WHEN(154, flapsUpNoLights(a)), 0, 0},
    {155, nullptr, 149, 0},
    {156, WHEN(157, bothEngines(a, [](IJetEngine* e) { return e->getFuelLever() == 0; })), 0, 0},
    {158, WHEN(142, !on(a->getEhsi1(), [](IEhsi* e) { return e->isWeatherOn(); }) && transponderMode(a) == 1), 0, 0},
    {159, WHEN(142, on(a->getIrs1(), [](IIrs* i) { return i->getModeSelector() == 0; }) &&
                        on(a->getIrs2(), [](IIrs* i) { return i->getModeSelector() == 0; })), 0, 0},
    {160, WHEN(142, on(a->getLights(), [](ILights* l) { return l->getEmergencyLights() == 0; })), 0, 0},
    {161, WHEN(142, packsOff(a)), 0, 0},
    {162, WHEN(142, !on(a->getElectric(), [](IElectric* e) { return e->isAnnunciatorPowerAvailable(); })), 0, 0},
    {0, nullptr, 164, 163},
};

// The altimeters item waits until altimeter 1 shows either the sea-level pressure or the standard
// setting.
const ChecklistItem AFTER_TAKEOFF[] = {
    {165, nullptr, 166, 0},
    {167, WHEN(168, packFlowsOn(a)), 0, 0},
    {169, WHEN(170, startSwitches(a, 1)), 0, 0},
    {171, WHEN(172, on(a->getMechanisation(), [](IMechanisation* m) {
              return m->isGearUp() && m->getGearLever() == 0;
          })), 0, 0},
    {173, WHEN(174, flapsUpNoLights(a)), 0, 0},
    {175, altimeters, 0, 0},
    {139, nullptr, 131, 0},
};

// takeoffFlaps compares the flap angle exactly, so only 1, 5 or 15 answer; any other angle waits.
const ChecklistItem BEFORE_TAKEOFF[] = {
    {192, nullptr, 193, 0},
    {194, takeoffFlaps, 0, 195},
    {196, nullptr, 197, 0},
    {198, WHEN(199, exitsClosed(a)), 0, 0},
    {200, nullptr, 201, 0},
    {169, WHEN(203, startSwitches(a, 2)), 0, 0},
    {204, WHEN(205, on(a->getLights(), [](ILights* l) { return l->getPositionSwitch() == 2; })), 0, 0},
    {206, WHEN(207, on(a->getAutopilot(), [](IAutopilot* ap) { return ap->isAtArmed(); })), 0, 0},
    {208, WHEN(203, transponderMode(a) >= 2), 0, 0},
};

const ChecklistItem LANDING[] = {
    {210, WHEN(211, startSwitches(a, 2)), 0, 0},
    {212, nullptr, 213, 0},
    {214, WHEN(215, on(a->getMechanisation(), [](IMechanisation* m) { return m->isSpeedBrakeArmedLight(); })), 0, 0},
    {216, WHEN(217, on(a->getMechanisation(), [](IMechanisation* m) { return m->isGearDown(); })), 0, 0},
    {218, landingFlaps, 0, 219},
};

const ChecklistItem SAFETY_ANNOUNCEMENT[] = {
    {0, nullptr, 221, 0},
};

#undef WHEN

// The item count comes from the array size, so adding an item to a table needs no other change.
template <std::size_t N>
constexpr Checklist list(const ChecklistItem (&items)[N], int completion) {
    return {items, static_cast<int>(N), completion};
}

// The position in this array is the index checklist() takes; the second number of each entry is
// stored as the completion phrase.
const Checklist CHECKLISTS_BY_INDEX[CHECKLISTS] = {
    list(COCKPIT_PREPARATION, 105), list(BEFORE_START, 114), list(AFTER_START, 129),
    list(APPROACH, 138),            list(SHUTDOWN, 0),       list(AFTER_TAKEOFF, 178),
    list(BEFORE_TAKEOFF, 209),      list(LANDING, 220),      list(SAFETY_ANNOUNCEMENT, 0),
};

}  // namespace

// There is no bounds check; the index must be in 0..CHECKLISTS−1.
const Checklist& checklist(int index) { return CHECKLISTS_BY_INDEX[index]; }

// 0, 5, 15, 30, 35 or 40 psi.
int startPressurePhrase(float psi) {
    // Each threshold falls between two listed pressures, 3 between 0 and 5 and so on; 25 psi gives
    // 189, the 30 psi phrase.
    if (psi < 3) return 186;
    if (psi < 7) return 187;
    if (psi < 20) return 188;
    if (psi < 32) return 189;
    if (psi < 37) return 190;
    return 191;
}

// Set QNH when altimeter 1 shows the simulator's sea-level pressure, set
// standard when it shows 1013.2, whatever the QNH.
int altimeterPhrase(float seaLevelMbar, float settingMbar) {
    // The QNH check comes first. When the sea-level pressure is within 0.4 of 1013.2 and the
    // setting matches it, 176 is the answer, not 177.
    if (std::fabs(seaLevelMbar - settingMbar) < 0.4f) return 176;
    if (std::fabs(settingMbar - STANDARD_MBAR) < 0.2f) return 177;
    return 0;
}

// Exact float equality, so 4.9 or 5.1 matches nothing and gives 0.
int takeoffFlapsPhrase(float f) { return f == 1 ? 180 : f == 5 ? 181 : f == 15 ? 182 : 0; }
// 15 gives 182, the same phrase takeoffFlapsPhrase gives for 15.
int landingFlapsPhrase(float f) { return f == 15 ? 182 : f == 30 ? 183 : f == 40 ? 185 : 0; }
