#include "host/world/Reception.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

double rangeOf(Navaid::Kind kind) {
    switch (kind) {
        case Navaid::LOCALIZER: return Reception::kLocalizerRange;
        case Navaid::NDB: return Reception::kNdbRange;
        case Navaid::DME: return Reception::kDmeRange;
        default: return Reception::kVorRange;
    }
}

// Stronger close in, never 0 while received.
int signalAt(double distance, double range) { return 1 + int(99 * std::clamp(1 - distance / range, 0.0, 1.0)); }

double scaled(double degrees, double fullScale) { return std::clamp(127 * degrees / fullScale, -127.0, 127.0); }

}  // namespace

const Navaid* Reception::nearest(std::uint32_t word, bool adf, const ReceiverPosition& aircraft,
                                 Candidates& cache) {
    if (failed || !source || silenced.count(word)) return nullptr;
    if (!cache.valid || cache.word != word || cache.source != source || cache.revision != source->revision() ||
        distanceNm(cache.around, aircraft.position) > kLookupMargin) {
        cache.stations.clear();
        source->stationsOn(word, aircraft.position, kVorRange + kLookupMargin, cache.stations);
        cache.word = word;
        cache.source = source;
        cache.revision = source->revision();
        cache.around = aircraft.position;
        cache.valid = true;
    }
    const Navaid* found = nullptr;
    double best = 1e9;
    for (const Navaid& n : cache.stations) {
        if ((n.kind == Navaid::NDB) != adf) continue;
        const double d = distanceNm(aircraft.position, n.position);
        if (d > rangeOf(n.kind) || d >= best) continue;
        best = d;
        found = &n;
    }
    return found;
}

void Reception::receiveNav(const Navaid& station, const ReceiverPosition& aircraft, const RadioSide& radio,
                           NavReceiver& out) {
    const double distance = distanceNm(aircraft.position, station.position);
    out.signal = signalAt(distance, rangeOf(station.kind));
    out.ident = station.ident;
    out.variation = -station.variation;
    const double fromStation = courseDeg(station.position, aircraft.position);

    if (station.hasDme || station.kind == Navaid::DME) {
        const GeoPoint at = station.hasDme ? station.dmePosition : station.position;
        const double elevation = station.hasDme ? station.dmeElevation : station.elevation;
        const double ground = distanceNm(aircraft.position, at);
        const double slant = std::hypot(ground, (aircraft.altitude - elevation) / kFeetPerNm);
        if (slant <= kDmeRange) {
            out.dmeValid = true;
            out.dmeDistance = slant;
            out.dmeSpeed = aircraft.groundSpeed * std::cos((aircraft.track - courseDeg(aircraft.position, at)) * kDegToRad);
        }
    }

    if (station.kind == Navaid::VOR) {
        out.navValid = true;
        out.radial = wrap360(fromStation - station.variation);
        const double off = wrap180(out.radial - radio.course);
        const bool from = std::fabs(off) < 90;
        out.toFrom = from ? NavReceiver::FROM : NavReceiver::TO;
        out.deviation = scaled(from ? -off : wrap180(off + 180), kVorFullScale);
    } else if (station.kind == Navaid::LOCALIZER) {
        out.navValid = true;
        out.localizerValid = true;
        out.radial = fromStation;
        out.localizerCourse = wrap360(station.localizerCourse);
        // The approach side lies behind the antenna, opposite the course.
        const double approachOff = wrap180(fromStation - station.localizerCourse - 180);
        const bool front = std::fabs(approachOff) < 90;
        out.flags = front ? 0 : NavReceiver::BACK_COURSE;
        out.toFrom = front ? NavReceiver::TO : NavReceiver::FROM;
        out.deviation = scaled(front ? approachOff : wrap180(station.localizerCourse - fromStation), kLocalizerFullScale);
        if (station.hasGlideslope) {
            out.hasGlideslope = true;
            out.glideslopeAngle = station.glideslopeAngle;
            const double toAntenna = distanceNm(aircraft.position, station.glideslopePosition);
            if (front && toAntenna <= kGlideslopeRange) {
                const double above = aircraft.altitude - station.glideslopeElevation;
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
        out = NavReceiver{};
        const RadioSide& radio = radios.side[i];
        if (const Navaid* station = nearest(radio.navActive, false, aircraft, nav_[i]))
            receiveNav(*station, aircraft, radio, out);
        if (const Navaid* ndb = nearest(radio.adf, true, aircraft, adf_[i])) {
            out.adfSignal = signalAt(distanceNm(aircraft.position, ndb->position), kNdbRange);
            out.adfBearing = wrap360(courseDeg(aircraft.position, ndb->position) - aircraft.heading);
        }
    }
}

}  // namespace host
