#include <algorithm>
#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesGuidance.h"
#include "nav/FlightPlanLeg.h"
#include "nav/PlanServices.h"
#include "systems/Adc.h"

namespace {

Fms* flightManagement() { return g_aircraft ? g_aircraft->fms() : nullptr; }

// The plan's view of the aircraft: every answer comes from the one root
// object through its neighbour queries, so a plan built before the aircraft,
// or without one, reads every neighbour as absent.
class AircraftPlanServices : public PlanServices {
public:
    void postMessage(const std::string& text, int kind) override {
        // Without the flight management there is no CDU to show it: it is logged.
        if (Fms* fms = flightManagement())
            fms->postMessage(text, kind);
        else
            log("CDU message " + std::to_string(kind) + ": " + text);
    }
    void presentPosition(double& latitude, double& longitude) override {
        fmsPresentPosition(g_aircraft, latitude, longitude);
    }
    bool inFlight() override { return fmsInFlight(g_aircraft); }
    bool perfDataComplete() override { return fmsPerfDataComplete(g_aircraft); }
    float magneticVariation(float latitude, float longitude) override {
        Fms* fms = flightManagement();
        return fms ? fms->magDev.variationAt(latitude, longitude) : 0.0f;
    }
    void clearPilotWaypoints() override {
        if (Fms* fms = flightManagement()) fms->pilotWaypoints.clear();
    }
    void addPilotPoint(const PilotPoint& point) override {
        if (Fms* fms = flightManagement()) fms->addPilotPoint(point);
    }
    int nextIdentNumber(const std::string& prefix) override {
        Fms* fms = flightManagement();
        return fms ? fms->nextIdentNumber(prefix) : 0;
    }

    // The service the flight management found when it was built.
    SimGpsService* gpsService() override { return flightManagement() ? ::gpsService : nullptr; }

    void searchAirports(const std::string& ident, std::vector<Waypoint>& airports) override {
        airports.clear();
        if (Fms* fms = flightManagement()) fms->searchAirports(ident, airports);
    }
    void getRunwayInfoByIdent(const std::string& airport, const std::string& runway, Runway& result) override {
        if (Fms* fms = flightManagement()) fms->getRunwayInfoByIdent(airport, runway, result);
    }
    void getIlsInfoForRunway(const Runway& runway, Ils& result) override {
        if (Fms* fms = flightManagement()) fms->getIlsInfoForRunway(runway.databaseId, result);
    }
    bool refreshLegWaypoint(FlightPlanLeg& leg, const std::string& destinationAirport) override {
        Fms* fms = flightManagement();
        return fms ? fms->refreshLegWaypoint(leg, destinationAirport) : !leg.hasNamedFix();
    }
    void findWaypoints(const std::string& ident, std::vector<Waypoint>& candidates, bool routeFirst) override {
        if (Fms* fms = flightManagement()) fms->findWaypoints(ident, candidates, routeFirst);
    }

    double baroAltitude() override { return ::baroAltitude(g_aircraft); }
    double trueTrack() override { return irs1TrueTrack(g_aircraft); }
    // The IRS reads the simulator's bank, left wing down positive.
    double bank() override { return -double(irsRoll(g_aircraft, 1)); }
    double magneticTrack() override { return irs1MagneticTrack(g_aircraft); }
    double trueAirspeed(double calibrated, double mach, double altitude) override {
        return standardTrueAirspeed(calibrated, mach, altitude);
    }
    bool presentWind(double& from, double& speed) override { return irs1Wind(g_aircraft, from, speed); }
    std::int32_t time() override { return g_aircraft ? g_aircraft->getTime() : 0; }
    void log(const std::string& line) override {
        if (g_aircraft) g_aircraft->log(line);
    }
    double turnRadiusForHeadingChange(double headingChange, double speed, double* anticipation,
                                      double altitude) override {
        return ::turnRadiusForHeadingChange(g_aircraft, headingChange, speed, anticipation, altitude);
    }
    void autopilotRoll(double& rollRate, double& rollLag) override {
        rollRate = autopilotRollRate(g_aircraft);
        rollLag = autopilotRollLag(g_aircraft);
    }
    bool turnFlownNow(double altitude, double& trueAirspeed, double& bankLimit) override {
        const double target = broughtTo(altitude);
        trueAirspeed = target > 0.0 ? standardTrueAirspeed(target, 0.0, altitude) : double(::trueAirspeed(g_aircraft));
        bankLimit = autopilotLnavBankLimit(g_aircraft, target > 0.0 ? target : double(indicatedAirspeed(g_aircraft)));
        return trueAirspeed > 0.0 && bankLimit > 0.0;
    }
    double lnavBankLimitNow(double trueAirspeed, double altitude) override {
        return autopilotLnavBankLimit(g_aircraft, standardCalibratedAirspeed(trueAirspeed, altitude));
    }
    double lnavArcBankLimit(double trueAirspeed, double altitude) override {
        double speed = standardCalibratedAirspeed(trueAirspeed, altitude);
        // On the ground the MCP shows V2, or nothing yet: no speed a turn is
        // flown at.
        const double target = fmsInFlight(g_aircraft) ? broughtTo(altitude) : 0.0;
        if (target > 0.0) speed = std::min(speed, target);
        return autopilotLnavBankLimit(g_aircraft, speed);
    }
    double turnSpeedFloor(double bank, double altitude) override {
        // The autothrottle's floor above the minimum manoeuvre speed.
        const double floor = minManoeuvreSpeedInTurn(g_aircraft, bank);
        return floor > 0.0 && fmsInFlight(g_aircraft)
                   ? standardTrueAirspeed(floor + Autopilot::MANOEUVRE_MARGIN_KT, 0.0, altitude)
                   : 0.0;
    }

