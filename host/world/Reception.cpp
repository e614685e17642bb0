/*
 * Fills each side's NAV and ADF receiver outputs every frame. update resets both sides, and
 * nearest picks the station on the tuned word from a cache kept per side and per receiver. It
 * refills that cache from the scenario and database sources whenever stale reports a change.
 * receiveNav then derives signal, DME, radial, deviation and glideslope from the chosen station
 * and the aircraft's position. The station nearest returns points into the cache, so it holds only
 * until that cache is refilled.
 */
#include "host/world/Reception.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

double rangeOf(StationKind kind) {
    switch (kind) {
        case StationKind::Localizer: return Reception::kLocalizerRange;
        case StationKind::Ndb: return Reception::kNdbRange;
        case StationKind::Dme: return Reception::kDmeRange;
        default: return Reception::kVorRange;
    }
}

GeoPoint where(const NavStation& s) { return {s.latitude, s.longitude}; }

// An ILS's glideslope antenna, and the elevation of the runway there.
GeoPoint glideslopeOf(const NavStation& s, double& elevation) {
    if (s.glideslopePlaced) {
        elevation = s.glideslopeElevation;
        return {s.glideslopeLatitude, s.glideslopeLongitude};
    }
    elevation = s.elevation;
    // Without a placed antenna, the glideslope is taken kDefaultGlideslopeBack feet from the
    // localizer on the reverse course, at the localizer's elevation.
    return travel(where(s), s.localizerCourse + 180, NavStation::kDefaultGlideslopeBack / kFeetPerNm);
}

// Stronger close in, never 0 while received.
int signalAt(double distance, double range) { return 1 + int(99 * std::clamp(1 - distance / range, 0.0, 1.0)); }

// Full scale maps to 127: 5° on the 10° VOR scale gives 63.5.
double scaled(double degrees, double fullScale) { return std::clamp(127 * degrees / fullScale, -127.0, 127.0); }

// The aircraft lies in a localizer's front course sector: within 10° of the
// approach course out to the full range, within 35° out to 17 nm.
bool frontCourseCovers(const NavStation& s, const GeoPoint& aircraft, double distance) {
    if (s.kind != StationKind::Localizer) return false;
    // The approach lies on the reverse course from the antenna. 20° off is covered at 15 nm but
    // not at 20 nm.
    const double off = std::fabs(wrap180(courseDeg(where(s), aircraft) - s.localizerCourse - 180));
    return off <= 10 || (off <= 35 && distance <= 17);
}

}  // namespace

bool Reception::stale(const Candidates& cache, std::uint32_t word, const ReceiverPosition& aircraft) const {
    const NavaidSource* sources[2] = {scenario, database};
    // A new lookup is forced by a new word, by moving more than kLookupMargin from where the
    // stations were fetched, or by a changed source pointer or revision.
    if (!cache.valid || cache.word != word || distanceNm(cache.around, aircraft.position) > kLookupMargin) return true;
    for (int i = 0; i < 2; ++i)
        if (cache.sources[i] != sources[i] || (sources[i] && cache.revisions[i] != sources[i]->revision()))
            return true;
    return false;
}

const NavStation* Reception::nearest(std::uint32_t word, bool adf, const ReceiverPosition& aircraft,
                                     Candidates& cache) {
    // A failed radio or a silenced word returns no station and leaves the cache as it is.
    if (failed || silenced.count(word)) return nullptr;
    if (stale(cache, word, aircraft)) {
        const NavaidSource* sources[2] = {scenario, database};
        cache.stations.clear();
        for (int i = 0; i < 2; ++i) {
            cache.sources[i] = sources[i];
            cache.revisions[i] = sources[i] ? sources[i]->revision() : 0;
            if (!sources[i]) continue;
            std::vector<NavStation> found = sources[i]->stationsOn(
                word, adf, aircraft.position.latitude, aircraft.position.longitude, kVorRange + kLookupMargin);
            cache.stations.insert(cache.stations.end(), found.begin(), found.end());
        }
        cache.word = word;
        cache.around = aircraft.position;
        cache.valid = true;
    }
    // A localizer whose front course covers the aircraft wins over nearer
    // stations: an airport's opposite runways often share one frequency, and
    // on one's final the other's antenna stands closer.
    const NavStation* found = nullptr;
    bool bestCovers = false;
    double best = 1e9;
    for (const NavStation& n : cache.stations) {
        if ((n.kind == StationKind::Ndb) != adf) continue;
        const double d = distanceNm(aircraft.position, where(n));
        if (d > rangeOf(n.kind)) continue;
        const bool covers = frontCourseCovers(n, aircraft.position, d);
        // A covering localizer beats any station that doesn't cover. Among equals the nearer
        // station wins, and the first one found keeps a tie. So a covering localizer at 8 nm
        // displaces a non-covering one at 3 nm, but never the reverse.
        if (covers == bestCovers ? d >= best : bestCovers) continue;
        best = d;
        bestCovers = covers;
        found = &n;
    }
    return found;
}

