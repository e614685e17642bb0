/*
 * Builds the beds for arrival changes made in flight: the navigation database text is joined from
 * host and test SQL files, and scenario lines drive the CDU keys. ProcedureChangeFlight sets the
 * aircraft's position short of a fix, loads the world, then runs a single scenario that loads the
 * route, the arrival and PERF INIT, goes DIRECT TO the fix and engages LNAV and VNAV. LoadedFlight
 * loads the same world and then a saved flight. legText, legTexts and joined render the plan's
 * legs as comparable strings.
 */
#include "tests/flight/ProcedureChangeBed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace {

// An unreadable or empty file records a non-fatal failure naming the path, but its empty text is
// still appended, so the database builds without it.
std::string sqlOf(const std::string& path) {
    const std::string text = fileText(path);
    EXPECT_FALSE(text.empty()) << path;
    return text;
}

// The world written into the bed's folder and loaded as its navigation
// database, with the whole flight's variation and learned performance.
void loadWorld(TestBed& b, bool starTransitions) {
    b.folder().write("xtal23.sql", runway23WorldSql(starTransitions));
    // The file must be written first, because the scenario names it by the folder's full path.
    const ScenarioOutcome o =
        runScenario(b, "navdb " + b.folder().path() + "/xtal23.sql\nperf learned\nvariation 2\n");
    EXPECT_TRUE(o.ok) << o.error;
}

}  // namespace

std::string runway23WorldSql(bool withStarTransitions) {
    const std::string data = std::string(LOGIC_TEST_DATA) + "/navdb/";
    // The host's flight.sql comes first; the runway 23 files and the optional STAR transitions are
    // appended after it.
    std::string sql = sqlOf(std::string(HOST_DATA_DIR) + "/navdb/flight.sql") + sqlOf(data + "ils23.sql") +
                      sqlOf(data + "sov1c.sql");
    if (withStarTransitions) sql += sqlOf(data + "star-transitions.sql");
    return sql;
}

const char* const kXtalArrivals = "cdu key DEP_ARR\nrun 0.2\ncdu key 2R\nrun 0.2\n";

std::string arrivalKeys(const std::vector<const char*>& keys, bool exec) {
    std::string lines;
    for (const char* key : keys) lines += std::string("cdu key ") + key + "\nrun 0.2\n";
    if (exec) lines += "cdu key EXEC\nrun 0.2\n";
    return lines;
}

host::GeoPoint shortOf(const RouteFix& from, const RouteFix& to, double nm) {
    // Travels `nm` from `to` back along the course toward `from`, so `before` 5 gives a point 5 NM
    // short of `to` on the from-to line.
    return host::travel(to.at, host::courseDeg(to.at, from.at), nm);
}

ProcedureChangeFlight::ProcedureChangeFlight(const Placement& at)
    : EngagedBed({at.knots, at.feet, host::courseDeg(shortOf(at.from, at.to, at.before), at.to.at)}, true,
                 {{"IRS/enableDrift", "0"}},
                 [&](TestBed& b) {
                     b.sim().world().flight.state.position = shortOf(at.from, at.to, at.before);
                     loadWorld(b, at.starTransitions);
                 }),
      fms(*aircraft->fms()) {
    // The arrival is chosen after the route is executed, and LNAV is pressed before VNAV.
    run("wind 330 12\n" + at.flaps +
        "cdu key RTE\ncdu type XVEN-XTAL\ncdu key 2L\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
        kXtalArrivals + arrivalKeys(at.arrival) + perfInitKeysForWeightFlown(aircraft, at.cruise) +
        "cdu key LEGS\nrun 0.2\ncdu type " + at.to.ident + "\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n" +
        mcpTurnedTo(*ap, at.mcpFeet, at.knots) +
        "call autopilot pressLnav\nrun 0.05\ncall autopilot pressVnav\nrun 1\n"
        "expect call autopilot getRollMode 3\n");
    EXPECT_EQ(activeIdent(), at.to.ident);
}

std::string ProcedureChangeFlight::activeIdent() const {
    const int a = plan().activeLegIndex;
    // Returns an empty ident when the active index is -1 or past the last leg.
    return a >= 0 && a < plan().legCount() ? plan().legs[a].wpt.ident : std::string();
}

LoadedFlight::LoadedFlight(const std::string& flightFile, bool starTransitions) {
    bed.preference("IRS", "enableDrift", "0");
    for (int id : AUTOPILOT_SOUNDS) wave::writeSound(id, wave::tone(8000, 1.0));
    loadWorld(bed, starTransitions);
    bed.folder().write("start.flt", flightFile);
    const ScenarioOutcome o = runScenario(bed, "start\nload flight start.flt\nrun 0.1\n");
    EXPECT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
    // Throws because fms() and aircraft() callers would dereference a null aircraft.
    if (bed.aircraft() == nullptr) throw std::runtime_error("the saved flight did not load: " + o.error);
}

std::string legText(const FlightPlanLeg& leg) {
    if (leg.isDiscontinuity()) return "--";
    std::string text = (leg.isHold() ? "HOLD " : "") + leg.wpt.ident + " ";
    // A missing or zero speed leaves only the slash, so a leg with neither value reads "OSMAN /".
    if (leg.vnav.speedValid && leg.vnav.speed > 0) text += std::to_string(leg.vnav.speed);
    text += "/";
    if (leg.vnav.altitudeValid) {
        text += std::to_string(leg.vnav.altitude);
        if (leg.vnav.altitudeType == ALTITUDE_AT_OR_ABOVE) text += "A";
        if (leg.vnav.altitudeType == ALTITUDE_AT_OR_BELOW) text += "B";
    }
    return text;
}

std::vector<std::string> legTexts(const FlightPlan& plan, int first) {
    std::vector<std::string> texts;
    // A negative `first` is clamped to 0, so an active index of -1 lists every leg.
    for (int i = std::max(first, 0); i < plan.legCount(); ++i) texts.push_back(legText(plan.legs[i]));
    return texts;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    // The separator goes only between entries; an empty vector gives an empty string.
    for (const std::string& t : texts) text += (text.empty() ? "" : ", ") + t;
    return text;
}
