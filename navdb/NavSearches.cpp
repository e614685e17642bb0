// Searches of the navigation database: everything inside a box around a
// position, every row of one identifier, and the candidates for an
// identifier the pilot typed, nearest first.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "nav/GcNav.h"
#include "navdb/NavQuery.h"
#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using platform::db::ComError;
using platform::db::FieldValue;
using platform::db::Recordset;

namespace {

// The latitude and longitude bounds of one box search. Only the first ranges pairs of west/east
// are used.
struct Box {
    double south, north;
    // One or two longitude ranges, each inside -180..180.
    double west[2], east[2];
    int ranges;
};

// The distance along great circles north, south, west and east of the centre.
// A centre at 80 degrees or more reaches up to the pole. Across the 180th
// meridian the box is queried as two ranges; a box over a pole, or one that
// goes round the earth, takes every longitude once.
Box searchBox(double latitude, double longitude, double distance) {
    GcNav centre(latitude, longitude);
    Box box{};
    double unused = 0, west = 0, east = 0;
    // The box edges come from projecting the centre due south, north, west and east by the
    // distance. Each call fills only the coordinate that edge needs.
    centre.project(180, distance, box.south, unused);
    centre.project(0, distance, box.north, unused);
    centre.project(-90, distance, unused, west);
    centre.project(90, distance, unused, east);
    if (latitude >= 80)
        box.north = 90;
    else if (latitude <= -80)
        box.south = -90;

    box.ranges = 1;
    // westward and eastward are the spans from the centre to each edge, wrapped by normalize180.
    double c = normalize180(longitude);
    double westward = normalize180(c - west);
    double eastward = normalize180(east - c);
    // distance/60 gives degrees of latitude at 60 per degree. Example: from 85N, a distance of 300
    // gives 85+5 = 90, which reaches the pole.
    bool overPole = std::fabs(latitude) + distance / 60.0 >= 90.0;
    // A negative span, or spans that add up to a full circle or more, also take every longitude.
    if (overPole || !(westward >= 0 && eastward >= 0) || westward + eastward >= 360) {
        box.west[0] = -180;
        box.east[0] = 180;
        return box;
    }
    // The common case: both edges already lie in -180..180 in order, so one range is enough.
    if (west >= -180 && east <= 180 && west <= east) {
        box.west[0] = west;
        box.east[0] = east;
        return box;
    }
    // Otherwise the edges are rebuilt from the spans. Example: centre 179, westward 2 and eastward
    // 3 give w=177 and e=-178. Since w > e, the ranges become 177..180 and -180..-178.
    double w = normalize180(c - westward), e = normalize180(c + eastward);
    if (w <= e) {
        box.west[0] = w;
        box.east[0] = e;
    } else {
        box.west[0] = w;
        box.east[0] = 180;
        box.west[1] = -180;
        box.east[1] = e;
        box.ranges = 2;
    }
    return box;
}

// One row read into a new last element, in place: a box search reads
// thousands. A row that raises leaves nothing behind.
template <class Item, class Read>
void appendReadRow(std::vector<Item>& list, Read read) {
    // Each read fills a new element in place. A reference to it stays valid only until the next
    // append.
    Item& item = list.emplace_back();
    try {
        read(item);
    } catch (...) {
        // Removes the half-read item, then rethrows so the caller logs the error and stops the
        // search.
        list.pop_back();
        throw;
    }
}

}  // namespace

// Runs one query per longitude range. Each binds south, north, west and east in that order, so the
// text's placeholders must be latitude low/high, then longitude low/high. A database error is
// logged and ends the remaining ranges. Rows already handed to row are kept.
template <class Row>
void Fms::runBoxQuery(const char* text, const char* label, double latitude, double longitude, double distance,
                      Row row) {
    Box box = searchBox(latitude, longitude, distance);
    try {
        for (int i = 0; i < box.ranges; ++i) {
            NavQuery query = navQuery(text);
            query.real(box.south).real(box.north).real(box.west[i]).real(box.east[i]);
            for (Recordset& rows = query.execute(); !rows.eof(); rows.moveNext()) row(rows);
        }
    } catch (const ComError& e) {
        logNavError(label, e);
    }
}

// Returns every waypoint inside the box, corners included. Rows are not filtered by their true
// distance. With no connection the result stays empty.
void Fms::getClosestWaypoints(double latitude, double longitude, double distance, std::vector<Waypoint>& result) {
    result.clear();
    connectNavDatabase();
    if (!navConnection) return;
    runBoxQuery("SELECT ID, Ident, Latitude, Longtitude FROM Waypoints WHERE (Latitude BETWEEN ? AND ?) AND "
                "(Longtitude BETWEEN ? AND ?)",
                "getClosestWaypoints", latitude, longitude, distance, [&](const Recordset& rows) {
                    appendReadRow(result, [&](Waypoint& w) {
                        w.ident = rows.value("Ident").toText();
                        readPlace(rows, w);
                        w.kind = WAYPOINT_FIX;
                        w.strType = "WPT";
                    });
                });
}

