/*
 * Makes the FMS's modified route through its own entry operations, each method returning the
 * builder so steps chain. Each step checks what the FMS did with the entry (text left in the
 * scratchpad, the last leg's ident, a runway's databaseId) and on a refusal adds a non-fatal gtest
 * failure quoting the FMS's newest message, then carries on. LEGS and RTE entries run under
 * OnPage, which puts the test's page back; procedure choices look names up in modPerf's lists
 * after loading them and restore the page themselves.
 */
#include "tests/support/RouteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/MathUtil.h"

#include "nav/GcNav.h"

// With no message in the list the reason reads "no message"; ADD_FAILURE does not stop the test,
// so later steps run against whatever the FMS then holds.
void RouteBuilder::refused(const std::string& step) {
    std::string said = fms_.messages.empty() ? std::string("no message") : fms_.messages.back().text;
    ADD_FAILURE() << "route builder: " << step << " refused (" << said << ", scratchpad \"" << fms_.scratchpad
                  << "\")";
}

RouteBuilder& RouteBuilder::origin(const std::string& icao) {
    std::vector<Waypoint> airports;
    fms_.searchAirports(icao, airports);
    if (airports.empty()) {
        refused("origin " + icao);
        return *this;
    }
    // The route is cleared only once the airport is found, so a refused origin leaves the previous
    // route in place.
    fms_.clearRoute();
    plan().setOrigin(airports.front());
    // Both flags are zeroed together; activate() is what sets them again.
    fms_.route.routeActive = fms_.route.modPending = 0;
    return *this;
}

RouteBuilder& RouteBuilder::destination(const std::string& icao) {
    std::vector<Waypoint> airports;
    fms_.searchAirports(icao, airports);
    if (airports.empty()) {
        refused("destination " + icao);
        return *this;
    }
    // The old destination's approach legs go first; modPending copies routeActive, so with a route
    // active (1) the change waits for EXEC and with none it stays 0.
    plan().removeApproachLegs();
    plan().setDestination(airports.front());
    fms_.route.modPending = fms_.route.routeActive;
    fms_.route.destinationChanged = 1;
    return *this;
}

namespace {

// The entries are made on the page that takes them, as the pilot would make
// them; the test's own page is shown again afterwards.
class OnPage {
public:
    OnPage(Fms& fms, std::int32_t page) : fms_(fms), shown_(fms.page) { fms.page = page; }
    // A page left on SELECT DESIRED WPT by the entry stays shown instead of the remembered one.
    ~OnPage() {
        if (fms_.page != PAGE_SELECT_DESIRED_WPT) fms_.page = shown_;
    }
    OnPage(const OnPage&) = delete;
    OnPage& operator=(const OnPage&) = delete;

private:
    Fms& fms_;
    std::int32_t shown_;
};

std::string withoutRunwayPrefix(const std::string& designator) {
    // rfind at position 0 tests only for a leading RW: "RW27L" gives "27L" and "27L" is kept as it
    // is.
    return designator.rfind("RW", 0) == 0 ? designator.substr(2) : designator;
}

}  // namespace

bool RouteBuilder::runwayAt(const Waypoint& end, const std::string& designator, Runway& runway) {
    // The airport is the end's aptIdent, or its ident when aptIdent is empty; a databaseId of 0
    // after the lookup is taken as no runway found.
    fms_.getRunwayInfoByIdent(end.aptIdent.empty() ? end.ident : end.aptIdent, withoutRunwayPrefix(designator),
                              runway);
    if (runway.databaseId == 0) refused("runway " + designator + " at " + end.ident);
    return runway.databaseId != 0;
}

RouteBuilder& RouteBuilder::runway(const std::string& designator) {
    Runway runway;
    if (!runwayAt(plan().org, designator, runway)) return *this;
    // Takeoff speeds are deleted before the runway changes; as with the destination, the change is
    // pending only when a route is active.
    fms_.deleteTakeoffSpeeds();
    plan().setOriginRunway(runway);
    fms_.route.modPending = fms_.route.routeActive;
    fms_.route.originChanged = 1;
    return *this;
}

RouteBuilder& RouteBuilder::destinationRunway(const std::string& designator) {
    Runway runway;
    // Unlike runway(), no change flags are set.
    if (runwayAt(plan().dest, designator, runway)) plan().setDestinationRunway(runway);
    return *this;
}

