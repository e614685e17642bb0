// An airport's runways, an airway's fixes between an entry and an exit, and
// stored waypoints read again from the database.
#include <algorithm>
#include <cmath>

#include "fms/Fms.h"
#include "navdb/NavQuery.h"
#include "platform/db/ComError.h"
#include "platform/db/Recordset.h"

using platform::db::ComError;
using platform::db::FieldName;
using platform::db::Recordset;

// Clears the result first, so it holds only the runways of this one airport. It then appends one
// runway per row that joins to the airport with this ICAO, in Ident order.
void Fms::getAirportRunways(const std::string& icao, std::vector<Runway>& result) {
    result.clear();
    queryRows(
        *this, "getAirportRunways",
        "SELECT Runways.* FROM Runways INNER JOIN Airports ON Airports.ID = Runways.AirportID WHERE ICAO = ? ORDER BY "
        "Ident",
        [&](NavQuery& q) { q.text(icao, 4); },
        [&](const Recordset& rows) {
            // A fresh Runway for each row, so no field of the previous row carries over into the
            // next. readRunway is also handed the ICAO that was searched for.
            Runway runway;
            readRunway(rows, runway, &icao);
            result.push_back(runway);
        });
}

// First it collects the IDs of the legs flagged as start or end, in ID order, and pairs the n-th
// start with the n-th end. Each run is then walked leg by leg. Collecting begins on the leg that
// leaves the entry fix and stops on the leg whose collected fix is named exitIdent. The first run
// that has both, and whose fixes can all be read, fills result and returns true. Example, forward:
// legs A→B, B→C, C→D with entry B and exit D give [C, D]. When no run matches, result is left as
// it came.
bool Fms::walkAirway(const Waypoint& entry, const std::string& airwayIdent, const std::string& exitIdent, bool reverse,
                     std::vector<Waypoint>& result) {
    // The runs of the airway: the n-th start leg and the n-th end leg bound run n.
    std::vector<std::int32_t> starts, ends;
    {
        NavQuery query = navQuery("SELECT AirwayLegs.* "
                                  "FROM AirwayLegs INNER JOIN Airways ON Airways.ID=AirwayLegs.AirwayID "
                                  "WHERE Airways.Ident = ? And (IsStart = True OR IsEnd = True) "
                                  "ORDER BY AirwayLegs.ID");
        for (Recordset& rows = query.text(airwayIdent, 6).execute(); !rows.eof(); rows.moveNext()) {
            std::int32_t id = rows.value("ID").toInt32();
            bool isStart = rows.value("IsStart").toBool();
            bool isEnd = rows.value("IsEnd").toBool();
            // One leg can be both the start and the end of a single-leg run, so the two tests are
            // not exclusive.
            if (isStart) starts.push_back(id);
            if (isEnd) ends.push_back(id);
        }
    }
    // A start leg without its end leg bounds no run.
    size_t runs = std::min(starts.size(), ends.size());
    for (size_t n = 0; n < runs; ++n) {
        // Reverse walks the range from its highest ID down and joins on Waypoint1ID. In both
        // directions the joined Ident is therefore the name of the fix that gets collected.
        NavQuery query = navQuery(reverse ? "SELECT AirwayLegs.ID, Waypoint1ID, Waypoint2ID, Waypoints.Ident "
                                            "FROM AirwayLegs INNER JOIN Waypoints ON AirwayLegs.Waypoint1ID = "
                                            "Waypoints.ID "
                                            "WHERE AirwayLegs.ID BETWEEN ? And ? ORDER BY AirwayLegs.ID DESC"
                                          : "SELECT AirwayLegs.ID, Waypoint1ID, Waypoint2ID, Waypoints.Ident "
                                            "FROM AirwayLegs INNER JOIN Waypoints ON AirwayLegs.Waypoint2ID = "
                                            "Waypoints.ID "
                                            "WHERE AirwayLegs.ID BETWEEN ? And ? ORDER BY AirwayLegs.ID");
        // Forward, a leg is entered at its start fix and collected by its end
        // fix; in reverse the other way round.
        const FieldName entryColumn = reverse ? FieldName("Waypoint2ID") : FieldName("Waypoint1ID");
        const FieldName collectedColumn = reverse ? FieldName("Waypoint1ID") : FieldName("Waypoint2ID");
        // The leg that leaves the entry fix sets entered, and its collected fix is the first one
        // kept. The entry fix itself is therefore never in the result.
        bool entered = false, exited = false;
        std::vector<std::int32_t> collected;
        // BETWEEN is inclusive at both ends. If the n-th start ID is above the n-th end ID, no
        // rows come back and the run is skipped below.
        for (Recordset& rows = query.integer(starts[n]).integer(ends[n]).execute(); !rows.eof(); rows.moveNext()) {
            if (rows.value(entryColumn).toInt32() == entry.databaseId) entered = true;
            // The exit is tested before collecting, so the exit's own fix is still kept on that
            // row. An exit met before the entry also stops the walk, and that run then fails the
            // test after the loop.
            if (rows.value("Ident").toText() == exitIdent) exited = true;
            if (entered) collected.push_back(rows.value(collectedColumn).toInt32());
            if (exited) break;
        }
        // A run that lacks the entry or the exit leaves result untouched, and the next run is
        // tried.
        if (!entered || !exited) continue;
        result.clear();
        for (std::int32_t id : collected) {
            Waypoint fix;
            // A databaseId of 0 after the call is taken to mean the fix could not be read.
            getWaypointInfo(id, fix);
            // A fix that cannot be read would be a nameless point at 0/0 in the route.
            if (fix.databaseId == 0) break;
            result.push_back(fix);
        }
        // Only a complete read counts. A partial one is cleared and the next run is tried.
        if (result.size() == collected.size()) return true;
        result.clear();
    }
    return false;
}