    double holdSpeedFlown(const FlightPlan& plan, int n, double altitude) override {
        // VNAV flies the hold at its own target, the one it will hold there;
        // a crew that holds another in MCP SPD (or LVL CHG) flies the hold at
        // that one. Laid for RTE HOLD's 230 kt and flown at VNAV's 200 under
        // the flaps' 15 placard, a hold's turns were flown at 14 degrees of
        // bank where 18 were laid, 1.4 NM wider than needed.
        // On the ground there is none yet: the plan's speed lays it.
        if (!fmsInFlight(g_aircraft) || n < 0 || n >= plan.legCount()) return 0.0;
        const Fms* fms = flightManagement();
        double speed = fms ? fms->vnavHoldSpeed(plan, n) : plan.legs[n].holdSpeed();
        if (autopilotPitchMode(g_aircraft) != PITCH_VNAV) {
            const double target = broughtTo(altitude);
            if (target > 0.0) speed = target;
        }
        return speed > 0.0 ? standardTrueAirspeed(speed, 0.0, altitude) : 0.0;
    }

    double turnSpeedAhead(double altitude) override {
        // Only a speed something holds: the A/T's in MCP SPD, or the pitch's
        // in LVL CHG. Under VNAV the plan's is flown; with neither, no speed
        // is known to come.
        const bool held = autothrottleMode(g_aircraft) == AT_MCP_SPD || autopilotPitchMode(g_aircraft) == PITCH_LVL_CHG;
        if (!fmsInFlight(g_aircraft) || !held) return 0.0;
        const double target = broughtTo(altitude);
        return target > 0.0 ? standardTrueAirspeed(target, 0.0, altitude) : 0.0;
    }

    double presentTrueAirspeed() override {
        return fmsInFlight(g_aircraft) ? double(::trueAirspeed(g_aircraft)) : 0.0;
    }

    double turnFlownFastest(double seconds) override {
        if (!fmsInFlight(g_aircraft)) return 0.0;
        const double present = ::baroAltitude(g_aircraft);
        double altitude = present;
        const double climb = irs1VerticalSpeed(g_aircraft);  // ft/min
        if (climb > 0.0 && seconds > 0.0)
            altitude = std::min(present + climb * seconds / 60.0,
                                std::max(present, double(autopilotMcpAltitude(g_aircraft))));
        const double speed = std::max(broughtTo(altitude), double(indicatedAirspeed(g_aircraft)));
        return speed > 0.0 ? standardTrueAirspeed(speed, 0.0, altitude) : 0.0;
    }

    bool lnavEngaged() override { return autopilotRollMode(g_aircraft) == ROLL_LNAV; }

private:
    // The calibrated airspeed (kt) the aircraft is brought to at an
    // altitude: the MCP's (VNAV sets it to its own target) as the A/T flies
    // it, within its envelope there; 0 when the MCP shows none. An MCP speed
    // beyond the Mach limit is flown at that limit: laid for MCP 340 kt at
    // FL350, a turn flown at M.80 was laid 13 NM round where 9 sufficed, and
    // the aircraft ended it 7 NM off the leg. A go-around's speed from TO/GA
    // on, though the MCP shows it only seconds later: the turn after the
    // missed approach's climb leg, laid as LNAV was engaged for the MCP's
    // approach speed (140 kt) and flown at the go-around's (151 kt), ran
    // 0.37 NM outside its arc. Not the speed flown this moment: the plan is
    // laid again many times while a turn is flown.
    static double broughtTo(double altitude) {
        const double mach = mcpMachSelected(g_aircraft);
        const Autopilot* autopilot = g_aircraft ? g_aircraft->autopilot() : nullptr;
        const double goAround = autopilot ? double(autopilot->goAroundSpeedAhead()) : 0.0;
        const double target = goAround > 0.0 ? goAround
                              : mach > 0.0   ? adcCasFromMachAt(mach, altitude)
                                             : double(mcpSpeed(g_aircraft));
        if (!(target > 0.0)) return 0.0;
        const Adc* adc = g_aircraft ? g_aircraft->adc() : nullptr;
        if (!adc) return target;
        double highest = std::min(double(Adc::VMO), adcCasFromMachAt(Adc::MMO, altitude));
        if (adc->gearPlacard > 0.0f) highest = std::min(highest, double(adc->gearPlacard));
        // The flaps' placard, as the A/T keeps it.
        if (flapAngle(g_aircraft) != 0.0f && adc->flapPlacard > 0.0f)
            highest = std::min(highest, double(adc->flapPlacard));
        highest -= Autopilot::MAX_SPEED_MARGIN_KT;
        const double floor = minManoeuvreSpeed(g_aircraft) + Autopilot::MANOEUVRE_MARGIN_KT;
        return std::min(std::max(target, floor), std::max(highest, floor));
    }
};

}  // namespace

PlanServices& aircraftPlanServices() {
    static AircraftPlanServices services;
    return services;
}
