// The EHSIs' reads of their neighbours, under the absent rule.
#include "module/SystemQueriesEhsi.h"

#include <algorithm>

#include "displays/IEhsi.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Radio.h"
#include "systems/Tcas.h"
#include "systems/Wxr.h"

// Reads the first EHSI's mode. It answers 0 both when the aircraft is null and when getEhsi1
// yields no EHSI.
int ehsi1Mode(Aircraft* aircraft) {
    IEhsi* e = aircraft ? aircraft->getEhsi1() : nullptr;
    return e ? e->getMode() : 0;
}

// True only when an EHSI is present and its own wind flag is set. An absent EHSI reads as wind not
// valid.
bool isEhsi1WindValid(Aircraft* aircraft) {
    IEhsi* e = aircraft ? aircraft->getEhsi1() : nullptr;
    return e && e->isWindValid();
}

namespace {

// Copies one IRS into the EHSI's flat record. A null unit returns the default reading, which the
// struct's initialisers make unpowered, with attitude, position and ground speed invalid and every
// value 0, so the display needs no separate absence check.
EhsiIrsReading readIrs(Irs* irs) {
    EhsiIrsReading r;
    if (!irs) return r;
    r.unpowered = irs->isUnpowered();
    // The unit's state is widened to a plain int. The reading keeps it as a number, not as the
    // IRS's own type.
    r.state = int(irs->state);
    r.attitudeInvalid = irs->isAttitudeInvalid();
    r.positionInvalid = irs->isPositionInvalid();
    r.groundSpeedInvalid = irs->isGroundSpeedInvalid();
    r.magneticTrack = irs->magneticTrack;
    r.trueTrack = irs->trueTrack;
    // referenceHeading comes from a call on the unit, which picks magnetic or true by its
    // reference. trueHeading on the next line is the stored true value.
    r.referenceHeading = irs->referenceHeading();
    r.trueHeading = irs->trueHeading;
    r.magneticVariation = irs->magneticVariation;
    r.windDirection = irs->windDirection;
    r.windSpeed = irs->windSpeed;
    r.verticalSpeed = irs->getVerticalSpeed();
    r.magneticReference = irs->magneticReference;
    r.referenceChangeTime = irs->referenceChangeTime;
    r.latitude = irs->latitude;
    r.longitude = irs->longitude;
    return r;
}

}  // namespace

// Irs::forSide chooses the unit for the given display side; if it yields null, the result is the
// absent reading.
EhsiIrsReading ehsiIrs(const Aircraft* aircraft, int side) { return readIrs(Irs::forSide(aircraft, side)); }

// Addresses a unit directly: 1 and 2 select the two units, and any other number reads as absent.
// For example, unit 3 gives the same default reading as a null aircraft.
EhsiIrsReading ehsiIrsUnit(const Aircraft* aircraft, int unit) {
    if (!aircraft) return {};
    return readIrs(unit == 2 ? aircraft->irs2() : unit == 1 ? aircraft->irs1() : nullptr);
}

// Reads one radio half. Without a radio, or for a half other than 1 or 2, the defaults come back:
// no DME, toFrom 0, empty texts and band switch 1.
EhsiRadioReading ehsiRadio(const Aircraft* aircraft, int half) {
    EhsiRadioReading r;
    Radio* radio = aircraft ? aircraft->radio() : nullptr;
    if (!radio || (half != 1 && half != 2)) return r;
    // Bound by reference to the chosen half, so every getter below reads the same half.
    Radio::Half& h = half == 1 ? radio->half1 : radio->half2;
    // navReceiver resolves the radio and half again on its own. Both lookups agree because half is
    // already known to be 1 or 2.
    r.nav = navReceiver(aircraft, half);
    r.dmeValid = h.isDmeValid();
    r.dmeDistance = h.getDmeDistance();
    r.toFrom = h.toFrom;
    r.navActiveText = h.getNavActiveText();
    r.adfSignal = h.getAdfSignal();
    r.adfBearing = h.getAdfBearing();
    r.vorBearing = h.getVorBearing();
    r.tcasBandSwitch = h.getTcasBandSwitch();
    r.signalStrength = h.signalStrength;
    r.ident = h.ident();
    return r;
}

