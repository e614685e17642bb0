/*
 * Writes and checks a saved flight's [Simulator] mark, and scans the FMC section's saved plans for
 * idents the navigation database lacks. saveFlightMark records the attached build and the database
 * name. checkFlightBuild compares the saved build with the attached one. planDatabaseWarning
 * gathers the origin, destination and legs of the active plan and then the modified plan, and asks
 * DbNavaidSource about each.
 */
#include "host/FlightMark.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "host/Arguments.h"
#include "host/FlightDocument.h"
#include "host/Simulator.h"
#include "host/world/DbNavaidSource.h"
#include "module/IAircraft.h"

namespace host {

namespace {

constexpr const char* kMarkSection = "Simulator";
constexpr const char* kFmcSection = "FMC";

// The build attached (733, 734, 735), 0 without a module.
int buildOf(const Simulator& sim) {
    IAircraft* root = sim.aircraft();
    // Integer division: a variant() of 400 or 450 both give 734. Without a module the result is 0,
    // which callers treat as no build.
    return root ? 730 + root->variant() / 100 : 0;
}

struct PlanItem {
    DbNavaidSource::Item item;
    std::string ident;
};

// A saved waypoint of the FMC's section (keys PREFIX.ident, .aptIdent,
// .strType) as the database would hold it: a runway by its airport, a
// computed point or a pilot's own by nothing.
void addWaypoint(const FlightDocument& doc, const std::string& prefix, std::vector<PlanItem>& items) {
    using Item = DbNavaidSource::Item;
    // value returns "" for a missing key, so a missing waypoint either falls to the airport branch
    // or adds nothing.
    const std::string ident = doc.value(kFmcSection, prefix + ".ident");
    const std::string airport = doc.value(kFmcSection, prefix + ".aptIdent");
    const std::string type = doc.value(kFmcSection, prefix + ".strType");
    // The type is checked first, and any unrecognised non-empty type is looked up as a navaid.
    // With no type, the aptIdent airport is used. With neither, nothing is added.
    if (type == "ARPT")
        items.push_back({Item::Airport, ident});
    else if (type == "WPT")
        items.push_back({Item::Fix, ident});
    else if (type == "ILS" || type == "ILSDME")
        items.push_back({Item::Ils, ident});
    else if (!type.empty())
        items.push_back({Item::Navaid, ident});
    else if (!airport.empty())
        items.push_back({Item::Airport, airport});
}

// The active plan's origin, destination and legs, then the modified plan's.
std::vector<PlanItem> planItems(const FlightDocument& doc) {
    std::vector<PlanItem> items;
    // Both plans are scanned without removing duplicates, so an ident in both is looked up twice.
    for (const char* plan : {"route.actFpl", "route.modFpl"}) {
        const std::string p = plan;
        addWaypoint(doc, p + ".org", items);
        addWaypoint(doc, p + ".dest", items);
        long legs = 0;
        try {
            // Leg keys are numbered from 0. A count that parseWhole rejects with invalid_argument
            // counts as no legs.
            legs = long(parseWhole(doc.value(kFmcSection, p + ".legs.count"), 0, 10000));
        } catch (const std::invalid_argument&) {
            legs = 0;  // a plan the module itself will not restore
        }
        for (long i = 0; i < legs; ++i) addWaypoint(doc, p + ".legs." + std::to_string(i) + ".wpt", items);
    }
    return items;
}

}  // namespace

void saveFlightMark(Simulator& sim, FlightDocument& doc) {
    // A build of 0 writes no variant key, and an empty name writes no navdb key; the absence of
    // navdb stands for the folder's own database.
    if (const int build = buildOf(sim)) doc.set(kMarkSection, "variant", std::to_string(build));
    if (!sim.navDatabaseName.empty()) doc.set(kMarkSection, "navdb", sim.navDatabaseName);
}

bool checkFlightBuild(Simulator& sim, const FlightDocument& doc, std::string& error) {
    const int build = buildOf(sim);
    // Passes when no module is attached or the flight has no mark.
    if (!build || !doc.has(kMarkSection, "variant")) return true;
    const std::string saved = doc.value(kMarkSection, "variant");
    if (saved == std::to_string(build)) return true;
    // The comparison is on text: "0734" does not equal "734", and it is not one of the three
    // builds, so it gets the error naming the key.
    if (saved != "733" && saved != "734" && saved != "735") {
        error = std::string("[") + kMarkSection + "] variant: a build is 733, 734 or 735, not '" + saved + "'";
        return false;
    }
    error = "saved on the " + saved + " build, and this is the " + std::to_string(build) +
            " (another aircraft's weights, tables and speeds): load it with --variant " + saved;
    return false;
}

std::string planDatabaseWarning(const FlightDocument& doc, const std::string& path) {
    // Unmarked flights are not checked, even when they hold a plan.
    if (!doc.has(kMarkSection, "variant")) return "";
    const std::vector<PlanItem> items = planItems(doc);
    if (items.empty()) return "";
    const DbNavaidSource database;
    for (const PlanItem& p : items) {
        // Empty idents are skipped, and the scan stops at the first ident the database lacks.
        if (p.ident.empty() || database.holds(p.item, p.ident)) continue;
        const std::string navdb = doc.value(kMarkSection, "navdb");
        return "flight file " + path + ": its plan's " + p.ident +
               " is not in the simulator folder's navigation database, so the flight will fail where it needs it: " +
               (navdb.empty() ? "it was flown with the folder's own" : "it was flown with " + navdb + " (navdb " + navdb + " before start)");
    }
    return "";
}

}  // namespace host