void Fms::getClosestAirports(double latitude, double longitude, double distance, std::vector<Airport>& result) {
    result.clear();
    connectNavDatabase();
    if (!navConnection) return;
    runBoxQuery("SELECT ID, ICAO, PrimaryID, Latitude, Longtitude FROM Airports WHERE (Latitude BETWEEN ? AND ?) "
                "AND (Longtitude BETWEEN ? AND ?)",
                "getClosestAirports", latitude, longitude, distance, [&](const Recordset& rows) {
                    appendReadRow(result, [&](Airport& a) {
                        a.ident = rows.value("ICAO").toText();
                        readPlace(rows, a);
                        FieldValue primary = rows.value("PrimaryID");
                        // A PrimaryID that is not an int32, for example null, becomes 0.
                        a.primaryId = primary.isInt32() ? primary.toInt32() : 0;
                        a.kind = WAYPOINT_AIRPORT;
                        a.strType = "ARPT";
                    });
                });
}

void Fms::getClosestNavaids(double latitude, double longitude, double distance, std::vector<Navaid>& result) {
    result.clear();
    connectNavDatabase();
    if (!navConnection) return;
    runBoxQuery("SELECT ID, Ident, Type, Channel, Usage, Freq, Latitude, Longtitude FROM Navaids WHERE (Latitude "
                "BETWEEN ? AND ?) AND (Longtitude BETWEEN ? AND ?) AND Type <> 5",
                "getClosestNavaids", latitude, longitude, distance, [&](const Recordset& rows) {
                    appendReadRow(result, [&](Navaid& n) {
                        n.ident = rows.value("Ident").toText();
                        readPlace(rows, n);
                        n.kind = WAYPOINT_NAVAID;
                        readNavaidCoding(rows, n);
                        // A navaid with a channel but no frequency gets its frequency from the
                        // TACAN channel.
                        if (!n.channel.empty() && n.frequency == 0)
                            n.frequency = parser.frequencyFromTacanChannel(n.channel);
                        parser.setNavaidTypeStrings(n);
                    });
                });
    // The DMEs of the ILSes, as navaids, whatever became of the first query.
    runBoxQuery("SELECT ID, Ident, Freq, Latitude, Longtitude, HasDme FROM ILSes WHERE (Latitude BETWEEN ? AND ?) "
                "AND (Longtitude BETWEEN ? AND ?) AND HasDme <> False",
                "getClosestNavaids", latitude, longitude, distance, [&](const Recordset& rows) {
                    // These are ILS points carrying the DME class, with the channel derived from
                    // the frequency.
                    appendReadRow(result, [&](Navaid& n) {
                        n.ident = rows.value("Ident").toText();
                        readPlace(rows, n);
                        n.kind = WAYPOINT_ILS;
                        n.navaidClass = NAVAID_DME;
                        n.usage = "T";
                        n.frequency = rows.value("Freq").toInt32();
                        n.channel = parser.tacanChannelFromFrequency(n.frequency);
                        n.typeCode = " IT";
                        n.strType = rows.value("HasDme").toBool() ? "ILSDME" : "ILS";
                    });
                });
}

// Fills the fields that every identifier search shares, including the magnetic variation at the
// row's position.
Waypoint Fms::searchRow(const Recordset& rows, const std::string& ident, std::int32_t kind) {
    Waypoint w;
    w.ident = ident;
    w.kind = kind;
    readPlace(rows, w);
    w.magneticVariation = variationAt(w.latitude, w.longitude);
    return w;
}

// Appends without clearing, so findWaypoints can gather all four searches into one list.
void Fms::searchAirports(const std::string& icao, std::vector<Waypoint>& result) {
    queryRows(
        *this, "searchAirports", "SELECT ID, Latitude, Longtitude, Elevation FROM Airports WHERE ICAO = ?",
        [&](NavQuery& q) { q.text(icao, 4); },
        [&](const Recordset& rows) {
            Waypoint w = searchRow(rows, icao, WAYPOINT_AIRPORT);
            w.aptIdent = icao;
            w.strType = "ARPT";
            w.elevation = rows.value("Elevation").toInt32();
            result.push_back(w);
        });
}

void Fms::searchIlses(const std::string& ident, std::vector<Waypoint>& result) {
    queryRows(
        *this, "searchIlses", "SELECT ID, Latitude, Longtitude, Freq, HasDme FROM ILSes WHERE Ident = ?",
        [&](NavQuery& q) { q.text(ident, 5); },
        [&](const Recordset& rows) {
            Waypoint w = searchRow(rows, ident, WAYPOINT_ILS);
            w.strType = rows.value("HasDme").toBool() ? "ILSDME" : "ILS";
            w.frequency = rows.value("Freq").toInt32();
            result.push_back(w);
        });
}

