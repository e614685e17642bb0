/*
 * Reads stations, runways and ident look-ups from the navigation database through parameterised
 * text commands. The constructor keeps the connection only if it opened, and every query returns
 * an empty result or false while there is none. stationsOn narrows the rows in SQL by radio word
 * and a latitude band, then keeps only stations within the great-circle range and sorts them
 * nearest first. A ComError raised while reading ends the query, and whatever had been collected
 * is kept.
 */
#include "host/world/DbNavaidSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/world/Earth.h"
#include "platform/db/ComError.h"
#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace host {

namespace {

using platform::db::FieldValue;

// Every localizer is given this glideslope angle, because the database rows supply none.
constexpr double kGlideslopeAngle = 3.0;

// Adapts the GeoPoint-based great-circle distance to plain coordinates.
double distanceNm(double lat1, double lon1, double lat2, double lon2) {
    return host::distanceNm(GeoPoint{lat1, lon1}, GeoPoint{lat2, lon2});
}

// The frequency in hundredths of a MHz of a NAV word, or -1 when its digits are no BCD.
int navWordHundredths(std::uint32_t word) {
    // Takes the five 4-bit digits at bits 24, 20, 16, 12 and 8. For example, 0x01095000 gives 1,
    // 0, 9, 5, 0, which is 10950 hundredths, or 109.50 MHz.
    int digits[5] = {int(word >> 24 & 0xF), int(word >> 20 & 0xF), int(word >> 16 & 0xF), int(word >> 12 & 0xF),
                     int(word >> 8 & 0xF)};
    int value = 0;
    for (int d : digits) {
        if (d > 9) return -1;
        value = value * 10 + d;
    }
    return value;
}

// Each value becomes an input parameter in vector order, so the values must follow the order of
// the '?' marks in the text. Real values are bound as adDouble, Text values as adVarChar, and
// anything else as adInteger. A ComError is passed on to the caller.
std::shared_ptr<platform::db::Recordset> run(const std::shared_ptr<platform::db::Connection>& connection,
                                            const char* text, const std::vector<FieldValue>& values) {
    platform::db::Command command;
    command.setActiveConnection(connection);
    command.setCommandText(text);
    for (const FieldValue& v : values) {
        platform::db::DataType type = v.type() == FieldValue::Type::Real   ? platform::db::adDouble
                                      : v.type() == FieldValue::Type::Text ? platform::db::adVarChar
                                                                           : platform::db::adInteger;
        command.appendParameter(command.createParameter("", type, platform::db::adParamInput, 0, v));
    }
    return command.execute(platform::db::adCmdText);
}

// A null column reads as 0.
double orZero(const FieldValue& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

std::string tacanChannelForNavWord(std::uint32_t word) {
    // Only frequencies on a 0.05 MHz step can pair with a channel. For example, 10952 gives "".
    // With 10950, tenths is 1095 and the last digit 0 gives 'X', so the channel is 17 + 15 = 32,
    // or "032X".
    int hundredths = navWordHundredths(word);
    if (hundredths < 0 || hundredths % 5 != 0) return "";
    int tenths = hundredths / 10;
    char letter = hundredths % 10 == 5 ? 'Y' : 'X';
    int channel = 0;
    if (tenths >= 1080 && tenths <= 1122)
        channel = 17 + (tenths - 1080);
    else if (tenths >= 1123 && tenths <= 1179)
        channel = 70 + (tenths - 1123);
    else
        return "";
    // The highest channel is 70 + 56 = 126, so three digits, a letter and the terminator fit in
    // this buffer.
    char text[8];
    std::snprintf(text, sizeof text, "%03d%c", channel, letter);
    return text;
}

// connection_ is assigned only after open returns, so isOpen reflects whether the open succeeded,
// and error_ keeps the reason when it did not.
DbNavaidSource::DbNavaidSource(const std::string& databasePath) {
    auto connection = std::make_shared<platform::db::Connection>();
    try {
        connection->open("dbq=" + databasePath, "", "", 0);
        connection_ = connection;
    } catch (const platform::db::ComError& e) {
        error_ = e.description();
    }
}

DbNavaidSource::~DbNavaidSource() = default;

bool DbNavaidSource::isOpen() const { return connection_ != nullptr; }

std::vector<NavStation> DbNavaidSource::stationsOn(std::uint32_t word, bool adf, double latitude, double longitude,
                                                   double rangeNm) const {
    std::vector<NavStation> stations;
    if (!connection_) return stations;
    // One degree of latitude is taken as 60 nm, giving the SQL a band. A range of 120 nm searches
    // ±2°. Longitude is not filtered here, which is why keep checks the exact distance.
    double south = latitude - rangeNm / 60.0, north = latitude + rangeNm / 60.0;
    auto keep = [&](NavStation station) {
        if (distanceNm(latitude, longitude, station.latitude, station.longitude) <= rangeNm)
            stations.push_back(std::move(station));
    };
    try {
        auto fromNavaids = [&](const char* text, const std::vector<FieldValue>& values) {
            auto rows = run(connection_, text, values);
            for (; !rows->eof(); rows->moveNext()) {
                NavStation s;
                // Types 5 and 7 are NDBs, 3 and 9 are DMEs, and any other type is a VOR. Types 2,
                // 3, 4, 7 and 9 also carry a DME.
                int type = rows->value("Type").toInt32();
                s.kind = type == 5 || type == 7 ? StationKind::Ndb
                         : type == 3 || type == 9 ? StationKind::Dme
                                                  : StationKind::Vor;
                s.dme = type == 2 || type == 3 || type == 4 || type == 7 || type == 9;
                s.ident = rows->value("Ident").toText();
                s.latitude = rows->value("Latitude").toDouble();
                s.longitude = rows->value("Longtitude").toDouble();
                s.elevation = orZero(rows->value("Elevation"));
                s.variation = orZero(rows->value("SlavedVar"));
                keep(std::move(s));
            }
        };
        if (adf) {
            fromNavaids("SELECT Ident, Latitude, Longtitude, Elevation, Type, SlavedVar FROM Navaids "
                        "WHERE Type IN (5, 7) AND Freq = ? AND Latitude BETWEEN ? AND ?",
                        {FieldValue::integer(std::int32_t(word)), FieldValue::real(south), FieldValue::real(north)});
        } else {
            // A row without a Freq matches on its TACAN channel, so its parameter list carries
            // both the word and the channel text, in the order of the placeholders.
            fromNavaids("SELECT Ident, Latitude, Longtitude, Elevation, Type, SlavedVar FROM Navaids "
                        "WHERE Type IN (1, 2, 3, 4, 9) AND (Freq = ? OR Freq IS NULL AND Channel = ?) "
                        "AND Latitude BETWEEN ? AND ?",
                        {FieldValue::integer(std::int32_t(word)), FieldValue::text(tacanChannelForNavWord(word)),
                         FieldValue::real(south), FieldValue::real(north)});
            // The LEFT JOIN keeps an ILS whose runway is missing. Its threshold columns then come
            // back null, and its glideslope is not placed.
            auto rows = run(connection_,
                            "SELECT I.Ident, I.Latitude, I.Longtitude, I.Elevation, I.LocCourse, I.HasDme, "
                            "R.Latitude AS ThresholdLatitude, R.Longtitude AS ThresholdLongitude, "
                            "R.Elevation AS ThresholdElevation FROM ILSes I LEFT JOIN Runways R ON R.ID = I.RunwayID "
                            "WHERE I.Freq = ? AND I.Latitude BETWEEN ? AND ?",
                            {FieldValue::integer(std::int32_t(word)), FieldValue::real(south), FieldValue::real(north)});
            for (; !rows->eof(); rows->moveNext()) {
                NavStation s;
                s.kind = StationKind::Localizer;
                s.ident = rows->value("Ident").toText();
                s.latitude = rows->value("Latitude").toDouble();
                s.longitude = rows->value("Longtitude").toDouble();
                s.elevation = orZero(rows->value("Elevation"));
                s.localizerCourse = orZero(rows->value("LocCourse"));
                s.glideslopeAngle = kGlideslopeAngle;
                s.dme = rows->value("HasDme").toBool();
                // The glideslope stands abeam the touchdown zone of the runway the ILS serves.
                const FieldValue thresholdLatitude = rows->value("ThresholdLatitude");
                const FieldValue thresholdLongitude = rows->value("ThresholdLongitude");
                if (!thresholdLatitude.isNull() && !thresholdLongitude.isNull()) {
                    // Moves from the threshold along the localizer course by
                    // kGlideslopeBeyondThreshold, converted from feet to nm. The elevation falls
                    // back to the ILS's own elevation when the runway has none.
                    const GeoPoint glideslope = travel({thresholdLatitude.toDouble(), thresholdLongitude.toDouble()},
                                                       s.localizerCourse, kGlideslopeBeyondThreshold / kFeetPerNm);
                    s.glideslopePlaced = true;
                    s.glideslopeLatitude = glideslope.latitude;
                    s.glideslopeLongitude = glideslope.longitude;
                    const FieldValue thresholdElevation = rows->value("ThresholdElevation");
                    s.glideslopeElevation = thresholdElevation.isNull() ? s.elevation : thresholdElevation.toDouble();
                }
                keep(std::move(s));
            }
        }
    } catch (const platform::db::ComError&) {
        // A damaged row ends the look-up: the stations found so far stay.
    }
    // Nearest first. The distances are recomputed on each comparison rather than stored.
    std::sort(stations.begin(), stations.end(), [&](const NavStation& a, const NavStation& b) {
        return distanceNm(latitude, longitude, a.latitude, a.longitude) <
               distanceNm(latitude, longitude, b.latitude, b.longitude);
    });
    return stations;
}

bool DbNavaidSource::holds(Item item, const std::string& ident) const {
    if (!connection_) return false;
    // Any item other than Airport, Fix or Ils searches Navaids. The result is true when at least
    // one row matches.
    const char* text = item == Item::Airport ? "SELECT ID FROM Airports WHERE ICAO = ?"
                       : item == Item::Fix   ? "SELECT ID FROM Waypoints WHERE Ident = ?"
                       : item == Item::Ils   ? "SELECT ID FROM ILSes WHERE Ident = ?"
                                             : "SELECT ID FROM Navaids WHERE Ident = ?";
    try {
        return !run(connection_, text, {FieldValue::text(ident)})->eof();
    } catch (const platform::db::ComError&) {
        return false;
    }
}

std::vector<Runway> DbNavaidSource::runways() const {
    std::vector<Runway> runways;
    if (!connection_) return runways;
    try {
        auto rows = run(connection_,
                        "SELECT A.ICAO, R.Ident, R.Latitude, R.Longtitude, R.Elevation, R.TrueHeading, R.Length "
                        "FROM Runways R LEFT JOIN Airports A ON A.ID = R.AirportID ORDER BY R.ID",
                        {});
        for (; !rows->eof(); rows->moveNext()) {
            const FieldValue latitude = rows->value("Latitude"), longitude = rows->value("Longtitude");
            if (latitude.isNull() || longitude.isNull()) continue;
            Runway r;
            const FieldValue icao = rows->value("ICAO"), ident = rows->value("Ident");
            r.ident = (icao.isNull() ? std::string() : icao.toText()) + (ident.isNull() ? std::string() : ident.toText());
            r.threshold = {latitude.toDouble(), longitude.toDouble()};
            r.elevation = orZero(rows->value("Elevation"));
            // Headings are wrapped into [0, 360), and a null heading becomes 0.
            r.heading = wrap360(orZero(rows->value("TrueHeading")));
            const FieldValue length = rows->value("Length");
            // A missing or non-positive length leaves the Runway's default length in place.
            if (!length.isNull() && length.toDouble() > 0) r.length = length.toDouble();
            // A row with any non-finite value is dropped rather than added.
            if (std::isfinite(r.threshold.latitude) && std::isfinite(r.threshold.longitude) &&
                std::isfinite(r.elevation) && std::isfinite(r.heading) && std::isfinite(r.length))
                runways.push_back(std::move(r));
        }
    } catch (const platform::db::ComError&) {
        // A damaged row ends the reading: the runways read so far stay.
    }
    return runways;
}

}  // namespace host
