// How one row of each navigation-database table becomes a waypoint of its
// kind. A field converted without a null rule raises on a null; the fields
// written before it stay.
#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "platform/db/Recordset.h"

using platform::db::FieldValue;
using platform::db::FieldName;
using platform::db::Recordset;

// Both ident and aptIdent take ICAO; readPlace must run before variationAt, which needs the
// position.
void Fms::readAirport(const Recordset& rows, Airport& airport) {
    airport.ident = rows.value("ICAO").toText();
    airport.aptIdent = rows.value("ICAO").toText();
    readPlace(rows, airport);
    airport.elevation = rows.value("Elevation").toInt32();
    FieldValue primary = rows.value("PrimaryID");
    // Any PrimaryID that is not a 32-bit integer, a null included, gives 0 instead of raising.
    airport.primaryId = primary.isInt32() ? primary.toInt32() : 0;
    airport.kind = WAYPOINT_AIRPORT;
    airport.magneticVariation = variationAt(airport.latitude, airport.longitude);
    airport.strType = "ARPT";
}

void Fms::readRunway(const Recordset& rows, Runway& runway, const std::string* airportIdent) {
    // Callers whose query selects no ICAO column pass the ident; otherwise it comes from the row.
    runway.aptIdent = airportIdent ? *airportIdent : rows.value("ICAO").toText();
    // Ident "27L" becomes "RW27L", the form the procedure queries bind and listProcedureRunways
    // strips back.
    runway.ident = "RW" + rows.value("Ident").toText();
    runway.latitude = rows.value("Latitude").toDouble();
    runway.longitude = rows.value("Longtitude").toDouble();
    runway.elevation = rows.value("Elevation").toInt32();
    runway.databaseId = rows.value("ID").toInt32();
    runway.magneticVariation = variationAt(runway.latitude, runway.longitude);
    runway.rwData.trueHeading = rows.value("TrueHeading").toFloat();
    // Computed from the variation set above, so variationAt must come first; e.g. true 90 and
    // variation 5 give 85 before normalize360.
    runway.rwData.magneticHeading =
        static_cast<float>(normalize360(double(runway.rwData.trueHeading) - runway.magneticVariation));
    runway.rwData.length = rows.value("Length").toInt32();
    runway.rwData.width = rows.value("Width").toInt32();
    runway.kind = WAYPOINT_RUNWAY;
}

void Fms::readPlace(const Recordset& rows, Waypoint& waypoint) {
    // Shared by the airport, waypoint and station readers; it sets position and ID but not ident
    // or kind.
    waypoint.latitude = rows.value("Latitude").toDouble();
    waypoint.longitude = rows.value("Longtitude").toDouble();
    waypoint.databaseId = rows.value("ID").toInt32();
}

void Fms::readWaypoint(const Recordset& rows, Waypoint& waypoint) {
    waypoint.ident = rows.value("Ident").toText();
    readPlace(rows, waypoint);
    waypoint.kind = WAYPOINT_FIX;
    waypoint.magneticVariation = variationAt(waypoint.latitude, waypoint.longitude);
    waypoint.strType = "WPT";
}

void Fms::readStation(const Recordset& rows, Waypoint& station, std::int32_t kind) {
    // The common part of ILS and navaid rows; kind comes from the caller rather than from the row.
    station.ident = rows.value("IDENT").toText();
    readPlace(rows, station);
    station.elevation = rows.value("Elevation").toInt32();
    station.kind = kind;
    station.magneticVariation = variationAt(station.latitude, station.longitude);
}

void Fms::readIls(const Recordset& rows, Ils& ils) {
    readStation(rows, ils, WAYPOINT_ILS);
    ils.category = rows.value("Category").toInt32();
    ils.crs = rows.value("LocCourse").toDouble();
    ils.hasDme = rows.value("HasDme").toBool();
    ils.frequency = rows.value("Freq").toInt32();
    // strType follows hasDme, which is read just above.
    ils.strType = ils.hasDme ? "ILSDME" : "ILS";
}

void Fms::readNavaidCoding(const Recordset& rows, Navaid& navaid) {
    // Unlike readNavaid, a null Freq or Channel here leaves the navaid's previous value.
    navaid.navaidClass = rows.value("Type").toInt32();
    navaid.usage = rows.value("Usage").toText();
    FieldValue frequency = rows.value("Freq");
    if (!frequency.isNull()) navaid.frequency = frequency.toInt32();
    FieldValue channel = rows.value("Channel");
    if (!channel.isNull()) navaid.channel = channel.toText();
}

