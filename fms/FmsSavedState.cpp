#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/FlightFile.h"
#include "module/SavedBlock.h"

namespace {

constexpr const char* SECTION = "FMC";

// A damaged count must not have us read without end.
constexpr std::int32_t MAX_SAVED_ENTRIES = 10000;

// Identifier texts of the ident maps are written in 64 bytes.
constexpr std::uint32_t IDENT_TEXT_SIZE = 64;

std::string keyOf(const char* prefix, const char* name) { return std::string(prefix) + "." + name; }

std::string indexedKey(const char* name, std::int32_t index) { return std::string(name) + "." + std::to_string(index); }

void saveCount(FlightFileContext* context, const std::string& key, std::size_t size) {
    std::int32_t count = static_cast<std::int32_t>(size);
    writeFlightFileKey(context, SECTION, key.c_str(), FLIGHT_KEY_INT32, &count, sizeof count);
}

// A missing key reads no entries.
std::int32_t loadCount(FlightFileContext* context, const std::string& key) {
    std::int32_t count = 0;
    readFlightFileKey(context, SECTION, key.c_str(), FLIGHT_KEY_INT32, &count, sizeof count);
    return std::clamp(count, 0, MAX_SAVED_ENTRIES);
}

void saveText(FlightFileContext* context, const std::string& key, const std::string& text) {
    saveFlightFileString(context, SECTION, key.c_str(), text);
}

std::string loadText(FlightFileContext* context, const std::string& key) {
    return loadFlightFileString(context, SECTION, key.c_str());
}

// "<name>.count", then "<name>.ident.<i>" and "<name>.number.<i>" in map order.
void saveIdentMap(FlightFileContext* context, const char* name, const std::map<std::string, std::int32_t>& map) {
    saveCount(context, keyOf(name, "count"), map.size());
    std::int32_t i = 0;
    for (const auto& [prefix, last] : map) {
        char ident[IDENT_TEXT_SIZE] = {};
        std::strncpy(ident, prefix.c_str(), sizeof ident - 1);
        const std::string identKey = indexedKey(keyOf(name, "ident").c_str(), i);
        writeFlightFileKey(context, SECTION, identKey.c_str(), FLIGHT_KEY_TEXT, ident, sizeof ident);
        std::int32_t number = last;
        const std::string numberKey = indexedKey(keyOf(name, "number").c_str(), i);
        writeFlightFileKey(context, SECTION, numberKey.c_str(), FLIGHT_KEY_INT32, &number, sizeof number);
        ++i;
    }
}

// An empty identifier is not an entry; one already in the map keeps its number.
void loadIdentMap(FlightFileContext* context, const char* name, std::map<std::string, std::int32_t>& map) {
    const std::int32_t count = loadCount(context, keyOf(name, "count"));
    for (std::int32_t i = 0; i < count; ++i) {
        char ident[IDENT_TEXT_SIZE] = {};
        const std::string identKey = indexedKey(keyOf(name, "ident").c_str(), i);
        readFlightFileKey(context, SECTION, identKey.c_str(), FLIGHT_KEY_TEXT, ident, sizeof ident);
        ident[sizeof ident - 1] = 0;
        std::int32_t number = 0;
        const std::string numberKey = indexedKey(keyOf(name, "number").c_str(), i);
        readFlightFileKey(context, SECTION, numberKey.c_str(), FLIGHT_KEY_INT32, &number, sizeof number);
        if (ident[0] != 0) map.emplace(ident, number);
    }
}

void saveRunways(FlightFileContext* context, const std::string& name, const std::vector<Runway>& runways) {
    saveCount(context, name + ".count", runways.size());
    for (std::size_t i = 0; i < runways.size(); ++i)
        runways[i].save(context, SECTION, indexedKey(name.c_str(), static_cast<std::int32_t>(i)));
}

void loadRunways(FlightFileContext* context, const std::string& name, std::vector<Runway>& runways) {
    runways.clear();
    const std::int32_t count = loadCount(context, name + ".count");
    for (std::int32_t i = 0; i < count; ++i) {
        Runway runway;
        runway.load(context, SECTION, indexedKey(name.c_str(), i));
        runways.push_back(runway);
    }
}

void saveTextList(FlightFileContext* context, const std::string& name, const std::vector<std::string>& list) {
    saveFlightFileStringList(context, SECTION, name.c_str(), list);
}

void loadTextList(FlightFileContext* context, const std::string& name, std::vector<std::string>& list) {
    loadFlightFileStringList(context, SECTION, name.c_str(), list, MAX_SAVED_ENTRIES);
}

template <std::size_t... I>
void savePerfBlocks(FlightFileContext* context, const char* prefix, const PerfDataRecord& record,
                    std::index_sequence<I...>) {
    (saveRecordSlice<PERF_DATA_BLOCKS[I].offset, PERF_DATA_BLOCKS[I].size>(
         context, SECTION, keyOf(prefix, PERF_DATA_BLOCKS[I].key).c_str(), record),
     ...);
}

template <std::size_t... I>
void loadPerfBlocks(FlightFileContext* context, const char* prefix, PerfDataRecord& record,
                    std::index_sequence<I...>) {
    (loadRecordSlice<PERF_DATA_BLOCKS[I].offset, PERF_DATA_BLOCKS[I].size>(
         context, SECTION, keyOf(prefix, PERF_DATA_BLOCKS[I].key).c_str(), record),
     ...);
}

// Values that the pages index with, brought into range after a load.
void keepAtLeastOne(std::int32_t& page) { page = std::max(page, 1); }

}  // namespace