// Without an FMS the reading stays unpowered, with all three scale conditions false.
EhsiFmsReading ehsiFms(const Aircraft* aircraft) {
    EhsiFmsReading r;
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    if (!fms) return r;
    r.powered = fms->powered != 0;
    r.lnav = fms->lnavState;
    r.descentStarted = fms->actPerf.descentPhase != 0;
    r.pathDescentInEffect = fms->actPerf.pathDescentInEffect != 0;
    r.descentPathFound = fms->route.actFpl.descentStartFound != 0;
    r.verticalDeviation = fms->actVnav.verticalDeviation;
    // Position and trend come from the module-wide fmsPosition record rather than from the Fms
    // object. They are copied only while an FMS occupies the slot; otherwise they stay 0.
    r.latitude = fmsPosition.latitude;
    r.longitude = fmsPosition.longitude;
    // Copies all 16 latitude/longitude pairs: index 0 is the present position and 1 to 15 are the
    // predicted ones.
    for (int i = 0; i < 16; ++i) {
        r.trend[i][0] = fmsPosition.trend[i][0];
        r.trend[i][1] = fmsPosition.trend[i][1];
    }
    return r;
}

// These three return pointers into members of the live Fms, not copies. A caller therefore sees
// later FMS changes, and the pointer is only good while that Fms exists.
const RouteState* fmsRouteState(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms ? &fms->route : nullptr;
}

const NearbyNavdata* fmsNearbyNavdata(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms ? &fms->nearbyNavdata : nullptr;
}

const FixInfoData* fmsFixInfo(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms ? &fms->fixInfo : nullptr;
}

bool fmsPlanCentre(const Aircraft* aircraft, double& latitude, double& longitude) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    if (!fms) return false;
    const FlightPlan& plan = fms->route.modFpl;
    // A missing origin or destination returns false before either output is written, so the
    // caller's latitude and longitude keep their previous values.
    if (plan.org.kind == WAYPOINT_NONE || plan.dest.kind == WAYPOINT_NONE) return false;
    const Waypoint* centre = &plan.org;
    if (plan.nextActiveOffset >= 0) {
        // Sequencing or a deletion may leave the offset past the last leg:
        // there the origin stands in, as for no centre.
        const long long index = (long long)plan.activeLegIndex + plan.nextActiveOffset;
        if (index >= 0 && index < plan.legCount()) centre = &plan.legs[std::size_t(index)].wpt;
    }
    latitude = centre->latitude;
    longitude = centre->longitude;
    return true;
}

// 0 while the GPS is absent.
float gpsTrackB(const Aircraft* aircraft) {
    Gps* g = aircraft ? aircraft->gps() : nullptr;
    return g ? g->getTrackB() : 0;
}

// 0 while the autopilot is absent.
float autopilotMcpHeading(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getMcpHeading() : 0;
}

EhsiTrafficReading ehsiTraffic(const Aircraft* aircraft) {
    EhsiTrafficReading r;
    const Tcas* t = aircraft ? aircraft->tcas() : nullptr;
    if (!t) return r;
    r.failed = t->unpowered;
    r.test = t->testActive;
    r.off = t->off;
    r.taOnly = t->taOnly;
    r.taCount = int(t->taSet.size());
    r.raCount = int(t->raSet.size());
    r.heading = float(t->inputs.heading);
    // The count is clamped to Tcas::MAX_TRAFFIC, so the loop never reads beyond that many table
    // entries even when the system's count is larger.
    r.count = int(std::min<std::uint32_t>(t->count, Tcas::MAX_TRAFFIC));
    for (int k = 0; k < r.count; ++k) {
        const TcasTraffic& from = t->table[k];
        EhsiTrafficEntry& to = r.traffic[k];
        // Entries marked ignored, or with id 0, are still copied but flagged skip. Each index thus
        // keeps matching the TCAS table while the EHSI leaves those entries out.
        to.skip = from.ignored || from.id == 0;
        to.east = float(from.east);
        to.north = float(from.north);
        to.distance = float(from.distance);
        to.relativeAltitude = from.relativeHundreds;
        to.verticalSpeed = float(from.verticalSpeed);
        to.threat = from.threatClass;
    }
    return r;
}

EhsiRadarReading ehsiRadar(const Aircraft* aircraft) {
    EhsiRadarReading r;
    Wxr* w = aircraft ? aircraft->wxr() : nullptr;
    // Only the captain's EHSI serves the bridge: without it the weather is off.
    if (!w || !aircraft->displays[DISPLAY_EHSI_1]) return r;
    // The radar keeps these three switches as integers; any nonzero value reads as true.
    r.display = w->useWxr != 0;
    r.sweeping = w->simulateBeamRotate != 0;
    r.sweepDirection = w->beamToggle != 0;
    r.sweepAngle = float(w->lastBeamAngle);
    r.imagePresent = w->hasPictureVariable();
    // The pictures point into the radar object itself, not into copies, so they change as the
    // radar redraws.
    r.pictures[0] = &w->radarImage;
    r.pictures[1] = &w->sweepImageA;
    r.pictures[2] = &w->sweepImageB;
    return r;
}