void Fms::readNavaid(const Recordset& rows, Navaid& navaid) {
    readStation(rows, navaid, WAYPOINT_NAVAID);
    FieldValue frequency = rows.value("Freq");
    // Null frequency and channel reset to 0 and empty here, so a reused Navaid keeps nothing from
    // its last row.
    navaid.frequency = frequency.isNull() ? 0 : frequency.toInt32();
    FieldValue channel = rows.value("Channel");
    navaid.channel = channel.isNull() ? std::string() : channel.toText();
    navaid.usage = rows.value("Usage").toText();
    navaid.navaidClass = rows.value("Type").toInt32();
    FieldValue slaved = rows.value("SlavedVar");
    navaid.slavedVariation = slaved.isNull() ? 360.0 : slaved.toDouble();
    // Runs after every navaid field above is set.
    parser.setNavaidTypeStrings(navaid);
}

namespace {

// Each column but TrackCode may be null; a null leaves the field as it was.
template <class Convert>
void unlessNull(const Recordset& rows, FieldName column, Convert convert) {
    // The value is pulled once, so the null check and the conversion see the same field.
    FieldValue v = rows.value(column);
    if (!v.isNull()) convert(v);
}

}  // namespace

void Fms::readTerminalLeg(TerminalLegRecord& record, const Recordset& rows, bool readSpeedLimit) {
    // Proc is read here, but the procedure methods overwrite procKind with their role afterwards.
    unlessNull(rows, "Proc", [&](const FieldValue& v) { record.procKind = v.toInt32(); });
    record.legType = pathTerminatorFromText(rows.value("TrackCode").toText());
    unlessNull(rows, "WptID", [&](const FieldValue& v) { record.fixId = v.toInt32(); });
    unlessNull(rows, "WptLat", [&](const FieldValue& v) { record.fixLatitude = v.toDouble(); });
    unlessNull(rows, "WptLon", [&](const FieldValue& v) { record.fixLongitude = v.toDouble(); });
    unlessNull(rows, "TurnDir", [&](const FieldValue& v) {
        std::string turn = v.toText();
        // Empty gives TURN_NONE, "L" gives TURN_LEFT, and any other text, e.g. "R", gives
        // TURN_RIGHT; a null leaves the direction untouched.
        record.turnDirection = turn.empty() ? TURN_NONE : turn == "L" ? TURN_LEFT : TURN_RIGHT;
    });
    unlessNull(rows, "NavID", [&](const FieldValue& v) { record.navaidId = v.toInt32(); });
    unlessNull(rows, "NavLat", [&](const FieldValue& v) { record.navaidLatitude = v.toDouble(); });
    unlessNull(rows, "NavLon", [&](const FieldValue& v) { record.navaidLongitude = v.toDouble(); });
    unlessNull(rows, "NavBear", [&](const FieldValue& v) { record.navaidBearing = v.toFloat(); });
    unlessNull(rows, "NavDist", [&](const FieldValue& v) { record.navaidDistance = v.toFloat(); });
    unlessNull(rows, "Course", [&](const FieldValue& v) { record.course = v.toFloat(); });
    unlessNull(rows, "Distance", [&](const FieldValue& v) { record.legDistance = v.toFloat(); });
    unlessNull(rows, "Alt", [&](const FieldValue& v) { record.altitudeText = v.toText(); });
    unlessNull(rows, "Vnav", [&](const FieldValue& v) { record.verticalAngle = v.toFloat(); });
    // A true flag is stored as 1 and false as 0; through the LEFT JOIN, a leg lacking a
    // TerminalLegsEx row reads null and keeps its default.
    unlessNull(rows, "IsFlyOver", [&](const FieldValue& v) { record.flyOver = v.toBool() ? 1 : 0; });
    // The SpeedLimit column appears only in the speed-limit form of the leg queries, so the
    // caller's flag must match the text it executed.
    if (readSpeedLimit)
        unlessNull(rows, "SpeedLimit", [&](const FieldValue& v) { record.speedLimit = truncateToInt32(v.toFloat()); });
}
