// Look-ups of one thing by identifier or key: each reads at most the first
// row and fills what the caller passed, which stays as passed without a row.
#include "fms/Fms.h"
#include "navdb/NavQuery.h"
#include "platform/db/Recordset.h"

using platform::db::Recordset;

namespace {

// The one value of most look-ups: a database ID.
auto byId(std::int32_t id) {
    // The id is captured by value because the binder runs after byId has returned.
    return [id](NavQuery& query) { query.integer(id); };
}

}  // namespace

std::string Fms::getConfigParam(const std::string& key) {
    std::string value;
    // [key] is bracketed as an identifier; the result is empty both when no row matches and on a
    // database error.
    bool read = queryFirstRow(
        *this, "getConfigParam", "SELECT val FROM config WHERE [key] = ?", [&](NavQuery& q) { q.text(key, 50); },
        [&](const Recordset& rows) { value = rows.value("val").toText(); });
    return read ? value : std::string();
}

void Fms::getRunwayInfo(std::int32_t runwayId, Runway& runway) {
    // With no airport ident passed, readRunway takes it from the joined Airports.ICAO column that
    // this query selects.
    queryFirstRow(*this, "getRunwayInfo",
                  "SELECT Airports.ICAO, Runways.* FROM Runways INNER JOIN Airports ON Airports.ID = "
                  "Runways.AirportID WHERE Runways.ID = ? ORDER BY Ident",
                  byId(runwayId), [&](const Recordset& rows) { readRunway(rows, runway, nullptr); });
}

void Fms::getRunwayInfoByIdent(const std::string& airportIdent, const std::string& runwayIdent, Runway& runway) {
    // This query selects only runway columns, so the caller's airport ident is passed for
    // readRunway to use in place of an ICAO column.
    queryFirstRow(
        *this, "getRunwayInfo",
        "SELECT Runways.* FROM Runways INNER JOIN Airports ON Airports.ID = Runways.AirportID \t\t\tWHERE "
        "Airports.ICAO = ? AND Runways.Ident = ? ORDER BY Ident",
        [&](NavQuery& q) { q.text(airportIdent, 4).text(runwayIdent, 3); },
        [&](const Recordset& rows) { readRunway(rows, runway, &airportIdent); });
}

void Fms::getWaypointInfo(std::int32_t id, Waypoint& waypoint) {
    queryFirstRow(*this, "getWaypointInfo", "SELECT * FROM Waypoints WHERE ID = ?", byId(id),
                  [&](const Recordset& rows) { readWaypoint(rows, waypoint); });
}

void Fms::getAirportInfo(std::int32_t id, Airport& airport) {
    queryFirstRow(*this, "getAirportInfo", "SELECT * FROM Airports WHERE ID = ?", byId(id),
                  [&](const Recordset& rows) { readAirport(rows, airport); });
}

void Fms::getIlsInfo(std::int32_t id, Ils& ils) {
    queryFirstRow(*this, "getIlsInfo", "SELECT * FROM ILSes WHERE ID = ?", byId(id),
                  [&](const Recordset& rows) { readIls(rows, ils); });
}

void Fms::getIlsInfoForRunway(std::int32_t runwayId, Ils& ils) {
    queryFirstRow(*this, "getIlsInfoForRunway",
                  "SELECT ILSes.* FROM ILSes INNER JOIN Runways ON Runways.ID = ILSes.RunwayID WHERE Runways.ID = ?",
                  byId(runwayId), [&](const Recordset& rows) { readIls(rows, ils); });
}

void Fms::getNavaidInfo(std::int32_t id, Navaid& navaid) {
    queryFirstRow(*this, "getNavaidInfo", "SELECT * FROM Navaids WHERE ID = ?", byId(id),
                  [&](const Recordset& rows) { readNavaid(rows, navaid); });
}

Waypoint Fms::navaidToWpt(const Waypoint& waypoint) {
    Waypoint fix;
    connectNavDatabase();
    // A waypoint of another kind, or a navaid with no collocated fix row, yields a
    // default-constructed Waypoint.
    if (waypoint.kind != WAYPOINT_NAVAID) return fix;
    std::int32_t fixId = 0;
    bool found = false;
    // The found flag, not fixId, marks a hit, so a fix with database ID 0 is still looked up; the
    // fix itself is then read by a second query.
    queryFirstRow(*this, "navaidToWpt", "SELECT ID FROM Waypoints WHERE Collocated = True AND NavaidID = ?",
                  byId(waypoint.databaseId), [&](const Recordset& rows) {
                      fixId = rows.value("ID").toInt32();
                      found = true;
                  });
    if (found) getWaypointInfo(fixId, fix);
    return fix;
}

std::int32_t Fms::ssearchAirway(const std::string& ident) {
    std::int32_t id = 0;
    // 0 means no airway matched or the query failed.
    queryFirstRow(
        *this, "ssearchAirway", "SELECT ID FROM Airways WHERE Ident = ?", [&](NavQuery& q) { q.text(ident, 6); },
        [&](const Recordset& rows) { id = rows.value("ID").toInt32(); });
    return id;
}

void Fms::getIapMapPoint(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                         TerminalLegRecord& record) {
    // Only the first 'MAP' row by leg ID among the approach's legs with no transition is read;
    // without one, record stays as passed.
    queryFirstRow(
        *this, "getIapMapPoint",
        "SELECT Terminals.Proc, TerminalLegs.*, TerminalLegsEx.IsFlyOver FROM \t\t((TerminalLegs INNER JOIN Terminals "
        "ON TerminalLegs.TerminalID = Terminals.ID) INNER JOIN Airports ON Airports.ID = Terminals.AirportID) "
        "\t\tLEFT JOIN TerminalLegsEx ON TerminalLegs.ID = TerminalLegsEx.ID \t\tWHERE Airports.ICAO = ? AND "
        "Terminals.Proc = 3 AND Terminals.Name = ? AND Terminals.FullName = ? AND TerminalLegs.Transition IS NULL "
        "\t\tAND TerminalLegs.Alt = 'MAP' ORDER BY TerminalLegs.ID",
        [&](NavQuery& q) { q.text(airportIdent, 4).text(name, 8).text(fullName, 28); },
        [&](const Recordset& rows) {
            readTerminalLeg(record, rows, false);
            // readTerminalLeg sets procKind from the Proc column, so the role is set after it.
            record.procKind = PROC_FINAL_APPROACH;
        });
}
