// The FMS's own position: taken from the IRS, following it, and pulled
// towards the aircraft's true position while the NAV receivers give a fix;
// the navigation performance values, the navigation data around the aircraft
// and the NAV receivers' auto-tuning.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Irs.h"
#include "systems/Radio.h"

namespace {

// Radio updating pulls the FMS position towards a point a fifth of the way
// from the aircraft's true position to the IRS position, at most 2 NM from
// the true one, by at most 0.15 NM a second.
constexpr double RADIO_TARGET_FRACTION = 0.2;
constexpr double RADIO_TARGET_MAX_NM = 2.0;
constexpr double RADIO_PULL_NM_PER_S = 0.15;

// anp without a fix: the error from the true position with a margin.
constexpr double ANP_MARGIN = 1.1;
constexpr double ANP_MIN_NM = 0.1;
// anp of each kind of fix: a value, or a share of the DME distance with its floor.
constexpr double ANP_LOC_DME = 0.05;
constexpr double ANP_DME_DME_PER_NM = 0.005;
constexpr double ANP_DME_DME_MIN = 0.2;
constexpr double ANP_VOR_DME_LOC_PER_NM = 0.02;
constexpr double ANP_VOR_DME_LOC_MIN = 0.5;
constexpr double ANP_VOR_DME_PER_NM = 0.01;
constexpr double ANP_VOR_DME_MIN = 0.2;
// A deviation of 120 (of 127) is the edge of the usable beam.
constexpr float DEVIATION_USABLE = 120.0f;
constexpr float VOR_DME_RANGE_NM = 80.0f;

// The trend: the present position and 15 points six seconds of flight apart.
constexpr int TREND_POINTS = 16;
constexpr double TREND_STEP_S = 6.0;

constexpr double RNP_APPROACH = 0.5;
constexpr double RNP_NO_NAVAIDS = 12.0;
constexpr double RNP_ENROUTE = 2.0;
constexpr double RNP_TERMINAL = 1.0;
constexpr double RNP_ENROUTE_FROM_FT = 15000.0;

// The nearby lists are queried again once the position has moved this far.
constexpr double NEARBY_MOVE_DEG = 0.5;
constexpr double NEARBY_FIXES_NM = 80.0;
constexpr double NEARBY_AIRPORTS_NM = 360.0;
constexpr double NEARBY_NAVAIDS_NM = 360.0;
// Auto-tuning is chosen anew every two minutes, and only among navaids nearer than 200 NM.
constexpr std::uint32_t AUTOTUNE_INTERVAL_MS = 120000;
constexpr double AUTOTUNE_RANGE_NM = 200.0;

bool updateIrsInNav(const Irs* irs) { return irs && irs->state == IrsState::Nav; }

Radio::Half* navHalf(Radio* radio, int side) {
    if (!radio) return nullptr;
    return side == 1 ? &radio->half1 : &radio->half2;
}

// The point moved towards another by at most the distance given (NM).
void moveTowards(double& latitude, double& longitude, double toLatitude, double toLongitude, double most) {
    const GcNav from(latitude, longitude);
    if (from.distanceTo(toLatitude, toLongitude) <= most) {
        latitude = toLatitude;
        longitude = toLongitude;
        return;
    }
    from.project(from.courseTo(toLatitude, toLongitude), most, latitude, longitude);
    longitude = normalize180(longitude);
}

// An inhibited slot left empty inhibits nothing.
bool isOneOf(const std::string& ident, const std::string& first, const std::string& second) {
    return (!first.empty() && ident == first) || (!second.empty() && ident == second);
}

// The VHF frequency a receiver tunes for the navaid. An NDB with DME answers
// on the frequency paired with its channel: its own is an ADF frequency.
BcdFrequency navFrequency(const Fms& fms, const Navaid& navaid) {
    if (navaid.navaidClass == NAVAID_NDBDME) return fms.parser.frequencyFromTacanChannel(navaid.channel);
    if (navaid.frequency == 0 && !navaid.channel.empty()) return fms.parser.frequencyFromTacanChannel(navaid.channel);
    return navaid.frequency;
}

// The auto-tune marks of a side after the FMS tuned it.
void markTuned(NearbyNavdata& nearby, int side, bool toProcedureNavaid) {
    (side == 1 ? nearby.nav1Auto : nearby.nav2Auto) = toProcedureNavaid;
    (side == 1 ? nearby.nav1Manual : nearby.nav2Manual) = false;
}

// The navaids the receivers left to the FMS are tuned to: the destination ILS
// on the approach, else the active leg's recommended navaid, else the
// nearest suitable stations.
void chooseTunedNavaids(Fms& fms, Radio::Half& half1, Radio::Half& half2) {
    NearbyNavdata& nearby = fms.nearbyNavdata;
    const FlightPlan& plan = fms.route.actFpl;
    const bool hasActiveLeg = plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount();
    const FlightPlanLeg* leg = hasActiveLeg ? &plan.legs[plan.activeLegIndex] : nullptr;
    Radio::Half* halves[2] = {&half1, &half2};

    if (leg && plan.isApproachPartLeg(*leg) && !plan.destIls.ident.empty()) {
        Navaid ils;
        static_cast<Waypoint&>(ils) = plan.destIls;
        for (int side = 1; side <= 2; ++side) {
            Radio::Half& half = *halves[side - 1];
            if (half.isNavAutoTuneEnabled() && half.navActive != ils.frequency && fms.tuneNavaid(ils, side))
                markTuned(nearby, side, true);
        }
        return;
    }

    if (leg && leg->trmLeg.navaidId != 0) {
        Navaid navaid;
        fms.getNavaidInfo(leg->trmLeg.navaidId, navaid);
        // A navaid the database no longer knows leaves the choice to the nearest stations.
        if (navaid.databaseId != 0) {
            if (navaid.navaidClass == NAVAID_NDB || navaid.navaidClass == NAVAID_TACAN) return;
            const BcdFrequency frequency = navFrequency(fms, navaid);
            for (int side = 1; side <= 2; ++side) {
                Radio::Half& half = *halves[side - 1];
                if (!half.isNavAutoTuneEnabled() || half.navActive == frequency) continue;
                if (fms.tuneNavaid(navaid, side)) markTuned(nearby, side, true);
                break;
            }
            return;
        }
    }

    // The navaids are sorted nearest first.
    auto nearestNotOn = [&](BcdFrequency otherSide) -> Navaid* {
        for (Navaid& navaid : nearby.navaids) {
            if (!(navaid.distance < AUTOTUNE_RANGE_NM)) break;
            const std::int32_t kind = navaid.navaidClass;
            if (kind == NAVAID_NDB || kind == NAVAID_VOR || kind == NAVAID_TACAN) continue;
            const BcdFrequency frequency = navFrequency(fms, navaid);
            if (frequency != 0 && frequency != otherSide) return &navaid;
        }
        return nullptr;
    };
    for (int side = 1; side <= 2; ++side) {
        if (!halves[side - 1]->isNavAutoTuneEnabled()) continue;
        Navaid* navaid = nearestNotOn(halves[2 - side]->navActive);
        if (navaid && fms.tuneNavaid(*navaid, side)) markTuned(nearby, side, false);
    }
}

}  // namespace

