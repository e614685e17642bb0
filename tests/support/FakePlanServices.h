#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "module/DefaultTurnLaw.h"
#include "nav/FlightPlanLeg.h"
#include "nav/PlanServices.h"
#include "systems/Adc.h"

// What a plan asks of the aircraft, set by the test. Installed for its
// lifetime; messages and log lines are recorded. The turn law is the
// autopilot's at its defaults unless the test replaces it.
class FakePlanServices : public PlanServices {
public:
    using TurnLaw = std::function<double(double change, double speed, double* anticipation, double altitude)>;

    FakePlanServices() { setPlanServices(this); }
    ~FakePlanServices() override { setPlanServices(nullptr); }
    FakePlanServices(const FakePlanServices&) = delete;
    FakePlanServices& operator=(const FakePlanServices&) = delete;

    // A law with a fixed radius; the anticipation follows from the turn angle.
    static TurnLaw fixedRadius(double radius) {
        return [radius](double change, double, double* anticipation, double) {
            *anticipation = radius * std::tan(std::min(std::fabs(change), 150.0) / 2 * 0.017453292519943295);
            return radius;
        };
    }

    void postMessage(const std::string& text, int kind) override { messages.emplace_back(text, kind); }
    void presentPosition(double& lat, double& lon) override {
        lat = latitude;
        lon = longitude;
    }
    bool inFlight() override { return flying; }
    bool perfDataComplete() override { return perfComplete; }
    float magneticVariation(float, float) override { return variation; }
    void clearPilotWaypoints() override { pilotWaypoints.clear(); }
    void addPilotPoint(const PilotPoint& point) override {
        if (point.ppType == 0) return;
        PilotPoint copy = point;
        copy.magneticVariation = variation;
        pilotWaypoints[copy.ident] = copy;
    }
    int nextIdentNumber(const std::string& prefix) override { return ++identNumbers[prefix]; }
    SimGpsService* gpsService() override { return gps; }

    void searchAirports(const std::string& ident, std::vector<Waypoint>& result) override {
        result.clear();
        for (const Airport& a : airports)
            if (a.ident == ident) result.push_back(a);
    }
    void getRunwayInfoByIdent(const std::string& airport, const std::string& runway, Runway& result) override {
        for (const Runway& r : runways)
            if (r.aptIdent == airport && r.ident == "RW" + runway) result = r;
    }
    void getIlsInfoForRunway(const Runway& runway, Ils& result) override {
        auto it = ils.find(runway.aptIdent + runway.ident);
        if (it != ils.end()) result = it->second;
    }
    // Runways are looked for at the destination, as the database does.
    bool refreshLegWaypoint(FlightPlanLeg& leg, const std::string& destinationAirport) override {
        if (!leg.hasNamedFix()) return true;
        if (leg.wpt.kind == WAYPOINT_RUNWAY) {
            for (const Runway& r : runways) {
                if (r.aptIdent == destinationAirport && r.ident == leg.wpt.ident) {
                    leg.wpt.Waypoint::operator=(r);
                    return true;
                }
            }
            return false;
        }
        for (const Waypoint& w : fixes) {
            if (w.ident == leg.wpt.ident && w.kind == leg.wpt.kind) {
                leg.wpt = w;
                return true;
            }
        }
        return false;
    }
    void findWaypoints(const std::string& ident, std::vector<Waypoint>& candidates, bool) override {
        for (const Waypoint& w : fixes)
            if (w.ident == ident) candidates.push_back(w);
    }

    double baroAltitude() override { return altitude; }
    double trueTrack() override { return track; }
    double bank() override { return bankValue; }
    double magneticTrack() override { return magneticTrackValue; }
    double trueAirspeed(double calibrated, double mach, double alt) override {
        return standardTrueAirspeed(calibrated, mach, alt);
    }
    bool presentWind(double& from, double& speed) override {
        from = windFrom;
        speed = windSpeed;
        return windSpeed > 0;
    }
    std::int32_t time() override { return clock; }
    void log(const std::string& line) override { logLines.push_back(line); }
    double turnRadiusForHeadingChange(double change, double speed, double* anticipation, double alt) override {
        ++turnLawCalls;
        if (turnLaw) return turnLaw(change, speed, anticipation, alt);
        return defaultTurnRadiusForHeadingChange(change, speed, anticipation, alt);
    }
    void autopilotRoll(double& rate, double& lag) override {
        rate = rollRate;
        lag = rollLag;
    }
    bool turnFlownNow(double, double& trueAirspeed, double& bankLimit) override {
        trueAirspeed = flownTrueAirspeed;
        bankLimit = flownBankLimit;
        return flownTrueAirspeed > 0 && flownBankLimit > 0;
    }
    double lnavBankLimitNow(double, double) override { return flownBankLimit; }
    double lnavArcBankLimit(double, double) override { return arcBankLimit; }
    double turnSpeedFloor(double, double) override { return 0.0; }
    double holdSpeedFlown(const FlightPlan&, int, double) override { return holdTrueAirspeed; }
    double turnSpeedAhead(double) override { return aheadTrueAirspeed; }
    double presentTrueAirspeed() override { return trueAirspeedNow; }

    // The messages posted with the given text.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& m : messages) n += m.first == text;
        return n;
    }

    double latitude = 0, longitude = 0;
    bool flying = false;
    bool perfComplete = false;
    float variation = 0;
    double altitude = 0;
    double windFrom = 0, windSpeed = 0;  // the measured wind; none while 0 kt
    double track = 0, magneticTrackValue = 0, bankValue = 0;
    std::int32_t clock = 0;
    double rollRate = 0, rollLag = 0;  // no autopilot to roll: no roll-in allowance
    // How a turn begun now is flown: kt true and degrees; neither told while 0.
    double flownTrueAirspeed = 0, flownBankLimit = 0;
    // LNAV's arc bank limit at any speed; 0: none to tell.
    double arcBankLimit = 0;
    // The true airspeed a hold is flown at, kt; 0: none to tell.
    double holdTrueAirspeed = 0;
    // The true airspeed a turn reached soon is flown at, kt; 0: the plan's.
    double aheadTrueAirspeed = 0;
    // The true airspeed flown now, kt; 0: none to tell.
    double trueAirspeedNow = 0;
    SimGpsService* gps = nullptr;
    TurnLaw turnLaw;
    int turnLawCalls = 0;
    std::vector<Airport> airports;
    std::vector<Runway> runways;
    std::map<std::string, Ils> ils;  // by airport ident + runway ident
    std::vector<Waypoint> fixes;     // the database's fixes, in the order a search returns them
    std::map<std::string, PilotPoint> pilotWaypoints;
    std::map<std::string, int> identNumbers;
    std::vector<std::pair<std::string, int>> messages;
    std::vector<std::string> logLines;
};
