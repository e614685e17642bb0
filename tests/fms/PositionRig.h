/*
 * Provides a test harness around a powered FMS whose neighbouring systems hold whatever values the
 * test writes. The constructor binds references to the aircraft's IRS units, GPS, radio, ground
 * flag, air data and autopilot, and gives each an empty step so ticks leave their fields alone. It
 * then sets a start state: both IRS off, normal transfer, silent receivers on one shared word,
 * heading select, airborne at 8000 ft. Helpers write those fields between ticks and read back
 * distances from the FMS position and counts of CDU messages.
 */
#pragma once

#include <initializer_list>

#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "systems/Radio.h"
#include "tests/fms/FmsRig.h"

// What one NAV receiver reports, as a test sets it.
struct NavReception {
    bool autoTune = true;  // left to the FMS
    int signal = 0;
    bool dme = false;
    float distance = 0;  // NM
    bool localizer = false;
    bool navSignal = false;  // a VOR or a localizer
    bool backCourse = false;
    float deviation = 0;
    const char* ident = "";
};
inline NavReception dmeOnly(const char* ident, float distance) {
    // The values follow NavReception's declaration order: signal 50, DME valid, no VOR or
    // localizer, no back course and zero deviation.
    return {true, 50, true, distance, false, false, false, 0, ident};
}
inline NavReception vorDme(const char* ident, float distance) {
    return {true, 50, true, distance, false, true, false, 0, ident};
}
inline NavReception localizerDme(const char* ident, float distance, float deviation = 10) {
    // Signal 80, with both the localizer and nav-signal flags set; deviation defaults to 10.
    return {true, 80, true, distance, true, true, false, deviation, ident};
}

// A powered FMS whose neighbours hold what the test writes: both IRS, the
// GPS, the radios, the ground flag, the air data and the autopilot are not
// stepped, so their values stay as set between ticks.
class PositionRig : public FmsRig {
public:
    PositionRig()
        : irs1(*aircraft->irs1()),
          irs2(*aircraft->irs2()),
          gps(*aircraft->gps()),
          radio(*aircraft->radio()),
          mechanisation(*aircraft->mechanisation()),
          adc(*aircraft->adc()),
          autopilot(*aircraft->autopilot()) {
        // The step function does nothing, so values the test writes stay as set from one tick to
        // the next.
        for (System* s : std::initializer_list<System*>{&irs1, &irs2, &gps, &radio, &mechanisation, &adc, &autopilot})
            stepOnTestReadings(s, [](Aircraft*) {});
        for (Irs* irs : {&irs1, &irs2}) irs->state = IrsState::Off;
        // transferSwitch is static and shared by every Irs, so it is reset here and again in the
        // destructor to stop one test's setting reaching the next.
        Irs::transferSwitch = IRS_NORMAL;
        receive(1, {});
        receive(2, {});
        radio.half1.navActive = radio.half2.navActive = 0x01080000;
        autopilot.rollMode = ROLL_HDG_SEL;
        inAir(8000);
        powerOn();
    }
    ~PositionRig() { Irs::transferSwitch = IRS_NORMAL; }

    // Any side other than 1 selects the second unit or half.
    Irs& irs(int side) { return side == 1 ? irs1 : irs2; }
    Radio::Half& half(int side) { return side == 1 ? radio.half1 : radio.half2; }

    // The unit in NAV at that place, moving as given (previous position the same).
    void irsInNav(int side, double latitude, double longitude, float groundSpeed = 0, float trueTrack = 0) {
        Irs& u = irs(side);
        u.state = IrsState::Nav;
        // The previous position equals the current one, so the unit shows no movement since the
        // last update.
        u.previousLatitude = u.latitude = latitude;
        u.previousLongitude = u.longitude = longitude;
        u.groundSpeed = groundSpeed;
        u.trueTrack = trueTrack;
        u.magneticTrack = trueTrack;
        u.turnRate = 0;
        u.magneticReference = false;
    }
    // The unit moved on, its previous position kept.
    void moveIrs(int side, double latitude, double longitude) {
        Irs& u = irs(side);
        // The old position is saved as previous before the new one is written; in the other order
        // the movement would be lost.
        u.previousLatitude = u.latitude;
        u.previousLongitude = u.longitude;
        u.latitude = latitude;
        u.longitude = longitude;
    }
    void gpsAt(double latitude, double longitude) {
        gps.latitude = latitude;
        gps.longitude = longitude;
    }
    void inAir(float feet) {
        mechanisation.onGround = 0;
        adc.baroAltitude = feet;
    }
    void onGround() { mechanisation.onGround = 1; }

    void receive(int side, const NavReception& r) {
        Radio::Half& h = half(side);
        h.navAutoTune = r.autoTune;
        h.signalStrength = r.signal;
        h.dmeValid = r.dme;
        h.dmeDistance = r.distance;
        h.localizerValid = r.localizer;
        h.navSignalValid = r.navSignal;
        // Only the back-course bit is written, so any other bits in navFlags are cleared.
        h.navFlags = r.backCourse ? Radio::Half::BACK_COURSE : 0;
        h.courseDeviation = r.deviation;
        h.stationIdent = r.ident;
    }

    static double distance(double lat1, double lon1, double lat2, double lon2) {
        return gcDistance(lat1, lon1, lat2, lon2);
    }
    double fmsToGps() const {
        return distance(fmsPosition.latitude, fmsPosition.longitude, gps.latitude, gps.longitude);
    }
    int messageCount(const std::string& text) const {
        int n = 0;
        // Only exact text matches count, so a message posted twice counts 2.
        for (const CduMessage& m : fms.messages) n += m.text == text;
        return n;
    }

    Irs& irs1;
    Irs& irs2;
    Gps& gps;
    Radio& radio;
    Mechanisation& mechanisation;
    Adc& adc;
    Autopilot& autopilot;
};