void Fms::updatePosition() {
    Aircraft* aircraft = g_aircraft;
    FmsPosition& p = fmsPosition;
    const double gpsLat = gpsLatitude(aircraft);
    const double gpsLon = gpsLongitude(aircraft);
    p.vor1Used = p.dme1Used = p.vor2Used = p.dme2Used = 0;

    const bool ownInNav = updateIrsInNav(irsOwn);
    const bool otherInNav = updateIrsInNav(irsOther);
    const bool anyInNav = ownInNav || otherInNav;
    const bool wasValid = p.valid;
    if (anyInNav && !wasValid) removeMessage("ENTER IRS POSITION", MESSAGE_ALERT);

    if (anyInNav) {
        double previousIrsLat = p.irsSetLatitude, previousIrsLon = p.irsSetLongitude;
        if (ownInNav && otherInNav) {
            gcIntermediatePoint(irsOwn->latitude, irsOwn->longitude, irsOther->latitude, irsOther->longitude, 0.5,
                                p.irsSetLatitude, p.irsSetLongitude);
        } else {
            const Irs* irs = ownInNav ? irsOwn : irsOther;
            p.irsSetLatitude = irs->latitude;
            p.irsSetLongitude = irs->longitude;
        }
        double irsLat = p.irsSetLatitude, irsLon = p.irsSetLongitude;
        // In the normal transfer position the offset follows the selected
        // unit alone, not the midpoint.
        if (ownInNav && otherInNav && irsTransferSwitch(aircraft) == IRS_NORMAL) {
            const bool seen = seenOwnIrs.unit == irsOwn;
            previousIrsLat = seen ? seenOwnIrs.latitude : irsOwn->latitude;
            previousIrsLon = seen ? seenOwnIrs.longitude : irsOwn->longitude;
            irsLat = irsOwn->latitude;
            irsLon = irsOwn->longitude;
        }
        double previousLat = p.latitude, previousLon = p.longitude;
        if (!wasValid) {
            p.latitude = p.irsSetLatitude;
            p.longitude = p.irsSetLongitude;
            previousLat = previousIrsLat = gpsLat;
            previousLon = previousIrsLon = gpsLon;
        }

        p.radioValid = radioFixTest();
        p.radioLatitude = gpsLat;
        p.radioLongitude = gpsLon;

        // The position moves as the IRS says the aircraft moved (the first
        // one with a fix starts where the GPS is); a radio fix corrects it
        // from there. Pulled from where it stood instead, it chased the fix
        // at the pull's rate whatever way the aircraft flew: through a turn,
        // or never catching an aircraft faster than that.
        const GcNav previousIrs(previousIrsLat, previousIrsLon);
        GcNav(irsLat, irsLon)
            .project(previousIrs.courseTo(previousLat, previousLon), previousIrs.distanceTo(previousLat, previousLon),
                     p.latitude, p.longitude);
        p.longitude = normalize180(p.longitude);
        if (!isOnGround(aircraft) && p.radioValid) {
            if (!wasValid) {
                p.latitude = previousLat;
                p.longitude = previousLon;
            }
            const GcNav gps(gpsLat, gpsLon);
            const double pull = std::min(gps.distanceTo(p.irsSetLatitude, p.irsSetLongitude) * RADIO_TARGET_FRACTION,
                                         RADIO_TARGET_MAX_NM);
            double targetLat = gpsLat, targetLon = gpsLon;
            moveTowards(targetLat, targetLon, p.irsSetLatitude, p.irsSetLongitude, pull);
            const double seconds = aircraft->getFrameTime() / 1000.0;
            moveTowards(p.latitude, p.longitude, targetLat, targetLon, RADIO_PULL_NM_PER_S * seconds);
        } else {
            p.anp = std::max(ANP_MARGIN * gcDistance(p.latitude, p.longitude, gpsLat, gpsLon), ANP_MIN_NM);
            p.vor1Used = p.dme1Used = p.vor2Used = p.dme2Used = 0;
        }
    } else {
        // No fix was tried: none is shown from an earlier tick.
        p.radioValid = 0;
    }

    if (irsOwn)
        seenOwnIrs = {irsOwn, irsOwn->latitude, irsOwn->longitude};
    else
        seenOwnIrs = SeenIrs();

    if (!started) {
        p.lastLatitude = gpsLat;
        p.lastLongitude = gpsLon;
    } else if (p.latitude != 0 || p.longitude != 0) {
        p.lastLatitude = p.latitude;
        p.lastLongitude = p.longitude;
    }
    p.valid = anyInNav;
    if (gpsLat != 0 && gpsLon != 0) p.gpsSeen = 1;

    if (p.valid) {
        // On the true track: the points are places on the map, whatever
        // reference the headings are shown in.
        const Irs* irs = ownInNav ? irsOwn : irsOther;
        const double step = irs->groundSpeed * TREND_STEP_S / 3600.0;
        p.trend[0][0] = p.latitude;
        p.trend[0][1] = p.longitude;
        for (int i = 1; i < TREND_POINTS; ++i) {
            const double course = irs->trueTrack + irs->turnRate * TREND_STEP_S * i;
            GcNav(p.trend[i - 1][0], p.trend[i - 1][1]).project(course, step, p.trend[i][0], p.trend[i][1]);
            p.trend[i][1] = normalize180(p.trend[i][1]);
        }
    }

    const FlightPlan& act = route.actFpl;
    if (act.activeLegIndex >= 0 && act.activeLegIndex < act.legCount() &&
        act.isApproachPartLeg(act.legs[act.activeLegIndex]))
        p.rnp = RNP_APPROACH;
    else if (baroAltitude(aircraft) >= RNP_ENROUTE_FROM_FT)
        p.rnp = nearbyNavdata.navaids.empty() ? RNP_NO_NAVAIDS : RNP_ENROUTE;
    else
        p.rnp = RNP_TERMINAL;

    if (p.rnp == RNP_NO_NAVAIDS && ownInNav != otherInNav) {
        if (!singleIrsNavShown) postMessage("SINGLE IRS NAV", MESSAGE_ALERT);
        singleIrsNavShown = true;
    } else if (singleIrsNavShown) {
        singleIrsNavShown = false;
        dropMessage("SINGLE IRS NAV");
    }
}