void Fms::saveState(FlightFileContext* context) {
    saveRecordSlice<0, LNAV_SAVED_SIZE>(context, SECTION, "Lnav.Data", static_cast<const LnavRecord&>(lnavState));
    saveText(context, "Lnav.Ident", lnavState.ident);
    saveRecord<VnavPathRecord>(context, SECTION, "ActVnav.Data", actVnav);
    saveText(context, "ActVnav.tdName", actVnav.todName);
    saveRecord<VnavPathRecord>(context, SECTION, "Vnav.Data", modVnav);
    saveText(context, "Vnav.tdName", modVnav.todName);

    // The next query connects again.
    navConnection.reset();
    saveRecordSlice<FMS_DATA_OFFSET, FMS_DATA_SIZE>(context, SECTION, "data", static_cast<const FmsRecord&>(*this));

    saveIdentMap(context, "modIdents", modIdentNumbers);
    saveIdentMap(context, "actIdents", actIdentNumbers);
    saveCount(context, "pilotPoints.count", pilotWaypoints.size());
    std::int32_t i = 0;
    for (const auto& [ident, point] : pilotWaypoints) point.save(context, SECTION, indexedKey("pilotPoint", i++));

    saveRecordSlice<0, FMS_POSITION_SAVED_SIZE>(context, SECTION, "posInit", fmsPosition);
    posInitRefWpt.save(context, SECTION, "posInit.refWpt");
    saveNavOptions(context, "navStatus");
    savePerfData(context, "perfInit", modPerf);
    savePerfData(context, "actPerfInit", actPerf);
    saveRecordSlice<0, THRUST_LIMITS_SAVED_SIZE>(context, SECTION, "n1Limit",
                                                 static_cast<const ThrustLimitsRecord&>(thrustLimits));
    saveRecord(context, SECTION, "takeoff", takeoffData);
    saveRecord(context, SECTION, "appRef", approachRef);
    for (std::int32_t e = 0; e < 2; ++e) {
        saveRecord<FixEntryRecord>(context, SECTION, indexedKey("fixEntry.data", e).c_str(), fixInfo.entries[e]);
        fixInfo.entries[e].fix.save(context, SECTION, indexedKey("fixEntry.fix", e));
    }
    saveRouteState(context, "route");
}