RouteBuilder& RouteBuilder::fix(const std::string& ident, int choice) {
    OnPage legs(fms_, PAGE_RTE_LEGS);
    // Cleared first, so any text in the scratchpad afterwards marks the entry as not taken.
    fms_.scratchpad.clear();
    fms_.insertWaypoint(plan().legCount(), ident);
    // Only a selection list opened for this very ident is answered with choice; any other list is
    // left as it stands.
    if (fms_.page == PAGE_SELECT_DESIRED_WPT && fms_.selectWaypointList.requestText == ident)
        fms_.selectDesiredWaypoint(choice);
    // Refused when text is left, the plan is empty, or the last leg carries another ident.
    if (!fms_.scratchpad.empty() || plan().legCount() == 0 || plan().legs.back().wpt.ident != ident)
        refused("fix " + ident);
    return *this;
}

RouteBuilder& RouteBuilder::fixes(std::initializer_list<const char*> idents) {
    for (const char* ident : idents) fix(ident);
    return *this;
}

RouteBuilder& RouteBuilder::point(double latitude, double longitude) {
    // The leg count is taken before the insert, so exactly one more leg, ending in a pilot
    // waypoint, counts as success.
    const int count = plan().legCount();
    OnPage legs(fms_, PAGE_RTE_LEGS);
    fms_.scratchpad.clear();
    fms_.insertWaypoint(count, fms_.parser.formatLatLonCompact(latitude, longitude));
    if (!fms_.scratchpad.empty() || plan().legCount() != count + 1 || plan().legs.back().wpt.kind != WAYPOINT_PILOT)
        refused("point " + fms_.parser.formatLatLonCompact(latitude, longitude));
    return *this;
}

RouteBuilder& RouteBuilder::airway(const std::string& airway, const std::string& exit) {
    RouteState& route = fms_.route;
    OnPage rte(fms_, PAGE_RTE);
    // selectedIndex equal to the row count puts VIA on the row just past the existing ones.
    route.selectedIndex = static_cast<std::int32_t>(plan().routeRows.size());
    fms_.setScratchpad(airway);
    if (!fms_.enterRouteVia()) {
        refused("airway " + airway);
        return *this;
    }
    fms_.setScratchpad(exit);
    // A refused TO, or a last leg not named after the exit, fails the step.
    if (!fms_.enterRouteTo() || plan().legCount() == 0 || plan().legs.back().wpt.ident != exit)
        refused("airway " + airway + " to " + exit);
    return *this;
}

RouteBuilder& RouteBuilder::leg(const FlightPlanLeg& leg) {
    plan().legs.push_back(leg);
    plan().recomputeGeometry();
    return *this;
}

RouteBuilder& RouteBuilder::arc(double centreLatitude, double centreLongitude, double radius, double toBearing,
                                bool rightTurn, const std::string& name) {
    FlightPlanLeg arc;
    // The centre and radius ride in the leg's navaid fields; the end fix is a pilot point
    // projected from the centre along toBearing at radius NM, and leg() recomputes the geometry.
    arc.trmLeg.legType = LEG_AF;
    arc.trmLeg.turnDirection = rightTurn ? TURN_RIGHT : TURN_LEFT;
    arc.trmLeg.navaidLatitude = centreLatitude;
    arc.trmLeg.navaidLongitude = centreLongitude;
    arc.trmLeg.navaidDistance = static_cast<float>(radius);
    PilotPoint end;
    end.ident = name;
    end.ppType = 5;
    GcNav(centreLatitude, centreLongitude).project(toBearing, radius, end.latitude, end.longitude);
    arc.wpt = end;
    return leg(arc);
}

RouteBuilder& RouteBuilder::sid(const std::string& name, const std::string& transition) {
    const PerfData& p = fms_.modPerf;
    const std::int32_t shown = fms_.page;
    fms_.loadDepartureLists(plan().org.aptIdent.empty() ? plan().org.ident : plan().org.aptIdent, true);
    auto line = [](const std::vector<std::string>& list, const std::string& text) {
        auto at = std::find(list.begin(), list.end(), text);
        return at == list.end() ? -1 : static_cast<std::int32_t>(at - list.begin());
    };
    const std::int32_t sidLine = line(p.sids, name);
    if (sidLine < 0) {
        refused("SID " + name);
    } else {
        fms_.selectSid(sidLine);
        if (!transition.empty()) {
            const std::int32_t transitionLine = line(p.sidTransitions, transition);
            if (transitionLine < 0) refused("SID transition " + transition);
            else fms_.selectSid(transitionLine + 1);
        }
    }
    // Page changes made by the selections are undone by putting the remembered page straight back.
    fms_.page = shown;
    return *this;
}

