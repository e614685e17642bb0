#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cdu/FmsParser.h"
#include "fms/FmsPerf.h"
#include "module/System.h"
#include "nav/Airport.h"
#include "nav/FlightPlan.h"
#include "nav/Ils.h"
#include "nav/MagDev.h"
#include "nav/Navaid.h"
#include "nav/PilotPoint.h"
#include "nav/Runway.h"
#include "nav/TerminalLegRecord.h"
#include "nav/Waypoint.h"

class NavQuery;

namespace platform::db {
class ComError;
class Connection;
class Recordset;
}  // namespace platform::db

// The flight-management computer. It holds the navigation database's one
// connection and answers every question put to the database (navdb/, one
// source per concern), the pilot-defined waypoints and their ident numbers,
// the magnetic variation, the entry parser and the learned performance.
class Fms : public System {
public:
    Fms();
    ~Fms() override;

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;

    // ---- Connection (navdb/NavConnection.cpp) --------------------------
    void openNavDatabase();
    void connectNavDatabase();
    void disconnectNavDatabase();
    void probeSpeedRestrictions();

    // ---- Look-ups by identifier and key (navdb/NavLookups.cpp) ---------
    std::string getConfigParam(const std::string& key);
    void getRunwayInfo(std::int32_t runwayId, Runway& runway);
    void getRunwayInfoByIdent(const std::string& airportIdent, const std::string& runwayIdent, Runway& runway);
    void getWaypointInfo(std::int32_t id, Waypoint& waypoint);
    void getAirportInfo(std::int32_t id, Airport& airport);
    void getIlsInfo(std::int32_t id, Ils& ils);
    void getIlsInfoForRunway(std::int32_t runwayId, Ils& ils);
    void getNavaidInfo(std::int32_t id, Navaid& navaid);
    Waypoint navaidToWpt(const Waypoint& waypoint);
    std::int32_t ssearchAirway(const std::string& ident);
    void getIapMapPoint(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                        TerminalLegRecord& record);

    // ---- Terminal procedures (navdb/NavProcedures.cpp) -----------------
    void getSidLegs(const std::string& airportIdent, Runway runway, const std::string& sid,
                    const std::string& transition, std::vector<TerminalLegRecord>& legs);
    void getStarIapLegs(const std::string& airportIdent, Runway runway, const std::string& star,
                        const std::string& starTransition, const std::string& approach,
                        const std::string& approachFullName, const std::string& approachTransition,
                        std::vector<TerminalLegRecord>& legs);
    void getSids(const std::string& airportIdent, Runway runway, std::vector<std::string>& names);
    void getStars(const std::string& airportIdent, Runway runway, std::vector<std::string>& names);
    void getSidRunways(const std::string& airportIdent, const std::string& sid, std::vector<std::string>& runways);
    void getStarRunways(const std::string& airportIdent, const std::string& star, std::vector<std::string>& runways);
    void getSidEnrouteTransitions(const std::string& airportIdent, const std::string& sid,
                                  std::vector<std::string>& transitions);
    void getStarEnrouteTransitions(const std::string& airportIdent, const std::string& star,
                                   std::vector<std::string>& transitions);
    void getAirportIaps(const std::string& airportIdent, const std::vector<Runway>& usableRunways,
                        std::vector<std::string>& names, std::vector<std::string>& fullNames,
                        std::vector<Runway>& runways);
    void getIapTransitions(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                           std::vector<std::string>& transitions);

    // ---- Row readers (navdb/NavRowReaders.cpp) -------------------------
    void readTerminalLeg(TerminalLegRecord& record, const platform::db::Recordset& rows, bool readSpeedLimit);
    void readAirport(const platform::db::Recordset& rows, Airport& airport);
    // airportIdent is used when the row carries no ICAO column.
    void readRunway(const platform::db::Recordset& rows, Runway& runway, const std::string* airportIdent);
    void readWaypoint(const platform::db::Recordset& rows, Waypoint& waypoint);
    void readIls(const platform::db::Recordset& rows, Ils& ils);
    void readNavaid(const platform::db::Recordset& rows, Navaid& navaid);
    // Latitude, longitude and database ID, which every row of a place carries.
    void readPlace(const platform::db::Recordset& rows, Waypoint& waypoint);
    // A navaid's class, usage, and its frequency and channel unless null.
    void readNavaidCoding(const platform::db::Recordset& rows, Navaid& navaid);
    // A row of an identifier search: the ident asked for, the kind, the place
    // and its magnetic variation.
    Waypoint searchRow(const platform::db::Recordset& rows, const std::string& ident, std::int32_t kind);