void Fms::loadState(FlightFileContext* context) {
    loadRecordSlice<0, LNAV_SAVED_SIZE>(context, SECTION, "Lnav.Data", static_cast<LnavRecord&>(lnavState));
    lnavState.ident = loadText(context, "Lnav.Ident");
    loadRecord<VnavPathRecord>(context, SECTION, "ActVnav.Data", actVnav);
    actVnav.todName = loadText(context, "ActVnav.tdName");
    loadRecord<VnavPathRecord>(context, SECTION, "Vnav.Data", modVnav);
    modVnav.todName = loadText(context, "Vnav.tdName");

    navConnection.reset();
    loadRecordSlice<FMS_DATA_OFFSET, FMS_DATA_SIZE>(context, SECTION, "data", static_cast<FmsRecord&>(*this));
    if (page < PAGE_NONE || page > CDU_PAGE_COUNT) page = PAGE_NONE;

    loadIdentMap(context, "modIdents", modIdentNumbers);
    loadIdentMap(context, "actIdents", actIdentNumbers);
    const std::int32_t points = loadCount(context, "pilotPoints.count");
    for (std::int32_t i = 0; i < points; ++i) {
        PilotPoint point;
        point.load(context, SECTION, indexedKey("pilotPoint", i));
        if (!point.ident.empty()) pilotWaypoints[point.ident] = point;
    }

    loadRecordSlice<0, FMS_POSITION_SAVED_SIZE>(context, SECTION, "posInit", fmsPosition);
    fmsPosition.posPage = std::clamp(fmsPosition.posPage, 1, 3);
    fmsPosition.shiftSource = std::clamp(fmsPosition.shiftSource, 0, 2);
    posInitRefWpt.load(context, SECTION, "posInit.refWpt");
    loadNavOptions(context, "navStatus");
    loadPerfData(context, "perfInit", modPerf);
    loadPerfData(context, "actPerfInit", actPerf);
    loadRecordSlice<0, THRUST_LIMITS_SAVED_SIZE>(context, SECTION, "n1Limit",
                                                 static_cast<ThrustLimitsRecord&>(thrustLimits));
    loadRecord(context, SECTION, "takeoff", takeoffData);
    takeoffData.page = std::clamp(takeoffData.page, 1, 2);
    loadRecord(context, SECTION, "appRef", approachRef);
    for (std::int32_t e = 0; e < 2; ++e) {
        loadRecord<FixEntryRecord>(context, SECTION, indexedKey("fixEntry.data", e).c_str(), fixInfo.entries[e]);
        fixInfo.entries[e].fix.load(context, SECTION, indexedKey("fixEntry.fix", e));
    }
    loadRouteState(context, "route");

    // The plans' geometry is not saved: it is rebuilt at the first update
    // that has power.
    restoreRecomputePending = true;
}

void Fms::savePerfData(FlightFileContext* context, const char* prefix, const PerfData& data) {
    savePerfBlocks(context, prefix, data, std::make_index_sequence<4>{});
    saveRunways(context, keyOf(prefix, "depRunways"), data.depRunways);
    saveTextList(context, keyOf(prefix, "sids"), data.sids);
    saveTextList(context, keyOf(prefix, "sidTransitions"), data.sidTransitions);
    saveText(context, keyOf(prefix, "sid"), data.sid);
    saveText(context, keyOf(prefix, "sidTransition"), data.sidTransition);
    saveText(context, keyOf(prefix, "depIcao"), data.depIcao);
    saveRunways(context, keyOf(prefix, "arrRunways"), data.arrRunways);
    saveTextList(context, keyOf(prefix, "stars"), data.stars);
    saveTextList(context, keyOf(prefix, "starTransitions"), data.starTransitions);
    saveTextList(context, keyOf(prefix, "iaps"), data.iaps);
    saveTextList(context, keyOf(prefix, "iapsFull"), data.iapsFull);
    saveTextList(context, keyOf(prefix, "iapTransitions"), data.iapTransitions);
    saveRunways(context, keyOf(prefix, "iapRunways"), data.iapRunways);
    saveText(context, keyOf(prefix, "star"), data.star);
    saveText(context, keyOf(prefix, "starTransition"), data.starTransition);
    saveText(context, keyOf(prefix, "arrIcao"), data.arrIcao);
    saveText(context, keyOf(prefix, "iap"), data.iap);
    saveText(context, keyOf(prefix, "iapFull"), data.iapFull);
    saveText(context, keyOf(prefix, "iapTransition"), data.iapTransition);
}

