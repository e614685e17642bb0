/*
 * Writes the FMS state into the flight file's "FMC" section and reads it back. Fixed-layout
 * records go out as byte slices or whole records under one key each. Strings, text lists, runways,
 * ident maps and pilot points go under keys of their own: a count first, then entries indexed from
 * 0. The key walks for performance data, the route and NAV OPTIONS are written once and run with
 * SaveKeys to save or LoadKeys to load, so both directions use the same key names. On load,
 * counts, pages and modes are clamped into range, and the plans' geometry is flagged to be rebuilt
 * later.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/FlightFile.h"
#include "core/SavedBlock.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"

namespace {

constexpr const char* FMC_SECTION = "FMC";

// A damaged count must not have us read without end.
constexpr std::int32_t MAX_SAVED_ENTRIES = 10000;

// Identifier texts of the ident maps are written in 64 bytes.
constexpr std::uint32_t IDENT_TEXT_SIZE = 64;

// Joins with a dot: keyOf("route", "data") gives "route.data".
std::string keyOf(const char* prefix, const char* name) { return std::string(prefix) + "." + name; }

// indexedKey("pilotPoint", 2) gives "pilotPoint.2"; indices are decimal with no padding.
std::string indexedKey(const char* name, std::int32_t index) { return std::string(name) + "." + std::to_string(index); }

void saveCount(FlightFileContext* context, const std::string& key, std::size_t size) {
    // The size is narrowed to 32 bits, because the key holds exactly four bytes.
    std::int32_t count = static_cast<std::int32_t>(size);
    writeFlightFileKey(context, FMC_SECTION, key.c_str(), FLIGHT_KEY_INT32, &count, sizeof count);
}

// A missing key reads no entries.
std::int32_t loadCount(FlightFileContext* context, const std::string& key) {
    // Starts at 0 so that an unread key leaves the count at zero.
    std::int32_t count = 0;
    readFlightFileKey(context, FMC_SECTION, key.c_str(), FLIGHT_KEY_INT32, &count, sizeof count);
    // A negative count reads as 0 entries, and 20000 reads as 10000.
    return std::clamp(count, 0, MAX_SAVED_ENTRIES);
}

void saveText(FlightFileContext* context, const std::string& key, const std::string& text) {
    saveFlightFileString(context, FMC_SECTION, key.c_str(), text);
}

std::string loadText(FlightFileContext* context, const std::string& key) {
    return loadFlightFileString(context, FMC_SECTION, key.c_str());
}

// "<name>.count", then "<name>.ident.<i>" and "<name>.number.<i>" in map order.
void saveIdentMap(FlightFileContext* context, const char* name, const std::map<std::string, std::int32_t>& map) {
    saveCount(context, keyOf(name, "count"), map.size());
    std::int32_t i = 0;
    for (const auto& [prefix, last] : map) {
        // Zero-filled, and strncpy copies at most 63 bytes, so the last byte stays 0. A longer
        // identifier is cut to 63 characters.
        char ident[IDENT_TEXT_SIZE] = {};
        std::strncpy(ident, prefix.c_str(), sizeof ident - 1);
        // For "modIdents" and i = 0 this gives "modIdents.ident.0", and the number goes under
        // "modIdents.number.0".
        const std::string identKey = indexedKey(keyOf(name, "ident").c_str(), i);
        writeFlightFileKey(context, FMC_SECTION, identKey.c_str(), FLIGHT_KEY_TEXT, ident, sizeof ident);
        std::int32_t number = last;
        const std::string numberKey = indexedKey(keyOf(name, "number").c_str(), i);
        writeFlightFileKey(context, FMC_SECTION, numberKey.c_str(), FLIGHT_KEY_INT32, &number, sizeof number);
        // Indices follow std::map order, which is sorted by identifier, so they run 0 to count-1
        // with no gaps.
        ++i;
    }
}

// An empty identifier is not an entry; one already in the map keeps its number.
void loadIdentMap(FlightFileContext* context, const char* name, std::map<std::string, std::int32_t>& map) {
    const std::int32_t count = loadCount(context, keyOf(name, "count"));
    for (std::int32_t i = 0; i < count; ++i) {
        char ident[IDENT_TEXT_SIZE] = {};
        const std::string identKey = indexedKey(keyOf(name, "ident").c_str(), i);
        readFlightFileKey(context, FMC_SECTION, identKey.c_str(), FLIGHT_KEY_TEXT, ident, sizeof ident);
        // A stored text that filled all 64 bytes would otherwise have no terminator.
        ident[sizeof ident - 1] = 0;
        // Stays 0 when the number key is absent, so the identifier is still added.
        std::int32_t number = 0;
        const std::string numberKey = indexedKey(keyOf(name, "number").c_str(), i);
        readFlightFileKey(context, FMC_SECTION, numberKey.c_str(), FLIGHT_KEY_INT32, &number, sizeof number);
        if (ident[0] != 0) map.emplace(ident, number);
    }
}

void saveRunways(FlightFileContext* context, const std::string& name, const std::vector<Runway>& runways) {
    // Each runway is saved by its own save under "<name>.<i>", for example
    // "perfInit.depRunways.0".
    saveCount(context, name + ".count", runways.size());
    for (std::size_t i = 0; i < runways.size(); ++i)
        runways[i].save(context, FMC_SECTION, indexedKey(name.c_str(), static_cast<std::int32_t>(i)));
}

void loadRunways(FlightFileContext* context, const std::string& name, std::vector<Runway>& runways) {
    // Cleared first, so the loaded list replaces the current one instead of adding to it.
    runways.clear();
    const std::int32_t count = loadCount(context, name + ".count");
    for (std::int32_t i = 0; i < count; ++i) {
        Runway runway;
        runway.load(context, FMC_SECTION, indexedKey(name.c_str(), i));
        runways.push_back(runway);
    }
}

void saveTextList(FlightFileContext* context, const std::string& name, const std::vector<std::string>& list) {
    // The whole list goes to the flight file's list writer under a single name.
    saveFlightFileStringList(context, FMC_SECTION, name.c_str(), list);
}

void loadTextList(FlightFileContext* context, const std::string& name, std::vector<std::string>& list) {
    // The reader is capped at MAX_SAVED_ENTRIES items, like the counted lists.
    loadFlightFileStringList(context, FMC_SECTION, name.c_str(), list, MAX_SAVED_ENTRIES);
}

// A fold expression expands to one saveRecordSlice per index, each with PERF_DATA_BLOCKS'
// compile-time offset and size, under "<prefix>.<block key>". It is called with indices 0 to 3.
template <std::size_t... I>
void savePerfBlocks(FlightFileContext* context, const char* prefix, const PerfDataRecord& record,
                    std::index_sequence<I...>) {
    (saveRecordSlice<PERF_DATA_BLOCKS[I].offset, PERF_DATA_BLOCKS[I].size>(
         context, FMC_SECTION, keyOf(prefix, PERF_DATA_BLOCKS[I].key).c_str(), record),
     ...);
}

// Mirrors savePerfBlocks block for block, so a slice is read back into the same bytes it was
// written from.
template <std::size_t... I>
void loadPerfBlocks(FlightFileContext* context, const char* prefix, PerfDataRecord& record,
                    std::index_sequence<I...>) {
    (loadRecordSlice<PERF_DATA_BLOCKS[I].offset, PERF_DATA_BLOCKS[I].size>(
         context, FMC_SECTION, keyOf(prefix, PERF_DATA_BLOCKS[I].key).c_str(), record),
     ...);
}

// Values that the pages index with, brought into range after a load.
void keepAtLeastOne(std::int32_t& page) { page = std::max(page, 1); }

// Saving and loading walk the same keys in the same order: the walks below
// list each key once and hand it to one of these two.
struct SaveKeys {
    // Each member forwards to the matching save helper, with const arguments.
    FlightFileContext* context;
    void text(const std::string& key, const std::string& value) { saveText(context, key, value); }
    void textList(const std::string& key, const std::vector<std::string>& list) { saveTextList(context, key, list); }
    void runways(const std::string& key, const std::vector<Runway>& list) { saveRunways(context, key, list); }
    // A waypoint, pilot point or plan, by its own save.
    template <class T>
    void object(const std::string& key, const T& value) {
        value.save(context, FMC_SECTION, key);
    }
};

// The same member names as SaveKeys but with non-const references, so the key walks write the
// loaded values into the fields.
struct LoadKeys {
    FlightFileContext* context;
    void text(const std::string& key, std::string& value) { value = loadText(context, key); }
    void textList(const std::string& key, std::vector<std::string>& list) { loadTextList(context, key, list); }
    void runways(const std::string& key, std::vector<Runway>& list) { loadRunways(context, key, list); }
    template <class T>
    void object(const std::string& key, T& value) {
        value.load(context, FMC_SECTION, key);
    }
};

// The keys of a performance record after its four blocks.
template <class Keys, class Perf>
void perfDataKeys(Keys& keys, const char* prefix, Perf& data) {
    // Perf is deduced as const PerfData when saving and as PerfData when loading, so one list of
    // keys serves both.
    keys.runways(keyOf(prefix, "depRunways"), data.depRunways);
    keys.textList(keyOf(prefix, "sids"), data.sids);
    keys.textList(keyOf(prefix, "sidTransitions"), data.sidTransitions);
    keys.text(keyOf(prefix, "sid"), data.sid);
    keys.text(keyOf(prefix, "sidTransition"), data.sidTransition);
    keys.text(keyOf(prefix, "depIcao"), data.depIcao);
    keys.runways(keyOf(prefix, "arrRunways"), data.arrRunways);
    keys.textList(keyOf(prefix, "stars"), data.stars);
    keys.textList(keyOf(prefix, "starTransitions"), data.starTransitions);
    keys.textList(keyOf(prefix, "iaps"), data.iaps);
    keys.textList(keyOf(prefix, "iapsFull"), data.iapsFull);
    keys.textList(keyOf(prefix, "iapTransitions"), data.iapTransitions);
    keys.runways(keyOf(prefix, "iapRunways"), data.iapRunways);
    keys.text(keyOf(prefix, "star"), data.star);
    keys.text(keyOf(prefix, "starTransition"), data.starTransition);
    keys.text(keyOf(prefix, "arrIcao"), data.arrIcao);
    keys.text(keyOf(prefix, "iap"), data.iap);
    keys.text(keyOf(prefix, "iapFull"), data.iapFull);
    keys.text(keyOf(prefix, "iapTransition"), data.iapTransition);
}

// The keys of the route after its block.
template <class Keys, class Route>
void routeStateKeys(Keys& keys, const char* prefix, Route& route) {
    // The two waypoints, the pilot point and both plans are saved and loaded by their own save and
    // load under the given keys.
    keys.object(keyOf(prefix, "pt1"), route.pt1);
    keys.object(keyOf(prefix, "pt2"), route.pt2);
    keys.object(keyOf(prefix, "pp"), route.pp);
    keys.text(keyOf(prefix, "ident1"), route.ident1);
    keys.text(keyOf(prefix, "ident2"), route.ident2);
    keys.text(keyOf(prefix, "def"), route.def);
    keys.text(keyOf(prefix, "viaEntry"), route.viaEntry);
    keys.object(keyOf(prefix, "modFpl"), route.modFpl);
    keys.object(keyOf(prefix, "actFpl"), route.actFpl);
}

// The NAV OPTIONS record's inhibited stations after its block.
template <class Keys, class Options>
void navOptionsKeys(Keys& keys, const char* prefix, Options& options) {
    // All four inhibited station identifiers are stored as separate text keys.
    keys.text(keyOf(prefix, "inhDme1"), options.inhDme1);
    keys.text(keyOf(prefix, "inhDme2"), options.inhDme2);
    keys.text(keyOf(prefix, "inhVor1"), options.inhVor1);
    keys.text(keyOf(prefix, "inhVor2"), options.inhVor2);
}

}  // namespace

void Fms::saveState(FlightFileContext* context) {
    // Only the first LNAV_SAVED_SIZE bytes of the LnavRecord base go into the slice. The ident is
    // a std::string, so it is written as text.
    saveRecordSlice<0, LNAV_SAVED_SIZE>(context, FMC_SECTION, "Lnav.Data", static_cast<const LnavRecord&>(lnavState));
    saveText(context, "Lnav.Ident", lnavState.ident);
    // The active and the modified VNAV path are whole records, each followed by its T/D name as
    // text.
    saveRecord<VnavPathRecord>(context, FMC_SECTION, "ActVnav.Data", actVnav);
    saveText(context, "ActVnav.tdName", actVnav.todName);
    saveRecord<VnavPathRecord>(context, FMC_SECTION, "Vnav.Data", modVnav);
    saveText(context, "Vnav.tdName", modVnav.todName);

    // The next query connects again.
    navConnection.reset();
    // Only the FmsRecord bytes from FMS_DATA_OFFSET, FMS_DATA_SIZE long, are stored under "data".
    saveRecordSlice<FMS_DATA_OFFSET, FMS_DATA_SIZE>(context, FMC_SECTION, "data", static_cast<const FmsRecord&>(*this));

    saveIdentMap(context, "modIdents", modIdentNumbers);
    saveIdentMap(context, "actIdents", actIdentNumbers);
    // Pilot points are written in map order under "pilotPoint.<i>". The map key is not written;
    // loading reads it back from point.ident.
    saveCount(context, "pilotPoints.count", pilotWaypoints.size());
    std::int32_t i = 0;
    for (const auto& [ident, point] : pilotWaypoints) point.save(context, FMC_SECTION, indexedKey("pilotPoint", i++));

    // 136 bytes: rnp sits at offset 128 and is 8 bytes long, so the block ends before anp and
    // trend, and those two are not saved.
    saveRecordSlice<0, FMS_POSITION_SAVED_SIZE>(context, FMC_SECTION, "posInit", fmsPosition);
    posInitRefWpt.save(context, FMC_SECTION, "posInit.refWpt");
    saveNavOptions(context, "navStatus");
    // The modified and active performance data use the same helpers under different prefixes.
    savePerfData(context, "perfInit", modPerf);
    savePerfData(context, "actPerfInit", actPerf);
    saveRecordSlice<0, THRUST_LIMITS_SAVED_SIZE>(context, FMC_SECTION, "n1Limit",
                                                 static_cast<const ThrustLimitsRecord&>(thrustLimits));
    saveRecord(context, FMC_SECTION, "takeoff", takeoffData);
    saveRecord(context, FMC_SECTION, "appRef", approachRef);
    // Exactly two fix entries are saved: each record goes under "fixEntry.data.<e>" and its fix
    // waypoint under "fixEntry.fix.<e>".
    for (std::int32_t e = 0; e < 2; ++e) {
        saveRecord<FixEntryRecord>(context, FMC_SECTION, indexedKey("fixEntry.data", e).c_str(), fixInfo.entries[e]);
        fixInfo.entries[e].fix.save(context, FMC_SECTION, indexedKey("fixEntry.fix", e));
    }
    saveRouteState(context, "route");
}

void Fms::loadState(FlightFileContext* context) {
    loadRecordSlice<0, LNAV_SAVED_SIZE>(context, FMC_SECTION, "Lnav.Data", static_cast<LnavRecord&>(lnavState));
    lnavState.ident = loadText(context, "Lnav.Ident");
    loadRecord<VnavPathRecord>(context, FMC_SECTION, "ActVnav.Data", actVnav);
    actVnav.todName = loadText(context, "ActVnav.tdName");
    loadRecord<VnavPathRecord>(context, FMC_SECTION, "Vnav.Data", modVnav);
    modVnav.todName = loadText(context, "Vnav.tdName");

    navConnection.reset();
    loadRecordSlice<FMS_DATA_OFFSET, FMS_DATA_SIZE>(context, FMC_SECTION, "data", static_cast<FmsRecord&>(*this));
    // A page number outside PAGE_NONE to CDU_PAGE_COUNT falls back to PAGE_NONE.
    if (page < PAGE_NONE || page > CDU_PAGE_COUNT) page = PAGE_NONE;

    // The maps are not cleared first, so loaded identifiers are added to any already present.
    loadIdentMap(context, "modIdents", modIdentNumbers);
    loadIdentMap(context, "actIdents", actIdentNumbers);
    const std::int32_t points = loadCount(context, "pilotPoints.count");
    for (std::int32_t i = 0; i < points; ++i) {
        PilotPoint point;
        point.load(context, FMC_SECTION, indexedKey("pilotPoint", i));
        // Points with an empty ident are dropped. A repeated ident takes the later point, because
        // operator[] assigns over the earlier one.
        if (!point.ident.empty()) pilotWaypoints[point.ident] = point;
    }

    loadRecordSlice<0, FMS_POSITION_SAVED_SIZE>(context, FMC_SECTION, "posInit", fmsPosition);
    // posPage is kept to the three POS pages, and shiftSource to its three sources, 0 to 2.
    fmsPosition.posPage = std::clamp(fmsPosition.posPage, 1, 3);
    fmsPosition.shiftSource = std::clamp(fmsPosition.shiftSource, 0, 2);
    posInitRefWpt.load(context, FMC_SECTION, "posInit.refWpt");
    loadNavOptions(context, "navStatus");
    loadPerfData(context, "perfInit", modPerf);
    loadPerfData(context, "actPerfInit", actPerf);
    loadRecordSlice<0, THRUST_LIMITS_SAVED_SIZE>(context, FMC_SECTION, "n1Limit",
                                                 static_cast<ThrustLimitsRecord&>(thrustLimits));
    loadRecord(context, FMC_SECTION, "takeoff", takeoffData);
    // The takeoff page is kept to 1 or 2; a stored 7 reads as 2.
    takeoffData.page = std::clamp(takeoffData.page, 1, 2);
    loadRecord(context, FMC_SECTION, "appRef", approachRef);
    for (std::int32_t e = 0; e < 2; ++e) {
        loadRecord<FixEntryRecord>(context, FMC_SECTION, indexedKey("fixEntry.data", e).c_str(), fixInfo.entries[e]);
        fixInfo.entries[e].fix.load(context, FMC_SECTION, indexedKey("fixEntry.fix", e));
    }
    loadRouteState(context, "route");

    // The plans' geometry is not saved: it is rebuilt at the first update
    // that has power.
    restoreRecomputePending = true;
}

// The four byte blocks are written first, then the named keys from perfDataKeys.
void Fms::savePerfData(FlightFileContext* context, const char* prefix, const PerfData& data) {
    savePerfBlocks(context, prefix, data, std::make_index_sequence<4>{});
    SaveKeys keys{context};
    perfDataKeys(keys, prefix, data);
}

void Fms::loadPerfData(FlightFileContext* context, const char* prefix, PerfData& data) {
    loadPerfBlocks(context, prefix, data, std::make_index_sequence<4>{});
    // Each speed mode is clamped to its own range: a stored climb mode of 5 becomes 3, and -1
    // becomes 0.
    data.climbSpeedMode = std::clamp(data.climbSpeedMode, 0, 3);
    data.cruiseSpeedMode = std::clamp(data.cruiseSpeedMode, 0, 2);
    data.descentSpeedMode = std::clamp(data.descentSpeedMode, 0, 1);
    keepAtLeastOne(data.departuresPage);
    keepAtLeastOne(data.arrivalsPage);
    // Message flags restored in the blocks are cleared, so no message is raised again from the
    // loaded state.
    data.clearMessageFlags();
    LoadKeys keys{context};
    perfDataKeys(keys, prefix, data);
}

void Fms::saveRouteState(FlightFileContext* context, const char* prefix) {
    // std::as_const makes the walk deduce a const Route, which picks SaveKeys' const overloads.
    saveRecord<RouteStateRecord>(context, FMC_SECTION, keyOf(prefix, "data").c_str(), route);
    SaveKeys keys{context};
    routeStateKeys(keys, prefix, std::as_const(route));
}

void Fms::loadRouteState(FlightFileContext* context, const char* prefix) {
    loadRecord<RouteStateRecord>(context, FMC_SECTION, keyOf(prefix, "data").c_str(), route);
    // These route page numbers are only raised to at least 1; no upper bound is applied here.
    keepAtLeastOne(route.routePage);
    keepAtLeastOne(route.legsPage);
    keepAtLeastOne(route.routeDataPage);
    keepAtLeastOne(route.progressPage);
    LoadKeys keys{context};
    routeStateKeys(keys, prefix, route);
}

void Fms::saveNavOptions(FlightFileContext* context, const char* prefix) {
    saveRecord<NavOptionsRecord>(context, FMC_SECTION, keyOf(prefix, "data").c_str(), navOptions);
    SaveKeys keys{context};
    navOptionsKeys(keys, prefix, std::as_const(navOptions));
}

void Fms::loadNavOptions(FlightFileContext* context, const char* prefix) {
    loadRecord<NavOptionsRecord>(context, FMC_SECTION, keyOf(prefix, "data").c_str(), navOptions);
    // NAV OPTIONS has two pages, so the stored page is clamped to 1 or 2.
    navOptions.page = std::clamp(navOptions.page, 1, 2);
    LoadKeys keys{context};
    navOptionsKeys(keys, prefix, navOptions);
}