void Fms::searchVors(const std::string& ident, std::vector<Waypoint>& result) {
    queryRows(
        *this, "searchVors", "SELECT ID, Latitude, Longtitude, Usage, Type, Freq, Channel FROM Navaids WHERE Ident = ?",
        [&](NavQuery& q) { q.text(ident, 5); },
        [&](const Recordset& rows) {
            // The navaid's own rules give its type name and, for some classes,
            // its frequency from the channel; only those two are kept.
            Navaid navaid;
            // A separate Navaid object is read only for its coding. The rest of the entry comes
            // from searchRow.
            readNavaidCoding(rows, navaid);
            parser.setNavaidTypeStrings(navaid);
            Waypoint w = searchRow(rows, ident, WAYPOINT_NAVAID);
            w.strType = navaid.strType;
            w.frequency = navaid.frequency;
            result.push_back(w);
        });
}

void Fms::searchWpts(const std::string& ident, std::vector<Waypoint>& result) {
    queryRows(
        *this, "searchWpts", "SELECT ID, Latitude, Longtitude FROM Waypoints WHERE Ident = ? ",
        [&](NavQuery& q) { q.text(ident, 5); },
        [&](const Recordset& rows) {
            Waypoint w = searchRow(rows, ident, WAYPOINT_FIX);
            w.strType = "WPT";
            result.push_back(w);
        });
}

// With searchRouteFirst, the first match found among the legs from the active one onward, or else
// among the pilot's own points, is returned alone. Otherwise all database matches are returned:
// airports only for idents of up to four characters, then ILSes, navaids and fixes. They are
// sorted by distance from fmsPosition and de-duplicated.
void Fms::findWaypoints(const std::string& ident, std::vector<Waypoint>& result, bool searchRouteFirst) {
    connectNavDatabase();
    result.clear();
    if (searchRouteFirst) {
        // What the route ahead or the pilot already named is taken as it is.
        int first = std::max(route.modFpl.activeLegIndex, 0);
        for (int i = first; i < route.modFpl.legCount(); ++i) {
            const FlightPlanLeg& leg = route.modFpl.legs[i];
            if (leg.hasNamedFix() && leg.wpt.ident == ident) {
                result.push_back(leg.wpt);
                return;
            }
        }
        auto pilot = pilotWaypoints.find(ident);
        if (pilot != pilotWaypoints.end()) {
            result.push_back(pilot->second);
            return;
        }
    }
    if (ident.size() <= 4) searchAirports(ident, result);
    searchIlses(ident, result);
    searchVors(ident, result);
    searchWpts(ident, result);
    GcNav here(fmsPosition.latitude, fmsPosition.longitude);
    for (Waypoint& w : result) w.distance = here.distanceTo(w.latitude, w.longitude);
    // Identical positions have the same distance, so sorting brings them into one group. Duplicate
    // removal only compares each entry with the last one kept.
    std::sort(result.begin(), result.end(), [](const Waypoint& a, const Waypoint& b) { return a.distance < b.distance; });
    removeDuplicateWaypoints(result);
}

// A later entry is dropped when its ident and position equal those of the last entry kept. The
// exception is a same-kind entry with a different databaseId, which is kept. Example: a navaid and
// a fix sharing ident and position leave only the first. Lists with fewer than two entries are
// unchanged.
void Fms::removeDuplicateWaypoints(std::vector<Waypoint>& list) {
    if (list.size() < 2) return;
    std::vector<Waypoint> kept;
    kept.reserve(list.size());
    kept.push_back(list.front());
    for (size_t i = 1; i < list.size(); ++i) {
        const Waypoint& w = list[i];
        const Waypoint& last = kept.back();
        if (w.ident != last.ident || w.latitude != last.latitude || w.longitude != last.longitude ||
            (w.kind == last.kind && w.databaseId != last.databaseId))
            kept.push_back(w);
    }
    list.swap(kept);
}

// True when any leg of the named airway starts or ends at the fix's database ID. Non-fix points
// (after the navaid conversion) and database errors give false.
bool Fms::isPointOnAirway(const Waypoint& point, const std::string& airwayIdent) {
    try {
        connectNavDatabase();
        Waypoint fix = point;
        if (fix.kind == WAYPOINT_NAVAID) fix = navaidToWpt(fix);
        if (fix.kind != WAYPOINT_FIX) return false;
        NavQuery query = navQuery("SELECT AirwayLegs.* "
                                  "FROM AirwayLegs INNER JOIN Airways ON Airways.ID=AirwayLegs.AirwayID "
                                  "WHERE Airways.Ident = ? And (Waypoint1ID = ? OR Waypoint2ID = ?) "
                                  "ORDER BY AirwayLegs.ID");
        return !query.text(airwayIdent, 6).integer(fix.databaseId).integer(fix.databaseId).execute().eof();
    } catch (const ComError& e) {
        logNavError("isPointOnAirway", e);
        return false;
    }
}