void Fms::loadPerfData(FlightFileContext* context, const char* prefix, PerfData& data) {
    loadPerfBlocks(context, prefix, data, std::make_index_sequence<4>{});
    data.climbSpeedMode = std::clamp(data.climbSpeedMode, 0, 3);
    data.cruiseSpeedMode = std::clamp(data.cruiseSpeedMode, 0, 2);
    data.descentSpeedMode = std::clamp(data.descentSpeedMode, 0, 1);
    loadRunways(context, keyOf(prefix, "depRunways"), data.depRunways);
    loadTextList(context, keyOf(prefix, "sids"), data.sids);
    loadTextList(context, keyOf(prefix, "sidTransitions"), data.sidTransitions);
    data.sid = loadText(context, keyOf(prefix, "sid"));
    data.sidTransition = loadText(context, keyOf(prefix, "sidTransition"));
    data.depIcao = loadText(context, keyOf(prefix, "depIcao"));
    loadRunways(context, keyOf(prefix, "arrRunways"), data.arrRunways);
    loadTextList(context, keyOf(prefix, "stars"), data.stars);
    loadTextList(context, keyOf(prefix, "starTransitions"), data.starTransitions);
    loadTextList(context, keyOf(prefix, "iaps"), data.iaps);
    loadTextList(context, keyOf(prefix, "iapsFull"), data.iapsFull);
    loadTextList(context, keyOf(prefix, "iapTransitions"), data.iapTransitions);
    loadRunways(context, keyOf(prefix, "iapRunways"), data.iapRunways);
    data.star = loadText(context, keyOf(prefix, "star"));
    data.starTransition = loadText(context, keyOf(prefix, "starTransition"));
    data.arrIcao = loadText(context, keyOf(prefix, "arrIcao"));
    data.iap = loadText(context, keyOf(prefix, "iap"));
    data.iapFull = loadText(context, keyOf(prefix, "iapFull"));
    data.iapTransition = loadText(context, keyOf(prefix, "iapTransition"));
}

void Fms::saveRouteState(FlightFileContext* context, const char* prefix) {
    saveRecord<RouteStateRecord>(context, SECTION, keyOf(prefix, "data").c_str(), route);
    route.pt1.save(context, SECTION, keyOf(prefix, "pt1"));
    route.pt2.save(context, SECTION, keyOf(prefix, "pt2"));
    route.pp.save(context, SECTION, keyOf(prefix, "pp"));
    saveText(context, keyOf(prefix, "ident1"), route.ident1);
    saveText(context, keyOf(prefix, "ident2"), route.ident2);
    saveText(context, keyOf(prefix, "def"), route.def);
    saveText(context, keyOf(prefix, "viaEntry"), route.viaEntry);
    route.modFpl.save(context, SECTION, keyOf(prefix, "modFpl"));
    route.actFpl.save(context, SECTION, keyOf(prefix, "actFpl"));
}

void Fms::loadRouteState(FlightFileContext* context, const char* prefix) {
    loadRecord<RouteStateRecord>(context, SECTION, keyOf(prefix, "data").c_str(), route);
    keepAtLeastOne(route.routePage);
    keepAtLeastOne(route.legsPage);
    keepAtLeastOne(route.routeDataPage);
    keepAtLeastOne(route.progressPage);
    route.pt1.load(context, SECTION, keyOf(prefix, "pt1"));
    route.pt2.load(context, SECTION, keyOf(prefix, "pt2"));
    route.pp.load(context, SECTION, keyOf(prefix, "pp"));
    route.ident1 = loadText(context, keyOf(prefix, "ident1"));
    route.ident2 = loadText(context, keyOf(prefix, "ident2"));
    route.def = loadText(context, keyOf(prefix, "def"));
    route.viaEntry = loadText(context, keyOf(prefix, "viaEntry"));
    route.modFpl.load(context, SECTION, keyOf(prefix, "modFpl"));
    route.actFpl.load(context, SECTION, keyOf(prefix, "actFpl"));
}

void Fms::saveNavOptions(FlightFileContext* context, const char* prefix) {
    saveRecord<NavOptionsRecord>(context, SECTION, keyOf(prefix, "data").c_str(), navOptions);
    saveText(context, keyOf(prefix, "inhDme1"), navOptions.inhDme1);
    saveText(context, keyOf(prefix, "inhDme2"), navOptions.inhDme2);
    saveText(context, keyOf(prefix, "inhVor1"), navOptions.inhVor1);
    saveText(context, keyOf(prefix, "inhVor2"), navOptions.inhVor2);
}

void Fms::loadNavOptions(FlightFileContext* context, const char* prefix) {
    loadRecord<NavOptionsRecord>(context, SECTION, keyOf(prefix, "data").c_str(), navOptions);
    navOptions.page = std::clamp(navOptions.page, 1, 2);
    navOptions.inhDme1 = loadText(context, keyOf(prefix, "inhDme1"));
    navOptions.inhDme2 = loadText(context, keyOf(prefix, "inhDme2"));
    navOptions.inhVor1 = loadText(context, keyOf(prefix, "inhVor1"));
    navOptions.inhVor2 = loadText(context, keyOf(prefix, "inhVor2"));
}
