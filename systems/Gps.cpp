/*
 * Each update reads true and magnetic track, ground speed and altitude from simulator variables
 * and position from tokens. On the ground below 5 kt the tracks come from IRS 1 if present.
 * isFailed always answers false, and the record is saved under one section and key.
 */
#include "systems/Gps.h"

#include <cmath>

#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Irs.h"

namespace {

enum : int { TOKEN_LATITUDE = 71, TOKEN_LONGITUDE = 72 };

constexpr const char* GPS_SECTION = "737.Nooneknows";

}  // namespace

Gps::Gps(Aircraft*) {
    trueTrackVar.init(592, "DEGREES", 0);
    magneticTrackVar.init(591, "DEGREES", 0);
    groundSpeedVar.init(23, "KNOTS", 0);
    altitudeVar.init(583, "METER", 0);
}

void Gps::update(Aircraft* aircraft) {
    trueTrack = float(trueTrackVar.read());
    magneticTrack = float(magneticTrackVar.read());
    groundSpeed = float(groundSpeedVar.read());
    // Standing still the track is meaningless: IRS 1's headings stand in,
    // as of its last update, whatever the transfer switch says.
    if (groundSpeed < 5 && isOnGround(aircraft)) {
        // Without IRS 1 the simulator tracks stay.
        if (Irs* irs = aircraft->irs1()) {
            magneticTrack = irs->getHeading();
            trueTrack = irs->sensedTrueHeading;
        }
    }
    // Latitude scales the token by 360 / 4.0007e7.
    latitude = aircraft->tokens.real(TOKEN_LATITUDE) / 4.0007e7 * 360;
    // Longitude is the token × 2^-48 × 360, e.g. 2^46 gives 90.
    longitude = std::ldexp(aircraft->tokens.real(TOKEN_LONGITUDE), -48) * 360;
    altitude = altitudeVar.read();
}

void Gps::saveState(FlightFileContext* context) { saveRecord<GpsRecord>(context, GPS_SECTION, "data", *this); }
void Gps::loadState(FlightFileContext* context) { loadRecord<GpsRecord>(context, GPS_SECTION, "data", *this); }

// TrackA is true, TrackB magnetic.
float Gps::getTrackA() { return trueTrack; }
float Gps::getTrackB() { return magneticTrack; }
float Gps::getGroundSpeed() { return groundSpeed; }
double Gps::getLatitude() { return latitude; }
double Gps::getLongitude() { return longitude; }
double Gps::getAltitude() { return altitude; }
bool Gps::isFailed() { return false; }