    // ---- Searches (navdb/NavSearches.cpp) ------------------------------
    void getClosestWaypoints(double latitude, double longitude, double distance, std::vector<Waypoint>& result);
    void getClosestAirports(double latitude, double longitude, double distance, std::vector<Airport>& result);
    void getClosestNavaids(double latitude, double longitude, double distance, std::vector<Navaid>& result);
    void searchAirports(const std::string& icao, std::vector<Waypoint>& result);
    void searchIlses(const std::string& ident, std::vector<Waypoint>& result);
    void searchVors(const std::string& ident, std::vector<Waypoint>& result);
    void searchWpts(const std::string& ident, std::vector<Waypoint>& result);
    void findWaypoints(const std::string& ident, std::vector<Waypoint>& result, bool searchRouteFirst);
    void removeDuplicateWaypoints(std::vector<Waypoint>& list);
    bool isPointOnAirway(const Waypoint& point, const std::string& airwayIdent);

    // ---- Runways, airways, refresh (navdb/NavRunwaysAirways.cpp) -------
    void getAirportRunways(const std::string& icao, std::vector<Runway>& result);
    void getAirwayPoints(const Waypoint& entry, const std::string& airwayIdent, const std::string& exitIdent,
                         std::vector<Waypoint>& result);
    bool refreshWaypoint(Waypoint& point);
    bool refreshLegWaypoint(FlightPlanLeg& leg);

    // ---- Pilot-defined waypoints ----------------------------------------
    void addPilotPoint(PilotPoint point);
    std::int32_t nextIdentNumber(const std::string& prefix);

    // The database's one connection and its settings.
    std::shared_ptr<platform::db::Connection> navConnection;
    std::string navConnectionString;
    std::string navLockFilePath;  // "...Kovrant\Nd\nd.ldb", deleted before each connection attempt
    std::string customDbFolder;   // company routes: "...Kovrant\CustomDB\"
    bool permanentConnect = true;
    bool speedRestrictionsAvailable = false;
    bool started = false;  // the first update with a running clock is done

    MagDev magDev;
    FmsParser parser;
    FmsPerf perf;

    std::map<std::string, PilotPoint> pilotWaypoints;
    std::map<std::string, std::int32_t> modIdentNumbers;  // prefix -> last number handed out
    std::map<std::string, std::int32_t> actIdentNumbers;

    FlightPlan modFpl;           // the modified plan
    double fmsLatitude = 0.0;    // FMS present position, degrees north
    double fmsLongitude = 0.0;   // degrees east

    // One line through the Aircraft's log.
    void log(const std::string& line) const;
    // A query's two lines for a database error: its label, then the description.
    void logNavError(const char* label, const platform::db::ComError& error) const;

    // The first steps of every query: connect, then a command with the text.
    NavQuery navQuery(const char* text);
    // Appends each row of a terminal-leg query as a record with the role.
    void appendTerminalLegs(NavQuery& query, std::int32_t role, std::vector<TerminalLegRecord>& legs);

private:
    // The first fields of an ILS or navaid row: ident, place, elevation, kind, variation.
    void readStation(const platform::db::Recordset& rows, Waypoint& station, std::int32_t kind);
    // The magnetic variation at a position read from the database.
    double variationAt(double latitude, double longitude) const;
    // One box search's query over the longitude ranges of the box.
    template <class Row>
    void runBoxQuery(const char* text, const char* label, double latitude, double longitude, double distance,
                     Row row);
    // One walk of getAirwayPoints; true when it filled the result.
    bool walkAirway(const Waypoint& entry, const std::string& airwayIdent, const std::string& exitIdent,
                    bool reverse, std::vector<Waypoint>& result);
};