void Reception::receiveNav(const NavStation& station, const ReceiverPosition& aircraft, const RadioSide& radio,
                           NavReceiver& out) {
    const double distance = distanceNm(aircraft.position, where(station));
    out.signal = signalAt(distance, rangeOf(station.kind));
    out.ident = station.ident;
    // Stored west positive, the negation of the station's east-positive variation.
    out.variation = -station.variation;
    const double fromStation = courseDeg(where(station), aircraft.position);
    const bool localizer = station.kind == StationKind::Localizer;
    double glideslopeElevation = 0;
    const GeoPoint glideslope = localizer ? glideslopeOf(station, glideslopeElevation) : GeoPoint{};

    if (station.dme || station.kind == StationKind::Dme) {
        // An ILS's DME answers from the glideslope antenna, at the runway's elevation there.
        const GeoPoint at = localizer ? glideslope : where(station);
        const double elevation = localizer ? glideslopeElevation : station.elevation;
        const double ground = distanceNm(aircraft.position, at);
        const double slant = std::hypot(ground, (aircraft.altitude - elevation) / kFeetPerNm);
        if (slant <= kDmeRange) {
            out.dmeValid = true;
            out.dmeDistance = slant;
            out.dmeSpeed = aircraft.groundSpeed * std::cos((aircraft.track - courseDeg(aircraft.position, at)) * kDegToRad);
        }
    }

    if (station.kind == StationKind::Vor) {
        out.navValid = true;
        // The true bearing from the station minus the east variation gives the magnetic radial.
        out.radial = wrap360(fromStation - station.variation);
        const double off = wrap180(out.radial - radio.course);
        const bool from = std::fabs(off) < 90;
        out.toFrom = from ? NavReceiver::FROM : NavReceiver::TO;
        // With the OBS on 090 and the radial at 095, off is 5, so the flag is FROM and the
        // deviation is -5°, scaled to -63.5.
        out.deviation = scaled(from ? -off : wrap180(off + 180), kVorFullScale);
    } else if (localizer) {
        out.navValid = true;
        out.localizerValid = true;
        out.radial = fromStation;
        out.localizerCourse = wrap360(station.localizerCourse);
        // The approach side lies behind the antenna, opposite the course.
        const double approachOff = wrap180(fromStation - station.localizerCourse - 180);
        const bool front = std::fabs(approachOff) < 90;
        out.flags = front ? 0 : NavReceiver::BACK_COURSE;
        out.toFrom = front ? NavReceiver::TO : NavReceiver::FROM;
        // Behind the antenna, the deviation is measured from the course itself and BACK_COURSE is
        // flagged.
        out.deviation = scaled(front ? approachOff : wrap180(station.localizerCourse - fromStation), kLocalizerFullScale);
        if (station.glideslopeAngle > 0) {
            out.hasGlideslope = true;
            out.glideslopeAngle = station.glideslopeAngle;
            const double toAntenna = distanceNm(aircraft.position, glideslope);
            // The glideslope is valid only on the front side and within kGlideslopeRange of its
            // antenna.
            if (front && toAntenna <= kGlideslopeRange) {
                const double above = aircraft.altitude - glideslopeElevation;
                const double elevationAngle = std::atan2(above, toAntenna * kFeetPerNm) * kRadToDeg;
                out.glideslopeValid = true;
                out.glideslopeDeviation =
                    std::clamp(120 * (elevationAngle - station.glideslopeAngle) / kGlideslopeDot, -127.0, 127.0);
            }
        }
    }
}

void Reception::update(const ReceiverPosition& aircraft, const RadioStack& radios) {
    for (int i = 0; i < 2; ++i) {
        NavReceiver& out = side[i];
        // Each side is reset every frame, so a side that loses its station reports the default
        // values.
        out = NavReceiver{};
        const RadioSide& radio = radios.side[i];
        if (const NavStation* station = nearest(radio.navActive, false, aircraft, nav_[i]))
            receiveNav(*station, aircraft, radio, out);
        if (const NavStation* ndb = nearest(radio.adf, true, aircraft, adf_[i])) {
            out.adfSignal = signalAt(distanceNm(aircraft.position, where(*ndb)), kNdbRange);
            // The true bearing to the NDB minus the heading gives the relative bearing.
            out.adfBearing = wrap360(courseDeg(aircraft.position, where(*ndb)) - aircraft.heading);
        }
    }
}

}  // namespace host
