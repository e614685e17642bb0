#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nav/Airport.h"
#include "nav/Ils.h"
#include "nav/PilotPoint.h"
#include "nav/Runway.h"
#include "nav/Waypoint.h"

class FlightPlan;
class FlightPlanLeg;
class SimGpsService;

// CDU message kinds a plan posts.
enum PlanMessageKind : int {
    PLAN_MESSAGE_ADVISORY = 0,
    PLAN_MESSAGE_ENTRY = 1,  // "ROUTE NOT LOADED"
    PLAN_MESSAGE_ALERT = 2,
};

// What a flight plan asks of the rest of the aircraft: the flight management's
// messages, position, records and navigation database, the air data, the
// first inertial reference, the clock and the autopilot's turn law. A system
// that is not there answers as absent: not in flight, zero values, nothing
// found, messages to the log.
class PlanServices {
public:
    virtual ~PlanServices() = default;

    // Flight management.
    virtual void postMessage(const std::string& text, int kind) = 0;
    virtual void presentPosition(double& latitude, double& longitude) = 0;
    virtual bool inFlight() = 0;
    // The performance record that PERF INIT edits holds all four entries.
    virtual bool perfDataComplete() = 0;
    virtual float magneticVariation(float latitude, float longitude) = 0;
    virtual void clearPilotWaypoints() = 0;
    virtual void addPilotPoint(const PilotPoint& point) = 0;
    virtual int nextIdentNumber(const std::string& prefix) = 0;
    // Null when the simulator offers no GPS service.
    virtual SimGpsService* gpsService() = 0;

    // Navigation database.
    virtual void searchAirports(const std::string& ident, std::vector<Waypoint>& airports) = 0;
    // The runway keeps database ID 0 when the airport has no such runway.
    virtual void getRunwayInfoByIdent(const std::string& airport, const std::string& runway, Runway& result) = 0;
    virtual void getIlsInfoForRunway(const Runway& runway, Ils& result) = 0;
    // False when the leg's named fix is no longer in the database. A runway
    // is looked for at the destination airport given, that of the plan the
    // leg is loaded into.
    virtual bool refreshLegWaypoint(FlightPlanLeg& leg, const std::string& destinationAirport) = 0;
    // Every fix of that ident, nearest to the present position first.
    virtual void findWaypoints(const std::string& ident, std::vector<Waypoint>& candidates, bool routeFirst) = 0;

    // Air data, first inertial reference, clock.
    virtual double baroAltitude() = 0;  // feet
    virtual double trueTrack() = 0;     // degrees
    virtual double bank() = 0;          // degrees, right wing down positive
    virtual double magneticTrack() = 0;
    // The true airspeed (kt) of a calibrated airspeed (kt), or of a Mach
    // number when one is given (above 0), at an altitude (ft) in the
    // standard atmosphere.
    virtual double trueAirspeed(double calibrated, double mach, double altitude) = 0;
    // The wind the first inertial reference measures (from, degrees true;
    // kt); false while it shows none (on the ground, or too light to tell).
    virtual bool presentWind(double& from, double& speed) = 0;
    virtual std::int32_t time() = 0;  // module clock, ms
    virtual void log(const std::string& line) = 0;

    // The autopilot's turn law: radius (NM) of a turn through the heading
    // change at that speed (kt) and altitude (ft); the distance of the turn's
    // start from the turn point goes to anticipation.
    virtual double turnRadiusForHeadingChange(double headingChange, double speed, double* anticipation,
                                              double altitude) = 0;
    // How the autopilot rolls into a bank: its fastest roll (degrees a
    // second) and the seconds its bank trails a ramping command; both 0
    // without an autopilot.
    virtual void autopilotRoll(double& rollRate, double& rollLag) = 0;
    // How a turn the aircraft begins now is flown at an altitude (ft): at the
    // true airspeed it is being brought to (kt; the one it flies without a
    // target), with at most the bank LNAV gives it in the present
    // configuration (degrees). False without air data or an autopilot to tell.
    virtual bool turnFlownNow(double altitude, double& trueAirspeed, double& bankLimit) = 0;
    // The most bank LNAV gives a turn begun now at a true airspeed (kt) and
    // altitude (ft) in the present configuration (degrees; 0 without an
    // autopilot to tell).
    virtual double lnavBankLimitNow(double trueAirspeed, double altitude) = 0;
    // The most bank LNAV gives an arc flown at a true airspeed (kt) and
    // altitude (ft), or, in flight, at the speed the aircraft is being
    // brought to now where that is slower: its arc law holds less below a
    // speed, and with the flaps out (degrees; 0 without an autopilot to
    // tell).
    virtual double lnavArcBankLimit(double trueAirspeed, double altitude) = 0;
    // The slowest true airspeed (kt) the aircraft is flown at in a level
    // turn at a bank (degrees) and altitude (ft), in the present weight and
    // configuration: the autothrottle keeps it above the minimum manoeuvre
    // speed, which the bank raises (0 where there is none to tell).
    virtual double turnSpeedFloor(double bank, double altitude) = 0;
    // The true airspeed (kt) hold leg n of a plan is flown at, at an altitude
    // (ft): VNAV's target in it (RTE HOLD's speed within the limits VNAV
    // keeps) under VNAV, the speed the A/T brings the aircraft to where the
    // crew holds another; 0 where there is nothing to tell.
    virtual double holdSpeedFlown(const FlightPlan& plan, int n, double altitude) = 0;
    // The true airspeed (kt) the aircraft will fly a turn it reaches soon at,
    // at an altitude (ft): the MCP's, where the A/T or the pitch holds it,
    // within what the aircraft can reach there; 0 where the plan's own speed
    // is what it will fly (VNAV flies the plan's) or nothing tells.
    virtual double turnSpeedAhead(double /*altitude*/) { return 0.0; }
    // The true airspeed (kt) the aircraft flies now, in flight; 0 where
    // nothing tells.
    virtual double presentTrueAirspeed() { return 0.0; }
    // The fastest true airspeed (kt) a turn begun now is flown at over its
    // first seconds: the speed the aircraft is brought to, or flies if
    // faster, at the altitude it climbs to meanwhile (no higher than the
    // MCP's); 0 where nothing tells.
    virtual double turnFlownFastest(double /*seconds*/) { return 0.0; }
    // LNAV flies the aircraft: its progress along the path is a turn flown,
    // not only how far the aircraft has come.
    virtual bool lnavEngaged() { return false; }
};

// The services every plan uses: the aircraft's, unless a test installed its
// own. Null restores the aircraft's.
PlanServices& planServices();
void setPlanServices(PlanServices* services);

// The aircraft's services (module/), read through its neighbour queries.
PlanServices& aircraftPlanServices();