namespace {
// Index of the text in the list, or -1 when absent; with duplicates the first wins.
std::int32_t lineOf(const std::vector<std::string>& list, const std::string& text) {
    auto at = std::find(list.begin(), list.end(), text);
    return at == list.end() ? -1 : static_cast<std::int32_t>(at - list.begin());
}
}  // namespace

void RouteBuilder::arrivalLists() {
    const Waypoint& dest = plan().dest;
    const std::string icao = dest.aptIdent.empty() ? dest.ident : dest.aptIdent;
    const PerfData& p = fms_.modPerf;
    // Loads when modPerf's lists are not marked as the route's, are the origin's, or belong to
    // another airport.
    if (!p.arrivalsOfRoute || p.arrivalsOfOrigin || p.arrIcao != icao) fms_.loadArrivalLists(icao, true, false);
}

RouteBuilder& RouteBuilder::star(const std::string& name, const std::string& transition) {
    const PerfData& p = fms_.modPerf;
    const std::int32_t shown = fms_.page;
    arrivalLists();
    const std::int32_t starLine = lineOf(p.stars, name);
    if (starLine < 0) {
        refused("STAR " + name);
    } else {
        fms_.selectStar(starLine);
        if (!transition.empty()) {
            const std::int32_t transitionLine = lineOf(p.starTransitions, transition);
            if (transitionLine < 0) refused("STAR transition " + transition);
            else fms_.selectStar(transitionLine + 1);
        }
    }
    fms_.page = shown;
    return *this;
}

RouteBuilder& RouteBuilder::approach(const std::string& name, const std::string& transition) {
    const PerfData& p = fms_.modPerf;
    const std::int32_t shown = fms_.page;
    arrivalLists();
    const std::int32_t approachLine = lineOf(p.iaps, name);
    if (approachLine < 0) {
        refused("approach " + name);
    } else {
        fms_.selectApproach(approachLine);
        if (!transition.empty()) {
            const std::int32_t transitionLine = lineOf(p.iapTransitions, transition);
            if (transitionLine < 0) refused("approach transition " + transition);
            else fms_.selectApproach(transitionLine + 1);
        }
    }
    fms_.page = shown;
    return *this;
}

RouteBuilder& RouteBuilder::hold(const std::string& ident, double inboundCourse, bool rightTurns, double legTime,
                                 std::int32_t legType) {
    OnPage legs(fms_, PAGE_RTE_LEGS);
    fms_.setScratchpad(ident);
    FlightPlan& p = plan();
    // enterHoldAt reads the ident from the scratchpad; then the first hold leg at that fix gets
    // the course, turns and timing.
    if (!fms_.enterHoldAt()) {
        refused("hold at " + ident);
        return *this;
    }
    for (FlightPlanLeg& leg : p.legs) {
        if (!leg.isHold() || leg.wpt.ident != ident) continue;
        HoldRecord& h = leg.holding;
        h.inboundCourse = inboundCourse;
        // The magnetic course is the true one less the fix's variation, normalised: 90 true with a
        // variation of 5 gives 85.
        h.inboundCourseMag = normalize360(inboundCourse - leg.wpt.magneticVariation);
        h.courseEntered = h.directionEntered = h.legEntered = 1;
        h.rightTurns = rightTurns;
        h.legTime = legTime;
        h.timed = 1;
        leg.trmLeg.legType = legType;
        p.recomputeGeometry();
        return *this;
    }
    refused("hold at " + ident + " (no hold leg)");
    return *this;
}

RouteBuilder& RouteBuilder::activate() {
    fms_.route.routeActive = fms_.route.modPending = 1;
    return *this;
}

RouteBuilder& RouteBuilder::exec() {
    // Without power the failure is only noted; executeModification is still called.
    if (!fms_.powered) ADD_FAILURE() << "route builder: EXEC without FMC power does nothing";
    fms_.executeModification();
    return *this;
}
