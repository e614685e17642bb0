#pragma once

#include <initializer_list>
#include <string>

#include "fms/Fms.h"
#include "nav/FlightPlanLeg.h"

// Builds the FMS's modified route the way the pilot would, through the FMS's
// own entry operations (the RTE page's origin, destination and runway, LEGS
// insertions, RTE VIA/TO airways), so a test starts from a route the FMS
// made itself. A step that the FMS refuses fails the running test with the
// FMS's message. Raw legs (an arc, a procedure turn) are appended as given.
//
//     RouteBuilder(fms).origin("XALP").runway("27L").destination("XBRV")
//         .fix("ADLOX").airway("UZ100", "DOBAX").point(48.0, 10.0).activate().exec();
//
// Procedures go in through the DEPARTURES and ARRIVALS choices, by name.
class RouteBuilder {
public:
    explicit RouteBuilder(Fms& fms) : fms_(fms) {}

    // RTE 1L: a new route from this airport; nothing is active.
    RouteBuilder& origin(const std::string& icao);
    // RTE 1R.
    RouteBuilder& destination(const std::string& icao);
    // RTE 3L: the departure runway at the origin ("27L" or "RW27L").
    RouteBuilder& runway(const std::string& designator);
    // The arrival runway at the destination, as an approach selection sets it.
    RouteBuilder& destinationRunway(const std::string& designator);
    // A fix appended on the LEGS line after the last leg; choice picks among
    // several candidates on SELECT DESIRED WPT (nearest first).
    RouteBuilder& fix(const std::string& ident, int choice = 0);
    RouteBuilder& fixes(std::initializer_list<const char*> idents);
    // A latitude/longitude waypoint appended (degrees, north and east positive).
    RouteBuilder& point(double latitude, double longitude);
    // RTE VIA on the first empty row, then its TO fix.
    RouteBuilder& airway(const std::string& airway, const std::string& exit);
    // A leg as given, appended and the plan recomputed.
    RouteBuilder& leg(const FlightPlanLeg& leg);
    // An arc (AF) round a centre at a radius (NM), turning right or left, to
    // the point at the bearing (true) from the centre, named as given.
    RouteBuilder& arc(double centreLatitude, double centreLongitude, double radius, double toBearing,
                      bool rightTurn, const std::string& name = "ARC");
    // DEPARTURES of the origin: a SID by name (a SID of one runway chooses
    // it), then its enroute transition when one is named.
    RouteBuilder& sid(const std::string& name, const std::string& transition = "");
    // ARRIVALS of the destination: a STAR by name, then its enroute
    // transition when one is named.
    RouteBuilder& star(const std::string& name, const std::string& transition = "");
    // ARRIVALS of the destination: an approach by name (beside a STAR chosen
    // before), then its transition when one is named.
    RouteBuilder& approach(const std::string& name, const std::string& transition = "");
    // HOLD AT a fix of the route (an HM hold after it), then its inbound
    // course (true), turn direction and leg time as RTE HOLD enters them;
    // legType LEG_HF makes it a hold of one circuit, as a procedure would.
    RouteBuilder& hold(const std::string& ident, double inboundCourse, bool rightTurns, double legTime = 1.0,
                       std::int32_t legType = LEG_HM);
    // ACTIVATE on RTE or LEGS, then EXEC.
    RouteBuilder& activate();
    RouteBuilder& exec();

    FlightPlan& plan() { return fms_.route.modFpl; }

private:
    // The FMS refused the step: fail with what it says.
    void refused(const std::string& step);
    // The destination's ARRIVALS lists, loaded unless they are already
    // this route's (loading again would drop a STAR chosen before).
    void arrivalLists();
    // The runway of that designator at the airport of a route end.
    bool runwayAt(const Waypoint& end, const std::string& designator, Runway& runway);

    Fms& fms_;
};
