// Look-ups of one thing by identifier or key: each reads at most the first
// row and fills what the caller passed, which stays as passed without a row.
#include "fms/Fms.h"
#include "navdb/NavQuery.h"
#include "platform/db/ComError.h"
#include "platform/db/Recordset.h"

using platform::db::ComError;
using platform::db::Recordset;

std::string Fms::getConfigParam(const std::string& key) {
    try {
        NavQuery query = navQuery("SELECT val FROM config WHERE [key] = ?");
        Recordset& rows = query.text(key, 50).execute();
        return rows.eof() ? std::string() : rows.value("val").toText();
    } catch (const ComError& e) {
        logNavError("getConfigParam", e);
        return std::string();
    }
}

void Fms::getRunwayInfo(std::int32_t runwayId, Runway& runway) {
    try {
        NavQuery query = navQuery(
                       "SELECT Airports.ICAO, Runways.* FROM Runways INNER JOIN Airports ON Airports.ID = "
                       "Runways.AirportID WHERE Runways.ID = ? ORDER BY Ident");
        Recordset& rows = query.integer(runwayId).execute();
        if (!rows.eof()) readRunway(rows, runway, nullptr);
    } catch (const ComError& e) {
        logNavError("getRunwayInfo", e);
    }
}

void Fms::getRunwayInfoByIdent(const std::string& airportIdent, const std::string& runwayIdent, Runway& runway) {
    try {
        NavQuery query = navQuery(
                       "SELECT Runways.* FROM Runways INNER JOIN Airports ON Airports.ID = Runways.AirportID "
                       "\t\t\tWHERE Airports.ICAO = ? AND Runways.Ident = ? ORDER BY Ident");
        Recordset& rows = query.text(airportIdent, 4).text(runwayIdent, 3).execute();
        if (!rows.eof()) readRunway(rows, runway, &airportIdent);
    } catch (const ComError& e) {
        logNavError("getRunwayInfo", e);
    }
}

void Fms::getWaypointInfo(std::int32_t id, Waypoint& waypoint) {
    try {
        NavQuery query = navQuery("SELECT * FROM Waypoints WHERE ID = ?");
        Recordset& rows = query.integer(id).execute();
        if (!rows.eof()) readWaypoint(rows, waypoint);
    } catch (const ComError& e) {
        logNavError("getWaypointInfo", e);
    }
}

void Fms::getAirportInfo(std::int32_t id, Airport& airport) {
    try {
        NavQuery query = navQuery("SELECT * FROM Airports WHERE ID = ?");
        Recordset& rows = query.integer(id).execute();
        if (!rows.eof()) readAirport(rows, airport);
    } catch (const ComError& e) {
        logNavError("getAirportInfo", e);
    }
}

void Fms::getIlsInfo(std::int32_t id, Ils& ils) {
    try {
        NavQuery query = navQuery("SELECT * FROM ILSes WHERE ID = ?");
        Recordset& rows = query.integer(id).execute();
        if (!rows.eof()) readIls(rows, ils);
    } catch (const ComError& e) {
        logNavError("getIlsInfo", e);
    }
}

void Fms::getIlsInfoForRunway(std::int32_t runwayId, Ils& ils) {
    try {
        NavQuery query = navQuery(
                       "SELECT ILSes.* FROM ILSes INNER JOIN Runways ON Runways.ID = ILSes.RunwayID WHERE Runways.ID = ?");
        Recordset& rows = query.integer(runwayId).execute();
        if (!rows.eof()) readIls(rows, ils);
    } catch (const ComError& e) {
        logNavError("getIlsInfoForRunway", e);
    }
}

void Fms::getNavaidInfo(std::int32_t id, Navaid& navaid) {
    try {
        NavQuery query = navQuery("SELECT * FROM Navaids WHERE ID = ?");
        Recordset& rows = query.integer(id).execute();
        if (!rows.eof()) readNavaid(rows, navaid);
    } catch (const ComError& e) {
        logNavError("getNavaidInfo", e);
    }
}

Waypoint Fms::navaidToWpt(const Waypoint& waypoint) {
    Waypoint fix;
    try {
        connectNavDatabase();
        if (waypoint.kind != WAYPOINT_NAVAID) return fix;
        std::int32_t fixId = 0;
        {
            NavQuery query(navConnection, "SELECT ID FROM Waypoints WHERE Collocated = True AND NavaidID = ?");
            Recordset& rows = query.integer(waypoint.databaseId).execute();
            if (rows.eof()) return fix;
            fixId = rows.value("ID").toInt32();
        }
        getWaypointInfo(fixId, fix);
    } catch (const ComError& e) {
        logNavError("navaidToWpt", e);
    }
    return fix;
}

std::int32_t Fms::ssearchAirway(const std::string& ident) {
    try {
        NavQuery query = navQuery("SELECT ID FROM Airways WHERE Ident = ?");
        Recordset& rows = query.text(ident, 6).execute();
        return rows.eof() ? 0 : rows.value("ID").toInt32();
    } catch (const ComError& e) {
        logNavError("ssearchAirway", e);
        return 0;
    }
}

void Fms::getIapMapPoint(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                         TerminalLegRecord& record) {
    try {
        NavQuery query = navQuery(
                       "SELECT Terminals.Proc, TerminalLegs.*, TerminalLegsEx.IsFlyOver FROM \t\t((TerminalLegs INNER "
                       "JOIN Terminals ON TerminalLegs.TerminalID = Terminals.ID) INNER JOIN Airports ON Airports.ID "
                       "= Terminals.AirportID) \t\tLEFT JOIN TerminalLegsEx ON TerminalLegs.ID = TerminalLegsEx.ID "
                       "\t\tWHERE Airports.ICAO = ? AND Terminals.Proc = 3 AND Terminals.Name = ? AND "
                       "Terminals.FullName = ? AND TerminalLegs.Transition IS NULL \t\tAND TerminalLegs.Alt = 'MAP' "
                       "ORDER BY TerminalLegs.ID");
        Recordset& rows = query.text(airportIdent, 4).text(name, 8).text(fullName, 28).execute();
        if (rows.eof()) return;
        readTerminalLeg(record, rows, false);
        record.procKind = PROC_FINAL_APPROACH;
    } catch (const ComError& e) {
        logNavError("getIapMapPoint", e);
    }
}