// Only a fix can start an airway walk. A navaid is first turned into its fix by navaidToWpt, and
// any other kind returns an empty result. Forward is tried first; reverse runs when forward found
// nothing or threw. Since result starts empty and walkAirway either fills it or leaves it empty,
// it is empty whenever neither direction matches.
void Fms::getAirwayPoints(const Waypoint& entry, const std::string& airwayIdent, const std::string& exitIdent,
                          std::vector<Waypoint>& result) {
    connectNavDatabase();
    result.clear();
    Waypoint from = entry;
    if (from.kind == WAYPOINT_NAVAID) from = navaidToWpt(from);
    if (from.kind != WAYPOINT_FIX) return;
    try {
        if (walkAirway(from, airwayIdent, exitIdent, false, result)) return;
    } catch (const ComError& e) {
        // A throw may come after a partial fill, so the result is emptied before reverse is tried.
        result.clear();
        logNavError("getAirwayPoints", e);
    }
    try {
        walkAirway(from, airwayIdent, exitIdent, true, result);
    } catch (const ComError& e) {
        result.clear();
        logNavError("getAirwayPoints rev", e);
    }
}

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Runway points are looked up at the destination of the modified flight plan.
bool Fms::refreshWaypoint(Waypoint& point) { return refreshWaypoint(point, route.modFpl.dest.aptIdent); }

// Re-reads a stored waypoint from the database according to its kind and returns whether it was
// found. Airports take the first row. ILS, navaid and fix points take the first candidate within
// 0.1 degree of the stored position. Runways are matched by ident among the destination's runways.
// Pilot points are registered again. Any other kind fails.
bool Fms::refreshWaypoint(Waypoint& point, const std::string& destinationAirport) {
    std::vector<Waypoint> found;
    switch (point.kind) {
    case WAYPOINT_AIRPORT:
        searchAirports(point.ident, found);
        if (found.empty()) return false;
        // Only the Waypoint part of point is replaced, through Waypoint's own assignment.
        point.Waypoint::operator=(found.front());
        return true;
    case WAYPOINT_ILS:
    case WAYPOINT_NAVAID:
    case WAYPOINT_FIX: {
        if (point.kind == WAYPOINT_ILS)
            searchIlses(point.ident, found);
        else if (point.kind == WAYPOINT_NAVAID)
            searchVors(point.ident, found);
        else
            searchWpts(point.ident, found);
        for (const Waypoint& w : found) {
            // Both coordinates must differ by under 0.1 degree. Example: stored 47.45/8.55 accepts
            // a row at 47.50/8.60, but not one at 47.60/8.55.
            if (std::fabs(w.latitude - point.latitude) < 0.1 && std::fabs(w.longitude - point.longitude) < 0.1) {
                point.Waypoint::operator=(w);
                return true;
            }
        }
        return false;
    }
    case WAYPOINT_PILOT: {
        const std::string& ident = point.ident;
        size_t n = ident.size();
        // The ident must end in a letter and two digits. Example: "WPT07" has n=5, so number =
        // 0*10+7 = 7 and prefix = "WPT" (the letter stays in the prefix).
        if (n >= 3 && isAsciiDigit(ident[n - 1]) && isAsciiDigit(ident[n - 2]) && isAsciiLetter(ident[n - 3])) {
            std::int32_t number = (ident[n - 2] - '0') * 10 + (ident[n - 1] - '0');
            std::string prefix = ident.substr(0, n - 2);
            // Later points of the prefix are numbered after the restored one.
            auto [entry, added] = modIdentNumbers.try_emplace(prefix, number);
            // Keeps the highest number per prefix. If "WPT" already holds 9, restoring "WPT07"
            // leaves it at 9.
            if (!added) entry->second = std::max(entry->second, number);
            PilotPoint pilot;
            pilot.ident = ident;
            pilot.latitude = point.latitude;
            pilot.longitude = point.longitude;
            pilot.ppType = 1;
            addPilotPoint(pilot);
        }
        // True even when the ident does not fit the pattern and nothing is added.
        return true;
    }
    case WAYPOINT_RUNWAY: {
        // The runway's airport is taken from destinationAirport, not from the point, and it must
        // exist in the database.
        searchAirports(destinationAirport, found);
        if (found.empty()) return false;
        std::vector<Runway> runways;
        getAirportRunways(destinationAirport, runways);
        for (const Runway& r : runways) {
            if (r.ident == point.ident) {
                // Only the Waypoint part of the runway is copied into point.
                point.Waypoint::operator=(r);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

bool Fms::refreshLegWaypoint(FlightPlanLeg& leg) { return refreshLegWaypoint(leg, route.modFpl.dest.aptIdent); }

bool Fms::refreshLegWaypoint(FlightPlanLeg& leg, const std::string& destinationAirport) {
    // A leg without a named fix has nothing to re-read, so it counts as refreshed.
    return leg.hasNamedFix() ? refreshWaypoint(leg.wpt, destinationAirport) : true;
}