void Fms::enterIrsPosition(double latitude, double longitude) {
    for (Irs* irs : {irsOwn, irsOther}) {
        if (!irs) continue;
        irs->setEnteredLatitude(latitude);
        irs->setEnteredLongitude(longitude);
    }
    fmsPosition.latitude = fmsPosition.irsSetLatitude = latitude;
    fmsPosition.longitude = fmsPosition.irsSetLongitude = longitude;
    // The IRSs' jump to the entry is no motion: the next update must not
    // move the FMS position by it a second time.
    if (irsOwn) seenOwnIrs = {irsOwn, irsOwn->latitude, irsOwn->longitude};
}

bool Fms::isVorInhibited(const std::string& ident) const {
    return !navOptions.vorUpdate || isOneOf(ident, navOptions.inhVor1, navOptions.inhVor2);
}

bool Fms::isDmeInhibited(const std::string& ident) const {
    return !navOptions.dmeUpdate || isOneOf(ident, navOptions.inhDme1, navOptions.inhDme2);
}

bool Fms::radioFixTest() {
    Radio::Half* h1 = navHalf(radio, 1);
    Radio::Half* h2 = navHalf(radio, 2);
    if (!h1 || !h2) return false;
    FmsPosition& p = fmsPosition;
    auto used = [&](int side, bool vor) {
        (side == 1 ? p.dme1Used : p.dme2Used) = 1;
        if (vor) (side == 1 ? p.vor1Used : p.vor2Used) = 1;
    };

    auto localizerWithDme = [&](Radio::Half& h) {
        return h.isNavAutoTuneEnabled() && h.signalStrength > 0 && h.isDmeValid() && h.isLocalizerValid() &&
               !(h.navFlags & Radio::Half::BACK_COURSE) && std::fabs(h.courseDeviation) < DEVIATION_USABLE &&
               !isVorInhibited(h.ident()) && !isDmeInhibited(h.ident()) && h.getDmeDistance() > 0;
    };
    for (int side = 1; side <= 2; ++side) {
        if (!localizerWithDme(side == 1 ? *h1 : *h2)) continue;
        used(side, true);
        p.anp = ANP_LOC_DME;
        return true;
    }

    auto dmeUsable = [&](Radio::Half& h) {
        return h.isNavAutoTuneEnabled() && h.isDmeValid() && h.getDmeDistance() > 0 && !isDmeInhibited(h.ident());
    };
    if (dmeUsable(*h1) && dmeUsable(*h2)) {
        used(1, false);
        used(2, false);
        p.anp = std::max(ANP_DME_DME_PER_NM * std::max(h1->getDmeDistance(), h2->getDmeDistance()), ANP_DME_DME_MIN);
        return true;
    }

    auto vorWithDme = [&](Radio::Half& h) {
        const float distance = h.getDmeDistance();
        return h.isNavAutoTuneEnabled() && h.isDmeValid() && distance > 0 && distance <= VOR_DME_RANGE_NM &&
               h.isNavSignalValid() && h.signalStrength != 0 && !isVorInhibited(h.ident()) &&
               !isDmeInhibited(h.ident());
    };
    // The deviation is tested signed here, as the other receiver's check has it.
    auto localizerBeside = [&](Radio::Half& h) {
        return h.isLocalizerValid() && h.signalStrength != 0 && h.courseDeviation < DEVIATION_USABLE &&
               !isVorInhibited(h.ident());
    };
    for (int side = 1; side <= 2; ++side) {
        Radio::Half& h = side == 1 ? *h1 : *h2;
        Radio::Half& other = side == 1 ? *h2 : *h1;
        if (!vorWithDme(h)) continue;
        used(side, true);
        const double distance = h.getDmeDistance();
        if (localizerBeside(other)) {
            (side == 1 ? p.vor2Used : p.vor1Used) = 1;
            p.anp = std::max(ANP_VOR_DME_LOC_PER_NM * distance, ANP_VOR_DME_LOC_MIN);
        } else {
            p.anp = std::max(ANP_VOR_DME_PER_NM * distance, ANP_VOR_DME_MIN);
        }
        return true;
    }
    return false;
}

bool Fms::tuneNavaid(Navaid& navaid, int side) {
    if (!navaid.channel.empty() && navaid.frequency == 0)
        navaid.frequency = parser.frequencyFromTacanChannel(navaid.channel);
    const BcdFrequency frequency = navFrequency(*this, navaid);
    Radio::Half* half = navHalf(radio, side);
    if (frequency == 0 || !half) return false;
    half->setNavActiveFrequency(frequency);
    // What the FMS set, so that a change by hand shows against it.
    (side == 1 ? nearbyNavdata.nav1Freq : nearbyNavdata.nav2Freq) = frequency;
    (side == 1 ? nearbyNavdata.nav1Ident : nearbyNavdata.nav2Ident) = navaid.ident;
    return true;
}

void Fms::updateNearbyNavdata() {
    NearbyNavdata& nearby = nearbyNavdata;
    const double latitude = fmsPosition.latitude;
    const double longitude = fmsPosition.longitude;
    if (!nearby.loaded || std::fabs(latitude - nearby.queryLat) > NEARBY_MOVE_DEG ||
        std::fabs(normalize180(longitude - nearby.queryLon)) > NEARBY_MOVE_DEG) {
        getClosestWaypoints(latitude, longitude, NEARBY_FIXES_NM, nearby.waypoints);
        getClosestAirports(latitude, longitude, NEARBY_AIRPORTS_NM, nearby.airports);
        getClosestNavaids(latitude, longitude, NEARBY_NAVAIDS_NM, nearby.navaids);
        nearby.loaded = true;
        nearby.queryLat = latitude;
        nearby.queryLon = longitude;
    }

    Radio::Half* h1 = navHalf(radio, 1);
    Radio::Half* h2 = navHalf(radio, 2);
    if (!h1 || !h2) return;
    auto noteManualChange = [](const Radio::Half& half, std::int32_t& stored, bool& manual) {
        if (stored == 0) stored = half.navActive;
        if (half.navActive != stored) manual = true;
    };
    noteManualChange(*h1, nearby.nav1Freq, nearby.nav1Manual);
    noteManualChange(*h2, nearby.nav2Freq, nearby.nav2Manual);

    const std::int32_t sides = (h1->isNavAutoTuneEnabled() ? 1 : 0) + (h2->isNavAutoTuneEnabled() ? 1 : 0);
    // Not while the autopilot flies the receivers' station, nor while it is
    // armed to capture it: a retune then takes the localizer away before
    // the capture, and the aircraft crosses it.
    if (sides == 0 || autopilotRollMode(g_aircraft) == ROLL_VOR_LOC ||
        autopilotArmedRollMode(g_aircraft) == ARMED_VOR_LOC)
        return;
    const std::int32_t now = g_aircraft->getTime();
    if (elapsedMs(now, nearby.lastTuneTime) < AUTOTUNE_INTERVAL_MS && sides == nearby.lastTuneSides && !nearby.retune)
        return;

    for (Navaid& navaid : nearby.navaids)
        navaid.distance = gcDistance(latitude, longitude, navaid.latitude, navaid.longitude);
    std::stable_sort(nearby.navaids.begin(), nearby.navaids.end(),
                     [](const Navaid& a, const Navaid& b) { return a.distance < b.distance; });
    chooseTunedNavaids(*this, *h1, *h2);

    nearby.lastTuneSides = sides;
    nearby.retune = false;
    nearby.lastTuneTime = now;
}

void Fms::dropMessage(const std::string& text) { withdrawMessage(text, ANY_MESSAGE_KIND); }
